#!/usr/bin/env bash
# Builds the editor and its tests with AddressSanitizer and UBSan (clang) into build-asan/ and runs the
# whole test suite there. An end-to-end test on a real X server, if there is one, is left to the plain
# build.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh clang libclang-rt-14-dev
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DCMAKE_CXX_COMPILER=clang++ -DTARVOLEN_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" -LE e2e -E '[Ee]nd[Tt]o[Ee]nd|[Ee]2[Ee]'
