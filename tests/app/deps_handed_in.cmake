# Fails when a file of the application looks up what the composition root hands in: the installed context
# (AppContext::current(), AppContext::registered<…>), the installed REST environment (ApiEnvironment::current()) or the
# global controller (common_tabs_display::findGlobalController, common_utils::globalController()). Controllers are
# handed an AppDeps by the screen table's factories, and views reach the context through their controller.
#
#   cmake -DAPP_DIR=<app> [-DROOT=<file|file|…> -DLISTED=<file|file|…>] -P deps_handed_in.cmake
#
# APP_DIR: the folder whose *.h and *.cpp files are read, sub-folders included. ROOT and LISTED replace the two lists
# below (the check's own test runs it on a folder of its own).

cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/allow_list.cmake")

if(NOT APP_DIR)
    message(FATAL_ERROR "APP_DIR is required")
endif()

# The composition root, where the look-ups belong, and the look-ups' own definitions; relative to APP_DIR.
set(composition_root
    # Installs the context and the REST environment, builds the AppDeps and checks its context out on the way down.
    app_root.cpp
    # Their definitions.
    lockedFiles/kit/app_context.cpp
    lockedFiles/kit/app_context.h
    lockedFiles/api_service.cpp
    lockedFiles/api_service.h
    # The route table's pages, built while the application runs, find their controllers in the running registry.
    routes/screen_table.cpp)

# Files still looking one up. The list only shrinks: a file listed here that no longer looks anything up fails the
# check too, so its entry goes once the file is clean. A new file never joins it.
set(still_looking_up "")

if(DEFINED ROOT OR DEFINED LISTED)
    string(REPLACE "|" ";" composition_root "${ROOT}")
    string(REPLACE "|" ";" still_looking_up "${LISTED}")
endif()

# The look-ups by name, and the same as regular expressions over one line (a global controller's look-up without an
# argument, bare or as common_utils::globalController(), never a member; the shared state's helper takes the context). A comment naming one counts too: a comment
# that sends the reader to a look-up is as wrong as the look-up.
set(lookup_names "AppContext::current()" "AppContext::registered" "ApiEnvironment::current()" "findGlobalController"
                 "globalController()")
set(lookups
    "AppContext::current\\(\\)"
    "AppContext::registered<"
    "ApiEnvironment::current\\(\\)"
    "findGlobalController"
    "(^|[^A-Za-z0-9_>.])globalController\\(\\)")

list(LENGTH lookups count)
math(EXPR last "${count} - 1")

file(GLOB_RECURSE sources RELATIVE "${APP_DIR}" "${APP_DIR}/*.h" "${APP_DIR}/*.cpp")
list(SORT sources)
set(faults "")
foreach(source IN LISTS sources)
    file(STRINGS "${APP_DIR}/${source}" lines)
    set(found "")
    foreach(index RANGE ${last})
        list(GET lookups ${index} lookup)
        foreach(line IN LISTS lines)
            if(line MATCHES "${lookup}")
                list(GET lookup_names ${index} name)
                list(APPEND found "${name}")
                break()
            endif()
        endforeach()
    endforeach()
    if(source IN_LIST composition_root)
        continue()
    endif()
    allow_list_judge(faults "${source}" still_looking_up found "looks up" "looks nothing up any more")
endforeach()

set(all_listed ${composition_root} ${still_looking_up})
allow_list_stale(faults all_listed sources "file of ${APP_DIR}")

if(faults)
    message(FATAL_ERROR "the composition root hands these in (AppDeps, or the controller holding it):${faults}")
endif()
