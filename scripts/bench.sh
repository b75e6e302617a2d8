#!/usr/bin/env bash
# Builds an optimised editor with its benchmark and prints one table: every figure (the passes, the writes
# among other files, the first write of a run, tarvolen-save, listing copies, start-up offscreen and under
# Xvfb, peak memory) beside its floor measured in the same run, with the ratio and its target; then the
# system calls behind them. Arguments go to tarvolen-bench (--runs N, --crowds N,N, --copies N,N,
# --startup-others N, --no-xvfb, --no-count, --dir FOLDER; --help lists them).
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh strace
build="${BUILD_DIR:-build-release}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target tarvolen-bench
exec "$build/bench/tarvolen-bench" "$@"
