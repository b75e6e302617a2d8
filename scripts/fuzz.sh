#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/ (clang, with AddressSanitizer and UBSan) and runs them
# all at once, each for the given number of seconds (default 60). Findings land in build-fuzz/findings/;
# the corpus grows in build-fuzz/corpus/ from one run to the next.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/deps.sh clang libclang-rt-14-dev
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTARVOLEN_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzzers -j"$(nproc)"

out=build-fuzz
mkdir -p "$out/findings" "$out/logs"
# Seeds: texts that the number boxes see, and saves of the lengths around each pass's last field and
# around the shortest save (the end of the spell table).
seeds="$out/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/text"
i=0
for t in "12345" "0" "16000000" " 77 " "2500.5" "-1.5e3" "1e999" "+.5" ".e1" "1e" "abc" "3x" "１２" $'\t-0\u00a0' "32767.5" "-2147483648.5"; do
  printf '%s' "$t" > "$seeds/text/$i"; i=$((i + 1))
done
save_seeds() { # folder, then the lengths
  local dir="$seeds/$1"; shift
  mkdir -p "$dir"
  for n in "$@"; do
    seq 1 3000 | tr -d '\n' | head -c "$n" > "$dir/pattern-$n"
    head -c "$n" /dev/zero | tr '\0' '\377' > "$dir/ff-$n"
  done
}
save_seeds header 0 9 10 64 1275 1276
save_seeds funds 0 43 44 64 1275 1276
save_seeds attrs 0 771 772 800 1275 1276
save_seeds spells 0 1275 1276 1300

declare -A seed=([fuzz_leading_number]=text [fuzz_text_integers]=text [fuzz_read_header]=header
  [fuzz_read_funds]=funds [fuzz_read_attrs]=attrs [fuzz_read_spells]=spells)
declare -A pids
for target in "${!seed[@]}"; do
  max_len=2048
  [ "${seed[$target]}" = text ] && max_len=64
  mkdir -p "$out/corpus/$target"
  "$out/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="$out/findings/$target-" "$out/corpus/$target" "$seeds/${seed[$target]}" \
    >"$out/logs/$target.log" 2>&1 &
  pids[$target]=$!
done
failed=0
for target in $(printf '%s\n' "${!pids[@]}" | sort); do
  if wait "${pids[$target]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/logs/$target.log")
    echo "fuzz $target: ${seconds}s, ${runs:-?} inputs, no finding"
  else
    failed=1
    echo "fuzz $target: FINDING, see $out/logs/$target.log and $out/findings/" >&2
    tail -n 40 "$out/logs/$target.log" >&2
  fi
done
exit "$failed"
