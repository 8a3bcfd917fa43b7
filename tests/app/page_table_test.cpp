// The server's one table of which screen sends which request (localserver/core/page_access.cpp screens()) checked
// against what the app's screens send: the wired application is driven over the local server's demo shop as a clerk
// would drive it, screen by screen, and every request it sends is read as the server reads it (page_access::
// requestKeys). A screen that sends a request its row does not list is refused it by the server for every level; a
// row listing a request its screen never sends grants that request for nothing.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/page_access.h"
#include "core/schema.h"
#include "dynamicFiles/print/print_view.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/common_widgets_images.h"
#include "lockedFiles/kit/module_screen.h"
#include "lockedFiles/kit/record_row.h"
#include "lockedFiles/requests/member_lookup.h"
#include "routes/app_pages.h"
#include "routes/screen_table.h"
#include "testlib/demo_shop_fixture.h"
#include "toolkit/navigation/navigator.h"
#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/progress_button.h"
#include "toolkit/widgets/type_ahead_field.h"

namespace {

namespace fs = std::filesystem;
namespace page_access = localserver::page_access;

const char *const pageTableFile = "localserver/core/page_access.cpp";
const char *const thisFile = "tests/app/page_table_test.cpp";

fs::path sourceRoot()
{
    const char *fixtures = std::getenv("VARNELL_FIXTURES");
    return fixtures ? fs::path(fixtures) / ".." / ".." : fs::path();
}

std::string readText(const fs::path &file)
{
    std::ifstream in(file);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::string quoted(const std::string &text)
{
    return '"' + text + '"';
}

std::string joined(const std::set<std::string> &items)
{
    std::string text;
    for (const std::string &item : items)
        text += (text.empty() ? "" : ", ") + quoted(item);
    return text;
}

// ---- the check

// A row of the server's table, as the check reads it (a copy, so the check's own test can take rows away).
struct TableRow {
    std::string name;
    std::vector<std::string> pages;
    std::vector<std::string> requests;
};

std::vector<TableRow> serverRows()
{
    std::vector<TableRow> rows;
    for (const page_access::Screen &screen : page_access::screens()) {
        TableRow row{std::string(screen.name), {}, {}};
        for (std::string_view page : screen.pages)
            row.pages.emplace_back(page);
        for (std::string_view request : screen.requests)
            row.requests.emplace_back(request);
        rows.push_back(std::move(row));
    }
    return rows;
}

// A request a row lists that the drive below does not reach, with the way a clerk sends it. The list only shrinks:
// a request the drive sees is taken off it.
struct Unreached {
    const char *module;
    const char *request;
    const char *how;
};

const std::vector<Unreached> unreachedByTheDrive = {
    {"memberAccounts", "write MemberTransaction", "a payment or an adjustment saved on the member's ledger"},
    {"allPurchase", "write PurchaseStock", "a unit of the temporary stock edited or deleted"},
    {"allPurchase", "read ProductModel", "a model typed into the item form of a purchase's cart"},
    {"currentStock", "write PurchaseStock", "a unit's age badge opens its form, saved or deleted"},
    {"stockAudit", "write StockAudit", "an audit's form saved with its brand and day"},
    {"stockAudit", "custom/getCurrentStock", "an audit opened: its page lists its brand's stock"},
    {"allSale", "write SaleInvoice", "an invoice's later changes (its day, finance company, GST billing)"},
    {"allSale", "share/getPdf", "an invoice's number opens its print page"},
    {"allSale", "share/sendSms", "the print page's WhatsApp, its question answered"},
    {"searchSku", "read SaleInvoice", "a found unit's sale shown"},
    {"searchSku", "read PurchaseInvoice", "a found unit's purchase shown"},
    {"searchSku", "share/getPdf", "a found unit's invoice opened for printing"},
    {"searchSku", "share/sendSms", "the print page's WhatsApp, its question answered"},
    {"holdPurchase", "read SecondStock", "a pending payment's form offers the customer's pre-owned units"},
    {"holdPurchase", "share/sendSms", "the print page's WhatsApp, its question answered"},
    {"allSaleUploaded", "write PurchaseStock", "a sold unit marked uploaded"},
    {"allSaleUploaded", "share/getPdf", "an invoice of the report opened for printing"},
    {"allSaleUploaded", "share/sendSms", "the print page's WhatsApp, its question answered"},
    {"purchaseSecond", "write SecondStock", "a pre-owned unit deleted from its form"},
    {"saleSecond", "write SecondStock", "a held pre-owned unit returned to stock"},
    {"otherSearch", "share/sendSms", "the print page's WhatsApp, its question answered"},
    {"otherAllSale", "write OtherSale", "an invoice deleted from its card"},
    {"otherAllSale", "share/getPdf", "an invoice's number opens its print page"},
    {"otherAllSale", "share/sendSms", "the print page's WhatsApp, its question answered"},
    {"loginControls", "write AdminStaff", "a staff member's form saved, its access level chosen"},
};

// What the app was found to send, per module folder under app/modules.
struct Found {
    // The request keys each driven screen's folder sent.
    std::map<std::string, std::set<std::string>> sent;
    // The endpoints each folder's sources name ("custom/saveSale"): sent on paths the drive may not take.
    std::map<std::string, std::set<std::string>> named;
    // The endpoints the kit and the frame name (lockedFiles, dynamicFiles): each belongs to some row.
    std::set<std::string> kitNamed;
    // The menu page of each menu screen's folder.
    std::map<std::string, std::string> menuPage;
    // The record kinds each folder sent generic reads or writes of that the server does not keep.
    std::map<std::string, std::set<std::string>> unknownKinds;
};

bool lists(const TableRow &row, const std::string &request)
{
    return std::find(row.requests.begin(), row.requests.end(), request) != row.requests.end();
}

// Rows of the frame (no page): every signed-in member may send what they list.
bool frameAllows(const std::vector<TableRow> &rows, const std::string &request)
{
    return std::any_of(rows.begin(), rows.end(),
                       [&](const TableRow &row) { return row.pages.empty() && lists(row, request); });
}

const std::set<std::string> signedOutEndpoints = {"entry/signIn", "entry/createOtp", "entry/signUp",
                                                  "entry/createForgotOtp", "entry/saveForgotPassword"};

bool isEndpoint(const std::string &request)
{
    return request.find(' ') == std::string::npos;
}

// Every fault of the table against what was found, each naming the fix.
std::vector<std::string> tableFaults(const Found &found, const std::vector<TableRow> &rows,
                                     const std::vector<Unreached> &unreached)
{
    std::vector<std::string> faults;
    const auto rowOf = [&rows](const std::string &name) -> const TableRow * {
        for (const TableRow &row : rows) {
            if (row.name == name)
                return &row;
        }
        return nullptr;
    };
    const auto isUnreached = [&unreached](const std::string &module, const std::string &request) {
        return std::any_of(unreached.begin(), unreached.end(),
                           [&](const Unreached &u) { return u.module == module && u.request == request; });
    };
    const std::string inTable = std::string(" in ") + pageTableFile + " screens()";

    for (const auto &[module, kinds] : found.unknownKinds) {
        for (const std::string &kind : kinds)
            faults.push_back("app/modules/" + module + " reads or writes records of " + quoted(kind) +
                             ", which localserver/core/schema.cpp does not keep; add the kind to buildSchemas() there");
    }
    std::set<std::string> modules;
    for (const auto &[module, keys] : found.sent)
        modules.insert(module);
    for (const auto &[module, paths] : found.named)
        modules.insert(module);
    for (const std::string &module : modules) {
        std::set<std::string> sends;
        if (const auto it = found.sent.find(module); it != found.sent.end())
            sends = it->second;
        if (const auto it = found.named.find(module); it != found.named.end())
            sends.insert(it->second.begin(), it->second.end());
        const TableRow *row = rowOf(module);
        const auto page = found.menuPage.find(module);
        if (!row) {
            std::set<std::string> own;
            for (const std::string &key : sends) {
                if (!frameAllows(rows, key))
                    own.insert(key);
            }
            faults.push_back("app/modules/" + module + " has no row" + inTable + "; add {" + quoted(module) + ", {" +
                             (page != found.menuPage.end() ? quoted(page->second) : std::string("its menu pages")) +
                             "}, {" + joined(own) + "}} there");
            continue;
        }
        if (page != found.menuPage.end() &&
            std::find(row->pages.begin(), row->pages.end(), page->second) == row->pages.end()) {
            faults.push_back("the row of " + quoted(module) + inTable + " does not name its menu page " +
                             quoted(page->second) + ", so the page's level decides nothing; add it to the row's pages");
        }
        for (const std::string &key : sends) {
            if (!lists(*row, key) && !frameAllows(rows, key))
                faults.push_back("app/modules/" + module + " sends " + quoted(key) + "; add " + quoted(key) +
                                 " to the requests of " + quoted(module) + inTable);
        }
    }

    // The other way: what a row lists is sent by its screen; what a row of the frame lists, by the app.
    std::set<std::string> sentAnywhere;
    for (const auto &[module, keys] : found.sent)
        sentAnywhere.insert(keys.begin(), keys.end());
    for (const TableRow &row : rows) {
        const bool frame = row.pages.empty();
        const bool reached =
            found.sent.contains(row.name) || found.named.contains(row.name) || found.unknownKinds.contains(row.name);
        if (!frame && !reached && !row.requests.empty()) {
            faults.push_back("the row " + quoted(row.name) + inTable + " names a screen the drive did not reach " +
                             "(nothing of app/modules/" + row.name + " was sent): remove the row if the folder is " +
                             "gone, or make the drive of " + thisFile + " reach the screen");
            continue;
        }
        const std::set<std::string> &sent = frame                           ? sentAnywhere
                                            : found.sent.contains(row.name) ? found.sent.at(row.name)
                                                                            : std::set<std::string>();
        const std::set<std::string> named =
            found.named.contains(row.name) ? found.named.at(row.name) : std::set<std::string>();
        const auto unknown = found.unknownKinds.find(row.name);
        for (const std::string &request : row.requests) {
            // A kind the server does not keep is named above: its requests are right, the server lacks the kind.
            const std::size_t space = request.find(' ');
            if (unknown != found.unknownKinds.end() && space != std::string::npos &&
                unknown->second.contains(request.substr(space + 1)))
                continue;
            const bool seen = sent.contains(request) || named.contains(request) ||
                              (frame && isEndpoint(request) && found.kitNamed.contains(request));
            if (seen && isUnreached(row.name, request)) {
                faults.push_back("the drive reaches " + quoted(request) + " of " + quoted(row.name) +
                                 " now; take it off unreachedByTheDrive in " + thisFile);
            } else if (!seen && !isUnreached(row.name, request)) {
                faults.push_back(quoted(row.name) + inTable + " lists " + quoted(request) + ", which " +
                                 (frame ? std::string("the app") : "app/modules/" + row.name) +
                                 " never sent; remove it from the row (or, if a path the drive does not take " +
                                 "sends it, name that path in unreachedByTheDrive of " + thisFile + ")");
            }
        }
    }
    for (const Unreached &u : unreached) {
        const TableRow *row = rowOf(u.module);
        if (!row || !lists(*row, u.request))
            faults.push_back(std::string("unreachedByTheDrive of ") + thisFile + " names " + quoted(u.request) +
                             " of " + quoted(u.module) + ", which its row does not list; take it off");
    }

    std::set<std::string> everyRequest;
    for (const TableRow &row : rows)
        everyRequest.insert(row.requests.begin(), row.requests.end());
    for (const std::string &path : found.kitNamed) {
        if (!signedOutEndpoints.contains(path) && !everyRequest.contains(path))
            faults.push_back(path + " is sent by the app's kit or frame but listed for no screen" + inTable +
                             "; add it to the rows of the screens that send it");
    }
    return faults;
}

// ---- what the sources name

const std::regex endpointPattern(R"re("((?:custom|share|entry)/[A-Za-z]+)")re");

std::set<std::string> endpointsNamedIn(const fs::path &dir)
{
    std::set<std::string> found;
    for (const auto &entry : fs::recursive_directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        const std::string text = readText(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), endpointPattern); it != std::sregex_iterator();
             ++it)
            found.insert((*it)[1].str());
    }
    return found;
}

// The folder under app/modules whose controllers/ declares the class `name`; "" when none does.
std::string moduleOfClass(const fs::path &modules, const QString &name)
{
    if (name.isEmpty())
        return {};
    const std::regex declared("class\\s+" + name.toStdString() + "\\b[^;]*\\{");
    for (const auto &folder : fs::directory_iterator(modules)) {
        const fs::path controllers = folder.path() / "controllers";
        if (!fs::is_directory(controllers))
            continue;
        for (const auto &file : fs::directory_iterator(controllers)) {
            if (file.path().extension() == ".h" && std::regex_search(readText(file.path()), declared))
                return folder.path().filename().string();
        }
    }
    return {};
}

// Screens shown before anyone is signed in; they send no token, and the table has no row for them.
const std::set<std::string> signedOutModules = {"login", "signUp", "forget", "splash", "walkthrough", "appUpdate"};

// ---- the drive

// The buttons a clerk presses on a page besides Save, by object name: the tiles of a member's profile, which open
// the member's ledger and documents, and the print page's WhatsApp send.
bool pressedByTheDrive(const QString &objectName)
{
    return objectName.endsWith(u"Tile") || objectName == u"whatsAppAction";
}

class PageRequestTable : public entry_test::LoadedDemoShopApp {
protected:
    void SetUp() override
    {
        throughRelay = true;
        LoadedDemoShopApp::SetUp();
        if (HasFatalFailure())
            return;
        namespace demo = localserver::demo;
        m_staffId = find("AdminStaff", {{"staffContact", demo::demoUser}}).front()["_id"];
        for (const ScreenEntry &entry : screen_table::screens()) {
            const std::string module = moduleOfClass(m_modules, entry.controllerName);
            if (!entry.route.isEmpty() && !module.empty())
                m_routeModule[entry.route] = module;
            if (entry.menu.isSet() && !module.empty())
                m_menuModule[entry.menu.key] = module;
        }
        collect();
    }

    // The folder whose screen is in front: the topmost page that is not one of the kit's pages working for the
    // screen under it (the form page, the cart, the print page); on the dashboard, the screen its body shows.
    std::string owner() const
    {
        if (!m_override.empty())
            return m_override;
        const QStringList names = routes();
        for (qsizetype i = names.size() - 1; i >= 0; --i) {
            const QString &route = names.at(i);
            if (route == u"/common-area" || route == u"/shopping" || route == print_page::routeName)
                continue;
            if (route == AppPages::dashboard()) {
                const DashboardController *menu = dashboard();
                const auto found = menu ? m_menuModule.find(menu->bodyPage()) : m_menuModule.end();
                return found != m_menuModule.end() ? found->second : std::string("dashboard");
            }
            const auto found = m_routeModule.find(route);
            if (found != m_routeModule.end())
                return found->second;
        }
        return "dashboard";
    }

    // Takes the requests seen since the last call, each for the folder whose screen is in front.
    void collect()
    {
        const std::vector<DroppingRelay::Seen> seen = relay->seen();
        const std::string module = owner();
        for (; m_taken < seen.size(); ++m_taken) {
            std::string path = seen[m_taken].path;
            const std::string api = "/varnell/_api/";
            const std::string media = "/varnell/_media/";
            std::vector<std::string> keys;
            if (path.starts_with(api)) {
                path = path.substr(api.size());
                if (path.starts_with("common/media/")) {
                    keys.push_back(page_access::uploadKey(path.substr(std::string("common/media/").size())));
                } else if (!signedOutEndpoints.contains(path) && path != "common/getSoftwareVersion") {
                    const localserver::Json body = localserver::Json::parse(seen[m_taken].body, nullptr, false);
                    keys = page_access::requestKeys(path, body, m_staffId);
                    // A generic read or write of a kind the server does not keep names no request: it is refused.
                    const auto model = body.is_object() ? body.find("useModel") : body.end();
                    if (keys.empty() && path.starts_with("common/") && model != body.end() && model->is_string() &&
                        !localserver::findSchema(model->get<std::string>()))
                        m_found.unknownKinds[module].insert(model->get<std::string>());
                }
            } else if (path.starts_with(media) && path.find("/documents/") != std::string::npos) {
                keys.emplace_back(page_access::viewDocuments);
            }
            for (std::string &key : keys)
                m_found.sent[module].insert(std::move(key));
        }
    }

    // Lets the app work until no request has come for a while; the app's clock moves on meanwhile, so what waits
    // for the typing to stop goes out.
    void settle()
    {
        std::size_t count = relay->seen().size();
        int still = 0;
        for (int i = 0; i < 200 && still < 3; ++i) {
            fakes.clock.advance(300);
            QTest::qWait(30);
            collect();
            const std::size_t now = relay->seen().size();
            still = now == count && !anyListLoading() ? still + 1 : 0;
            count = now;
        }
    }

    bool anyListLoading() const
    {
        for (const ModuleController *controller : root->registry()->findChildren<ModuleController *>()) {
            if (controller->isLoadingTab1() || controller->isLoadingTab2() || controller->isLoadingTab3())
                return true;
        }
        return false;
    }

    // Every member look-up of `owner` asked for a contact, as the billing panels ask when a contact is typed.
    void lookUpMembers(const QObject *parent)
    {
        if (!parent)
            return;
        for (MemberLookup *lookup : parent->findChildren<MemberLookup *>()) {
            // One its panel has not started yet is started as the panel starts it.
            if (lookup->memberType().isEmpty())
                lookup->start({QStringLiteral("Customer"), root->api(), nullptr});
            lookup->lookUp(QStringLiteral("9000012345"));
            settle();
        }
    }

    // Back to `depth` pages, driving each page opened above it once (a routed screen once in all).
    void drivePagesAbove(qsizetype depth, int nesting)
    {
        while (routes().size() > depth) {
            const QString route = routes().last();
            QWidget *page = root->navigator()->currentPage();
            const bool kitPage = m_routeModule.find(route) == m_routeModule.end() || route == u"/shopping";
            if (nesting < 4 && (kitPage || !m_drivenRoutes.contains(route))) {
                m_drivenRoutes.insert(route);
                drivePage(page, nesting);
            }
            settle();
            if (routes().size() > depth && root->navigator()->currentPage() == page) {
                root->navigator()->back();
                settle();
                for (QMessageBox *box : root->findChildren<QMessageBox *>())
                    box->reject();
            }
        }
    }

    // The page in front as a clerk fills it: each type-ahead field typed into, each picture picked, each member
    // looked up, the lists on it worked, its buttons that open other pages pressed, then Save.
    void drivePage(QWidget *page, int nesting)
    {
        const qsizetype depth = routes().size();
        for (toolkit::TypeAheadField *field : page->findChildren<toolkit::TypeAheadField *>()) {
            if (field->isVisible())
                QTest::keyClicks(field->findChild<QLineEdit *>(), QStringLiteral("9"));
        }
        settle();
        lookUpMembers(page);
        for (UploadImageArea *picture : page->findChildren<UploadImageArea *>()) {
            if (!picture->isVisible())
                continue;
            fakes.filePicker.queueAnswer({{QStringLiteral("p.png"), QString(), pngBytes()}});
            picture->click();
            settle();
        }
        for (ModuleScreen *screen : page->findChildren<ModuleScreen *>())
            driveScreen(screen, nesting + 1);
        for (QToolButton *button : page->findChildren<QToolButton *>()) {
            if (!pressedByTheDrive(button->objectName()) || !button->isVisible() || routes().size() != depth ||
                root->navigator()->currentPage() != page)
                continue;
            button->click();
            settle();
            drivePagesAbove(depth, nesting + 1);
        }
        if (routes().size() == depth && root->navigator()->currentPage() == page) {
            if (auto *save = page->findChild<toolkit::ProgressButton *>(QStringLiteral("saveButton"))) {
                // A new record's form is filled as far as a "1" fills it, so that a form of plain fields saves.
                for (toolkit::FormField *field : page->findChildren<toolkit::FormField *>()) {
                    QLineEdit *line = field->lineEdit();
                    if (field->isVisible() && line && line->isEnabled() && !line->isReadOnly() &&
                        line->text().isEmpty())
                        QTest::keyClicks(line, QStringLiteral("1"));
                }
                settle();
                QTest::mouseClick(save, Qt::LeftButton);
            }
            settle();
        }
        drivePagesAbove(depth, nesting + 1);
    }

    static QByteArray pngBytes()
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    static RecordRow *firstRow(ModuleScreen *screen, int tab, bool editable)
    {
        if (!screen->area(tab))
            return nullptr;
        for (RecordRow *row : screen->area(tab)->findChildren<RecordRow *>()) {
            if (row->isVisible() && (!editable || (row->editButton() && !row->editButton()->isHidden())))
                return row;
        }
        return nullptr;
    }

    // A list-and-form screen as a clerk works it: every tab loaded, its add button pressed and the new record's form
    // filled and saved, its first record edited and saved, tapped and its invoice opened; a tab that lists nothing
    // until something is searched (the searches) searched, and worked again; the pages these open driven too.
    void driveScreen(ModuleScreen *screen, int nesting = 0)
    {
        QPointer<ModuleController> controller = screen->controller();
        if (!controller)
            return;
        for (int tab = 0; controller && tab < controller->totalTabs; ++tab) {
            controller->selectedTab.set(tab);
            controller->fetchDataTab(tab, QStringLiteral("init"));
            settle();
            const bool listed = controller && controller->tabDataSize(tab) > 0;
            driveTab(screen, tab, nesting, true);
            ListArea *area = screen->area(tab);
            if (!controller || !area || !area->searchBox() || !area->searchBox()->isVisible())
                continue;
            QTest::keyClicks(area->searchBox(), QStringLiteral("1"));
            QTest::keyClick(area->searchBox(), Qt::Key_Return);
            settle();
            if (!listed)
                driveTab(screen, tab, nesting, false);
            area->searchBox()->selectAll();
            QTest::keyClick(area->searchBox(), Qt::Key_Backspace);
            settle();
        }
        lookUpMembers(controller);
        lookUpMembers(screen);
    }

    void driveTab(ModuleScreen *screen, int tab, int nesting, bool add)
    {
        const qsizetype depth = routes().size();
        if (add && screen->addButton() && screen->addButton()->isVisible()) {
            screen->addButton()->click();
            settle();
            drivePagesAbove(depth, nesting);
        }
        if (RecordRow *row = firstRow(screen, tab, true)) {
            emit row->editRequested();
            settle();
            drivePagesAbove(depth, nesting);
        }
        if (RecordRow *row = firstRow(screen, tab, false)) {
            QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
            settle();
            drivePagesAbove(depth, nesting);
        }
        if (ListArea *area = screen->area(tab)) {
            for (QToolButton *link : area->findChildren<QToolButton *>(QStringLiteral("invoiceLink"))) {
                if (!link->isVisible())
                    continue;
                link->click();
                settle();
                drivePagesAbove(depth, nesting);
                break;
            }
        }
    }

    std::string m_staffId;
    fs::path m_modules = sourceRoot() / "app" / "modules";
    std::map<QString, std::string> m_routeModule;
    std::map<QString, std::string> m_menuModule;
    std::string m_override;
    std::size_t m_taken = 0;
    std::set<QString> m_drivenRoutes;
    Found m_found;
};

TEST_F(PageRequestTable, CoversWhatTheAppsScreensSend)
{
    ASSERT_TRUE(fs::is_directory(m_modules)) << "VARNELL_FIXTURES does not lead to the sources (ctest sets it)";
    // Every menu screen, in menu order.
    for (const ScreenEntry &entry : screen_table::screens()) {
        if (!entry.menu.isSet())
            continue;
        const std::string module = moduleOfClass(m_modules, entry.controllerName);
        ASSERT_FALSE(module.empty()) << "no folder of app/modules declares " << entry.controllerName.toStdString();
        m_found.menuPage[module] = entry.menu.key.toStdString();
        dashboard()->showMenuScreen(entry.menu.key);
        settle();
        if (auto *screen = qobject_cast<ModuleScreen *>(dashboardView()->bodyWidget()))
            driveScreen(screen);
        lookUpMembers(dashboardView()->bodyWidget());
        drivePagesAbove(1, 0);
    }
    // The screens opened by their route alone, which no screen above opened.
    for (const ScreenEntry &entry : screen_table::screens()) {
        const auto module = m_routeModule.find(entry.route);
        if (module == m_routeModule.end() || signedOutModules.contains(module->second) || entry.menu.isSet() ||
            m_found.sent.contains(module->second) || module->second == "shopping")
            continue;
        root->navigator()->push(entry.route, AppPages::factory(entry.route));
        settle();
        drivePagesAbove(1, 0);
    }
    // The frame's own pages: the business profile of the settings drawer.
    m_override = "businessProfile";
    dashboard()->businessInfoDisplay();
    settle();
    drivePagesAbove(1, 0);
    m_override.clear();

    for (const auto &folder : fs::directory_iterator(m_modules)) {
        const std::string module = folder.path().filename().string();
        if (!signedOutModules.contains(module)) {
            const std::set<std::string> named = endpointsNamedIn(folder.path());
            if (!named.empty())
                m_found.named[module] = named;
        }
    }
    for (const char *kit : {"lockedFiles", "dynamicFiles"}) {
        for (const std::string &path : endpointsNamedIn(m_modules / ".." / kit))
            m_found.kitNamed.insert(path);
    }
    std::size_t requests = 0;
    for (const auto &[module, keys] : m_found.sent)
        requests += keys.size();
    std::printf("the drive saw %zu requests of %zu folders of app/modules\n", requests, m_found.sent.size());
    for (const std::string &fault : tableFaults(m_found, serverRows(), unreachedByTheDrive))
        ADD_FAILURE() << fault;

    // What the drive saw of each screen is enough for an emptied row to fail: the check can fail for every screen.
    for (const TableRow &emptied : serverRows()) {
        if (emptied.pages.empty() || !m_found.sent.contains(emptied.name))
            continue;
        std::vector<TableRow> rows = serverRows();
        std::vector<Unreached> unreached;
        for (TableRow &row : rows) {
            if (row.name == emptied.name)
                row.requests.clear();
        }
        for (const Unreached &u : unreachedByTheDrive) {
            if (u.module != emptied.name)
                unreached.push_back(u);
        }
        const std::vector<std::string> faults = tableFaults(m_found, rows, unreached);
        const std::string named = "app/modules/" + emptied.name + " sends ";
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                                [&named](const std::string &fault) { return fault.starts_with(named); }))
            << "the row of " << emptied.name << " emptied, the check found nothing the screen sends that it needs";
    }
}

// The check on a small table: a screen of one record kind of its own (a one-tab list with a form), the frame, and
// what the drive saw of them.
TEST(PageRequestTableCheck, NamesTheRowToAddAndTheRequestToDropOnEveryFault)
{
    Found found;
    found.sent["warrantyTerms"] = {"read WarrantyTerm", "write WarrantyTerm", "read SingleValue"};
    found.sent["dashboard"] = {"read SingleValue", "read own AdminStaff"};
    found.menuPage["warrantyTerms"] = "warrantyTerms";
    found.named["allSale"] = {"custom/saveSale"};
    found.kitNamed = {"entry/logOut", "entry/signIn"};
    const TableRow frame = {"dashboard", {}, {"read own AdminStaff", "read SingleValue", "entry/logOut"}};
    const TableRow sale = {"allSale", {"saleStock"}, {"custom/saveSale"}};
    const TableRow whole = {"warrantyTerms", {"warrantyTerms"}, {"read WarrantyTerm", "write WarrantyTerm"}};
    const std::string table = "localserver/core/page_access.cpp screens()";
    struct Case {
        const char *name;
        std::vector<TableRow> rows;
        std::vector<Unreached> unreached;
        std::vector<std::string> faults;
        // Kinds of its own the screen's requests name that the server does not keep.
        std::set<std::string> unknownKinds = {};
    };
    const std::vector<Case> cases = {
        {"every row as sent", {frame, sale, whole}, {}, {}},
        {"the screen's row missing",
         {frame, sale},
         {},
         {"app/modules/warrantyTerms has no row in " + table +
          "; add {\"warrantyTerms\", {\"warrantyTerms\"}, {\"read WarrantyTerm\", \"write WarrantyTerm\"}} there"}},
        {"the screen's row emptied",
         {frame, sale, {"warrantyTerms", {"warrantyTerms"}, {}}},
         {},
         {"app/modules/warrantyTerms sends \"read WarrantyTerm\"; add \"read WarrantyTerm\" to the requests of "
          "\"warrantyTerms\" in " +
              table,
          "app/modules/warrantyTerms sends \"write WarrantyTerm\"; add \"write WarrantyTerm\" to the requests of "
          "\"warrantyTerms\" in " +
              table}},
        {"a row without its menu page",
         {frame, sale, {"warrantyTerms", {}, {"read WarrantyTerm", "write WarrantyTerm"}}},
         {},
         {"the row of \"warrantyTerms\" in " + table +
          " does not name its menu page \"warrantyTerms\", so the page's level decides nothing; add it to the row's "
          "pages"}},
        {"a request its screen never sends",
         {frame,
          sale,
          {"warrantyTerms", {"warrantyTerms"}, {"read WarrantyTerm", "write WarrantyTerm", "read Barter"}}},
         {},
         {"\"warrantyTerms\" in " + table +
          " lists \"read Barter\", which app/modules/warrantyTerms never sent; remove it from the row (or, if a path "
          "the drive does not take sends it, name that path in unreachedByTheDrive of " +
          thisFile + ")"}},
        {"a row of a screen the drive never reached",
         {frame, sale, whole, {"stockAudit", {"currentStock"}, {"read StockAudit"}}},
         {},
         {"the row \"stockAudit\" in " + table +
          " names a screen the drive did not reach (nothing of app/modules/stockAudit was sent): remove the row if the "
          "folder is gone, or make the drive of " +
          std::string(thisFile) + " reach the screen"}},
        {"an unreached request the drive reaches",
         {frame, sale, whole},
         {{"warrantyTerms", "write WarrantyTerm", "its form saved"}},
         {"the drive reaches \"write WarrantyTerm\" of \"warrantyTerms\" now; take it off unreachedByTheDrive in " +
          std::string(thisFile)}},
        {"a kind the server does not keep",
         {frame, sale, whole},
         {},
         {"app/modules/warrantyTerms reads or writes records of \"WarrantyTerm\", which localserver/core/schema.cpp "
          "does not keep; add the kind to buildSchemas() there"},
         {"WarrantyTerm"}},
        {"a kit endpoint no row lists",
         {{"dashboard", {}, {"read own AdminStaff", "read SingleValue"}}, sale, whole},
         {},
         {"entry/logOut is sent by the app's kit or frame but listed for no screen in " + table +
          "; add it to the rows of the screens that send it"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The server names no request of a kind it does not keep: the drive sees the kind, not its requests.
        Found seen = found;
        for (const std::string &kind : c.unknownKinds) {
            seen.unknownKinds["warrantyTerms"].insert(kind);
            seen.sent["warrantyTerms"].erase("read " + kind);
            seen.sent["warrantyTerms"].erase("write " + kind);
        }
        EXPECT_EQ(tableFaults(seen, c.rows, c.unreached), c.faults);
    }
}

} // namespace
