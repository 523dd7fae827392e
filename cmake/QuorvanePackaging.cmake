# SPDX-License-Identifier: MIT

# Installation and the Debian package.
#
# `cmake --install` puts the programs, the desktop entry, icons, the boot log's file
# type, AppStream metadata, manual pages, shell completions and documentation under
# CMAKE_INSTALL_PREFIX (and DESTDIR) in the GNUInstallDirs layout; `cpack -G DEB` (or
# the `package` target) makes the .deb from the same rules. Nothing installed refers
# back to the source or build folder: the program's pictures are compiled into it.
include(GNUInstallDirs)

set(QUORVANE_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/quorvane)
set(QUORVANE_MAINTAINER "Quorvane project <info@quorvane.example>")
set(QUORVANE_HOMEPAGE "https://www.quorvane.example/")
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)

# Whatever the umask of the machine that installs or packages.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The release date in the form of a Debian changelog (RFC 2822), from YYYY-MM-DD.
function(quorvane_rfc2822_date iso out)
    string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" match "${iso}")
    if(NOT match)
        message(FATAL_ERROR "QUORVANE_RELEASE_DATE is not YYYY-MM-DD: ${iso}")
    endif()
    set(dayText ${CMAKE_MATCH_3})
    math(EXPR year "${CMAKE_MATCH_1}")
    math(EXPR month "${CMAKE_MATCH_2}")
    math(EXPR day "${CMAKE_MATCH_3}")
    math(EXPR monthIndex "${month} - 1")
    # Sakamoto's day of the week, 0 = Sunday.
    set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
    list(GET offsets ${monthIndex} offset)
    set(y ${year})
    if(month LESS 3)
        math(EXPR y "${y} - 1")
    endif()
    math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
    set(weekdays Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET weekdays ${weekday} weekdayName)
    list(GET months ${monthIndex} monthName)
    set(${out} "${weekdayName}, ${dayText} ${monthName} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# The release's month and year as a manual page dates itself ("December 2026"), from
# YYYY-MM-DD.
function(quorvane_release_month iso out)
    string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-[0-9][0-9]$" match "${iso}")
    if(NOT match)
        message(FATAL_ERROR "QUORVANE_RELEASE_DATE is not YYYY-MM-DD: ${iso}")
    endif()
    math(EXPR monthIndex "${CMAKE_MATCH_2} - 1")
    set(months January February March April May June July August September October November
               December)
    list(GET months ${monthIndex} monthName)
    set(${out} "${monthName} ${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# Files packed with gzip -9n, as Debian wants manual pages and changelogs (no name and
# no time stamp in the header, so the same input always gives the same bytes).
set(compressed)
function(quorvane_gzip source target)
    add_custom_command(OUTPUT ${target}
                       COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${source} ${target}
                       DEPENDS ${source} VERBATIM)
    set(compressed ${compressed} ${target} PARENT_SCOPE)
endfunction()

# The program and what the desktop needs to show it in its menu, named by the app id.
install(TARGETS quorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
configure_file(${packaging}/quorvane.desktop.in ${generated}/${QUORVANE_APP_ID}.desktop @ONLY)
install(FILES ${generated}/${QUORVANE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
# The boot log's own file type, which the desktop entry names: shared-mime-info and
# desktop-file-utils update their databases by their dpkg triggers on these folders, so
# the package needs no scripts of its own.
install(FILES ${packaging}/quorvane-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME quorvane.xml)

# Manual pages, dated with the release's month and year and headed with the version
# (`man -l <build>/packaging/man/quorvane.1` shows one before it is installed).
set(manPages ${PROJECT_SOURCE_DIR}/docs/man/quorvane.1.in)
# The command-line analyser's page arrives with it.
if(EXISTS ${PROJECT_SOURCE_DIR}/docs/man/quorvane-analyze.1.in)
    list(APPEND manPages ${PROJECT_SOURCE_DIR}/docs/man/quorvane-analyze.1.in)
endif()
quorvane_release_month(${QUORVANE_RELEASE_DATE} QUORVANE_RELEASE_MONTH)
foreach(page IN LISTS manPages)
    get_filename_component(name ${page} NAME_WLE)
    configure_file(${page} ${generated}/man/${name} @ONLY)
    quorvane_gzip(${generated}/man/${name} ${generated}/man/${name}.gz)
    install(FILES ${generated}/man/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# Documentation: the README with its pictures, the sample log, the copyright notice and
# the changelog.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${packaging}/copyright DESTINATION ${QUORVANE_DOCDIR})
file(GLOB screenshots ${PROJECT_SOURCE_DIR}/docs/screenshot-*.png)
install(FILES ${screenshots} DESTINATION ${QUORVANE_DOCDIR}/docs)
install(FILES ${PROJECT_SOURCE_DIR}/examples/bootlog.txt ${PROJECT_SOURCE_DIR}/examples/bootlog.prv
        DESTINATION ${QUORVANE_DOCDIR}/examples)
quorvane_rfc2822_date(${QUORVANE_RELEASE_DATE} QUORVANE_RELEASE_RFC2822)
configure_file(${packaging}/changelog.in ${generated}/changelog @ONLY)
quorvane_gzip(${generated}/changelog ${generated}/changelog.gz)
install(FILES ${generated}/changelog.gz DESTINATION ${QUORVANE_DOCDIR})

add_custom_target(quorvane_compressed_docs ALL DEPENDS ${compressed})

# The command-line analyser and the AppStream metadata that lists the programs wait
# until the whole project is read, so that the analyser's target exists wherever it is
# defined.
function(quorvane_install_programs)
    set(binaries "    <binary>quorvane</binary>")
    if(TARGET quorvane-analyze)
        install(TARGETS quorvane-analyze RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
        string(APPEND binaries "\n    <binary>quorvane-analyze</binary>")
        # Its shell completions, where bash-completion, Debian's zsh and fish look for a
        # package's own.
        set(completions ${packaging}/completions)
        install(FILES ${completions}/quorvane-analyze.bash
                DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
                RENAME quorvane-analyze)
        install(FILES ${completions}/_quorvane-analyze
                DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
        install(FILES ${completions}/quorvane-analyze.fish
                DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
    endif()
    set(QUORVANE_PROVIDED_BINARIES "${binaries}")
    configure_file(${packaging}/quorvane.metainfo.xml.in
                   ${generated}/${QUORVANE_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${generated}/${QUORVANE_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL quorvane_install_programs)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvane project")
set(CPACK_PACKAGE_CONTACT ${QUORVANE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for the boot log of a Windows 95 start-up")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvane reads the boot log that Windows 95 writes when the logged start-up
is picked from its Startup Menu (BOOTLOG.TXT) and shows every line as an
entry with its time of day, how long the step took, and its text, in a list
that can be sorted by any column, narrowed to slow steps or failures,
searched, and exported to a plain text file. It is meant for people who look
after old PCs and virtual machines.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUORVANE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUORVANE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries from the binaries, and the fonts the windows' layout is measured in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
include(CPack)
