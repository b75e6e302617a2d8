#!/usr/bin/env bash
# How long the editor lives after the player ends it: on a private X display with a window manager, the
# program is started, led to a window and ended there, RUNS times for each way out; printed are the
# milliseconds from the key or click to the last window gone and to the process's end (least, median,
# most). The ways out: the main window's close box and its 退出 button, and the folder window's 退出 while
# the search for the game still runs through a large Wine prefix.
#   scripts/bench-ending.sh [RUNS]     (default 5; builds into build/ first)
set -eu
cd "$(dirname "$0")/.."
runs=${1:-5}
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tarvolen-editor >/dev/null
exe=$PWD/build/src/tarvolen-editor
work=$(mktemp -d)
n=80; while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
Xvfb :$n -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
trap 'kill $wm $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
export DISPLAY=:$n XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb
openbox --sm-disable >/dev/null 2>&1 & wm=$!
sleep 1

# A prefix of some twenty thousand folders and no save, for a search that is still running at the end.
mkdir -p "$work/prefix/drive_c"
(cd "$work/prefix/drive_c" && for a in $(seq 40); do for b in $(seq 40); do
  mkdir -p "p$a/q$b/r"{1..12}; done; done)

now() { date +%s%N; }
window_of() { # the program's visible window titled $2, waited for
  for _ in $(seq 200); do
    w=$(xdotool search --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -1)
    [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.05
  done
  echo "no window $2" >&2; return 1
}

one_run() { # $1: the way out; prints "gone ended" in milliseconds
  home=$work/home.$RANDOM
  mkdir -p "$home/game" "$home/.config/tarvolen-editor"
  head -c 4000 /dev/zero >"$home/game/1.RPG"
  if [ "$1" = folder-exit ]; then
    ln -s "$work/prefix" "$home/.wine"
  else
    printf '[tarvolen]\npath=%s\nsele=1\n' "$home/game" >"$home/.config/tarvolen-editor/myapp.ini"
  fi
  HOME=$home "$exe" >/dev/null 2>&1 & pid=$!
  w=$(window_of $pid 使用提示); sleep 0.3; xdotool key Return
  w=$(window_of $pid 'beta 2'); sleep 0.5; xdotool key space; sleep 0.8
  w=$(xdotool getactivewindow)
  start=$(now)
  case $1 in
    close-box) xdotool key alt+F4 ;;
    main-exit) xdotool mousemove --window "$w" 524 312 click 1 ;;    # 退   出 at 7200,4440
    folder-exit) xdotool mousemove --window "$w" 416 68 click 1 ;;   # 退  出 at 5640,840
  esac
  while [ -n "$(xdotool search --onlyvisible --pid $pid 2>/dev/null)" ]; do :; done
  gone=$(now)
  wait $pid || true
  ended=$(now)
  echo "$(((gone - start) / 1000000)) $(((ended - start) / 1000000))"
  rm -rf "$home"
}

summary() { sort -n | awk '{a[NR]=$1} END {printf "%5d %6d %5d", a[1], a[int((NR+1)/2)], a[NR]}'; }
printf '%-12s %-20s %-20s\n' "way out" "windows gone (ms)" "process ended (ms)"
printf '%-12s %-20s %-20s\n' "" "least median most" "least median most"
for way in close-box main-exit folder-exit; do
  : >"$work/times"
  for _ in $(seq "$runs"); do one_run $way >>"$work/times"; done
  printf '%-12s %-20s %-20s\n' "$way" "$(cut -d' ' -f1 "$work/times" | summary)" \
    "$(cut -d' ' -f2 "$work/times" | summary)"
done
