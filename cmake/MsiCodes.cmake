# The MSI's GUIDs, each named within the product's UpgradeCode: the same name always gives the
# same GUID. A file's component keeps its GUID for good; the ProductCode and the package code
# are named by the hash of the finished database (cmake/WriteMsi.cmake).
function(zolodlv_msi_guid upgrade_code name out)
  string(UUID guid NAMESPACE "${upgrade_code}" NAME "${name}" TYPE SHA1 UPPER)
  set(${out} "${guid}" PARENT_SCOPE)
endfunction()
