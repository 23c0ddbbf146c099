#!/usr/bin/env bash
# Builds the fuzz targets (preset `fuzz`) and runs each of them, all at once, for the given
# number of seconds from its corpus (the fuzz preset's tests, fuzz/RunFuzzer.cmake). Non-zero
# when any target finds a crash, a leak or an input over its time budget; each finding is kept
# in build/fuzz/fuzz-runs/<target>/findings/.
# Usage: scripts/fuzz.sh [seconds]   (default: 60)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
targets=(request answer url settings)

bash scripts/deps.sh fuzz
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)" \
  --target "${targets[@]/#/fuzz_}"

status=0
ZOLODLV_FUZZ_SECONDS="${seconds}" ctest --preset fuzz -j "${#targets[@]}" \
  --timeout "$((seconds + 300))" || status=$?
for t in "${targets[@]}"; do
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "build/fuzz/fuzz-runs/${t}/fuzz.log")"
  echo "fuzz_${t}: ${rate:-?} inputs/s"
done
exit "${status}"
