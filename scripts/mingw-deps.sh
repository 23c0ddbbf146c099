#!/usr/bin/env bash
# Cross-builds the static libraries that the mingw32 preset links and installs them into one
# prefix: PCRE2 with only its 16-bit library, from Debian's source package of the version the
# Linux build uses, and GoogleTest from Debian's /usr/src/googletest. For the Windows simulator
# the same prefix gets cpp-httplib's single header and a static libxml2, each from Debian's
# source package of the version the Linux build uses, unpacked by apt-get source so that
# Debian's patches (security fixes among them) are applied. Does nothing when the prefix
# already holds this exact set.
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
# The versions of the Linux build's packages: the Windows simulator is built from the same.
installed_version() {
  dpkg-query -W -f='${Version}\n' "$1" 2>/dev/null | head -n 1
}
httplib_source_package="cpp-httplib=$(installed_version libcpp-httplib-dev)"
libxml2_source_package="libxml2=$(installed_version libxml2-dev)"
googletest_dir=/usr/src/googletest
googletest_version="$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo unknown)"

stamp="${prefix}/.built"
want="pcre2 ${pcre2_version} 16-bit static; googletest ${googletest_version}; ${httplib_source_package} header; ${libxml2_source_package} static"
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

# Unpacks a Debian source package with its patches applied; prints the folder it made.
fetch_debian_source() {
  local package="$1" folder="${work}/${1%%=*}"
  mkdir -p "${folder}"
  (cd "${folder}" && apt-get source "${package}" >/dev/null 2>&1) || {
    echo "mingw-deps.sh: 'apt-get source ${package}' failed;" \
         "run scripts/deps.sh mingw32 to enable the source index" >&2
    exit 1
  }
  find "${folder}" -mindepth 1 -maxdepth 1 -type d | head -n 1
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

httplib_source="$(fetch_debian_source "${httplib_source_package}")"
install -D -m 0644 "${httplib_source}/httplib.h" "${prefix}/include/httplib.h"

# The order store parses and writes XML in memory only: no encodings beyond UTF-8 and UTF-16,
# no compression, no network, no programs.
libxml2_source="$(fetch_debian_source "${libxml2_source_package}")"
cross_build "${libxml2_source}" "${work}/libxml2-build" \
  -DBUILD_SHARED_LIBS=OFF -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF \
  -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_LZMA=OFF -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF \
  -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_TESTS=OFF \
  -DLIBXML2_WITH_MODULES=OFF

rm -rf "${work}"
echo "${want}" > "${stamp}"
