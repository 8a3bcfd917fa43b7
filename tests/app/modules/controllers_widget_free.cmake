# Fails when a controller includes a widget: a Qt Widgets header (<QWidget>, <QtWidgets/QLabel>, <qlabel.h>, …), a
# header of a views/ or widgets/ folder (the module's own, another module's, the toolkit's), or a header of the kit that
# itself includes a Qt Widgets header (a list area, a form, a card: their values and logic have widget-free headers of
# their own). Controllers hold state and talk in values and signals; their views own the widgets and open the pages.
#
#   cmake -DMODULES_DIR=<app/modules> -DQT_WIDGETS_DIRS=<dir|dir|…> [-DINCLUDE_DIR=<dir>] [-DALLOWED=<file|file|…>]
#         -P controllers_widget_free.cmake
#
# MODULES_DIR: the folder whose */controllers/ files are read. QT_WIDGETS_DIRS: the include folders of Qt6::Widgets,
# joined by "|"; the QtWidgets one among them names every Qt Widgets header. INCLUDE_DIR: the folder the project's
# quoted includes start from ("lockedFiles/…"), by default the parent of MODULES_DIR. ALLOWED replaces the list below
# (the check's own test runs it on a folder of its own).

cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../allow_list.cmake")

if(NOT MODULES_DIR OR NOT QT_WIDGETS_DIRS)
    message(FATAL_ERROR "MODULES_DIR and QT_WIDGETS_DIRS are required")
endif()
if(NOT INCLUDE_DIR)
    get_filename_component(INCLUDE_DIR "${MODULES_DIR}/.." ABSOLUTE)
endif()

# The controllers still including a widget, relative to MODULES_DIR: none. A new controller never joins the list, and
# a file listed that includes none fails the check too (the check's own test lists files through ALLOWED).
set(still_with_widgets "")
if(DEFINED ALLOWED)
    string(REPLACE "|" ";" still_with_widgets "${ALLOWED}")
endif()

# Every Qt Widgets header by the names it is included by: the class headers (QWidget) and the lower-case ones
# (qwidget.h).
string(REPLACE "|" ";" qt_dirs "${QT_WIDGETS_DIRS}")
set(widget_headers "")
foreach(dir IN LISTS qt_dirs)
    if(dir MATCHES "/QtWidgets/?$")
        file(GLOB names RELATIVE "${dir}" "${dir}/*")
        list(APPEND widget_headers ${names})
    endif()
endforeach()
if(NOT widget_headers)
    message(FATAL_ERROR "no QtWidgets folder among ${QT_WIDGETS_DIRS}")
endif()
list(REMOVE_DUPLICATES widget_headers)

# Whether an include line names a Qt Widgets header.
function(is_qt_widget_include out header)
    string(REGEX REPLACE "^QtWidgets/" "" bare "${header}")
    if(header STREQUAL "QtWidgets" OR header MATCHES "^QtWidgets/" OR bare IN_LIST widget_headers)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# Whether a project header (a quoted include found below INCLUDE_DIR) includes a Qt Widgets header itself; each
# header is read once.
function(draws_widgets out header)
    string(MAKE_C_IDENTIFIER "seen_${header}" key)
    get_property(known GLOBAL PROPERTY "${key}" SET)
    if(NOT known)
        set(draws FALSE)
        if(EXISTS "${INCLUDE_DIR}/${header}" AND NOT IS_DIRECTORY "${INCLUDE_DIR}/${header}")
            file(STRINGS "${INCLUDE_DIR}/${header}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*<")
            foreach(line IN LISTS lines)
                string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*$" "\\1" included "${line}")
                is_qt_widget_include(qt "${included}")
                if(qt)
                    set(draws TRUE)
                    break()
                endif()
            endforeach()
        endif()
        set_property(GLOBAL PROPERTY "${key}" "${draws}")
    endif()
    get_property(draws GLOBAL PROPERTY "${key}")
    set(${out} "${draws}" PARENT_SCOPE)
endfunction()

file(GLOB controllers RELATIVE "${MODULES_DIR}" "${MODULES_DIR}/*/controllers/*.h" "${MODULES_DIR}/*/controllers/*.cpp")
list(SORT controllers)
set(faults "")
foreach(controller IN LISTS controllers)
    file(STRINGS "${MODULES_DIR}/${controller}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    set(widget_includes "")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
        is_qt_widget_include(qt "${header}")
        set(kit_widget FALSE)
        if(NOT qt AND line MATCHES "\"")
            draws_widgets(kit_widget "${header}")
        endif()
        if(qt OR kit_widget OR header MATCHES "(^|/)(views|widgets)/")
            list(APPEND widget_includes "${header}")
        endif()
    endforeach()
    allow_list_judge(faults "${controller}" still_with_widgets widget_includes "includes" "includes no widget any more")
endforeach()

allow_list_stale(faults still_with_widgets controllers "controller file")

if(faults)
    message(FATAL_ERROR "controllers must not include widgets (a signal with values lets the view build them):${faults}")
endif()
