#!/usr/bin/env bash
# Packs the built tree into a .deb as scripts/package.sh packs it and checks it as Debian checks a package:
# lintian finds no error and no warning (description, changelog, copyright, section, manual pages), the
# menu entry passes desktop-file-validate without a hint, the player notes and manual pages are in it, and
# what the program needs at run time beyond its libraries is declared: without xdg-utils the web-page
# buttons cannot start a browser, without a Chinese font the texts are boxes.
set -u
build_dir=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
command -v dpkg-deb >/dev/null || { echo "dpkg-deb is missing: not a Debian system"; exit 77; }
if ! command -v lintian >/dev/null || ! command -v desktop-file-validate >/dev/null ||
   ! command -v dpkg-shlibdeps >/dev/null; then
  "$source_dir/scripts/deps.sh" lintian desktop-file-utils dpkg-dev file ||
    { echo "lintian, desktop-file-utils and dpkg-dev are missing and could not be installed"; exit 77; }
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! cpack --config "$build_dir/CPackConfig.cmake" -B "$work" -G DEB >"$work/log" 2>&1; then
  cat "$work/log"
  exit 1
fi
deb=$(ls "$work"/*.deb)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Each needed clause must stand alone between commas (an alternative would make it optional).
for clause in "xdg-utils" "fonts-wqy-zenhei | fonts-noto-cjk | fonts-arphic-uming"; do
  tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ *$//' | grep -qxF "$clause" ||
    fail "the package does not depend on: $clause"
done

lintian --fail-on error,warning "$deb" 2>&1 | grep -v 'root privileges' || true
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian finds errors or warnings"

mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
out=$(desktop-file-validate "$work/root/usr/share/applications/tarvolen-editor.desktop" 2>&1)
[ -z "$out" ] || fail "desktop-file-validate: $out"

for file in usr/share/doc/tarvolen-editor/player-notes.md usr/share/man/man1/tarvolen-editor.1.gz \
            usr/share/man/man1/tarvolen-save.1.gz; do
  [ -s "$work/root/$file" ] || fail "the package holds no $file"
done
grep -q "Close the game before editing" "$work/root/usr/share/doc/tarvolen-editor/player-notes.md" ||
  fail "the player notes lack the players' part of the README"
grep -q "for developers" "$work/root/usr/share/doc/tarvolen-editor/player-notes.md" &&
  fail "the player notes run on into the developers' part of the README"
# The companion's manual page names each of its commands and its exit status.
page=$(gzip -dc "$work/root/usr/share/man/man1/tarvolen-save.1.gz")
for word in dump set backups restore history undo redo diff "EXIT STATUS" funds save_count member.; do
  grep -qF -- "$word" <<<"$page" || fail "the manual page of tarvolen-save does not name $word"
done
exit $((failures != 0))
