# varnell_add_test(<name> [GUI] SOURCES <files...> [LIBS <targets...>] [ENV <VAR=value...>] [TIMEOUT <s>] [SHARDS <n>])
# One executable per area, run by ctest offscreen. GUI tests get a QApplication, the others a QCoreApplication.
# With SHARDS, ctest runs the executable as n tests (<name>_1 … <name>_n), each with its share of the cases (GoogleTest's
# sharding), so a long executable spreads over the cores instead of being the last one running.
function(varnell_add_test name)
    cmake_parse_arguments(ARG "GUI" "TIMEOUT;SHARDS" "SOURCES;LIBS;ENV" ${ARGN})
    list(TRANSFORM ARG_LIBS REPLACE "^Qt6::Test$" varnell_qttest)
    list(TRANSFORM ARG_LIBS REPLACE "^Qt6::(Charts|Pdf|PdfWidgets|PrintSupport)$" "varnell_test_qt_\\1")
    add_executable(${name} ${ARG_SOURCES})
    # Test code: under the sanitizers, checked for memory errors only (cmake/VarnellOptions.cmake).
    set_target_properties(${name} PROPERTIES VARNELL_TEST_CODE ON)
    # The tests declare their QObjects in their own files (moc'ed through "x.moc"), so the file the automatic moc
    # adds to every target is empty for almost all of them; with the precompiled header forced on it, each took
    # seconds to compile for nothing.
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp"
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    # The tests' files are compiled in batches like the libraries' (see VarnellCompileTime.cmake): under the
    # sanitizers most of a test file's time goes into the same gtest, Qt and json code generated again in every
    # object. Helpers and fixtures in anonymous namespaces therefore need names distinct within their executable.
    varnell_unity_build(${name})
    if(VARNELL_UNITY)
        # In a batch the test files are included into one file, so GCC takes a gtest fixture declared in a file's
        # anonymous namespace for one declared in a header, under each TEST_F that derives from it.
        target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE varnell_testmain_gui)
    else()
        target_link_libraries(${name} PRIVATE varnell_testmain_core)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} varnell_testlib Varnell::options)
    # A test of the controllers or the services links no widgets: the check libraries_link_no_widgets reads the links
    # of every test on app_controllers or app_services (tests/CMakeLists.txt).
    if("app_controllers" IN_LIST ARG_LIBS OR "app_services" IN_LIST ARG_LIBS)
        set_property(GLOBAL APPEND PROPERTY VARNELL_WIDGET_FREE_TESTS ${name})
    endif()
    # The tests of the application library share one precompiled header, and those of the services alone another;
    # the others see other Qt modules and macros, with which the compiler would reject either.
    if(TARGET varnell_test_pch AND "app" IN_LIST ARG_LIBS)
        target_precompile_headers(${name} REUSE_FROM varnell_test_pch)
    elseif(TARGET varnell_test_pch_core AND ("app_services" IN_LIST ARG_LIBS OR "app_controllers" IN_LIST ARG_LIBS)
           AND NOT ARG_GUI)
        target_precompile_headers(${name} REUSE_FROM varnell_test_pch_core)
    endif()
    # The toolkit and the application load parts of themselves on first use.
    add_dependencies(${name} varnell_modules)
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
        set(runs "${name}")
    else()
        set(runs "")
        foreach(shard RANGE 1 ${ARG_SHARDS})
            list(APPEND runs "${name}_${shard}")
        endforeach()
    endif()
    set(index 0)
    foreach(run IN LISTS runs)
        add_test(NAME ${run} COMMAND ${name})
        # Tests never write into the user's own data folders: application data, settings and caches go below the
        # build tree, one folder per test run.
        set(home "${CMAKE_BINARY_DIR}/test-home/${run}")
        set(environment "QT_QPA_PLATFORM=offscreen;VARNELL_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures;XDG_DATA_HOME=${home}/data;XDG_CONFIG_HOME=${home}/config;XDG_CACHE_HOME=${home}/cache;${ARG_ENV}")
        set_tests_properties(${run} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
        if(ARG_SHARDS GREATER 1)
            list(APPEND environment "GTEST_TOTAL_SHARDS=${ARG_SHARDS}" "GTEST_SHARD_INDEX=${index}")
            # Started first when ctest knows no costs yet (a fresh build tree), as the longest runs.
            set_tests_properties(${run} PROPERTIES COST 1000)
        endif()
        set_tests_properties(${run} PROPERTIES ENVIRONMENT "${environment}")
        math(EXPR index "${index} + 1")
    endforeach()
endfunction()
