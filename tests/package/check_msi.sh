#!/usr/bin/env bash
# The MSI as a site's IT runs it, under wine's msiexec, silently. First its tables (msiinfo),
# beside a previous build (the same files, the DLL's version lowered to 12.9.0.0 in its bytes and
# in the File table) and a copy that differs in one table. Then, in a host's module folder that
# holds another plug-in's papers and DLL and the module's log: install, upgrade, the same again,
# rollback, an upgrade while a process holds the DLL (the fleet command line: 3010, nothing
# restarted, the new DLL staged until the restart), and uninstall, each without naming the
# folder again; every foreign file stays as it was and the folder stays. Last, a folder that
# held only a hand-copied older zolodlv.dll is kept when the uninstall leaves it empty.
# Usage: check_msi.sh CPACK CPACK_CONFIG OUT VERSION UPGRADE_CODE WINEPREFIX MODULE_HOLDER
#   VERSION  the MSI's ProductVersion
set -euo pipefail

cpack="$1" config="$2" out="$3" version="$4" upgrade_code="$5" holder="$7"
export WINEPREFIX="$6" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
previous=12.9
module_windows='C:\qp6 test\modules'
module="${WINEPREFIX}/drive_c/qp6 test/modules"
bare_windows='C:\qp6 test\bare'
bare="${WINEPREFIX}/drive_c/qp6 test/bare"
# Program Files (x86) in a 64-bit prefix, Program Files in a 32-bit one.
product="${WINEPREFIX}/drive_c/Program Files (x86)/zolodlv"
[ -d "${WINEPREFIX}/drive_c/Program Files (x86)" ] || product="${WINEPREFIX}/drive_c/Program Files/zolodlv"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
papers="zolodlv-check.exe INSTALL.txt openapi.yaml order.xsd CHANGELOG.md LICENSE SECURITY.md THIRD-PARTY-NOTICES.txt"

failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

# --- the builds
rm -rf "${out}"
mkdir -p "${out}"
"${cpack}" --config "${config}" -B "${out}/current" >/dev/null
current_msi="$(ls "${out}"/current/zolodlv-*.msi)"
staged="$(dirname "${current_msi}")/_CPack_Packages/win32/External/$(basename "${current_msi}" .msi)"
# A DLL of version 12.9.0.0: the fixed file information after its signature 0xFEEF04BD holds
# the file version and the product version, each as two 32-bit words.
lower_version() {  # DLL
  local at
  at="$(LC_ALL=C grep -obUaP '\xbd\x04\xef\xfe' "$1" | head -n 1 | cut -d: -f1)"
  printf '\x09\x00\x0c\x00\x00\x00\x00\x00\x09\x00\x0c\x00\x00\x00\x00\x00' |
    dd of="$1" bs=1 seek=$((at + 8)) conv=notrunc status=none
}
cp "${staged}/zolodlv.dll" "${out}/previous-zolodlv.dll"
lower_version "${out}/previous-zolodlv.dll"
echo "file(COPY_FILE [[${out}/previous-zolodlv.dll]] \"\${CPACK_TEMPORARY_DIRECTORY}/zolodlv.dll\")" \
  > "${out}/previous-dll.cmake"
"${cpack}" --config "${config}" -B "${out}/previous" -D "CPACK_ZOLODLV_MSI_VERSION=${previous}" \
           -D "CPACK_ZOLODLV_MSI_FILE_VERSION=${previous}.0.0" \
           -D "CPACK_ZOLODLV_MSI_PRODUCT_NAME=zolodlv ${previous}" \
           -D "CPACK_PRE_BUILD_SCRIPTS=${out}/previous-dll.cmake" >/dev/null
"${cpack}" --config "${config}" -B "${out}/other-contact" \
           -D "CPACK_ZOLODLV_MSI_SUPPORT=another support contact" >/dev/null
previous_msi="$(ls "${out}"/previous/zolodlv-*.msi)"
other_msi="$(ls "${out}"/other-contact/zolodlv-*.msi)"

# --- the tables
table() { msiinfo export "$1" "$2" | tr -d '\r' | tail -n +4; }
property() { table "$1" Property | awk -F'\t' -v p="$2" '$1 == p { print $2 }'; }
package_code() { msiinfo suminfo "$1" | sed -n 's/^Revision number (UUID): //p'; }
[ "$(property "${current_msi}" ProductVersion)" = "${version}" ] || fail "ProductVersion is not ${version}"
[ "$(property "${current_msi}" UpgradeCode)" = "{${upgrade_code}}" ] || fail "UpgradeCode is not {${upgrade_code}}"
current_code="$(property "${current_msi}" ProductCode)"
previous_code="$(property "${previous_msi}" ProductCode)"
[ "${current_code}" != "${previous_code}" ] || fail "both builds have the ProductCode ${current_code}"
# The package code is the finished database's: one table changed gives another.
[ "$(package_code "${current_msi}")" != "$(package_code "${other_msi}")" ] &&
  [ "$(property "${current_msi}" ProductCode)" != "$(property "${other_msi}" ProductCode)" ] ||
  fail "a database with another ARPCONTACT has the same package code or ProductCode"
# Every other build is replaced, whatever its version.
[ "$(table "${current_msi}" Upgrade | cut -f1-5)" = "$(printf '{%s}\t0.0.0\t\t\t256' "${upgrade_code}")" ] ||
  fail "the Upgrade table is [$(table "${current_msi}" Upgrade)]"
[ "$(table "${current_msi}" Component | cut -f1,2 | sort)" = \
  "$(table "${previous_msi}" Component | cut -f1,2 | sort)" ] || fail "components change their GUIDs between builds"
# zolodlv.dll alone goes into the host's folder, with the permanent component that keeps it.
[ "$(table "${current_msi}" Component | awk -F'\t' '$3 == "INSTALLFOLDER" { print $1, $4 }' | sort)" = \
  "$(printf 'KeepModuleFolder 16\nc_zolodlv_dll 0')" ] || fail "the host's folder gets [$(table "${current_msi}" Component | awk -F'\t' '$3 == "INSTALLFOLDER"')]"
# A versioned file: its version and language, no hash (ICE60).
for name in zolodlv.dll zolodlv-check.exe; do
  row="$(table "${current_msi}" File | awk -F'\t' -v n="${name}" '$3 == n { print $1, $5, $6 }')"
  [[ "${row}" == *" ${version%%-*}"* && "${row}" == *" 1033" ]] || fail "${name}'s File row is [${row}]"
  table "${current_msi}" MsiFileHash | grep -q "^${row%% *}"$'\t' && fail "${name} has an MsiFileHash row"
done
[ "$(msiinfo suminfo "${current_msi}" | sed -n 's/^Version: \([0-9]*\).*/\1/p')" = 400 ] ||
  fail "the summary does not ask for Windows Installer 4.0 (Windows Vista)"
sequence() { table "${current_msi}" InstallExecuteSequence | awk -F'\t' -v a="$1" '$1 == a { print $3 }'; }
[ "$(sequence RemoveExistingProducts)" -gt "$(sequence InstallInitialize)" ] &&
  [ "$(sequence RemoveExistingProducts)" -lt "$(sequence ProcessComponents)" ] ||
  fail "RemoveExistingProducts is at $(sequence RemoveExistingProducts), not between InstallInitialize and ProcessComponents"
[ "$(sequence UseRememberedFolder)" -gt "$(sequence AppSearch)" ] &&
  [ "$(sequence UseRememberedFolder)" -lt "$(sequence LaunchConditions)" ] ||
  fail "the remembered folder is taken at $(sequence UseRememberedFolder), not between AppSearch and LaunchConditions"
ok "tables: ProductVersion ${version}, ProductCode ${current_code}, package code $(package_code "${current_msi}")"

# --- under msiexec
installed_codes() {
  wine reg query "${uninstall_key}" 2>/dev/null | tr -d '\r' |
    grep -io "{\(${current_code:1:36}\|${previous_code:1:36}\)}" | sort -u || true
}
# wine hands the shell the low byte of the Windows exit code.
msiexec() {  # msiexec EXPECTED ACTION MSI LOG [ARGUMENT...]
  local expected="$1" action="$2" msi="$3" log="$4"
  shift 4
  local status=0
  wine msiexec "${action}" "$(winepath -w "${msi}")" /qn /l*v "$(winepath -w "${log}")" "$@" \
    >/dev/null 2>&1 || status=$?
  if [ "${status}" -ne $((expected % 256)) ]; then
    fail "$(basename "${log}" .log): msiexec ended with ${status} (the low byte), expected ${expected}"
  fi
}
expect_installed() {  # CODE WHAT
  local codes
  codes="$(installed_codes)"
  if [ "${codes}" = "$1" ]; then ok "$2: installed ${codes:-nothing}"; else fail "$2: installed [${codes}], expected [$1]"; fi
}
expect_dll() {  # FILE WHAT
  cmp -s "${module}/zolodlv.dll" "$1" || fail "$2: the host's folder does not hold the packaged zolodlv.dll"
}
expect_papers() {  # WHAT
  local name
  for name in ${papers}; do
    cmp -s "${product}/${name}" "${staged}/${name}" || fail "$1: the product's folder has no packaged ${name}"
  done
}
# The other plug-in's files and the module's log, byte for byte, and nothing else of ours.
foreign="LICENSE INSTALL.txt CHANGELOG.md other-plugin.dll zolodlv.log"
foreign_sums() { (cd "${module}" && sha256sum ${foreign}); }
expect_foreign() {  # WHAT [zolodlv.dll]
  local left expected
  [ "$(foreign_sums)" = "${foreign_before}" ] || fail "$1: a foreign file in the host's folder changed"
  left="$(cd "${module}" && ls | sort | tr '\n' ' ')"
  expected="$(printf '%s\n' ${foreign} ${2:-} | sort | tr '\n' ' ')"
  [ "${left}" = "${expected}" ] || fail "$1: the host's folder holds [${left}], expected [${expected}]"
}

# What an earlier, failed run left is taken away first.
for code in "${current_code}" "${previous_code}"; do
  wine msiexec /x "${code}" /qn >/dev/null 2>&1 || true
done
rm -rf "${WINEPREFIX}/drive_c/qp6 test" "${product}"
mkdir -p "${module}" "${bare}"
for name in LICENSE INSTALL.txt CHANGELOG.md; do printf 'another plug-in'"'"'s %s\r\n' "${name}" > "${module}/${name}"; done
head -c 4096 /dev/urandom > "${module}/other-plugin.dll"
printf 'site log\r\n' > "${module}/zolodlv.log"
foreign_before="$(foreign_sums)"

# The first install must be told the host's folder.
msiexec 1603 /i "${current_msi}" "${out}/no-folder.log"
expect_installed "" "install without INSTALLFOLDER"

msiexec 0 /i "${previous_msi}" "${out}/install.log" "INSTALLFOLDER=${module_windows}"
expect_installed "${previous_code}" "install of ${previous}"
expect_dll "${out}/previous-zolodlv.dll" "install of ${previous}"
expect_foreign "install of ${previous}" zolodlv.dll
remembered="$(wine reg query 'HKLM\Software\zolodlv' /v InstallFolder 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p')"
[ "${remembered}" = "${module_windows}\\" ] || fail "the folder remembered is '${remembered}'"

msiexec 0 /i "${current_msi}" "${out}/upgrade.log"
expect_installed "${current_code}" "upgrade to ${version}"
expect_dll "${staged}/zolodlv.dll" "upgrade to ${version}"
expect_papers "upgrade to ${version}"
expect_foreign "upgrade to ${version}" zolodlv.dll

before="$(cd "${module}" && stat -c '%n %s %Y' -- * && cd "${product}" && stat -c '%n %s %Y' -- *)"
msiexec 0 /i "${current_msi}" "${out}/again.log"
after="$(cd "${module}" && stat -c '%n %s %Y' -- * && cd "${product}" && stat -c '%n %s %Y' -- *)"
[ "${before}" = "${after}" ] || fail "the second install of ${version} changed a folder"
expect_installed "${current_code}" "second install of ${version}"

msiexec 0 /i "${previous_msi}" "${out}/rollback.log"
expect_installed "${previous_code}" "rollback to ${previous}"
expect_dll "${out}/previous-zolodlv.dll" "rollback to ${previous}"
expect_foreign "rollback to ${previous}" zolodlv.dll

# The upgrade while a process holds the DLL, with INSTALL.txt's fleet command line.
coproc holding { wine "${holder}" "${module_windows}\\zolodlv.dll" 2>&1; }
read -r -t 120 line <&"${holding[0]}" || line=""
[ "${line%$'\r'}" = holding ] || fail "the module holder did not load the DLL: '${line}'"
msiexec 3010 /i "${current_msi}" "${out}/in-use.log" /norestart REBOOT=ReallySuppress
expect_installed "${current_code}" "upgrade while the DLL is held"
kill -0 "${holding_PID}" 2>/dev/null || fail "the process holding the DLL is gone after the upgrade"
expect_dll "${out}/previous-zolodlv.dll" "upgrade while the DLL is held (before the restart)"
pending="$(wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations 2>/dev/null | tr -d '\r')"
[[ "${pending}" == *"zolodlv.dll"* ]] || fail "no rename of zolodlv.dll waits for the restart: [${pending}]"
echo "== the renames waiting for the restart: ${pending##*REG_MULTI_SZ}"
echo "== the result lines of the log of the upgrade while the DLL is held"
tr -d '\r' < "${out}/in-use.log" | grep -a -i -e 'reboot' -e 'restart' -e 'Product: ' -e 'Return value' | tail -n 8 || true
eval "exec ${holding[1]}>&-"
wait "${holding_PID}" || fail "the module holder ended with $?"
# The restart that the site schedules: wine's boot step carries out the waiting renames.
wine wineboot -r >/dev/null 2>&1 || true
expect_dll "${staged}/zolodlv.dll" "after the restart"
expect_foreign "after the restart" zolodlv.dll

msiexec 0 /x "${current_msi}" "${out}/uninstall.log"
expect_installed "" "uninstall"
expect_foreign "uninstall"
[ ! -e "${product}" ] || fail "the uninstall left the product's folder: [$(ls "${product}")]"
if wine reg query 'HKLM\Software\zolodlv' >/dev/null 2>&1; then fail "the uninstall left HKLM\\Software\\zolodlv"; fi

# A host's folder that held only a hand-copied older zolodlv.dll: the install replaces it, and
# the uninstall takes it and keeps the folder.
cp "${out}/previous-zolodlv.dll" "${bare}/zolodlv.dll"
msiexec 0 /i "${current_msi}" "${out}/bare-install.log" "INSTALLFOLDER=${bare_windows}"
cmp -s "${bare}/zolodlv.dll" "${staged}/zolodlv.dll" || fail "the install did not replace the hand-copied older zolodlv.dll"
msiexec 0 /x "${current_msi}" "${out}/bare-uninstall.log"
expect_installed "" "uninstall from the folder of a hand-copied DLL"
if [ ! -d "${bare}" ]; then fail "the uninstall removed the host's folder"; elif [ -n "$(ls -A "${bare}")" ]; then
  fail "the uninstall left [$(ls -A "${bare}")] in the host's folder"
else ok "the host's folder that held only zolodlv.dll is kept, empty"; fi
rm -rf "${WINEPREFIX}/drive_c/qp6 test"

if [ "${failures}" -ne 0 ]; then
  echo "check_msi.sh: ${failures} check(s) failed" >&2
  exit 1
fi
echo "the MSI installs, upgrades, rolls back and uninstalls, touching nothing else in the host's folder"
