# Fails when one of the libraries or test executables links a library that draws: Qt Widgets or Gui, the toolkit's
# widget library or the application's screens. Reads each file's dynamic section (its NEEDED entries); a library whose
# own links are clean and that may leave no symbol undefined (app_controllers) reaches nothing that draws, and a test
# whose own links are clean runs without them.
#
#   cmake -DLIBRARIES=<file|file|…> -DOBJDUMP=<objdump> -P links_no_widgets.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT LIBRARIES OR NOT OBJDUMP)
    message(FATAL_ERROR "LIBRARIES and OBJDUMP are required")
endif()

string(REPLACE "|" ";" libraries "${LIBRARIES}")
set(faults "")
foreach(library IN LISTS libraries)
    execute_process(COMMAND "${OBJDUMP}" -p "${library}" OUTPUT_VARIABLE dump RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cannot read ${library}")
    endif()
    string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${dump}")
    set(drawing "")
    foreach(entry IN LISTS needed)
        string(REGEX REPLACE "^NEEDED +" "" name "${entry}")
        string(STRIP "${name}" name)
        if(name MATCHES "Qt6(Widgets|Gui)|^libtoolkit\\.so|^app\\.so")
            list(APPEND drawing "${name}")
        endif()
    endforeach()
    if(drawing)
        get_filename_component(shown "${library}" NAME)
        list(JOIN drawing ", " drawing)
        string(APPEND faults "\n  ${shown} links ${drawing}")
    endif()
endforeach()

if(faults)
    message(FATAL_ERROR "libraries and tests without widgets must not link what draws:${faults}")
endif()
