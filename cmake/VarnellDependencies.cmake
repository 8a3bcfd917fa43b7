# Every dependency comes from a Debian package; scripts/packages.txt lists them.
find_package(Qt6 6.4 REQUIRED COMPONENTS
    Core Gui Widgets Network Concurrent PrintSupport Pdf PdfWidgets Charts Svg SvgWidgets Test)
find_package(Qt6Keychain REQUIRED)
find_package(simdjson REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(RLOTTIE REQUIRED IMPORTED_TARGET rlottie)
pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(OpenSSL REQUIRED)

find_library(PHONENUMBER_LIBRARY NAMES phonenumber REQUIRED)
find_path(PHONENUMBER_INCLUDE_DIR NAMES phonenumbers/phonenumberutil.h REQUIRED)
add_library(Varnell::phonenumber UNKNOWN IMPORTED)
set_target_properties(Varnell::phonenumber PROPERTIES
    IMPORTED_LOCATION "${PHONENUMBER_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${PHONENUMBER_INCLUDE_DIR}")

if(BUILD_TESTING)
    find_package(GTest REQUIRED)
endif()
