# What keeps the compile time down as the tree grows: precompiled headers and unity builds.
#
# Precompiled headers for the Qt-heavy targets. Nearly every source of `app`, `toolkit` and the tests parses the
# same Qt Widgets, Core and Network headers (and nlohmann/json, gtest), which costs more than the file's own code;
# a precompiled header parses them once per target, and the tests share one through REUSE_FROM.
#
# With VARNELL_PCH=OFF every file is compiled on its own includes alone, which shows a missing #include.
option(VARNELL_PCH "Use precompiled headers for the Qt-heavy targets" ON)
# Unity builds for the libraries: in a Debug build with the sanitizers most of a file's time goes into generating the
# same inline Qt, json and standard library code again in every object, and a batch of files makes it once. Batches
# stay small so an edit rebuilds a few files only; VARNELL_UNITY=OFF builds every file on its own. The test
# executables are batched the same way (varnell_add_test).
option(VARNELL_UNITY "Unity builds for the libraries and the test executables" ON)

# The headers most of the widget code includes; keep to the stable ones (Qt, the standard library, json), never our
# own headers, so an edit in the tree does not rebuild every file.
set(VARNELL_PCH_STD <algorithm> <functional> <memory> <optional> <string> <utility> <vector>)
set(VARNELL_PCH_QT_CORE
    <QByteArray> <QList> <QLocale> <QLoggingCategory> <QObject> <QPointer> <QString> <QStringList> <QTimer> <QUrl>
    <QVariantMap>)
set(VARNELL_PCH_QT_WIDGETS
    <QApplication> <QCheckBox> <QDialog> <QFrame> <QHBoxLayout> <QIcon> <QLabel> <QLineEdit> <QMessageBox>
    <QMouseEvent> <QPainter> <QPushButton> <QScrollArea> <QStackedWidget> <QToolButton> <QVBoxLayout> <QWidget>)
set(VARNELL_PCH_QT_NETWORK <QNetworkAccessManager> <QNetworkReply> <QNetworkRequest>)

# varnell_unity_build(<target>)
function(varnell_unity_build target)
    if(VARNELL_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
endfunction()

# varnell_precompile_headers(<target> [CORE] [JSON] [TESTS])
# CORE leaves out the Qt Widgets headers, for the targets that link Qt Core and Network alone.
function(varnell_precompile_headers target)
    if(NOT VARNELL_PCH)
        return()
    endif()
    cmake_parse_arguments(ARG "CORE;JSON;TESTS" "" "" ${ARGN})
    set(headers ${VARNELL_PCH_STD} ${VARNELL_PCH_QT_CORE} ${VARNELL_PCH_QT_NETWORK})
    if(NOT ARG_CORE)
        list(APPEND headers ${VARNELL_PCH_QT_WIDGETS})
    endif()
    if(ARG_JSON)
        list(APPEND headers <nlohmann/json.hpp>)
    endif()
    if(ARG_TESTS)
        list(APPEND headers <QSignalSpy> <QTemporaryDir> <QTest> <gtest/gtest.h>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# The linker of the debug builds: LLVM's lld when the machine has it. Linking was a large share of a cold sanitizer
# build: each test executable and the application library carry a hundred megabytes or more of instrumented code,
# and lld links them about three times faster than the system's default linker. The release build, what users run,
# keeps the system's linker: its links are small, and its start-up figures were measured with it.
# VARNELL_LLD=OFF keeps the default everywhere.
option(VARNELL_LLD "Link the debug builds with lld where the compiler can use it" ON)
if(VARNELL_LLD AND NOT WIN32)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=lld" VARNELL_HAVE_LLD)
    if(VARNELL_HAVE_LLD)
        target_link_options(varnell_options INTERFACE $<$<NOT:$<CONFIG:Release>>:-fuse-ld=lld>)
    endif()
endif()
