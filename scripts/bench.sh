#!/bin/sh
# Configures and builds the release preset's benchmarks, runs them all and prints their
# figures. Usage: scripts/bench.sh [build folder]  (default: the release preset's build/release)
set -eu
cd "$(dirname "$0")/.."
if [ $# -gt 0 ]; then
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Release -DZOLODLV_BENCH=ON >/dev/null
  cmake --build "$1" --target bench -j4
else
  cmake --preset release >/dev/null
  cmake --build --preset release --target bench -j4
fi
