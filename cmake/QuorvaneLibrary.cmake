# quorvane_library(<name> SOURCES ... DEPENDS ...): a static library of one folder of
# src/, linking the libraries below it.
function(quorvane_library name)
    cmake_parse_arguments(arg "" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(quorvane_${name} STATIC ${arg_SOURCES})
    target_include_directories(quorvane_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(quorvane_${name} PUBLIC ${arg_DEPENDS} PRIVATE quorvane_warnings)
endfunction()
