#!/usr/bin/env bash
# SPDX-License-Identifier: MIT

# Installs what is missing, builds Quorvane for release with Debian's hardening flags
# and makes its Debian package, build-deb/quorvane_<version>_<architecture>.deb (the
# `deb` preset). Install it with
#     sudo apt-get install ./build-deb/quorvane_*.deb
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-deb"

bash "$root/scripts/setup.sh"
# dpkg-shlibdeps (dpkg-dev) computes the package's dependencies; CPack finds the
# programs to look at with file.
bash "$root/scripts/setup.sh" dpkg-dev file

export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS

cd "$root"
cmake --preset deb
cmake --build --preset deb
rm -f "$build"/quorvane_*.deb
(cd "$build" && cpack -G DEB)
