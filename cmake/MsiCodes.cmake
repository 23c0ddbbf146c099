# The MSI's GUIDs, each named within the product's UpgradeCode: the same name always gives the
# same GUID. The ProductCode follows the version, so that every release is a product of its
# own (and a major upgrade of the others); a file's component keeps its GUID for good.
function(zolodlv_msi_guid upgrade_code name out)
  string(UUID guid NAMESPACE "${upgrade_code}" NAME "${name}" TYPE SHA1 UPPER)
  set(${out} "${guid}" PARENT_SCOPE)
endfunction()

function(zolodlv_msi_product_code upgrade_code version out)
  zolodlv_msi_guid("${upgrade_code}" "product ${version}" guid)
  set(${out} "${guid}" PARENT_SCOPE)
endfunction()
