# Makes the Windows installer, cifre-VERSION-windows-x86_64.msi, with wixl from the files that
# CPack staged for it, stripped, as the zip holds them (wixl finds them in its working folder).
# CPack's External generator runs it; the CPACK_CIFRE_* variables come from CMakeLists.txt.
#
# The same files make the same installer, bit for bit. wixl draws the package code at random and
# writes the clock's time into the summary information; so the package code is set afterwards,
# derived from what the package holds, and wixl runs under libfaketime with its clock stopped at
# SOURCE_DATE_EPOCH. The cabinet inside keeps each file's time, which is set to that time too.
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

# Windows Installer tells products by their code: one for each version, and always the same.
string(UUID product_code NAMESPACE ${CPACK_CIFRE_UPGRADE_CODE} NAME ${CPACK_PACKAGE_VERSION}
       TYPE SHA1 UPPER)
# Two packages with the same code must be the same package: the code follows every input.
file(SHA256 ${CPACK_CIFRE_WXS} inputs)
file(SHA256 ${CPACK_CIFRE_ICON} icon_hash)
# wixl takes a file's path relative to its working folder only.
file(RELATIVE_PATH icon ${staged} ${CPACK_CIFRE_ICON})
string(APPEND inputs " ${CPACK_PACKAGE_VERSION} ${icon_hash}")
foreach(member IN LISTS members)
  file(SHA256 ${staged}/${member} member_hash)
  string(APPEND inputs " ${member_hash}")
endforeach()
string(UUID package_code NAMESPACE ${CPACK_CIFRE_UPGRADE_CODE} NAME "${inputs}" TYPE SHA1 UPPER)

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
# The summary information as wixl wrote it (the subject, the author), but for the package code
# and the language, which wixl leaves at 1033 whatever the package says. And the tables' code
# page, which wixl does not record though it writes their text in Windows-1252: without it,
# Windows Installer reads the Italian texts in the system's own code page ("giŕ" for "già" in
# 1250). An imported _ForceCodepage table sets it.
set(code_page ${CPACK_TOPLEVEL_DIRECTORY}/_ForceCodepage.idt)
file(WRITE ${code_page} "\r\n\r\n1252\t_ForceCodepage\r\n")
execute_process(
  COMMAND ${CIFRE_MSIBUILD} ${installer} -i ${code_page} -s ${CPACK_CIFRE_DESCRIPTION}
          ${CPACK_CIFRE_PUBLISHER} "x64;1040" "{${package_code}}"
  COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_EXTERNAL_BUILT_PACKAGES ${installer})
