#!/usr/bin/env bash
# Installs the Debian packages the editor needs to build, run and test (strace injects the failed system
# calls that the tests make the editor meet), and nothing when they are all there.
# Extra packages for one script (the benchmark wants strace, the sanitizer and fuzz builds clang,
# screenshots and packaging their tools) come as arguments. xdg-utils gives the web-page buttons a browser.
set -eu
packages="cmake g++ make qt6-base-dev qt6-translations-l10n libgl1-mesa-dev fonts-wqy-zenhei fonts-liberation xvfb xauth xdotool x11-apps openbox xdg-utils strace $*"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
sudo_=""
if [ "$(id -u)" != 0 ]; then
  command -v sudo >/dev/null || { echo "Run as root or install sudo to install:$missing" >&2; exit 1; }
  sudo_=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$sudo_ apt-get update -qq
$sudo_ apt-get install -y -qq --no-install-recommends $missing </dev/null
