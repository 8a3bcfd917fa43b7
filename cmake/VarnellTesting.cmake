# varnell_add_test(<name> [GUI] SOURCES <files...> [LIBS <targets...>] [ENV <VAR=value...>] [TIMEOUT <s>])
# One executable per area, run by ctest offscreen. GUI tests get a QApplication, the others a QCoreApplication.
function(varnell_add_test name)
    cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
    list(TRANSFORM ARG_LIBS REPLACE "^Qt6::Test$" varnell_qttest)
    list(TRANSFORM ARG_LIBS REPLACE "^Qt6::(Charts|Pdf|PdfWidgets|PrintSupport)$" "varnell_test_qt_\\1")
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE varnell_testmain_gui)
    else()
        target_link_libraries(${name} PRIVATE varnell_testmain_core)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} varnell_testlib Varnell::options)
    # The tests of the application library share one precompiled header, and those of the services alone another;
    # the others see other Qt modules and macros, with which the compiler would reject either.
    if(TARGET varnell_test_pch AND "app" IN_LIST ARG_LIBS)
        target_precompile_headers(${name} REUSE_FROM varnell_test_pch)
    elseif(TARGET varnell_test_pch_core AND "app_services" IN_LIST ARG_LIBS AND NOT ARG_GUI)
        target_precompile_headers(${name} REUSE_FROM varnell_test_pch_core)
    endif()
    # The toolkit and the application load parts of themselves on first use.
    add_dependencies(${name} varnell_modules)
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    # Tests never write into the user's own data folders: application data, settings and caches go below the build
    # tree, one folder per test executable.
    set(home "${CMAKE_BINARY_DIR}/test-home/${name}")
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VARNELL_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures;XDG_DATA_HOME=${home}/data;XDG_CONFIG_HOME=${home}/config;XDG_CACHE_HOME=${home}/cache;${ARG_ENV}")
endfunction()
