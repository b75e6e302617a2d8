#!/usr/bin/env bash
# Takes pictures of every window of the editor into docs/screenshots/, from a game folder of made-up saves:
# the usage notice, fm1, bj1, bj2, magicf, money, ts and the help box of ts, and bj2 once more at twice the
# scale. Runs the built program under a private X display with a small window manager and stops all of it.
#   scripts/screenshots.sh wine   only bj2-wine.png: the Windows program of build-win/'s zip under Wine,
#                                 in a prefix of its own, on a game folder with a Chinese name
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh imagemagick
[ -x build/src/tarvolen-editor ] || scripts/build.sh
app=$PWD/build/src/tarvolen-editor
out=$PWD/docs/screenshots
mkdir -p "$out"

work=$(mktemp -d)
# A fixed, short place, so the pictures show the same game folder every time.
game=/tmp/Tarvolen
rm -rf "$game"
pids=()
cleanup() {
  [ -z "${shot_prefix:-}" ] || WINEPREFIX=$shot_prefix wineserver -k 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work" "$game"
}
trap cleanup EXIT

fail() { echo "screenshots: $*" >&2; exit 1; }

# A little-endian 16-bit word (or 32-bit long) into a save at an offset.
word() { printf "$(printf '\\x%02x\\x%02x' $(($2 & 255)) $((($2 >> 8) & 255)))" |
  dd of="$1" bs=1 seek="$3" conv=notrunc status=none; }
long() { word "$1" $(($2 & 65535)) "$3"; word "$1" $((($2 >> 16) & 65535)) $(($3 + 2)); }

mkdir -p "$game" "$work/home/.config/tarvolen-editor" "$work/run"
chmod 700 "$work/run"
for digit in 1 2 3; do
  save=$game/$digit.RPG
  head -c 8192 /dev/zero >"$save"
  i=0
  for value in $((10 + digit)) 1216 1008 4 279; do word "$save" $value $((2 * i)); i=$((i + 1)); done
  long "$save" $((123456 * digit)) 40
  for member in 1 2 3 4 5; do
    at() { echo $((580 + 12 * ($1 - 1) + 2 * (member - 1))); }
    word "$save" $((20 + 5 * member + digit)) "$(at 1)"                         # level
    word "$save" $((300 + 40 * member)) "$(at 2)"; word "$save" $((100 + 20 * member)) "$(at 3)"
    word "$save" $((250 + 40 * member)) "$(at 4)"; word "$save" $((80 + 20 * member)) "$(at 5)"
    for row in 12 13 14 15 16; do word "$save" $((40 + 7 * row + 3 * member)) "$(at $row)"; done
    slot=1
    for spell in $((294 + member)) $((300 + 3 * member)) $((330 + 5 * member)) $((360 + member)); do
      word "$save" "$spell" $((892 + 12 * (slot - 1) + 2 * (member - 1))); slot=$((slot + 1))
    done
  done
done
printf '[tarvolen]\npath=%s\nsele=0\n' "$game" >"$work/home/.config/tarvolen-editor/myapp.ini"

# Xvfb picks a free display and writes its number.
start_display() { # WIDTHxHEIGHT
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=:$(cat "$work/display")
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xdotool getactivewindow 2>&1 | grep -q "claims not to support" || return 0
    sleep 0.1
  done
  fail "openbox did not start"
}

start_app() { # extra environment assignments
  (cd "$work/home" && exec env HOME="$work/home" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=xcb \
    LANG=zh_CN.UTF-8 "$@" "$app" >"$work/app.log" 2>&1) &
  apid=$!
  pids+=($apid)
}

# The program's visible window with that title (the UTF-8 title, as the program sets it), once it is active.
window() { # TITLE
  for _ in $(seq "${tries:-100}"); do
    for w in $(xdotool search --onlyvisible --pid "$apid" 2>/dev/null); do
      if [ "$(xdotool getwindowname "$w")" = "$1" ] && [ "$(xdotool getactivewindow 2>/dev/null)" = "$w" ]; then
        echo "$w"; return 0
      fi
    done
    sleep 0.1
  done
  fail "no window titled $1"
}

px() { echo $((($1 + 7) / 15)); }
click() { xdotool mousemove --window "$1" "$(px "$2")" "$(px "$3")" sleep 0.1 click 1; }
# The window with its frame and title bar, the pointer out of the way.
shot() { # WINDOW NAME
  xdotool mousemove 0 0
  sleep 0.6
  import -window "$1" -frame "$out/$2.png"
  echo "wrote docs/screenshots/$2.png"
}

main_title="Tarvolen修改器 for Windows 95 beta 2"

if [ "${1:-}" = wine ]; then
  zip=$(ls "$PWD"/build-win/tarvolen-editor-*-win64.zip 2>/dev/null) || fail "no Windows build: run scripts/windows.sh"
  shot_prefix=$work/prefix
  export WINEPREFIX=$shot_prefix LANG=zh_CN.UTF-8 LC_CTYPE=C.UTF-8
  scripts/wine-run.sh --init-desktop
  (cd "$WINEPREFIX/drive_c" && cmake -E tar xf "$zip")
  cp -r "$game" "$WINEPREFIX/drive_c/Zz塔沃伦存档"
  key='HKCU\Software\VB and VBA Program Settings\MyApp\Tarvolen'
  scripts/wine-run.sh reg add "$key" /v path /d 'C:\Zz塔沃伦存档' /f >/dev/null 2>&1
  scripts/wine-run.sh reg add "$key" /v sele /d 1 /f >/dev/null 2>&1
  start_display 1024x768
  exe=$(ls "$WINEPREFIX"/drive_c/*/tarvolen-editor.exe)
  (cd "$(dirname "$exe")" && exec env WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe=' \
    wine "$exe" -platform windows >"$work/app.log" 2>&1) &
  apid=$!
  pids+=($apid)
  tries=1200 # Wine starts slowly
  window "使用提示" >/dev/null; xdotool key Return
  window "$main_title" >/dev/null; xdotool key space
  sleep 1
  w=$(window "$main_title"); shot "$w" bj2-wine
  exit 0
fi

start_display 2560x1600 # room for the main window at twice the scale
start_app
w=$(window "使用提示"); shot "$w" notice; xdotool key Return
w=$(window "$main_title"); shot "$w" fm1; xdotool key space
sleep 0.5
w=$(window "$main_title"); shot "$w" bj1
click "$w" $((5640 + 607)) $((360 + 187))                        # Command1, OK
sleep 0.5
bj2=$(window "$main_title"); shot "$bj2" bj2
click "$bj2" $((2400 + 1440 + 240 + 1027)) $((960 + 240 + 2040 + 247)) # Command5, the spells
w=$(window "修改法术 -  进度一  $game/1.RPG"); shot "$w" magicf; xdotool key Escape
bj2=$(window "$main_title")
click "$bj2" $((360 + 240 + 727)) $((960 + 960 + 247))            # moneyb
w=$(window "修改金钱 -  进度一  $game/1.RPG"); shot "$w" money
click "$w" $((3480 + 547)) $((840 + 247))                        # Command2, cancel
bj2=$(window "$main_title")
click "$bj2" $((600 + 727)) $((3480 + 247))                       # Command4, special edits
ts=$(window "特殊修改"); shot "$ts" ts
click "$ts" $((3120 + 667)) $((1560 + 247))                       # Command3, help
w=$(window "Tarvolen修改器"); shot "$w" messagebox
kill "$apid"

# Twice the scale: the main window straight from the intro.
printf '[tarvolen]\npath=%s\nsele=1\n' "$game" >"$work/home/.config/tarvolen-editor/myapp.ini"
start_app QT_SCALE_FACTOR=2
window "使用提示" >/dev/null; xdotool key Return
window "$main_title" >/dev/null; xdotool key space
sleep 0.5
w=$(window "$main_title"); shot "$w" bj2-2x
kill "$apid"
