#!/usr/bin/env bash
# run.sh in a copy of the tree whose build tools and editor are stubs that write down each call: without a
# display it must stop before building or installing anything; with one it builds and starts the editor.
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work/tree/scripts" "$work/tree/build/src" "$work/bin"
cp "$source_dir/run.sh" "$work/tree/"
cp "$source_dir/scripts/build.sh" "$source_dir/scripts/deps.sh" "$work/tree/scripts/"
calls=$work/calls
for tool in cmake apt-get sudo dpkg-query; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n[ %s != dpkg-query ] || echo "install ok installed"\n' \
    "$tool" "$calls" "$tool" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
printf '#!/bin/sh\necho "editor $*" >>"%s"\n' "$calls" >"$work/tree/build/src/tarvolen-editor"
chmod +x "$work/tree/build/src/tarvolen-editor"

# Runs the copied run.sh with no display variables but those given; sets status, out, called.
run() {
  : >"$calls"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$work/bin:$PATH" "$@" \
        bash "$work/tree/run.sh" --an-argument 2>&1 </dev/null)
  status=$?
  called=$(cat "$calls")
}

run
[ "$status" = 1 ] || fail "without a display run.sh exits with $status, not 1"
grep -q "No display" <<<"$out" || fail "without a display run.sh does not say so: $out"
grep -q "127.0.0.1" <<<"$out" || fail "the no-display message does not point to the local VNC way: $out"
[ -z "$called" ] || fail "without a display run.sh still ran: $called"

for display in DISPLAY=:99 WAYLAND_DISPLAY=wayland-0 QT_QPA_PLATFORM=vnc; do
  run env "$display"
  [ "$status" = 0 ] || fail "with $display run.sh exits with $status: $out"
  grep -q "^cmake -S" <<<"$called" || fail "with $display run.sh did not build: $called"
  [ "$(tail -n 1 <<<"$called")" = "editor --an-argument" ] ||
    fail "with $display run.sh did not start the built editor last, with its arguments: $called"
done

[ "$failures" = 0 ] && echo "run.sh: all checks passed"
exit $((failures != 0))
