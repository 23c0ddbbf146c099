#!/usr/bin/env bash
# The main job: build the module and the host simulator, and serve the sample orders on
# http://127.0.0.1:8080 the way the QP6 host would. Ctrl-C stops it cleanly: the module's
# interfaces are released, DONEDLL is called and its log is complete.
#
# Usage: scripts/serve.sh [qp6-hostsim options...]
#   PORT=9090 scripts/serve.sh                      another port
#   scripts/serve.sh --get-through getHTTPContent2  GETs through the request-document interface
#   SERVE_CONFIG=my.ini scripts/serve.sh            another host configuration
# The orders are a fresh copy of hostsim/orders in the build folder, so a DELETE never
# changes the checked-in samples; the module's log is written to <build>/logs.
set -euo pipefail
cd "$(dirname "$0")/.."

port="${PORT:-8080}"
build="${SERVE_BUILD_DIR:-build/serve}"
config="${SERVE_CONFIG:-hostsim/simulator/sample-host.ini}"
jobs="$(nproc 2>/dev/null || echo 2)"

bash scripts/deps.sh release

cmake -S . -B "${build}" -DCMAKE_BUILD_TYPE=Release -DZOLODLV_TESTS=OFF -DZOLODLV_BENCH=OFF \
      -DZOLODLV_SIMULATOR=ON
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

exec "${build}/bin/qp6-hostsim" --orders "${build}/orders" --logs "${build}/logs" \
     --config "${config}" --port "${port}" "$@"
