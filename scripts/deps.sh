#!/usr/bin/env bash
# Installs the Debian packages that the build presets need; does nothing when they are there.
# Usage: scripts/deps.sh [preset...]   (default: every preset that scripts/test.sh runs)
set -euo pipefail

presets=("$@")
if [ ${#presets[@]} -eq 0 ]; then presets=(default abi32 release tsan mingw32 fuzz); fi

# gdb writes the threads' backtraces of a site check group that hangs or crashes.
native=(cmake g++ make pkg-config libxml2-dev libxslt1-dev libpcre2-dev libgtest-dev libgmock-dev
        libbenchmark-dev libcpp-httplib-dev curl gdb)
i386=(g++-multilib libxml2-dev:i386 libxslt1-dev:i386 libpcre2-dev:i386 libgtest-dev:i386 libgmock-dev:i386)
# The package: zip writes its reproducible ZIP, osslsigncode signs the DLL, openssl makes the
# throwaway certificate of the signing check, wixl builds the MSI and msitools reads its tables back.
mingw=(g++-mingw-w64-i686-posix mingw-w64-i686-dev googletest wine wine32:i386 dpkg-dev
       zip osslsigncode openssl wixl msitools)
fuzz=(clang libclang-rt-14-dev)

want=()
need_i386=0
for p in "${presets[@]}"; do
  case "$p" in
    default|release) want+=("${native[@]}") ;;
    tsan) want+=("${native[@]}" dpkg-dev) ;;
    fuzz) want+=("${native[@]}" "${fuzz[@]}") ;;
    abi32) want+=("${native[@]}" "${i386[@]}"); need_i386=1 ;;
    mingw32) want+=("${native[@]}" "${mingw[@]}"); need_i386=1 ;;
    *) echo "deps.sh: unknown preset '$p'" >&2; exit 2 ;;
  esac
done

# The mingw32 preset cross-builds PCRE2 from Debian's source package (scripts/mingw-deps.sh),
# and the tsan preset compiles cpp-httplib from its (scripts/httplib-source.sh): both need the
# source index beside the binary one.
need_sources=0
for p in "${presets[@]}"; do
  if [ "$p" = mingw32 ] || [ "$p" = tsan ]; then need_sources=1; fi
done
deb_src=/etc/apt/sources.list.d/debian-src.sources
deb_src_list=/etc/apt/sources.list.d/debian-src.list
if [ "$need_sources" -eq 1 ] && [ ! -f "$deb_src" ] && [ ! -f "$deb_src_list" ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    echo "deps.sh: enabling the source index in $deb_src"
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$deb_src" >/dev/null
  elif [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
    # The older one-line format.
    echo "deps.sh: enabling the source index in $deb_src_list"
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $SUDO tee "$deb_src_list" >/dev/null
  fi
  $SUDO apt-get update -qq
fi

missing=()
for pkg in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ "$need_i386" -eq 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
echo "deps.sh: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
