#!/usr/bin/env bash
# Puts cpp-httplib's single header (the library whole, header-only) into PREFIX/include, taken
# from Debian's source package of the version the Linux build's libcpp-httplib-dev has, with
# Debian's patches applied. For a build that must compile the library itself (the tsan
# preset instruments it). Does nothing when PREFIX holds that version already.
# Usage: scripts/httplib-header.sh PREFIX
set -euo pipefail

if [ $# -ne 1 ]; then echo "usage: $0 PREFIX" >&2; exit 2; fi
prefix="$(mkdir -p "$1" && cd "$1" && pwd)"
version="$(dpkg-query -W -f='${Version}\n' libcpp-httplib-dev 2>/dev/null | head -n 1)"
if [ -z "${version}" ]; then
  echo "httplib-header.sh: libcpp-httplib-dev is not installed (scripts/deps.sh)" >&2
  exit 1
fi
want="cpp-httplib=${version} header"
stamp="${prefix}/.built"
if [ -f "${stamp}" ] && [ "$(cat "${stamp}")" = "${want}" ]; then exit 0; fi

work="${prefix}.work"
rm -rf "${work}"
mkdir -p "${work}"
(cd "${work}" && apt-get source "cpp-httplib=${version}" >/dev/null 2>&1) || {
  echo "httplib-header.sh: 'apt-get source cpp-httplib=${version}' failed;" \
       "run scripts/deps.sh tsan to enable the source index" >&2
  exit 1
}
source_dir="$(find "${work}" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
install -D -m 0644 "${source_dir}/httplib.h" "${prefix}/include/httplib.h"
rm -rf "${work}"
echo "${want}" > "${stamp}"
