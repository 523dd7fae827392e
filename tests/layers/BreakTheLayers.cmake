# SPDX-License-Identifier: MIT

# Builds a copy of the two-layer project as it is, then with each kind of include that
# breaks the layers written into the lower layer's header, and expects each of those
# builds to fail with the layer check's message, and the build to pass again once the
# include is gone; last, a link from the lower layer to the higher one must not even
# configure.
#
#   cmake -DPROJECT=<tests/layers/project> -DWORK=<scratch folder> -DCMAKE_DIR=<cmake/>
#         -DGENERATOR=<generator> -DCXX=<compiler> -P BreakTheLayers.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(COPY "${PROJECT}/" DESTINATION "${WORK}/source")
set(header "${WORK}/source/src/low/Low.h")
file(READ "${header}" original)

execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${WORK}/source" -B "${WORK}/build" -G "${GENERATOR}"
            -DCMAKE_CXX_COMPILER=${CXX} -DQUORVANE_CMAKE_DIR=${CMAKE_DIR}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the project does not configure:\n${output}")
endif()

# Builds the copy; with `line` and `reason`, expects the layer check to fail the build
# naming that include and why.
function(build what)
    cmake_parse_arguments(arg "" "LINE;REASON" "" ${ARGN})
    execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK}/build"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT DEFINED arg_LINE)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${what}: the build failed\n${output}")
        endif()
        message(STATUS "${what}: the build passes")
        return()
    endif()
    if(result EQUAL 0)
        message(FATAL_ERROR "${what}: the build passed\n${output}")
    endif()
    foreach(expected "Includes that break the layers:" "low/Low.h: ${arg_LINE}" "${arg_REASON}")
        string(FIND "${output}" "${expected}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "${what}: the build failed, but not with \"${expected}\"\n${output}")
        endif()
    endforeach()
    message(STATUS "${what}: the build fails as it should")
endfunction()

build("the layers as they are")
set(cases
    "#include \"high/High.h\"|an include of a higher folder|may include only from low"
    "#include <high/High.h>|a higher folder in angle brackets|may include only from low"
    "#include \"../high/High.h\"|a relative include|a relative include"
    "#include <QString>|Qt below the top layer|no Qt below src/ui"
    "#include <QtCore/qglobal.h>|Qt by its module path|no Qt below src/ui")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 line)
    list(GET parts 1 what)
    list(GET parts 2 reason)
    file(WRITE "${header}" "${original}${line}\n")
    build("${what}" LINE "${line}" REASON "${reason}")
endforeach()
file(WRITE "${header}" "${original}")
build("the include removed again")

# Linking upwards is refused when the project is configured.
file(WRITE "${WORK}/source/src/low/CMakeLists.txt"
     "quorvane_library(low SOURCES Low.cpp DEPENDS quorvane_high)\n")
execute_process(COMMAND ${CMAKE_COMMAND} "${WORK}/build"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(FIND "${output}" "quorvane_low links quorvane_high, which is not below it" at)
if(result EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "a link to a higher layer: not refused\n${output}")
endif()
message(STATUS "a link to a higher layer: refused as it should be")
file(REMOVE_RECURSE "${WORK}")
