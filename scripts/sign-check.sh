#!/usr/bin/env bash
# The signing check of CI: makes a throwaway self-signed code-signing certificate, shows that a
# signed build without contacts stops, builds the release signed with it (with stand-in
# contacts), checks the package (members, sums of the signed bytes, the DLL built plus a
# signature) and the signatures of the DLL and the MSI (`osslsigncode verify`), installs the
# signed MSI over the unsigned one of the same version under wine's msiexec (it replaces the
# DLL), and then serves README's curl requests through the signed DLL under wine, with the
# Windows simulator.
#
# Usage: scripts/sign-check.sh [PACKAGE_BUILD] [SIMULATOR_BUILD]
#   PACKAGE_BUILD    a mingw32 tree whose package is signed here (default build/reproducible,
#                    left by scripts/reproducible.sh); it is set back to unsigned at the end
#   SIMULATOR_BUILD  the mingw32 tree with qp6-hostsim.exe and errors32.DLL (default build/mingw32)
set -euo pipefail
cd "$(dirname "$0")/.."

package_build="${1:-build/reproducible}"
simulator_build="${2:-build/mingw32}"
work="${package_build}.sign"
for needed in "${package_build}/CPackConfig.cmake" "${simulator_build}/bin/qp6-hostsim.exe"; do
  if [ ! -f "${needed}" ]; then
    echo "sign-check.sh: ${needed} is missing (scripts/reproducible.sh makes both)" >&2
    exit 2
  fi
done
bash scripts/deps.sh mingw32

# A signed release names its contacts; these stand for a maker's, and for its web page.
support_contact="support@example.invalid"
security_contact="security@example.invalid"
product_url="https://zolodlv.example.invalid/"

# The certificate lives for two days and only in this folder; the password file is readable by
# its owner alone and the password is on no command line.
make_certificate() {
  rm -rf "${work}"
  mkdir -p "${work}"
  (
    umask 077
    openssl rand -hex 16 > "${work}/password.txt"
    openssl req -x509 -newkey rsa:3072 -sha256 -days 2 -nodes \
            -subj "/CN=zolodlv throwaway signer" -addext "extendedKeyUsage=codeSigning" \
            -keyout "${work}/key.pem" -out "${work}/cert.pem" 2>/dev/null
    openssl pkcs12 -export -inkey "${work}/key.pem" -in "${work}/cert.pem" \
            -passout "file:${work}/password.txt" -out "${work}/signer.p12"
  )
}

# The value CPack's configuration gives a variable.
cpack_value() {
  sed -n "s/^set($1 \"\\(.*\\)\")\$/\\1/p" "${package_build}/CPackConfig.cmake"
}

sign_and_check_package() {
  cmake "${package_build}" -DZOLODLV_SIGN_PKCS12="$(pwd)/${work}/signer.p12" \
        -DZOLODLV_SIGN_PASSWORD_FILE="$(pwd)/${work}/password.txt" \
        -DZOLODLV_SUPPORT_CONTACT="${support_contact}" \
        -DZOLODLV_SECURITY_CONTACT="${security_contact}" -DZOLODLV_PRODUCT_URL="${product_url}" >/dev/null
  local members version
  members="$(cpack_value CPACK_ZOLODLV_MEMBERS)"
  members="${members%;SHA256SUMS}"
  version="$(cpack_value CPACK_PACKAGE_VERSION)"
  cmake -DCPACK=cpack -DCONFIG="${package_build}/CPackConfig.cmake" -DOUT="$(pwd)/${work}/package" \
        -DVERSION="${version}" -DDLL="${package_build}/bin/zolodlv.dll" \
        -DCHECK="${package_build}/bin/zolodlv-check.exe" \
        -DMEMBERS="${members//;/,}" -DOSSLSIGNCODE="$(command -v osslsigncode)" \
        -DSUPPORT="${support_contact}" -P tests/package/CheckPackage.cmake
}

unsign() {
  cmake "${package_build}" -DZOLODLV_SIGN_PKCS12= -DZOLODLV_SIGN_PASSWORD_FILE= \
        -DZOLODLV_SUPPORT_CONTACT= -DZOLODLV_SECURITY_CONTACT= -DZOLODLV_PRODUCT_URL= >/dev/null
}

# Signing without the contacts stops at configure.
refuses_without_contacts() {
  local out status=0
  out="$(cmake "${package_build}" -DZOLODLV_SIGN_PKCS12="$(pwd)/${work}/signer.p12" \
         -DZOLODLV_SIGN_PASSWORD_FILE="$(pwd)/${work}/password.txt" \
         -DZOLODLV_SUPPORT_CONTACT= -DZOLODLV_SECURITY_CONTACT= 2>&1)" || status=$?
  if [ "${status}" -eq 0 ] || [[ "${out}" != *"a signed release names its contacts"* ]]; then
    echo "FAILED: a signed configure without contacts went through" >&2
    exit 1
  fi
  echo "ok: a signed build without contacts stops: $(grep -o 'a signed release names its contacts: set [A-Z_]*' <<<"${out}")"
}

# As the build's own tests run wine: its prefix, no debug chatter, no .NET or HTML engines.
wine_env=(env WINEDEBUG=-all "WINEPREFIX=$(pwd)/${simulator_build}/wineprefix"
          "WINEDLLOVERRIDES=mscoree,mshtml=")
simulator_pid=""
stop_simulator() {
  if [ -n "${simulator_pid}" ]; then
    kill -INT "${simulator_pid}" 2>/dev/null || true
    local status=0
    wait "${simulator_pid}" || status=$?
    simulator_pid=""
    return "${status}"
  fi
}

# Starts the simulator with the module on a free port; sets `port`.
start_simulator() {
  local module="$1"
  rm -rf "${work}/orders" "${work}/logs"
  cp -r hostsim/orders "${work}/orders"
  # With job control the simulator gets Ctrl-C (SIGINT) as a foreground program would.
  set -m
  "${wine_env[@]}" wine "${simulator_build}/bin/qp6-hostsim.exe" --module "${module}" \
      --orders "${work}/orders" --logs "${work}/logs" \
      --config hostsim/simulator/sample-host.ini --port 0 > "${work}/simulator.out" 2>&1 &
  simulator_pid=$!
  set +m
  port=""
  for _ in $(seq 1 120); do
    port="$(sed -n 's/.*Listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "${work}/simulator.out")"
    if [ -n "${port}" ]; then return 0; fi
    if ! kill -0 "${simulator_pid}" 2>/dev/null; then break; fi
    sleep 0.5
  done
  cat "${work}/simulator.out" >&2
  echo "sign-check.sh: the simulator did not start with ${module}" >&2
  exit 1
}

# One of README's requests: METHOD ID STATUS [TEXT the body holds].
failures=0
expect() {
  local method="$1" id="$2" status="$3" text="${4:-}" answer got
  answer="$(curl -s -i -X "${method}" "http://127.0.0.1:${port}/zolo_getorder/${id}.xml")"
  got="$(printf '%s\n' "${answer}" | head -n 1 | tr -d '\r')"
  if [[ "${got}" != "HTTP/1.1 ${status} "* ]] || [[ "${answer}" != *"${text}"* ]]; then
    echo "FAILED: ${method} ${id}.xml gave '${got}', expected ${status} ${text}" >&2
    failures=$((failures + 1))
  else
    echo "ok: ${method} ${id}.xml: ${got}${text:+, \"${text}\"}"
  fi
}

serve_readme_requests() {
  start_simulator "$1"
  expect GET 1001 200 "<?xml"
  expect GET 1003 500 "Order was fully paid"
  expect GET 4711 404 "Order not found"
  expect DELETE 1001 202
  expect GET 1001 404 "Order was deleted"
  local status=0
  stop_simulator || status=$?
  if [ "${status}" -ne 0 ]; then
    echo "FAILED: the simulator ended with ${status} on Ctrl-C" >&2
    failures=$((failures + 1))
  fi
  if [[ "$(tail -n 1 "${work}/logs/zolodlv.log" | tr -d '\r')" != *" Destroy" ]]; then
    echo "FAILED: the module's log does not end with its ' Destroy' line" >&2
    failures=$((failures + 1))
  fi
}

# The signed MSI over the unsigned one of the same tree: another product of the same version,
# which replaces the unsigned one and its DLL.
msi_property() { msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' -v p="$2" '$1 == p { print $2 }'; }
signed_over_unsigned() {
  local unsigned_msi="$1" signed_msi="$2" signed_dll="$3"
  local folder_windows='C:\zolodlv sign test' status
  local folder="$(pwd)/${simulator_build}/wineprefix/drive_c/zolodlv sign test"
  local unsigned_code signed_code
  unsigned_code="$(msi_property "${unsigned_msi}" ProductCode)"
  signed_code="$(msi_property "${signed_msi}" ProductCode)"
  # Programs and Features links to the maker's page and to support.
  if [ "$(msi_property "${signed_msi}" ARPURLINFOABOUT)" != "${product_url}" ] ||
     [ "$(msi_property "${signed_msi}" ARPHELPLINK)" != "mailto:${support_contact}" ]; then
    echo "FAILED: the signed MSI links to [$(msi_property "${signed_msi}" ARPURLINFOABOUT)] and [$(msi_property "${signed_msi}" ARPHELPLINK)]" >&2
    failures=$((failures + 1))
  fi
  if [ "$(msi_property "${unsigned_msi}" ProductVersion)" != "$(msi_property "${signed_msi}" ProductVersion)" ] ||
     [ "${unsigned_code}" = "${signed_code}" ]; then
    echo "FAILED: the signed and the unsigned MSI are not two products of one version" >&2
    failures=$((failures + 1))
    return
  fi
  rm -rf "${folder}"
  for step in "unsigned:${unsigned_msi}:INSTALLFOLDER=${folder_windows}" "signed:${signed_msi}:"; do
    local what="${step%%:*}" rest="${step#*:}"
    local msi="${rest%%:*}" folder_argument="${rest#*:}"
    status=0
    "${wine_env[@]}" wine msiexec /i "$("${wine_env[@]}" winepath -w "${msi}")" ${folder_argument:+"${folder_argument}"} \
      /qn /norestart REBOOT=ReallySuppress /l*v "$("${wine_env[@]}" winepath -w "${work}/${what}.log")" \
      >/dev/null 2>&1 || status=$?
    if [ "${status}" -ne 0 ]; then
      echo "FAILED: msiexec /i of the ${what} MSI ended with ${status}" >&2
      failures=$((failures + 1))
    fi
  done
  local installed
  installed="$("${wine_env[@]}" wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' 2>/dev/null |
               tr -d '\r' | grep -io "{\(${unsigned_code:1:36}\|${signed_code:1:36}\)}" | sort -u | tr '\n' ' ')"
  if ! cmp -s "${folder}/zolodlv.dll" "${signed_dll}" || [ "${installed}" != "${signed_code} " ]; then
    echo "FAILED: after the signed MSI over the unsigned one, installed [${installed}], DLL signed: $(cmp -s "${folder}/zolodlv.dll" "${signed_dll}" && echo yes || echo no)" >&2
    failures=$((failures + 1))
  else
    echo "ok: the signed MSI (${signed_code}) replaced the unsigned one (${unsigned_code}) of $(msi_property "${signed_msi}" ProductVersion) and its DLL"
  fi
  "${wine_env[@]}" wine msiexec /x "${signed_code}" /qn >/dev/null 2>&1 || true
  "${wine_env[@]}" wine msiexec /x "${unsigned_code}" /qn >/dev/null 2>&1 || true
  rm -rf "${folder}"
}

finish() {
  stop_simulator || true
  "${wine_env[@]}" wineserver -k 2>/dev/null || true
  unsign
}
trap finish EXIT

make_certificate
# The unsigned MSI of the same tree, to be replaced by the signed one.
cpack --config "${package_build}/CPackConfig.cmake" -B "${work}/unsigned" >/dev/null
unsigned_msi="$(ls "${work}"/unsigned/zolodlv-*-win32-unsigned.msi)"
refuses_without_contacts
echo "==> the package, signed with a throwaway certificate"
sign_and_check_package
signed="${work}/package/unpacked/zolodlv.dll"
signed_msi="$(ls "${work}"/package/zolodlv-*-win32.msi)"

echo "==> osslsigncode verify: the DLL, the site check and the MSI"
osslsigncode verify -CAfile "${work}/cert.pem" -in "${signed}"
osslsigncode verify -CAfile "${work}/cert.pem" -in "${signed_msi}"
osslsigncode verify -CAfile "${work}/cert.pem" -in "${work}/package/unpacked/zolodlv-check.exe"

# The signed check on the signed DLL beside it, as a site runs it: every case passes but those
# that wine cannot pass, which the check's tests skip too (tests/check/wine-skips.txt, one
# "name  reason" a line), and the report names the signer.
wine_skips=()
while read -r name reason; do
  if [ -z "${name}" ] || [ "${name:0:1}" = "#" ]; then continue; fi
  wine_skips+=(--skip "${name}=${reason}")
done < tests/check/wine-skips.txt
echo "==> the signed site check on the signed DLL under wine"
"${wine_env[@]}" wine "${work}/package/unpacked/zolodlv-check.exe" --quick "${wine_skips[@]}" \
  > "${work}/check.out" 2>&1 ||
  { cat "${work}/check.out" >&2; echo "FAILED: the site check on the signed DLL" >&2; failures=$((failures + 1)); }
if grep -q "signed by zolodlv throwaway signer" "${work}/check.out"; then
  echo "ok: $(grep -m 1 ' signature ' "${work}/check.out" | sed 's/^ *//'); $(tail -n 1 "${work}/check.out")"
else
  cat "${work}/check.out" >&2
  echo "FAILED: the site check's report does not name the DLL's signer" >&2
  failures=$((failures + 1))
fi

echo "==> the signed MSI over the unsigned one under wine's msiexec"
signed_over_unsigned "${unsigned_msi}" "${signed_msi}" "${signed}"

echo "==> README's requests through the signed DLL under wine"
serve_readme_requests "${signed}"
if [ "${failures}" -ne 0 ]; then
  echo "sign-check.sh: ${failures} check(s) of the signed DLL failed" >&2
  exit 1
fi
echo "==> the signed package passed"
