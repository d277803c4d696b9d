# Makes the Windows installer, cifre-VERSION-windows-x86_64.msi, with wixl from the files that
# CPack staged for it, stripped, as the zip holds them (wixl finds them in its working folder).
# CPack's External generator runs it; the CPACK_CIFRE_* variables come from CMakeLists.txt.
#
# The same files make the same installer, bit for bit. wixl draws the package code at random and
# writes the clock's time into the summary information; so the package code is set afterwards,
# derived, as the product code is, from what the package holds, and wixl runs under libfaketime
# with its clock stopped at SOURCE_DATE_EPOCH. The cabinet inside keeps each file's time, which is
# set to that time too.
foreach(tool IN ITEMS wixl msibuild faketime)
  string(TOUPPER ${tool} name)
  find_program(CIFRE_${name} ${tool})
  if(NOT CIFRE_${name})
    message(FATAL_ERROR "${tool}, with which the installer is made, is missing: "
                        "tools/install-cross-tools.sh installs it")
  endif()
endforeach()

set(staged ${CPACK_TEMPORARY_DIRECTORY})
set(installer ${CPACK_TOPLEVEL_DIRECTORY}/cifre-${CPACK_PACKAGE_VERSION}-windows-x86_64.msi)
file(GLOB members RELATIVE ${staged} ${staged}/*)

# Two packages with the same code must be the same package: the codes follow every input. The
# product code too: Windows refuses a package with an installed product's code but other
# contents (error 1638), and Wine's msiexec installs it but keeps the old files.
file(SHA256 ${CPACK_CIFRE_WXS} inputs)
file(SHA256 ${CPACK_CIFRE_ICON} icon_hash)
string(APPEND inputs " ${CPACK_PACKAGE_VERSION} ${icon_hash}")
foreach(member IN LISTS members)
  file(SHA256 ${staged}/${member} member_hash)
  string(APPEND inputs " ${member_hash}")
endforeach()
string(UUID product_code NAMESPACE ${CPACK_CIFRE_UPGRADE_CODE} NAME "product ${inputs}"
       TYPE SHA1 UPPER)
string(UUID package_code NAMESPACE ${CPACK_CIFRE_UPGRADE_CODE} NAME "${inputs}" TYPE SHA1 UPPER)
# wixl takes a file's path relative to its working folder only.
file(RELATIVE_PATH icon ${staged} ${CPACK_CIFRE_ICON})

set(clock)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND touch -d @$ENV{SOURCE_DATE_EPOCH} ${members}
                  WORKING_DIRECTORY ${staged} COMMAND_ERROR_IS_FATAL ANY)
  set(clock ${CIFRE_FAKETIME} @$ENV{SOURCE_DATE_EPOCH})
endif()
execute_process(
  COMMAND ${clock} ${CIFRE_WIXL} --arch x64 --output ${installer}
          --define ProductCode=${product_code} --define UpgradeCode=${CPACK_CIFRE_UPGRADE_CODE}
          --define Version=${CPACK_PACKAGE_VERSION} --define Publisher=${CPACK_CIFRE_PUBLISHER}
          --define Description=${CPACK_CIFRE_DESCRIPTION} --define Icon=${icon}
          ${CPACK_CIFRE_WXS}
  WORKING_DIRECTORY ${staged} COMMAND_ERROR_IS_FATAL ANY)
# Then msibuild mends what wixl cannot say:
# - the tables' code page, which wixl leaves at 0 though it writes their text in Windows-1252,
#   so that Windows Installer would read the Italian texts in the system's own code page ("giŕ"
#   for "già" in 1250): an imported _ForceCodepage table records it;
# - a major upgrade that takes in the same version (VersionMaxInclusive, 512, beside
#   MigrateFeatures, 1), so that a rebuilt package of the installed version replaces it; the
#   attributes are part of the row's key, so the row is written anew;
# - the summary information as wixl wrote it (the subject, the author), but for the package code
#   and the language, which wixl leaves at 1033. msibuild reads -s's arguments to the end.
set(code_page ${CPACK_TOPLEVEL_DIRECTORY}/_ForceCodepage.idt)
file(WRITE ${code_page} "\r\n\r\n1252\t_ForceCodepage\r\n")
set(upgrade_row "`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`")
execute_process(
  COMMAND ${CIFRE_MSIBUILD} ${installer} -i ${code_page}
          -q "DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'"
          -q "INSERT INTO `Upgrade` (${upgrade_row}) VALUES ('{${CPACK_CIFRE_UPGRADE_CODE}}', \
'${CPACK_PACKAGE_VERSION}', 513, 'WIX_UPGRADE_DETECTED')"
          -s ${CPACK_CIFRE_DESCRIPTION} ${CPACK_CIFRE_PUBLISHER} "x64;1040" "{${package_code}}"
  COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_EXTERNAL_BUILT_PACKAGES ${installer})
