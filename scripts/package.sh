#!/usr/bin/env bash
# Builds the Debian package of the editor into build-package/, after installing what is missing
# (dpkg-shlibdeps, from dpkg-dev, finds the libraries the package depends on).
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh dpkg-dev file
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-package -j"$(nproc)"
(cd build-package && cpack -G DEB)
ls build-package/*.deb
