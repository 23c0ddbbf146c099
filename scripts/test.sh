#!/usr/bin/env bash
# Runs the workflow (configure, build, test: CMakePresets.json) of every preset that CI runs,
# with the release checks after mingw32 and the interface description's lint at the end.
# Non-zero on any failure.
# Usage: scripts/test.sh [preset...]   (default: all of them)
set -euo pipefail
cd "$(dirname "$0")/.."

presets=("$@")
if [ ${#presets[@]} -eq 0 ]; then presets=(default abi32 release tsan mingw32 fuzz); fi
# The workflows' build and test steps take their parallel level from these.
jobs="$(nproc 2>/dev/null || echo 2)"
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-${jobs}}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-${jobs}}"

bash scripts/deps.sh "${presets[@]}"

# The mingw32 suites run under wine, in a prefix inside the build tree; its wineserver lingers
# a few seconds after the last program unless it is stopped, passed or failed.
stop_wine() {
  local prefix="build/mingw32/wineprefix"
  if [ -d "${prefix}" ]; then WINEPREFIX="$(pwd)/${prefix}" wineserver -k 2>/dev/null || true; fi
}

timings=()
for preset in "${presets[@]}"; do
  echo "==> preset ${preset}"
  started="$(date +%s)"
  if [ "${preset}" = mingw32 ]; then
    status=0
    cmake --workflow --preset "${preset}" || status=$?
    stop_wine
    if [ "${status}" -ne 0 ]; then exit "${status}"; fi
  else
    cmake --workflow --preset "${preset}"
  fi
  timings+=("${preset} $(( $(date +%s) - started ))s")
  if [ "${preset}" = mingw32 ]; then
    # The release: the same bytes from a second build elsewhere, and the package signed with a
    # throwaway certificate, verified and served under wine.
    started="$(date +%s)"
    bash scripts/reproducible.sh build/mingw32 build/reproducible
    bash scripts/sign-check.sh build/reproducible build/mingw32
    timings+=("release-checks $(( $(date +%s) - started ))s")
  fi
done
# The interface description: Redocly's recommended rules, and Prism's validating proxy in front
# of a simulator that a native preset of this run built.
started="$(date +%s)"
simulator=""
for preset in release default; do
  if [[ " ${presets[*]} " == *" ${preset} "* ]]; then simulator="build/${preset}/bin/qp6-hostsim"; break; fi
done
bash scripts/lint-openapi.sh ${simulator:+"${simulator}"}
timings+=("openapi $(( $(date +%s) - started ))s")

echo "==> all presets passed (configure, build, tests): ${timings[*]}"
