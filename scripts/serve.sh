#!/usr/bin/env bash
# The main job: build the module and the host simulator, and serve the sample orders on
# http://127.0.0.1:8080 the way the QP6 host would. Ctrl-C stops it cleanly: the module's
# interfaces are released, DONEDLL is called and its log is complete.
#
# Usage: scripts/serve.sh [--windows] [qp6-hostsim options...]
#   scripts/serve.sh --windows                      the Windows build: qp6-hostsim.exe serves
#                                                   zolodlv.dll under wine (Ctrl-C stops it too)
#   PORT=9090 scripts/serve.sh                      another port
#   scripts/serve.sh --get-through getHTTPContent2  GETs through the request-document interface
#   SERVE_CONFIG=my.ini scripts/serve.sh            another host configuration
# The orders are a fresh copy of hostsim/orders in the build folder, so a DELETE never
# changes the checked-in samples; the module's log is written to <build>/logs.
set -euo pipefail
cd "$(dirname "$0")/.."

windows=0
if [ "${1:-}" = "--windows" ]; then
  windows=1
  shift
fi

port="${PORT:-8080}"
config="${SERVE_CONFIG:-hostsim/simulator/sample-host.ini}"
jobs="$(nproc 2>/dev/null || echo 2)"

if [ "${windows}" -eq 1 ]; then
  build="${SERVE_BUILD_DIR:-build/serve-windows}"
  bash scripts/deps.sh mingw32
  cmake -S . -B "${build}" --toolchain cmake/toolchain-i686-mingw32.cmake \
        -DCMAKE_BUILD_TYPE=Release -DZOLODLV_TESTS=OFF -DZOLODLV_BENCH=OFF -DZOLODLV_SIMULATOR=ON
  # As the build's own tests run it: a prefix of the build tree's own, no debug chatter, and
  # no offer to install the .NET or HTML engines.
  simulator=(env WINEDEBUG=-all "WINEPREFIX=$(pwd)/${build}/wineprefix" "WINEDLLOVERRIDES=mscoree,mshtml="
             wine "${build}/bin/qp6-hostsim.exe")
else
  build="${SERVE_BUILD_DIR:-build/serve}"
  bash scripts/deps.sh release
  cmake -S . -B "${build}" -DCMAKE_BUILD_TYPE=Release -DZOLODLV_TESTS=OFF -DZOLODLV_BENCH=OFF \
        -DZOLODLV_SIMULATOR=ON
  simulator=("${build}/bin/qp6-hostsim")
fi
cmake --build "${build}" --target qp6-hostsim -j "${jobs}"

rm -rf "${build}/orders"
cp -r hostsim/orders "${build}/orders"

url="http://127.0.0.1:${port}/zolo_getorder"
cat <<TEXT

Try, from another terminal:
  curl -i ${url}/1001.xml             # open order: 200 and the order document
  curl -i ${url}/1002.xml             # several sessions joined into one
  curl -i ${url}/1003.xml             # 500 "Order was fully paid"
  curl -i ${url}/4711.xml             # 404 "Order not found"
  curl -i -X DELETE ${url}/1001.xml   # void the order ...
  curl -i ${url}/1001.xml             # ... then 404 "Order was deleted"
The module's log: ${build}/logs/zolodlv.log

TEXT

exec "${simulator[@]}" --orders "${build}/orders" --logs "${build}/logs" \
     --config "${config}" --port "${port}" "$@"
