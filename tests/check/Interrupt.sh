#!/bin/sh
# Ctrl-C while the site check runs: the check ends the group's process it waits for, removes
# its temporary folder, says so in one line and exits with 130 (POSIX only: sends SIGINT).
# Usage: Interrupt.sh CHECK MODULE WORK
check="$1" module="$2" work="$3"
rm -rf "${work}" && mkdir -p "${work}/temp" || exit 1
TMPDIR="${work}/temp" "${check}" "${module}" >"${work}/out.txt" 2>&1 &
pid=$!
# Until a group's process runs (the check made its folder and started one).
tries=0
until [ -n "$(ls "${work}/temp")" ] && pgrep -P "${pid}" >/dev/null; do
  tries=$((tries + 1))
  if [ "${tries}" -gt 500 ]; then echo "no group's process started"; kill "${pid}"; exit 1; fi
  sleep 0.01
done
child="$(pgrep -P "${pid}")"
kill -INT "${pid}"
wait "${pid}"
code=$?
cat "${work}/out.txt"
fail() { echo "$1"; exit 1; }
[ "${code}" -eq 130 ] || fail "exit code ${code}, expected 130"
[ -z "$(ls -A "${work}/temp")" ] || fail "the check left its temporary folder behind"
! kill -0 ${child} 2>/dev/null || fail "the group's process ${child} still runs"
grep -q "^zolodlv-check: interrupted; " "${work}/out.txt" || fail "no line that says so"
echo "interrupted: exit ${code}, the group's process ${child} ended, the folder removed"
