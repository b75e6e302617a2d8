#!/usr/bin/env bash
# Builds the editor and starts it.
set -eu
cd "$(dirname "$0")"
scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: start it under Xvfb with 'xvfb-run -a ./run.sh', or through VNC with 'QT_QPA_PLATFORM=vnc ./run.sh'."
  exit 1
fi
exec build/src/tarvolen-editor "$@"
