# SPDX-License-Identifier: MIT

# The Windows program's ZIP: quorvane.exe (static, nothing else to ship), the README, the
# licence, the notices of the runtime libraries linked into the program and the sample
# log, in one folder named after the version. `cpack -G ZIP` in the Windows build makes it.
install(TARGETS quorvane RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/THIRD-PARTY-NOTICES.txt DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/examples/bootlog.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME quorvane-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)

# The installer, quorvane-<version>-win64-setup.exe, made by NSIS from
# packaging/windows/quorvane.nsi: `cmake --build build-windows --target installer`.
find_program(QUORVANE_MAKENSIS makensis)
if(QUORVANE_MAKENSIS)
    set(installer ${PROJECT_BINARY_DIR}/quorvane-${PROJECT_VERSION}-win64-setup.exe)
    set(script ${PROJECT_SOURCE_DIR}/packaging/windows/quorvane.nsi)
    add_custom_command(
        OUTPUT ${installer}
        COMMAND
            ${QUORVANE_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DPROGRAM=$<TARGET_FILE:quorvane>
            -DSOURCE=${PROJECT_SOURCE_DIR} -DOUTFILE=${installer} ${script}
        DEPENDS quorvane ${script} ${PROJECT_SOURCE_DIR}/README.md
                ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/examples/bootlog.txt
                ${PROJECT_SOURCE_DIR}/packaging/windows/THIRD-PARTY-NOTICES.txt
                ${PROJECT_SOURCE_DIR}/resources/icon.ico
        COMMENT "Making the Windows installer"
        VERBATIM)
    add_custom_target(installer DEPENDS ${installer})
endif()
