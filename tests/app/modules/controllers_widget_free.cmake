# Fails when a controller includes a widget: a Qt Widgets header (<QWidget>, <QtWidgets/QLabel>, <qlabel.h>, …), a
# header of a views/ or widgets/ folder (the module's own, another module's, the toolkit's), or a project header that
# reaches one through its own quoted includes, however deep (a list area, a form, a card: their values and logic have
# widget-free headers of their own). Controllers hold state and talk in values and signals; their views own the widgets
# and open the pages.
#
# A controller is any file of a controllers/ folder, any file named *_controller(s).h/.cpp, and any header declaring a
# class derived from a controller (the print page's, the kit's bases), with its .cpp: wherever it sits under APP_DIR.
#
#   cmake -DAPP_DIR=<app> -DINCLUDE_DIRS=<dir|dir|…> -DQT_WIDGETS_DIRS=<dir|dir|…> [-DALLOWED=<file|file|…>]
#         -P controllers_widget_free.cmake
#
# APP_DIR: the folder whose controllers are read. INCLUDE_DIRS: the folders the project's quoted includes start from
# ("lockedFiles/…" from app/, "toolkit/…" from the repository), joined by "|". QT_WIDGETS_DIRS: the include folders of
# Qt6::Widgets, joined by "|"; the QtWidgets one among them names every Qt Widgets header. ALLOWED replaces the list
# below (the check's own test runs it on a folder of its own).

cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../allow_list.cmake")

if(NOT APP_DIR OR NOT QT_WIDGETS_DIRS OR NOT INCLUDE_DIRS)
    message(FATAL_ERROR "APP_DIR, INCLUDE_DIRS and QT_WIDGETS_DIRS are required")
endif()
string(REPLACE "|" ";" include_dirs "${INCLUDE_DIRS}")

# The controllers still including a widget, relative to APP_DIR: none. A new controller never joins the list, and a
# file listed that includes none fails the check too (the check's own test lists files through ALLOWED).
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

# Whether an include names a Qt Widgets header.
function(is_qt_widget_include out header)
    string(REGEX REPLACE "^QtWidgets/" "" bare "${header}")
    if(header STREQUAL "QtWidgets" OR header MATCHES "^QtWidgets/" OR bare IN_LIST widget_headers)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# The file a quoted include names: beside the including file, else below one of the include folders; "" when none.
function(resolve_quoted out header from_dir)
    foreach(dir IN ITEMS "${from_dir}" ${include_dirs})
        if(EXISTS "${dir}/${header}" AND NOT IS_DIRECTORY "${dir}/${header}")
            get_filename_component(found "${dir}/${header}" ABSOLUTE)
            set(${out} "${found}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} "" PARENT_SCOPE)
endfunction()

# What a file reaches that draws, as the chain of includes that leads to it ("a.h, b.h, QFrame"): itself naming a
# Qt Widgets header or a views/ or widgets/ header, or a project header it includes reaching one. "" when nothing.
# Each file is read once; a file met again while it is being read (an include cycle) counts as clean.
function(reaches_widgets out file)
    string(MAKE_C_IDENTIFIER "reach_${file}" key)
    get_property(known GLOBAL PROPERTY "${key}" SET)
    if(known)
        get_property(chain GLOBAL PROPERTY "${key}")
        set(${out} "${chain}" PARENT_SCOPE)
        return()
    endif()
    set_property(GLOBAL PROPERTY "${key}" "")
    get_filename_component(dir "${file}" DIRECTORY)
    set(chain "")
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
        if(line MATCHES "<")
            is_qt_widget_include(qt "${header}")
            if(qt)
                set(chain "${header}")
                break()
            endif()
            continue()
        endif()
        if(header MATCHES "(^|/)(views|widgets)/")
            set(chain "${header}")
            break()
        endif()
        resolve_quoted(included "${header}" "${dir}")
        if(included)
            reaches_widgets(deeper "${included}")
            if(deeper)
                set(chain "${header}, ${deeper}")
                break()
            endif()
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY "${key}" "${chain}")
    set(${out} "${chain}" PARENT_SCOPE)
endfunction()

# The controllers: by folder, by name, and the headers declaring a class derived from a controller, each with its .cpp.
file(GLOB_RECURSE sources RELATIVE "${APP_DIR}" "${APP_DIR}/*.h" "${APP_DIR}/*.cpp")
set(controllers "")
foreach(source IN LISTS sources)
    if(source MATCHES "(^|/)controllers/" OR source MATCHES "_controllers?\\.(h|cpp)$")
        list(APPEND controllers "${source}")
    elseif(source MATCHES "\\.h$")
        file(STRINGS "${APP_DIR}/${source}" derived
             REGEX "class[ \t]+[A-Za-z_0-9]+[ \t]*(final[ \t]*)?:[ \t]*public[ \t]+[A-Za-z_0-9:<>, \t]*Controller[ \t<{]")
        if(derived)
            list(APPEND controllers "${source}")
            string(REGEX REPLACE "\\.h$" ".cpp" implementation "${source}")
            if(EXISTS "${APP_DIR}/${implementation}")
                list(APPEND controllers "${implementation}")
            endif()
        endif()
    endif()
endforeach()
list(REMOVE_DUPLICATES controllers)
list(SORT controllers)
if(NOT controllers)
    message(FATAL_ERROR "no controller found below ${APP_DIR}")
endif()

set(faults "")
foreach(controller IN LISTS controllers)
    file(STRINGS "${APP_DIR}/${controller}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    get_filename_component(dir "${APP_DIR}/${controller}" DIRECTORY)
    set(widget_includes "")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
        if(line MATCHES "<")
            is_qt_widget_include(qt "${header}")
            if(qt)
                list(APPEND widget_includes "${header}")
            endif()
        elseif(header MATCHES "(^|/)(views|widgets)/")
            list(APPEND widget_includes "${header}")
        else()
            resolve_quoted(included "${header}" "${dir}")
            if(included)
                reaches_widgets(chain "${included}")
                if(chain)
                    list(APPEND widget_includes "${header} (through ${chain})")
                endif()
            endif()
        endif()
    endforeach()
    allow_list_judge(faults "${controller}" still_with_widgets widget_includes "includes" "includes no widget any more")
endforeach()

allow_list_stale(faults still_with_widgets controllers "controller file")

list(LENGTH controllers count)
message(STATUS "${count} controller files read")
if(faults)
    message(FATAL_ERROR "controllers must not include widgets (a signal with values lets the view build them):${faults}")
endif()
