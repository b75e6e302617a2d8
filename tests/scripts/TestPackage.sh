#!/usr/bin/env bash
# Packs the built tree into a .deb (unstripped, without the library scan, for speed) and checks that what
# the program needs at run time beyond its libraries is declared: without xdg-utils the web-page buttons
# cannot start a browser, without a Chinese font the texts are boxes.
set -u
build_dir=$1
command -v dpkg-deb >/dev/null || { echo "dpkg-deb is missing: not a Debian system"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! cpack --config "$build_dir/CPackConfig.cmake" -B "$work" -G DEB -D CPACK_STRIP_FILES=OFF \
     -D CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF >"$work/log" 2>&1; then
  cat "$work/log"
  exit 1
fi
depends=$(dpkg-deb -f "$work"/*.deb Depends)
echo "Depends: $depends"
failures=0
# Each needed clause must stand alone between commas (an alternative would make it optional).
for clause in "xdg-utils" "fonts-wqy-zenhei | fonts-noto-cjk | fonts-arphic-uming"; do
  tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ *$//' | grep -qxF "$clause" ||
    { echo "FAIL: the package does not depend on: $clause"; failures=$((failures + 1)); }
done
exit $((failures != 0))
