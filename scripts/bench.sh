#!/usr/bin/env bash
# Builds an optimised editor with its benchmark and prints the figures: the save jobs beside a word-by-word
# yardstick, the calls each tarvolen-save command makes on a save, the folder scan, and start-up.
# Arguments go to tarvolen-bench (--runs N, --dir FOLDER).
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh strace
build="${BUILD_DIR:-build-release}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target tarvolen-bench
exec "$build/bench/tarvolen-bench" "$@"
