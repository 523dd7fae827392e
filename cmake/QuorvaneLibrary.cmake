# SPDX-License-Identifier: MIT

# quorvane_library(<name> SOURCES ... DEPENDS ...): a static library of one folder of
# src/, linking the libraries below it.
#
# The layers are checked on every build: a library may link only the libraries
# defined before it, and its sources may include only from its own folder and the
# folders of the libraries it links, directly or through others; Qt only when it links
# Qt. The tops (ui, win32, analyze) link none of each other, so none includes another;
# win32 links no Qt, so the check refuses Qt there as below ui. The check
# (CheckIncludes.cmake) runs before the library's sources are compiled and again whenever
# a file of its folder changes, and fails the build with every offending include.

function(quorvane_library name)
    cmake_parse_arguments(arg "" "" "SOURCES;DEPENDS" ${ARGN})
    set(folders ${name})
    set(qt OFF)
    foreach(dependency IN LISTS arg_DEPENDS)
        if(dependency MATCHES "^quorvane_")
            if(NOT TARGET ${dependency})
                message(FATAL_ERROR "quorvane_${name} links ${dependency}, which is not below it: "
                                    "a library links only those defined before it")
            endif()
            get_target_property(below ${dependency} QUORVANE_INCLUDE_FOLDERS)
            list(APPEND folders ${below})
        elseif(dependency MATCHES "^Qt6?::")
            set(qt ON)
        endif()
    endforeach()
    list(REMOVE_DUPLICATES folders)

    set(check ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckIncludes.cmake)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/quorvane_${name}_includes.stamp)
    file(GLOB_RECURSE checked CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/*.hpp ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DFOLDER=${CMAKE_CURRENT_SOURCE_DIR} -DLIBRARY=${name}
                "-DALLOWED=${folders}" -DQT=${qt} -DSOURCE_ROOT=${PROJECT_SOURCE_DIR}/src
                -DSTAMP=${stamp} -P ${check}
        DEPENDS ${checked} ${check}
        COMMENT "Checking the includes of ${name}"
        VERBATIM)

    add_library(quorvane_${name} STATIC ${arg_SOURCES} ${stamp})
    set_target_properties(quorvane_${name} PROPERTIES QUORVANE_INCLUDE_FOLDERS "${folders}")
    target_include_directories(quorvane_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(quorvane_${name} PUBLIC ${arg_DEPENDS} PRIVATE quorvane_warnings)
endfunction()
