#!/usr/bin/env bash
# Cross-builds the static libraries that the mingw32 preset links and installs them into one
# prefix: PCRE2 with only its 16-bit library, from Debian's source package of the version the
# Linux build uses, and GoogleTest from Debian's /usr/src/googletest. Does nothing when the
# prefix already holds this exact set.
# Usage: scripts/mingw-deps.sh PREFIX
set -euo pipefail

if [ $# -ne 1 ]; then echo "usage: $0 PREFIX" >&2; exit 2; fi
root="$(cd "$(dirname "$0")/.." && pwd)"
prefix="$(mkdir -p "$1" && cd "$1" && pwd)"
work="${prefix}.work"
toolchain="${root}/cmake/toolchain-i686-mingw32.cmake"

pcre2_version=10.42
# The security revision in Debian has no source package on the mirror; its upstream tarball is
# the same 10.42.
pcre2_source_package="pcre2=10.42-1"
googletest_dir=/usr/src/googletest
googletest_version="$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo unknown)"

stamp="${prefix}/.built"
want="pcre2 ${pcre2_version} 16-bit static; googletest ${googletest_version}"
if [ -f "${stamp}" ] && [ "$(cat "${stamp}")" = "${want}" ]; then exit 0; fi

jobs="$(nproc 2>/dev/null || echo 2)"
# At most four compilers at once: the machines we share are small.
if [ "${jobs}" -gt 4 ]; then jobs=4; fi
rm -rf "${work}"
mkdir -p "${work}"

fetch_pcre2() {
  (cd "${work}" && apt-get source --download-only "${pcre2_source_package}" >/dev/null 2>&1) || {
    echo "mingw-deps.sh: 'apt-get source ${pcre2_source_package}' failed;" \
         "run scripts/deps.sh mingw32 to enable the source index" >&2
    exit 1
  }
  tar -xzf "${work}/pcre2_${pcre2_version}.orig.tar.gz" -C "${work}"
}

cross_build() {
  local source="$1" build="$2"
  shift 2
  cmake -S "${source}" -B "${build}" -DCMAKE_TOOLCHAIN_FILE="${toolchain}" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="${prefix}" "$@" >/dev/null
  cmake --build "${build}" -j "${jobs}" >/dev/null
  cmake --install "${build}" >/dev/null
}

echo "mingw-deps.sh: cross-building ${want} into ${prefix}"
fetch_pcre2
cross_build "${work}/pcre2-${pcre2_version}" "${work}/pcre2-build" \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON \
  -DPCRE2_BUILD_PCRE2_8=OFF -DPCRE2_BUILD_PCRE2_16=ON -DPCRE2_BUILD_PCRE2_32=OFF \
  -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_JIT=OFF
cross_build "${googletest_dir}" "${work}/googletest-build" \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

rm -rf "${work}"
echo "${want}" > "${stamp}"
