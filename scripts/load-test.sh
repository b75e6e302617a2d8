#!/usr/bin/env bash
# The tests that drive windows and processes, run again and again while every core is kept busy by a plain
# CPU load (one busy process per core), as on a machine with other work running. A test that waits on a
# fixed pause instead of on what it can see fails here.
#   scripts/load-test.sh           the native end-to-end run, three times (build/ is built first)
#   scripts/load-test.sh windows   also scripts/windows.sh test, three times
# Environment: RUNS (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-3}
scripts/build.sh >/dev/null
[ "${1:-}" = windows ] && scripts/windows.sh >/dev/null

load=()
stop_load() {
    local pid
    for pid in "${load[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap stop_load EXIT
for _ in $(seq "$(nproc)"); do
    (while :; do :; done) &
    load+=($!)
done
echo "load: ${#load[@]} busy processes on $(nproc) cores"

for run in $(seq "$runs"); do
    echo "== run $run of $runs (load average $(cut -d' ' -f1 /proc/loadavg))"
    QT_QPA_PLATFORM=offscreen ctest --test-dir build -R '^EndToEnd' --output-on-failure
    if [ "${1:-}" = windows ]; then
        start=$SECONDS
        log=build-win/load-test-$run.log
        if ! scripts/windows.sh test >"$log" 2>&1; then
            grep -B2 -A12 'FAIL\|Failed\|Error\|error:\| did not \| no \|missing\|garbled' "$log" | tail -60
            echo "scripts/windows.sh test failed in run $run; its whole output is in $log" >&2
            exit 1
        fi
        tail -1 "$log"
        echo "scripts/windows.sh test passed in $((SECONDS - start)) s"
    fi
done
echo "load test: $runs runs in a row passed"
