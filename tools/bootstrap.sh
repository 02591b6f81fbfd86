#!/bin/sh
# Sets up a Debian 12 machine for Tarnix Patcher (as root: installs what is
# missing), builds it, and then either runs the program or runs every test.
#
#   sh tools/bootstrap.sh run [arguments...]   build in Release and run build/tarnix
#   sh tools/bootstrap.sh test                 build and run every test through ctest
set -eu

# The program runs in the caller's folder, so that relative names work; the
# build happens in the repository.
repo=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-run}
[ $# -gt 0 ] && shift

# The window needs Qt 6 Widgets, and a font for its tests on the offscreen platform;
# the desktop association's tests use the freedesktop tools, and the Debian
# package is made with dpkg-dev and checked with lintian; the release tools
# and their tests use the openssl command and python3; the update window
# fetches through libcurl.
sh "$repo/tools/install-packages.sh" g++ cmake ninja-build pkg-config zlib1g-dev libssl-dev libgtest-dev \
    openssl python3 qt6-base-dev libcurl4-openssl-dev fonts-dejavu-core xdg-utils desktop-file-utils \
    shared-mime-info dpkg-dev lintian

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S "$repo" -B "$repo/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNIX_WERROR=$werror >&2
cmake --build "$repo/build" >&2

case "$mode" in
run)
    exec "$repo/build/tarnix" "$@"
    ;;
test)
    cd "$repo/build"
    ctest --output-on-failure -j "$(nproc)"
    ;;
*)
    echo "usage: sh tools/bootstrap.sh run [arguments...] | test" >&2
    exit 2
    ;;
esac
