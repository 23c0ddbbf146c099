#!/usr/bin/env bash
# Runs bench_wine_msxml of the mingw32 build under wine, in the build's own wine prefix, for
# every mode and answer on 1 to 48 threads (and once counting COM task memory), one line of
# figures per run.
# Usage: bench/wine/run.sh [ROUNDS_PER_THREAD] [THREADS...]   (default: 40; 1 8 24 48)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="build/mingw32"
rounds="${1:-40}"
shift || true
threads=("$@")
if [ ${#threads[@]} -eq 0 ]; then threads=(1 8 24 48); fi
if [ ! -x "${build}/bin/bench_wine_msxml.exe" ]; then
  echo "build the mingw32 preset first (cmake --build --preset mingw32)" >&2
  exit 2
fi
# OANOCACHE: freed BSTRs go back at once, so the malloc spy sees every one.
export WINEDEBUG=-all WINEPREFIX="$(pwd)/${build}/wineprefix" WINEDLLOVERRIDES="mscoree,mshtml="
export OANOCACHE=1
cd "${build}/bin"
for answer in order error; do
  for mode in module bare minimal; do
    for t in "${threads[@]}"; do wine bench_wine_msxml.exe "${mode}" "${answer}" "${t}" "${rounds}"; done
    # One run on a single thread that counts COM task memory (BSTRs and VARIANT arrays).
    wine bench_wine_msxml.exe "${mode}" "${answer}" 1 1000 spy
  done
done
WINEPREFIX="${WINEPREFIX}" wineserver -k 2>/dev/null || true
