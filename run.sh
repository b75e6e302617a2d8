#!/usr/bin/env bash
# Builds the editor and starts it. Without a display it says so at once, before building anything.
set -eu
cd "$(dirname "$0")"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'TEXT'
No display found (DISPLAY and WAYLAND_DISPLAY are empty), so the editor's windows have nowhere to go.
- On a desktop, start ./run.sh from a terminal of that desktop.
- On a machine without one, see "Without a display" in README.md: a private VNC desktop on 127.0.0.1,
  reached through an SSH tunnel.
- To check only that it builds and starts, headless, with no window anyone can see:
  xvfb-run -a ./run.sh   (xvfb-run comes with the package xvfb, which scripts/deps.sh installs)
TEXT
  exit 1
fi
scripts/build.sh
exec build/src/tarvolen-editor "$@"
