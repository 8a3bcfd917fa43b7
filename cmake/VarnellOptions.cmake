# One interface target carries every flag, so all targets build the same way.
add_library(varnell_options INTERFACE)
add_library(Varnell::options ALIAS varnell_options)

target_compile_features(varnell_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)

target_compile_options(varnell_options INTERFACE
    -Wall -Wextra -Wpedantic -Wold-style-cast -Woverloaded-virtual -Wnon-virtual-dtor -Wcast-qual)
if(VARNELL_WERROR)
    target_compile_options(varnell_options INTERFACE -Werror)
endif()

target_compile_definitions(varnell_options INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER
    QT_NO_FOREACH
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_DISABLE_DEPRECATED_BEFORE=0x060400)

# Our shared libraries call their own functions directly instead of through the dynamic loader's global symbol
# search: the application library alone would otherwise have thousands of such references looked up across every
# library of the process at start-up, before the first window. Nothing outside replaces (interposes) our functions.
if(NOT WIN32)
    target_link_options(varnell_options INTERFACE
        $<$<OR:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>,$<STREQUAL:$<TARGET_PROPERTY:TYPE>,MODULE_LIBRARY>>:LINKER:-Bsymbolic-functions>)
endif()

if(ENABLE_SANITIZERS)
    # The tests' own code (a target with VARNELL_TEST_CODE set: the test executables and their support libraries) is
    # checked for memory errors only. The undefined-behaviour checks guard the code the shop runs, which is built
    # with them and which the tests drive; in the tests' files, heavy with gtest's macros, they took about a third of
    # each file's compile time, the largest share of a cold build. A precompiled header and the tests that reuse it
    # carry the same property, so their flags match.
    set(test_code "$<BOOL:$<TARGET_PROPERTY:VARNELL_TEST_CODE>>")
    target_compile_options(varnell_options INTERFACE
        "$<IF:${test_code},-fsanitize=address,-fsanitize=address$<COMMA>undefined>" -fno-omit-frame-pointer
        "$<$<NOT:${test_code}>:-fno-sanitize-recover=undefined>")
    target_link_options(varnell_options INTERFACE -fsanitize=address,undefined)
    # The sanitizer build is the test build: its reports need file, line and function, which the line tables give;
    # full debug information (types and locals for a debugger, the dev preset's) made each file about a tenth slower.
    target_compile_options(varnell_options INTERFACE $<$<CONFIG:Debug>:-g1>)
endif()
