#!/bin/sh
# Runs the benchmark suite: installs what is missing (as root, with apt),
# builds the program and the suite in Release, and prints one Markdown table.
#
#   sh bench/run.sh [--quick] [--dir <folder for the generated files>]
set -eu

cd "$(dirname "$0")/.."

sh tools/install-packages.sh g++ cmake ninja-build pkg-config zlib1g-dev libssl-dev \
    libgtest-dev qt6-base-dev libcurl4-openssl-dev coreutils diffutils xdelta3

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNIX_BENCH=ON >&2
cmake --build build --target tarnix tarnix_bench tarnix_bench_op tarnix_console >&2

echo "Commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown);" \
    "$(dpkg-query -W -f='${Package} ${Version}, ' coreutils diffutils xdelta3)built in Release."
exec build/bench/tarnix_bench build/tarnix build/bench/tarnix_bench_op build/bench/tarnix_console "$@"
