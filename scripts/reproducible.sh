#!/usr/bin/env bash
# Shows that the Windows release is reproducible: zolodlv.dll, the site check zolodlv-check.exe,
# the release ZIP and the MSI are built a second time, from scratch, in another folder, at a
# later time and under another umask (077, where the first package is made under 022), and each
# must equal the first build's byte for byte. Only the package's targets are built the second
# time.
#
# Usage: scripts/reproducible.sh [FIRST] [SECOND]
#   FIRST   a built mingw32 tree (default build/mingw32, the preset's; built when missing)
#   SECOND  the folder of the second build (default build/reproducible; made afresh)
# The package in both is unsigned: a signature is made anew each time, and is checked
# separately (scripts/sign-check.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

first="${1:-build/mingw32}"
second="${2:-build/reproducible}"
jobs="$(nproc 2>/dev/null || echo 2)"
toolchain="$(pwd)/cmake/toolchain-i686-mingw32.cmake"
zip_in() { ls "$1"/zolodlv-*-win32*.zip; }
msi_in() { ls "$1"/zolodlv-*-win32*.msi; }

bash scripts/deps.sh mingw32

if [ ! -f "${first}/bin/zolodlv.dll" ]; then
  cmake --preset mingw32
  cmake --build --preset mingw32 -j "${jobs}"
fi
if grep -q '^ZOLODLV_SIGN_PKCS12:FILEPATH=.' "${first}/CMakeCache.txt"; then
  echo "reproducible.sh: ${first} signs its package; compare unsigned builds" >&2
  exit 2
fi
# Make sure the first tree's package is of its current DLL and check.
cmake --build "${first}" --target zolodlv zolodlv-check zolodlv_notices -j "${jobs}"
rm -rf "${second}.out"
(umask 022 && cpack --config "${first}/CPackConfig.cmake" -B "${second}.out/first" >/dev/null)

# The second build: another folder, later, from nothing, with only the package's targets, and
# with files that only their owner may read unless the package sees to it.
sleep 2
rm -rf "${second}"
(
  umask 077
  cmake -S . -B "${second}" --toolchain "${toolchain}" -DCMAKE_BUILD_TYPE=Release \
        -DZOLODLV_WERROR=ON -DZOLODLV_TESTS=OFF -DZOLODLV_BENCH=OFF -DZOLODLV_SIMULATOR=OFF \
        -DZOLODLV_SIGN_PKCS12= -DZOLODLV_SUPPORT_CONTACT= -DZOLODLV_SECURITY_CONTACT= >/dev/null
  cmake --build "${second}" --target zolodlv zolodlv-check zolodlv_notices -j "${jobs}"
  cpack --config "${second}/CPackConfig.cmake" -B "${second}.out/second" >/dev/null
)

first_zip="$(zip_in "${second}.out/first")"
second_zip="$(zip_in "${second}.out/second")"
first_msi="$(msi_in "${second}.out/first")"
second_msi="$(msi_in "${second}.out/second")"
echo "==> the two builds: ${first} (umask 022) and ${second} (umask 077)"
sha256sum "${first}/bin/zolodlv.dll" "${second}/bin/zolodlv.dll" \
          "${first}/bin/zolodlv-check.exe" "${second}/bin/zolodlv-check.exe" \
          "${first_zip}" "${second_zip}" "${first_msi}" "${second_msi}"
status=0
cmp "${first}/bin/zolodlv.dll" "${second}/bin/zolodlv.dll" || status=1
cmp "${first}/bin/zolodlv-check.exe" "${second}/bin/zolodlv-check.exe" || status=1
cmp "${first_zip}" "${second_zip}" || status=1
cmp "${first_msi}" "${second_msi}" || status=1
if [ "${status}" -ne 0 ]; then
  echo "reproducible.sh: the two builds differ" >&2
  exit 1
fi
echo "==> reproducible: zolodlv.dll, zolodlv-check.exe, $(basename "${first_zip}") and" \
     "$(basename "${first_msi}") are the same in both builds"
cmake -E tar tvf "${second_zip}"
