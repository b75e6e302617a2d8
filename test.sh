#!/usr/bin/env bash
# Builds the editor and runs every test, headless; then a short fuzzing run and the whole suite again
# under AddressSanitizer and UBSan; then the Windows program: built with mingw-w64 (Qt for Windows too,
# the first time), its test programs and an end-to-end run under Wine, and its installer.
# `./test.sh quick` stops after the native build and its tests: the loop between two edits.
set -eu
cd "$(dirname "$0")"
scripts/build.sh
if [ "${1:-}" = quick ]; then
    QT_QPA_PLATFORM=offscreen exec ctest --test-dir build --output-on-failure -j"$(nproc)"
fi
scripts/deps.sh tigervnc-standalone-server tigervnc-tools # the README's VNC desktop is tried as written
scripts/deps.sh lintian desktop-file-utils dpkg-dev file # the package is checked as Debian checks one
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
scripts/fuzz.sh 15
scripts/sanitize.sh
scripts/windows.sh test
