#!/usr/bin/env bash
# Builds the fuzz targets (preset `fuzz`) and runs each of them, all at once, for the given
# number of seconds from its corpus. Non-zero when any target finds a crash, a leak or an input
# over its time budget; each finding is kept in build/fuzz/findings/.
# Usage: scripts/fuzz.sh [seconds]   (default: 60)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
targets=(request answer url settings)
# Seconds one input may take. The URL's budget is tight: the order URL rule must stay far from
# cubic in the path's length, which a long run of the path's own words would show.
declare -A budget=([request]=5 [answer]=5 [url]=1 [settings]=5)

bash scripts/deps.sh fuzz
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)" \
  --target "${targets[@]/#/fuzz_}"

out=build/fuzz
mkdir -p "${out}/findings"
pids=()
for t in "${targets[@]}"; do
  # New inputs go to the first folder; the seed corpus in the tree is only read.
  mkdir -p "${out}/work/${t}"
  "${out}/bin/fuzz_${t}" -max_total_time="${seconds}" -timeout="${budget[$t]}" \
    -dict="fuzz/dict/${t}.dict" -artifact_prefix="${out}/findings/${t}-" -print_final_stats=1 \
    "${out}/work/${t}" "fuzz/corpus/${t}" > "${out}/fuzz_${t}.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then result=ok; else result="FAILED (see ${out}/fuzz_${t}.log)"; status=1; fi
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "${out}/fuzz_${t}.log")"
  echo "fuzz_${t}: ${result}, ${rate:-?} inputs/s"
done
exit "${status}"
