# SPDX-License-Identifier: MIT

# Checks the includes of one library's folder against the layers: run by the build of
# each library (see QuorvaneLibrary.cmake) before its sources are compiled.
#
#   cmake -DFOLDER=<folder of src/> -DLIBRARY=<name> -DALLOWED=<folders> -DQT=<ON|OFF>
#         -DSOURCE_ROOT=<src/> -DSTAMP=<file> -P CheckIncludes.cmake
#
# A quoted include names its folder first ("model/LogEntry.h"), and that folder must be
# the library's own or one of a library it links. An angle-bracket include may not
# reach a folder of src/ that is not allowed either, nor Qt unless the library links
# Qt. Relative includes ("../ui/MainWindow.h") would slip past the layers and are refused.
# On success the stamp file is touched; otherwise the check fails with every offence.
cmake_minimum_required(VERSION 3.25)

file(GLOB folders LIST_DIRECTORIES true RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/*")
set(projectFolders "")
foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${SOURCE_ROOT}/${folder}")
        list(APPEND projectFolders "${folder}")
    endif()
endforeach()

file(GLOB_RECURSE sources "${FOLDER}/*.h" "${FOLDER}/*.hpp" "${FOLDER}/*.cpp")
list(SORT sources)
set(offences "")
foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
            continue()
        endif()
        set(quoted OFF)
        if(CMAKE_MATCH_1 STREQUAL "\"")
            set(quoted ON)
        endif()
        set(path "${CMAKE_MATCH_2}")
        set(first "")
        if(path MATCHES "^([^/]+)/")
            set(first "${CMAKE_MATCH_1}")
        endif()
        set(reason "")
        if(path MATCHES "(^|/)\\.\\.?/")
            set(reason "a relative include; name the folder of src/ instead")
        elseif(quoted AND first STREQUAL "")
            set(reason "a project header is included with its folder (\"model/LogEntry.h\")")
        elseif(first IN_LIST projectFolders OR quoted)
            if(NOT first IN_LIST ALLOWED)
                string(REPLACE ";" ", " allowedText "${ALLOWED}")
                set(reason "${LIBRARY} may include only from ${allowedText}")
            endif()
        elseif(NOT QT AND path MATCHES "^(Qt[A-Za-z0-9]*(/|$)|Q[A-Z][A-Za-z0-9]*$|q[a-z0-9_]*\\.h$)")
            set(reason "no Qt below src/ui: ${LIBRARY} does not link Qt")
        endif()
        if(NOT reason STREQUAL "")
            string(APPEND offences "\n  ${source}: ${line}\n    ${reason}")
        endif()
    endforeach()
endforeach()

if(NOT offences STREQUAL "")
    message(FATAL_ERROR "Includes that break the layers:${offences}")
endif()
file(TOUCH "${STAMP}")
