# Sourced by the scripts that need a running simulator: starts one on a fresh copy of the sample
# orders at log level 0, on a port it picks.
# Usage: start_simulator SIMULATOR WORK-FOLDER; sets SIMULATOR_PID and SIMULATOR_PORT, or says
# why the simulator did not start and returns 1. Stopping it is the caller's.
start_simulator() {
  local simulator="$1" work="$2"
  cp -r hostsim/orders "${work}/orders"
  printf '[interface]\nLogName = zolodlv.log\nLogLevel = 0\n' >"${work}/host.ini"
  "${simulator}" --orders "${work}/orders" --logs "${work}/logs" --config "${work}/host.ini" \
      --port 0 >"${work}/simulator.out" 2>&1 &
  SIMULATOR_PID=$!
  SIMULATOR_PORT=""
  for _ in $(seq 300); do
    SIMULATOR_PORT="$(sed -n 's|^Listening on http://127.0.0.1:\([0-9]*\).*|\1|p' "${work}/simulator.out")"
    if [ -n "${SIMULATOR_PORT}" ]; then return 0; fi
    sleep 0.1
  done
  echo "the simulator did not start:"
  cat "${work}/simulator.out"
  return 1
}
