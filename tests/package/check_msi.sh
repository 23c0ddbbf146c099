#!/usr/bin/env bash
# The release MSI as a site's IT runs it, under wine's msiexec, silently: its tables (msiinfo),
# then install into a given folder, upgrade from a previous release (built here from the same
# files with a lower version), install the same release again, roll back to the previous one,
# and uninstall, each without naming the folder again. A file the site added to the folder
# (a log) outlives them all.
# Usage: check_msi.sh CPACK CPACK_CONFIG OUT VERSION UPGRADE_CODE WINEPREFIX
set -euo pipefail

cpack="$1" config="$2" out="$3" version="$4" upgrade_code="$5"
export WINEPREFIX="$6" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
major="${version%%.*}"
previous="$((major - 1)).9"
folder_windows='C:\zolodlv msi test'
folder="${WINEPREFIX}/drive_c/zolodlv msi test"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

rm -rf "${out}"
"${cpack}" --config "${config}" -B "${out}/current" >/dev/null
# The previous release's product version; its files are this one's, with their true versions.
"${cpack}" --config "${config}" -B "${out}/previous" -D "CPACK_ZOLODLV_MSI_VERSION=${previous}" \
           >/dev/null
current_msi="$(ls "${out}"/current/zolodlv-*.msi)"
previous_msi="$(ls "${out}"/previous/zolodlv-*.msi)"
staged="$(dirname "${current_msi}")/_CPack_Packages/win32/External/$(basename "${current_msi}" .msi)"

# --- the tables
table() { msiinfo export "$1" "$2" | tr -d '\r' | tail -n +4; }
property() { table "$1" Property | awk -F'\t' -v p="$2" '$1 == p { print $2 }'; }
for t in Upgrade Component File Property AppSearch RegLocator CustomAction LaunchCondition Registry; do
  msiinfo tables "${current_msi}" | grep -qx "${t}" || fail "the MSI has no ${t} table"
done
[ "$(property "${current_msi}" ProductVersion)" = "${version}" ] || fail "ProductVersion is not ${version}"
[ "$(property "${current_msi}" UpgradeCode)" = "{${upgrade_code}}" ] || fail "UpgradeCode is not {${upgrade_code}}"
[ "$(property "${previous_msi}" UpgradeCode)" = "{${upgrade_code}}" ] || fail "the previous release has another UpgradeCode"
current_code="$(property "${current_msi}" ProductCode)"
previous_code="$(property "${previous_msi}" ProductCode)"
[ "${current_code}" != "${previous_code}" ] || fail "both releases have the ProductCode ${current_code}"
# Every other release is replaced: older ones below the version, newer ones above it.
upgrade_rows="$(table "${current_msi}" Upgrade | cut -f1-3,5 | sort)"
expected_rows="$(printf '{%s}\t%s\t\t0\n{%s}\t0.0.0\t%s\t256\n' "${upgrade_code}" "${version}" \
                        "${upgrade_code}" "${version}" | sort)"
[ "${upgrade_rows}" = "${expected_rows}" ] || fail "the Upgrade table is [${upgrade_rows}]"
[ "$(table "${current_msi}" Component | cut -f1,2 | sort)" = \
  "$(table "${previous_msi}" Component | cut -f1,2 | sort)" ] || fail "components change their GUIDs between releases"
# The release installed is removed before any file is installed, so that an older DLL (a
# rollback) is never held back by the newer one's version; the folder is remembered before
# the folders are resolved.
sequence() { table "${current_msi}" InstallExecuteSequence | awk -F'\t' -v a="$1" '$1 == a { print $3 }'; }
[ "$(sequence RemoveExistingProducts)" -gt "$(sequence InstallInitialize)" ] &&
  [ "$(sequence RemoveExistingProducts)" -lt "$(sequence ProcessComponents)" ] ||
  fail "RemoveExistingProducts is at $(sequence RemoveExistingProducts), not between InstallInitialize and ProcessComponents"
[ "$(sequence UseRememberedFolder)" -gt "$(sequence AppSearch)" ] &&
  [ "$(sequence UseRememberedFolder)" -lt "$(sequence CostFinalize)" ] ||
  fail "the remembered folder is taken at $(sequence UseRememberedFolder), not between AppSearch and CostFinalize"
files="$(table "${current_msi}" File | cut -f3 | sort)"
for name in zolodlv.dll INSTALL.txt SECURITY.md LICENSE THIRD-PARTY-NOTICES.txt; do
  grep -qx "${name}" <<<"${files}" || fail "the MSI does not install ${name}"
done
[ "$(table "${current_msi}" File | awk -F'\t' '$3 == "zolodlv.dll" { print $5 }')" = "${version}.0.0" ] ||
  [ "$(table "${current_msi}" File | awk -F'\t' '$3 == "zolodlv.dll" { print $5 }')" = "${version}.0" ] ||
  fail "zolodlv.dll carries no file version in the File table"
ok "tables: ProductVersion ${version}, UpgradeCode {${upgrade_code}}, ProductCode ${current_code}"

# --- under msiexec
installed_codes() {
  wine reg query "${uninstall_key}" 2>/dev/null | tr -d '\r' |
    grep -io "{\(${current_code:1:36}\|${previous_code:1:36}\)}" | sort -u || true
}
msiexec() {  # msiexec ACTION MSI LOG [PROPERTY=VALUE...]; echoes the exit code
  local action="$1" msi="$2" log="$3"
  shift 3
  local status=0
  wine msiexec "${action}" "$(winepath -w "${msi}")" /qn /l*v "$(winepath -w "${log}")" "$@" \
    >/dev/null 2>&1 || status=$?
  echo "${status}"
}
expect_installed() {  # CODE WHAT
  local codes
  codes="$(installed_codes)"
  if [ "${codes}" = "$1" ]; then ok "$2: installed ${codes:-nothing}"; else fail "$2: installed [${codes}], expected [$1]"; fi
}
same_as_staged() {
  local name
  for name in zolodlv.dll INSTALL.txt SECURITY.md; do
    cmp -s "${folder}/${name}" "${staged}/${name}" || fail "$1: ${name} is not the packaged file"
  done
}

# What an earlier, failed run left is taken away first.
for code in "${current_code}" "${previous_code}"; do
  wine msiexec /x "${code}" /qn >/dev/null 2>&1 || true
done
rm -rf "${folder}"

status="$(msiexec /i "${previous_msi}" "${out}/install.log" "INSTALLFOLDER=${folder_windows}")"
[ "${status}" = 0 ] || fail "the install ended with ${status}"
expect_installed "${previous_code}" "install of ${previous}"
same_as_staged "install of ${previous}"
remembered="$(wine reg query 'HKLM\Software\zolodlv' /v InstallFolder 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p')"
[ "${remembered}" = "${folder_windows}\\" ] || fail "the folder remembered is '${remembered}'"
echo "site's log" > "${folder}/zolodlv.log"

status="$(msiexec /i "${current_msi}" "${out}/upgrade.log")"
[ "${status}" = 0 ] || fail "the upgrade ended with ${status}"
expect_installed "${current_code}" "upgrade to ${version}"
same_as_staged "upgrade to ${version}"

before="$(cd "${folder}" && stat -c '%n %s %Y' -- * && sha256sum -- *)"
status="$(msiexec /i "${current_msi}" "${out}/again.log")"
[ "${status}" = 0 ] || fail "the second install of ${version} ended with ${status}"
after="$(cd "${folder}" && stat -c '%n %s %Y' -- * && sha256sum -- *)"
[ "${before}" = "${after}" ] || fail "the second install of ${version} changed the folder"
expect_installed "${current_code}" "second install of ${version}"

status="$(msiexec /i "${previous_msi}" "${out}/rollback.log")"
[ "${status}" = 0 ] || fail "the rollback ended with ${status}"
expect_installed "${previous_code}" "rollback to ${previous}"
same_as_staged "rollback to ${previous}"

status="$(msiexec /x "${previous_msi}" "${out}/uninstall.log")"
[ "${status}" = 0 ] || fail "the uninstall ended with ${status}"
expect_installed "" "uninstall"
left="$(cd "${folder}" 2>/dev/null && ls)"
[ "${left}" = "zolodlv.log" ] || fail "the uninstall left [${left}], expected the site's zolodlv.log alone"
if wine reg query 'HKLM\Software\zolodlv' >/dev/null 2>&1; then fail "the uninstall left HKLM\\Software\\zolodlv"; fi
rm -rf "${folder}"

echo "== the result lines of the silent install's log"
tr -d '\r' < "${out}/install.log" | grep -a -e 'Return value' | tail -n 3 || true
if [ "${failures}" -ne 0 ]; then
  echo "check_msi.sh: ${failures} check(s) failed" >&2
  exit 1
fi
echo "the MSI installs, upgrades, rolls back and uninstalls"
