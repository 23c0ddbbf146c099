#!/usr/bin/env bash
# Configures, builds and runs the tests of every preset that CI runs. Non-zero on any failure.
# Usage: scripts/test.sh [preset...]   (default: all of them)
set -euo pipefail
cd "$(dirname "$0")/.."

presets=("$@")
if [ ${#presets[@]} -eq 0 ]; then presets=(default abi32); fi
jobs="$(nproc 2>/dev/null || echo 2)"

bash scripts/deps.sh "${presets[@]}"

for preset in "${presets[@]}"; do
  echo "==> preset ${preset}"
  cmake --preset "${preset}"
  cmake --build --preset "${preset}" -j "${jobs}"
  ctest --preset "${preset}" -j "${jobs}"
done
echo "==> all presets passed: ${presets[*]}"
