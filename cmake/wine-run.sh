#!/bin/sh
# Runs a Windows program under wine (the mingw32 build's CMAKE_CROSSCOMPILING_EMULATOR), its
# standard error through a file. The wine program that finds no server running starts the
# wineserver and wine's own service processes, and they keep that program's standard error
# open for as long as they run, which is until no wine program of the prefix is left: a pipe
# there (a test's output, which ctest reads to its end) would stay open long after the program
# ended, and the test with it. A file has no end to wait for. Standard output stays as it is.
# Usage: wine-run.sh PROGRAM [ARGUMENT...]   (WINEPREFIX and the rest from the environment)
errors="$(mktemp)" || exit 125
trap 'kill -TERM "${program}" 2>/dev/null' TERM INT HUP
wine "$@" <&0 2>"${errors}" &
program=$!
wait "${program}"
code=$?
# A signal ends the wait early; the program's own code comes once it has ended.
while kill -0 "${program}" 2>/dev/null; do
  wait "${program}"
  code=$?
done
cat "${errors}" >&2
rm -f "${errors}"
exit "${code}"
