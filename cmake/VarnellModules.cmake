# Parts of the program that are loaded on first use (toolkit/lazy_module.h): each one a MODULE library in the data
# folder beside the toolkit, linking the big library it wraps, so the program and the application library do not.
#
# `varnell_modules` builds them all. Nothing links a module, so whatever may load one (the program, the tests and
# benchmarks of the toolkit and the application) depends on that target.
add_custom_target(varnell_modules)

# varnell_add_module(<name> SOURCES <files...> LIBS <libraries...>)
function(varnell_add_module name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} MODULE ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Varnell::options)
    set_target_properties(${name} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin/data"
        RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin/data"
        INSTALL_RPATH "$ORIGIN")
    add_dependencies(varnell_modules ${name})
    set_property(GLOBAL APPEND PROPERTY VARNELL_MODULES ${name})
endfunction()
