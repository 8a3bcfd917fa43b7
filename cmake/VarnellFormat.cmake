# `cmake --build <dir> --target format` rewrites every source file; `format-check` fails on any that differ.
find_program(CLANG_FORMAT_PROGRAM NAMES clang-format clang-format-14)
if(CLANG_FORMAT_PROGRAM)
    add_custom_target(format
        COMMAND "${CMAKE_SOURCE_DIR}/scripts/format" --fix
        WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" VERBATIM)
    add_custom_target(format-check
        COMMAND "${CMAKE_SOURCE_DIR}/scripts/format"
        WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" VERBATIM)
endif()
