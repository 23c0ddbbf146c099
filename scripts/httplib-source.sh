#!/usr/bin/env bash
# Puts cpp-httplib's source into PREFIX, split as the package's own split.py splits it into its
# header (PREFIX/include/httplib.h) and its one source file (PREFIX/src/httplib.cc), taken from
# Debian's source package of the version the Linux build's libcpp-httplib-dev has, with
# Debian's patches applied. For a build that must compile the library itself (the tsan preset
# instruments it): split, the library is compiled once, not once in every file that uses it.
# Does nothing when PREFIX holds that version already.
# Usage: scripts/httplib-source.sh PREFIX
set -euo pipefail

if [ $# -ne 1 ]; then echo "usage: $0 PREFIX" >&2; exit 2; fi
prefix="$(mkdir -p "$1" && cd "$1" && pwd)"
version="$(dpkg-query -W -f='${Version}\n' libcpp-httplib-dev 2>/dev/null | head -n 1)"
if [ -z "${version}" ]; then
  echo "httplib-source.sh: libcpp-httplib-dev is not installed (scripts/deps.sh)" >&2
  exit 1
fi
want="cpp-httplib=${version} split"
stamp="${prefix}/.built"
if [ -f "${stamp}" ] && [ "$(cat "${stamp}")" = "${want}" ]; then exit 0; fi

work="${prefix}.work"
rm -rf "${work}"
mkdir -p "${work}"
(cd "${work}" && apt-get source "cpp-httplib=${version}" >/dev/null 2>&1) || {
  echo "httplib-source.sh: 'apt-get source cpp-httplib=${version}' failed;" \
       "run scripts/deps.sh tsan to enable the source index" >&2
  exit 1
}
source_dir="$(find "${work}" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
# What split.py does, without Python: the lines between the two border lines are the
# implementation, its functions no longer inline; the rest is the header.
mkdir -p "${prefix}/include" "${prefix}/src"
awk -v header="${prefix}/include/httplib.h" -v source="${prefix}/src/httplib.cc" '
  BEGIN { print "#include \"httplib.h\"" > source; print "namespace httplib {" > source }
  index($0, "// ----------------------------------------------------------------------------") {
    implementation = !implementation; next
  }
  implementation { gsub(/inline /, ""); print > source; next }
  { print > header }
  END { print "} // namespace httplib" > source }
' "${source_dir}/httplib.h"
rm -rf "${work}"
echo "${want}" > "${stamp}"
