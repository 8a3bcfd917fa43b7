#include "host/qt/qt_platform.h"

#include <utility>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QtDebug>

#include "host/core/arguments.h"
#include "host/core/host_program.h"

namespace host {

namespace {

QString toQString(const std::filesystem::path &path)
{
    return QString::fromStdU16String(path.u16string());
}

} // namespace

QtPlatform::QtPlatform(int argc, char **argv, QString executableDir, ServiceFactory factory)
    : m_argc(argc)
    , m_argv(argv)
    , m_executableDir(std::move(executableDir))
    , m_factory(std::move(factory))
{
    // Only the main window decides when the program ends, not the last of whatever windows the application opens.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The first frame has text, and the first text measured fills the font database: the system's font
    // configuration is read and every font listed, which takes about as long as loading the application library.
    // A thread of its own does it meanwhile (the font database is thread-safe); the UI thread waits for it only if
    // it gets to its first text sooner.
    m_fontWarmUp = std::thread([] { QFontDatabase::families(); });
}

QtPlatform::~QtPlatform()
{
    destroyMainWindow();
    m_fontWarmUp.join();
}

// A program started from a terminal already writes to it, and there is no separate debugger console to open.
bool QtPlatform::attachParentConsole()
{
    return true;
}

bool QtPlatform::debuggerPresent()
{
    return false;
}

void QtPlatform::openDebugConsole() {}

void QtPlatform::initComApartment() {}

void QtPlatform::endComApartment() {}

std::vector<std::string> QtPlatform::collectArguments()
{
    return CollectArguments(m_argc, m_argv);
}

// Qt already scales logical coordinates by the screen's scale factor; the logical DPI is what is left over
// (96 when Qt does all of the scaling), so the window is never scaled twice.
double QtPlatform::monitorDpi(int x, int y) const
{
    QScreen *screen = QGuiApplication::screenAt(QPoint(x, y));
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || screen->logicalDotsPerInch() <= 0)
        return 96.0;
    return screen->logicalDotsPerInch();
}

QString QtPlatform::resolved(const std::filesystem::path &path) const
{
    return QDir(m_executableDir).filePath(toQString(path));
}

void QtPlatform::createMainWindow(const EngineProject &project)
{
    destroyMainWindow();
    m_window = std::make_unique<MainWindow>(project);
}

bool QtPlatform::openMainWindow(std::string_view title, const WindowGeometry &geometry)
{
    if (m_window == nullptr)
        return false;
    const WindowGeometry scaled = scaleForDpi(geometry, monitorDpi(geometry.x, geometry.y));
    m_window->setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    // The origin is the frame's, as a window placed on the desktop is; the size is the content's, since the window
    // manager draws the frame and its size is known only once the window is shown.
    m_window->move(scaled.x, scaled.y);
    m_window->resize(scaled.width, scaled.height);
    QObject::connect(m_window.get(), &MainWindow::closed, m_window.get(), [this] {
        // Queued, like a posted quit message, so a close before the loop runs still ends it.
        if (m_exitOnClose)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    if (!startEngine())
        return false;
    RegisterLinkedPlugins([this](std::string_view name) { m_services.add(name, m_factory(name, m_window.get())); });
    return embedView();
}

bool QtPlatform::startEngine()
{
    const EngineProject &project = m_window->project();
    m_entry = nullptr;
    // A path left relative would be looked up from the working directory (or the loader's search path).
    const QString library = resolved(project.applicationLibrary);
    if (!QDir::isAbsolutePath(library)) {
        qWarning().noquote() << "varnell_desk: the application library path is not absolute:" << library;
        return false;
    }
    m_library.setFileName(library);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The library's many references to its own vtables, type information and meta-objects are then found in the
    // library itself at once, instead of after every library already loaded: binding them that way was most of what
    // loading it cost before the first frame. The sanitizers' runtimes refuse such a load.
    m_library.setLoadHints(QLibrary::DeepBindHint);
#endif
    if (!m_library.load()) {
        qWarning().noquote() << "varnell_desk:" << m_library.errorString();
        return false;
    }
    const QByteArray entryName =
        project.entryPoint.empty() ? QByteArray(VARNELL_APP_ENTRY_NAME) : QByteArray::fromStdString(project.entryPoint);
    m_entry = reinterpret_cast<VarnellAppEntryFunction>(m_library.resolve(entryName.constData()));
    if (m_entry == nullptr) {
        qWarning().noquote() << "varnell_desk: the application library exports no" << QString::fromLatin1(entryName);
        return false;
    }
    return true;
}

bool QtPlatform::embedView()
{
    const EngineProject &project = m_window->project();
    m_entryArgv.clear();
    for (const std::string &argument : project.entryArguments)
        m_entryArgv.push_back(argument.c_str());
    const int argc = static_cast<int>(m_entryArgv.size());
    m_entryArgv.push_back(nullptr);
    // The ICU data file is not handed on: Qt takes its locale data from the system's ICU library.
    const std::string assetsFolder = resolved(project.assetsFolder).toStdString();
    QWidget *view = m_entry(argc, m_entryArgv.data(), m_services.table(), assetsFolder.c_str());
    if (view == nullptr) {
        qWarning().noquote() << "varnell_desk: the application built no view";
        return false;
    }
    m_window->embedView(view);
    m_window->show();
    return true;
}

void QtPlatform::setExitOnClose(bool exitOnClose)
{
    m_exitOnClose = exitOnClose;
}

int QtPlatform::runMessageLoop()
{
    return QApplication::exec();
}

void QtPlatform::destroyMainWindow()
{
    // The view goes first, while the services it may still call are alive; the library stays loaded, as code of it
    // may still be referenced (meta-types, pending deferred deletes).
    m_window.reset();
    m_services.clear();
    m_entry = nullptr;
}

} // namespace host
