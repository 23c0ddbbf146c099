#!/usr/bin/env bash
# Lints docs/openapi.yaml with Redocly's recommended rules: any error or warning fails. Given
# the simulator, also puts Prism's validating proxy in front of it and checks that the answers
# to the sample orders pass it unchanged, a 200 among them: the document describes what the
# module really answers, in a form generic OpenAPI tools read.
#
# Usage: scripts/lint-openapi.sh [path of qp6-hostsim]
# The tools come from the npm registry at the versions pinned below, into build/openapi-tools;
# Node.js and npm from Debian when they are missing. Both versions run on Debian 12's Node.js 18.
set -euo pipefail
cd "$(dirname "$0")/.."

redocly_version=1.34.21
prism_version=5.14.2
tools="build/openapi-tools"
document="docs/openapi.yaml"
simulator="${1:-}"

if ! command -v npm >/dev/null 2>&1 || ! command -v node >/dev/null 2>&1; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "lint-openapi.sh: installing nodejs npm"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends nodejs npm
fi

installed_version() {
  local manifest="${tools}/node_modules/$1/package.json"
  if [ -f "${manifest}" ]; then node -p "require('./${manifest}').version"; fi
}
if [ "$(installed_version @redocly/cli)" != "${redocly_version}" ] ||
   [ "$(installed_version @stoplight/prism-cli)" != "${prism_version}" ]; then
  mkdir -p "${tools}"
  npm install --prefix "${tools}" --no-save --no-audit --no-fund --loglevel=error \
      "@redocly/cli@${redocly_version}" "@stoplight/prism-cli@${prism_version}"
fi

echo "==> redocly lint --extends=recommended ${document}"
report="$(REDOCLY_TELEMETRY=off REDOCLY_SUPPRESS_UPDATE_NOTICE=true \
          "${tools}/node_modules/.bin/redocly" lint --extends=recommended "${document}" 2>&1)" ||
  { echo "${report}"; exit 1; }
echo "${report}"
# Redocly passes a document that draws warnings; here a warning fails as well.
if grep -Eq 'You have [0-9]+ warning' <<<"${report}"; then exit 1; fi

if [ -z "${simulator}" ]; then exit 0; fi

# The simulator serves a copy of the sample orders on a port it picks; Prism listens on
# another and forwards to it, answering 500 in place of any answer the document does not allow.
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "${pid}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "${work}"
}
trap cleanup EXIT
cp -r hostsim/orders "${work}/orders"
printf '[interface]\nLogName = zolodlv.log\nLogLevel = 0\n' >"${work}/host.ini"
"${simulator}" --orders "${work}/orders" --logs "${work}/logs" --config "${work}/host.ini" \
    --port 0 >"${work}/simulator.out" 2>&1 &
pids+=($!)
port=""
for _ in $(seq 100); do
  port="$(sed -n 's|^Listening on http://127.0.0.1:\([0-9]*\).*|\1|p' "${work}/simulator.out")"
  if [ -n "${port}" ]; then break; fi
  sleep 0.1
done
if [ -z "${port}" ]; then
  echo "the simulator did not start:"; cat "${work}/simulator.out"; exit 1
fi

proxy_port="$(node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => {
  console.log(s.address().port); s.close(); });')"
"${tools}/node_modules/.bin/prism" proxy "${document}" "http://127.0.0.1:${port}" --errors \
    --host 127.0.0.1 --port "${proxy_port}" >"${work}/prism.out" 2>&1 &
pids+=($!)
proxy="http://127.0.0.1:${proxy_port}/zolo_getorder"
for _ in $(seq 300); do
  if grep -q 'Prism is listening' "${work}/prism.out"; then break; fi
  sleep 0.1
done

echo "==> prism proxy ${document} http://127.0.0.1:${port} --errors"
failed=0
check() {  # method, id, expected status
  local status
  status="$(curl -s -o "${work}/body" -w '%{http_code}' -X "$1" "${proxy}/$2.xml")"
  echo "$1 /zolo_getorder/$2.xml -> ${status} $(head -c 60 "${work}/body" | tr '\r\n' '  ')"
  if [ "${status}" != "$3" ]; then
    echo "  expected $3:"; cat "${work}/body"; echo; failed=1
  fi
}
check GET 1001 200
check GET 1002 200
check GET 1003 500
check GET 4711 404
check DELETE 1001 202
check GET 1001 404
if [ "${failed}" -ne 0 ]; then
  echo "Prism's log:"; cat "${work}/prism.out"; exit 1
fi
