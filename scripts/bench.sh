#!/usr/bin/env bash
# Builds the release preset and measures: the benchmark programs of bench/ (Google Benchmark),
# and the simulator as an HTTP server under wrk (GET of the sample order 1001, module log level
# 0): median latency on one kept-alive connection and on a new connection per request, and
# requests per second on 1, 4, 8 and 32 connections.
#
# Usage: scripts/bench.sh [all|programs|server]   (default: all)
#   BENCH_SIMULATOR=path   the simulator the server part measures (default: the release
#                          build's qp6-hostsim; build/mingw32/e2e-wine/qp6-hostsim for the
#                          Windows build under wine, after the mingw32 preset was built)
#   BENCH_SECONDS=4        how long each wrk run lasts
# Installs what it needs: the release preset's Debian packages (scripts/deps.sh) and wrk.
set -euo pipefail
cd "$(dirname "$0")/.."

what="${1:-all}"
case "${what}" in
  all|programs|server) ;;
  *) echo "usage: scripts/bench.sh [all|programs|server]" >&2; exit 2 ;;
esac
seconds="${BENCH_SECONDS:-4}"
jobs="$(nproc 2>/dev/null || echo 2)"

bash scripts/deps.sh release
if [ "${what}" != programs ] && ! command -v wrk >/dev/null 2>&1; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "bench.sh: installing wrk"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends wrk
fi

cmake --preset release >/dev/null
if [ "${what}" != server ]; then
  cmake --build --preset release --target bench -j "${jobs}"
fi
if [ "${what}" = programs ]; then exit 0; fi

# The server: a fresh copy of the sample orders, log level 0, a port the simulator picks.
simulator="${BENCH_SIMULATOR:-build/release/bin/qp6-hostsim}"
if [ -z "${BENCH_SIMULATOR:-}" ]; then
  cmake --build --preset release --target qp6-hostsim -j "${jobs}"
fi
work="$(mktemp -d)"
sim_pid=""
cleanup() {
  if [ -n "${sim_pid}" ]; then kill -INT "${sim_pid}" 2>/dev/null || true; wait "${sim_pid}" || true; fi
  rm -rf "${work}"
}
trap cleanup EXIT
cp -r hostsim/orders "${work}/orders"
printf '[interface]\nLogName = zolodlv.log\nLogLevel = 0\n' >"${work}/host.ini"
"${simulator}" --orders "${work}/orders" --logs "${work}/logs" --config "${work}/host.ini" \
    --port 0 >"${work}/simulator.out" 2>&1 &
sim_pid=$!
port=""
for _ in $(seq 300); do
  port="$(sed -n 's|^Listening on http://127.0.0.1:\([0-9]*\).*|\1|p' "${work}/simulator.out")"
  if [ -n "${port}" ]; then break; fi
  sleep 0.1
done
if [ -z "${port}" ]; then
  echo "the simulator did not start:"; cat "${work}/simulator.out"; exit 1
fi
url="http://127.0.0.1:${port}/zolo_getorder/1001.xml"
curl -sf -o /dev/null "${url}"

# wrk's 50th percentile, and its requests per second with the failures it counted, if any.
median() { sed -n 's/^ *50% *//p' <<<"$1"; }
rate() {
  echo "$(sed -n 's/^Requests\/sec: *//p' <<<"$1") $(sed -n 's/^ *\(Socket errors:.*\)/(\1)/p' <<<"$1")"
}
run() { wrk -d "${seconds}s" "$@" "${url}"; }

echo "==> ${simulator}, GET ${url}, ${seconds} s each, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
kept="$(run -t1 -c1 --latency)"
fresh="$(run -t1 -c1 --latency -H 'Connection: close')"
printf '%-44s %s\n' "median latency, kept-alive connection" "$(median "${kept}")" \
                    "median latency, a new connection each" "$(median "${fresh}")" \
                    "requests/s, 1 connection" "$(rate "${kept}")"
for connections in 4 8 32; do
  printf '%-44s %s\n' "requests/s, ${connections} connections" "$(rate "$(run -t4 -c"${connections}")")"
done
