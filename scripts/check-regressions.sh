#!/usr/bin/env bash
# What the site check catches, measured: each regression in scripts/check-regressions/ (one
# plausible mistake in src/, a patch led by a line "Description: ...") is applied to a copy of
# the tree, the copy is rebuilt, and both the site check (zolodlv-check --quick on the built
# module) and the test suite (ctest without the check's own tests, check.*) are run on it. The
# result is a Markdown table of what each caught, with the totals: of the regressions the suite
# catches, the share the check catches too.
#
# Usage: scripts/check-regressions.sh [options] [regression...]
#   regression...   names of patches (without .patch) to run; default: all of them
#   --jobs N        regressions run side by side, each in a copy and a build of its own (2)
#   --build-jobs N  make's parallel level in each copy (3); N times this is the cores it takes
#   --work DIR      copies, builds and logs (default ${TMPDIR:-/tmp}/zolodlv-check-regressions);
#                   it must lie outside the repository and is emptied first
#   --out FILE      the table is written there as well (default DIR/report.md)
#   --keep          keep the copies and builds (the logs stay in DIR/results in any case)
#   --windows       run the Windows-only regressions too, in a mingw32 build under wine (after
#                   the others; its first build cross-builds the libraries of the mingw32
#                   preset into build/.cache/mingw32-deps, as that preset does)
#
# The repository's own files are never written. The copies are taken of the tracked and the
# untracked (not ignored) files as they are when the script starts, so a tree with changes not
# yet committed is measured as it stands; a regression is undone by copying the file back.
# Ctrl-C or a kill stops the runs and removes the copies.
#
# The build: Debug, warnings as errors, without sanitizers: the regressions change behaviour,
# and the sanitizer build takes several times as long. The unmodified copy is built, checked and
# tested first; a test or check case that fails there counts for no regression. What runs is
# judged twice: a failure that does not come back when the failed tests (or the check) run once
# more counts as flaky, not as caught. A check or test that hangs is killed after a time limit
# and counts as caught, marked "hung". A regression that no longer applies to the tree, or does
# not build, is listed as such and counted nowhere. A patch marked "Platform: windows" changes
# Windows-only code: it is listed as not run on Linux, or with --windows run in a build of the
# mingw32 preset's kind (Release, warnings as errors), the check and the suite under wine.
#
# The report's last line gives the wall time of the run: for 70 regressions with --windows,
# about 11 minutes on 6 cores (the defaults) of a machine shared with other builds, from a clean
# clone. Not part of CI: it takes minutes, not seconds.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
patches_dir="${repo}/scripts/check-regressions"

jobs=2
build_jobs=3
work="${TMPDIR:-/tmp}/zolodlv-check-regressions"
out=""
keep=0
windows=0
selected=()
build_limit=1800  # seconds for one build
check_limit=300   # seconds for one run of the check
test_limit=120    # seconds for one test (600 under wine, as the mingw32 preset has it)
suite_limit=1200  # seconds for one run of the suite

usage() {
  sed -n '/^# Usage:/,/^#   --keep/p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="${2:?}"; shift 2 ;;
    --build-jobs) build_jobs="${2:?}"; shift 2 ;;
    --work) work="${2:?}"; shift 2 ;;
    --out) out="${2:?}"; shift 2 ;;
    --keep) keep=1; shift ;;
    --windows) windows=1; shift ;;
    -h|--help) usage ;;
    -*) echo "check-regressions: unknown option $1" >&2; usage ;;
    *) selected+=("$1"); shift ;;
  esac
done
case "${jobs}${build_jobs}" in
  *[!0-9]*) echo "check-regressions: --jobs and --build-jobs take a number" >&2; exit 2 ;;
esac
if [ "${jobs}" -lt 1 ] || [ "${build_jobs}" -lt 1 ]; then
  echo "check-regressions: --jobs and --build-jobs take a number of at least 1" >&2
  exit 2
fi

mkdir -p "${work}"
work="$(cd "${work}" && pwd)"
case "${work}/" in
  "${repo}/"*)
    # git apply inside the repository would patch the repository's own files.
    echo "check-regressions: --work ${work} lies inside the repository; choose a folder outside it" >&2
    exit 2 ;;
esac
out="${out:-${work}/report.md}"
pristine="${work}/pristine"
results="${work}/results"
claims="${work}/claims"
# git apply in a copy must never find a repository above it.
export GIT_CEILING_DIRECTORIES="${work}"

# --- The regressions -------------------------------------------------------------------------

names=()
if [ ${#selected[@]} -gt 0 ]; then
  for name in "${selected[@]}"; do
    if [ ! -f "${patches_dir}/${name}.patch" ]; then
      echo "check-regressions: no regression ${name} in ${patches_dir}" >&2
      exit 2
    fi
    names+=("${name}")
  done
else
  for patch in "${patches_dir}"/*.patch; do names+=("$(basename "${patch}" .patch)"); done
fi

header_field() {  # header_field PATCH FIELD: the value of "FIELD: value" before the diff
  sed -n "/^diff --git /q; s/^$2: //p" "$1" | head -n 1
}

patched_files() {  # the files a patch changes, relative to the tree
  sed -n 's|^+++ b/||p' "$1"
}

# --- Stopping --------------------------------------------------------------------------------

# A command under a time limit runs in a process group of its own (timeout's), whose id each
# copy keeps in running-N while it runs, so that a stop ends it with all it started.
limited() {  # limited SLOT SECONDS COMMAND...
  local slot="$1" seconds="$2" pid rc=0
  shift 2
  timeout -k 10 "${seconds}" "$@" &
  pid=$!
  echo "${pid}" >"${work}/running-${slot}"
  wait "${pid}" || rc=$?
  rm -f "${work}/running-${slot}"
  return "${rc}"
}

worker_pids=()
# shellcheck disable=SC2317  # reached through the traps below
cleanup() {
  local pid file
  for pid in "${worker_pids[@]}"; do kill -TERM -- "-${pid}" 2>/dev/null || true; done
  for file in "${work}"/running-*; do
    if [ -f "${file}" ]; then kill -TERM -- "-$(cat "${file}")" 2>/dev/null || true; fi
  done
  for pid in "${worker_pids[@]}"; do wait "${pid}" 2>/dev/null || true; done
  rm -f "${work}"/running-*
  stop_wine
  if [ "${keep}" -eq 0 ]; then
    rm -rf "${pristine}" "${work}"/src-* "${work}"/build-* "${claims}"
  fi
}
# shellcheck disable=SC2317  # reached through the trap below
on_signal() {
  trap - INT TERM
  echo "check-regressions: stopped; the copies are removed" >&2
  exit 130
}
trap cleanup EXIT
trap on_signal INT TERM

# --- The copies ------------------------------------------------------------------------------

rm -rf "${pristine}" "${work}"/src-* "${work}"/build-* "${claims}" "${results}"
mkdir -p "${pristine}" "${results}" "${claims}"
(
  cd "${repo}"
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
      if [ -f "${file}" ]; then printf '%s\0' "${file}"; fi
    done |
    tar --null -T - -cf -
) | tar -xf - -C "${pristine}"

# Configures and builds copy N (win: the Windows build); the first build of a copy is the
# unmodified tree.
prepare_copy() {
  local n="$1" src="${work}/src-$1"
  local -a configure=(-DCMAKE_BUILD_TYPE=Debug -DZOLODLV_WERROR=ON)
  if [ "${n}" = win ]; then
    configure=(-DCMAKE_TOOLCHAIN_FILE="${src}/cmake/toolchain-i686-mingw32.cmake"
      -DCMAKE_BUILD_TYPE=Release -DZOLODLV_WERROR=ON -DZOLODLV_SIMULATOR=ON
      -DZOLODLV_MINGW_PREFIX="${repo}/build/.cache/mingw32-deps")
  fi
  cp -a "${pristine}" "${src}"
  cmake -S "${src}" -B "${work}/build-${n}" "${configure[@]}" \
    >"${results}/configure-${n}.log" 2>&1 &&
    limited "${n}" "${build_limit}" cmake --build "${work}/build-${n}" -j "${build_jobs}" \
      >"${results}/build-${n}.log" 2>&1
}

under_wine() { [ "$1" = "${work}/build-win" ]; }

stop_wine() {  # the wine server of the Windows build's prefix, which lingers after its programs
  if [ -d "${work}/build-win/wineprefix" ]; then
    WINEPREFIX="${work}/build-win/wineprefix" wineserver -k 2>/dev/null || true
  fi
}

# --- One run of the check and of the suite ---------------------------------------------------

# run_check SLOT BUILD DIR: the check's exit code into DIR/check.rc, its FAIL cases (one a
# line) into DIR/check.fails.
run_check() {
  local slot="$1" build="$2" dir="$3" rc=0
  # As the check's own tests run it (tests/check): in bin/, under wine with the emulator of
  # the Windows build, which keeps its temporary folder in the wine prefix.
  local -a check=(env TMPDIR="${dir}/temp" LC_ALL=C.UTF-8 ./zolodlv-check "${build}/bin/libzolodlv.so")
  if under_wine "${build}"; then
    check=(env WINEDEBUG=-all WINEPREFIX="${build}/wineprefix" "WINEDLLOVERRIDES=mscoree,mshtml="
      LC_ALL=C.UTF-8 sh "${work}/src-win/cmake/wine-run.sh" zolodlv-check.exe zolodlv.dll)
  fi
  mkdir -p "${dir}/temp"
  (
    cd "${build}/bin"
    limited "${slot}" "${check_limit}" "${check[@]}" --quick --json "${dir}/check.json" \
      >"${dir}/check.txt" 2>&1
  ) || rc=$?
  echo "${rc}" >"${dir}/check.rc"
  sed -n 's/^FAIL  \([^:]*\):.*/\1/p' "${dir}/check.txt" | sort -u >"${dir}/check.fails"
}

failed_tests() {  # the tests that ctest's output FILE lists as failed, one a line, sorted
  sed -n '/^The following tests FAILED:/,$ s/^[[:space:]]*[0-9][0-9]* - \(.*\) ([^()]*)$/\1/p' "$1" |
    sed 's/  # GetParam() = .*//' | sort -u
}

finished() {  # whether ctest's output FILE reached its summary
  grep -q 'tests passed, [0-9]* tests failed out of\|100% tests passed' "$1"
}

# run_suite SLOT BUILD DIR: the tests that failed and failed again when run once more into
# DIR/suite.fails, those that passed the second time into DIR/suite.flaky, those killed for
# their time into DIR/suite.hung.
run_suite() {
  local slot="$1" build="$2" dir="$3" limit="${test_limit}"
  if under_wine "${build}"; then limit=600; fi
  limited "${slot}" "${suite_limit}" ctest --test-dir "${build}" -E '^check\.' \
    -j "${build_jobs}" --timeout "${limit}" >"${dir}/suite.txt" 2>&1 || true
  failed_tests "${dir}/suite.txt" >"${dir}/suite.first"
  sed -n 's/^[[:space:]]*[0-9][0-9]* - \(.*\) (Timeout)$/\1/p' "${dir}/suite.txt" |
    sort -u >"${dir}/suite.hung"
  {
    if ! finished "${dir}/suite.txt"; then echo "(the suite did not finish)"; fi
    if [ -s "${dir}/suite.first" ]; then
      limited "${slot}" "${suite_limit}" ctest --test-dir "${build}" --rerun-failed \
        -j "${build_jobs}" --timeout "${limit}" >"${dir}/suite.rerun.txt" 2>&1 || true
      if finished "${dir}/suite.rerun.txt"; then
        failed_tests "${dir}/suite.rerun.txt"
      else
        cat "${dir}/suite.first"  # the second run did not finish: all count
      fi
    fi
  } | sort -u >"${dir}/suite.fails"
  comm -23 "${dir}/suite.first" "${dir}/suite.fails" >"${dir}/suite.flaky"
}

# --- One regression --------------------------------------------------------------------------

# Writes DIR/outcome: "windows", "no-apply", "no-build" or "run".
run_regression() {
  local n="$1" name="$2" src="${work}/src-$1" build="${work}/build-$1"
  local patch="${patches_dir}/${name}.patch" dir="${results}/${name}" file
  mkdir -p "${dir}"
  if [ "$(header_field "${patch}" Platform)" = windows ] && [ "${n}" != win ]; then
    echo windows >"${dir}/outcome"
    return
  fi
  if ! git -C "${src}" apply "${patch}" >"${dir}/apply.log" 2>&1; then
    echo no-apply >"${dir}/outcome"
    return
  fi
  if limited "${n}" "${build_limit}" cmake --build "${build}" -j "${build_jobs}" \
    >"${dir}/build.log" 2>&1; then
    run_check "${n}" "${build}" "${dir}/first"
    if [ "$(cat "${dir}/first/check.rc")" != 0 ]; then run_check "${n}" "${build}" "${dir}/again"; fi
    run_suite "${n}" "${build}" "${dir}"
    if [ "${n}" = win ]; then echo run-wine >"${dir}/outcome"; else echo run >"${dir}/outcome"; fi
  else
    echo no-build >"${dir}/outcome"
  fi
  # Undone: the original files, newer than anything built from the regression.
  while IFS= read -r file; do
    cp "${pristine}/${file}" "${src}/${file}"
    touch "${src}/${file}"
  done < <(patched_files "${patch}")
}

is_windows_only() { [ "$(header_field "${patches_dir}/$1.patch" Platform)" = windows ]; }

# Copy N takes the regressions no other copy has taken; with --windows the Windows-only ones
# are left to the Windows build.
worker() {
  local n="$1" name
  for name in "${names[@]}"; do
    if [ "${windows}" -eq 1 ] && is_windows_only "${name}"; then continue; fi
    if mkdir "${claims}/${name}" 2>/dev/null; then
      echo "[copy ${n}] ${name}" >&2
      run_regression "${n}" "${name}"
    fi
  done
}

# --- The table -------------------------------------------------------------------------------

# The first three lines of a list, comma-separated, with the count when there are more; for an
# empty list the second argument, if any.
few() {
  local count
  count="$(grep -c . "$1" || true)"
  if [ "${count}" -eq 0 ]; then
    printf '%s' "${2:-}"
    return
  fi
  local shown
  shown="$(head -n 3 "$1" | sed "s/.*/\`&\`/" | paste -sd, - | sed 's/,/, /g')"
  if [ "${count}" -gt 3 ]; then shown="${shown} (${count} in all)"; fi
  printf '%s' "${shown}"
}

report() {
  local base name dir outcome suite check rc where
  local total=0 wine_ran=0 windows=0 no_apply=0 no_build=0 ran=0 by_suite=0 by_both=0 by_check=0 check_only=0
  local missed_by_check=() flaky=()
  echo "| regression | description | suite caught (failing tests) | check caught (FAIL cases) |"
  echo "|---|---|---|---|"
  for name in "${names[@]}"; do
    dir="${results}/${name}"
    total=$((total + 1))
    outcome="$(cat "${dir}/outcome" 2>/dev/null || echo missing)"
    suite="" check=""
    case "${outcome}" in
      windows) windows=$((windows + 1)); suite="not run on Linux (Windows-only code)"; check="not run" ;;
      no-apply) no_apply=$((no_apply + 1)); suite="does not apply to this tree"; check="-" ;;
      no-build) no_build=$((no_build + 1)); suite="does not build"; check="-" ;;
      missing) suite="not run (stopped)"; check="-" ;;
      run|run-wine)
        ran=$((ran + 1))
        base="${results}/baseline"
        if [ "${outcome}" = run-wine ]; then base="${results}/baseline-win" wine_ran=$((wine_ran + 1)); fi
        comm -23 "${dir}/suite.fails" "${base}/suite.all" >"${dir}/suite.caught"
        if [ -s "${dir}/suite.caught" ]; then
          suite="yes: $(few "${dir}/suite.caught")"
          if [ -s "${dir}/suite.hung" ]; then suite="${suite}; hung: $(few "${dir}/suite.hung")"; fi
          by_suite=$((by_suite + 1))
        else
          suite="no"
        fi
        if [ -s "${dir}/suite.flaky" ]; then flaky+=("${name} (suite: $(few "${dir}/suite.flaky"))"); fi
        rc="$(cat "${dir}/first/check.rc")"
        if [ "${rc}" = 0 ]; then
          check="no"
        elif [ "$(cat "${dir}/again/check.rc")" = 0 ]; then
          check="no"
          flaky+=("${name} (check: exit ${rc} once, then 0)")
        else
          comm -23 "${dir}/first/check.fails" "${base}/check.fails" >"${dir}/check.caught"
          case "${rc}" in
            1) check="$(few "${dir}/check.caught")"; check="yes: ${check:-exit 1}" ;;
            124|137) check="yes: hung, killed after ${check_limit} s" ;;
            *) check="yes: exit ${rc}" ;;
          esac
          if [ "${rc}" = 1 ] && [ ! -s "${dir}/check.caught" ] && [ -s "${dir}/first/check.fails" ]; then
            check="no (only the cases that fail on the unmodified tree)"
          fi
        fi
        if [ "${check#yes}" != "${check}" ]; then
          by_check=$((by_check + 1))
          if [ "${suite#yes}" != "${suite}" ]; then by_both=$((by_both + 1)); else check_only=$((check_only + 1)); fi
        elif [ "${suite#yes}" != "${suite}" ]; then
          missed_by_check+=("${name}")
        fi
        ;;
    esac
    where=""
    if [ "${outcome}" = run-wine ]; then where=" (Windows build, under wine)"; fi
    printf '| %s | %s%s | %s | %s |\n' "${name}" \
      "$(header_field "${patches_dir}/${name}.patch" Description)" "${where}" "${suite}" "${check}"
  done
  echo
  echo "Regressions: ${total}; run: ${ran} (${wine_ran} of them in the Windows build under wine);" \
    "Windows-only, not run: ${windows}; not applying: ${no_apply}; not building: ${no_build}."
  echo "The suite caught ${by_suite} of the ${ran} run; the check caught ${by_check}" \
    "(${check_only} of them missed by the suite)."
  if [ "${by_suite}" -gt 0 ]; then
    echo "Of the ${by_suite} the suite catches, the check catches ${by_both}:" \
      "$((by_both * 100 / by_suite)) %."
  fi
  if [ ${#missed_by_check[@]} -gt 0 ]; then
    echo "Caught by the suite, missed by the check: ${missed_by_check[*]}."
  fi
  if [ ${#flaky[@]} -gt 0 ]; then echo "Failed once, passed when run again (not counted): ${flaky[*]}."; fi
  for base in "${results}/baseline" "${results}/baseline-win"; do
    if [ -s "${base}/suite.all" ] || [ -s "${base}/check.fails" ]; then
      echo "Failing on the unmodified tree ($(basename "${base}"); counted for no regression):" \
        "tests $(few "${base}/suite.all" none); check cases $(few "${base}/check.fails" none)."
    fi
  done
}

# The unmodified tree in copy N, results into DIR: what fails there fails for no regression.
run_baseline() {
  local n="$1" dir="${results}/$2"
  mkdir -p "${dir}"
  run_check "${n}" "${work}/build-${n}" "${dir}"
  run_suite "${n}" "${work}/build-${n}" "${dir}"
  cat "${dir}/suite.first" "${dir}/suite.fails" | sort -u >"${dir}/suite.all"
  echo "check-regressions: unmodified tree in copy ${n}: check exit $(cat "${dir}/check.rc")," \
    "$(grep -c . "${dir}/suite.all" || true) failing tests" >&2
}

# The Windows-only regressions in the Windows build, one after the other.
windows_worker() {
  local name
  if ! prepare_copy win; then
    echo "check-regressions: the unmodified tree does not build for Windows; see ${results}/build-win.log" >&2
    exit 1
  fi
  run_baseline win baseline-win
  for name in "${names[@]}"; do
    if is_windows_only "${name}"; then
      echo "[windows] ${name}" >&2
      run_regression win "${name}"
    fi
  done
  stop_wine
}

# --- The run ---------------------------------------------------------------------------------

# No more copies than there are regressions to share out among them.
linux_names=0
for name in "${names[@]}"; do
  if [ "${windows}" -eq 0 ] || ! is_windows_only "${name}"; then linux_names=$((linux_names + 1)); fi
done
if [ "${jobs}" -gt "${linux_names}" ]; then jobs=$((linux_names > 0 ? linux_names : 1)); fi

started="$(date +%s)"
set -m  # each copy's work in a process group of its own, which a stop ends as a whole
echo "check-regressions: ${#names[@]} regressions, ${jobs} copies built with make -j${build_jobs}, in ${work}" >&2
for ((n = 1; n <= jobs; n++)); do
  prepare_copy "${n}" &
  worker_pids+=("$!")
done
status=0
for pid in "${worker_pids[@]}"; do wait "${pid}" || status=1; done
worker_pids=()
if [ "${status}" -ne 0 ]; then
  echo "check-regressions: the unmodified tree does not build; see ${results}/build-*.log" >&2
  exit 1
fi
run_baseline 1 baseline

for ((n = 1; n <= jobs; n++)); do
  worker "${n}" &
  worker_pids+=("$!")
done
for pid in "${worker_pids[@]}"; do wait "${pid}" || status=1; done
worker_pids=()
windows_names=0
for name in "${names[@]}"; do
  if is_windows_only "${name}"; then windows_names=$((windows_names + 1)); fi
done
if [ "${windows}" -eq 1 ] && [ "${windows_names}" -gt 0 ]; then
  windows_worker &
  worker_pids+=("$!")
  wait "${worker_pids[0]}" || status=1
  worker_pids=()
fi
set +m
elapsed="$(($(date +%s) - started))"

{
  report
  echo "Wall time $((elapsed / 60)) min $((elapsed % 60)) s with ${jobs} copies built with make -j${build_jobs}$(
    [ "${windows}" -eq 1 ] && [ "${windows_names}" -gt 0 ] && echo ", then the Windows build")" \
    "(tree $(git -C "${repo}" rev-parse --short HEAD 2>/dev/null || echo unknown)$(git -C "${repo}" diff --quiet HEAD 2>/dev/null || echo ' with changes not committed'))."
} | tee "${out}"
echo "check-regressions: table in ${out}, logs in ${results}" >&2
exit "${status}"
