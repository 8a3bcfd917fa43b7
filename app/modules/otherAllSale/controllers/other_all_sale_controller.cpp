#include "modules/otherAllSale/controllers/other_all_sale_controller.h"

#include <QColor>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/api_utils_xlsx.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/invoice_links.h"
#include "lockedFiles/list_query.h"
#include "modules/otherAllSale/views/other_sale_cards.h"
#include "modules/otherAllSale/views/other_sale_pages.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "toolkit/clock.h"
#include "toolkit/widgets/icon_font.h"

namespace {

const QString kPrintNotOpened = QStringLiteral("Invoice saved; its print preview could not be opened.");

QString idOfReply(const ApiReply &reply)
{
    const nlohmann::ordered_json &envelope = reply.envelope();
    if (!envelope.is_object() || !envelope.contains("data") || !envelope["data"].is_object())
        return {};
    const auto found = envelope["data"].find("_id");
    return found != envelope["data"].end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                                 : QString();
}

} // namespace

OtherAllSaleController::OtherAllSaleController(const AppDeps &deps, QObject *parent)
    : OtherSaleList(deps, parent)
    , m_member(this)
    , m_save(
          this, [this] { return m_global.data(); }, [this] { return cartPage(); })
{
    setObjectName(QStringLiteral("OtherAllSaleController"));
    const QString today = todayText();
    fromDate.set(today);
    toDate.set(today);
    fetchDay.set(today);
}

OtherAllSaleController::~OtherAllSaleController() = default;

void OtherAllSaleController::onInit()
{
    tab1Title.set(QStringLiteral("All Other Sale"));
    tab1DataModel = other_sale::otherSaleFromJson;
    nlohmann::ordered_json sort = nlohmann::ordered_json::object();
    sort["createdAt"] = 1;
    sort["invDate"] = 1;
    fetchTab1 = list_query::initialRequest(QStringLiteral("OtherSale"), sort, other_sale_calculation::listPageSize,
                                           QStringLiteral("Other Sale Info"));
    tab1builder = [this](int index, QWidget *recycled) { return other_sale_cards::row(this, index, recycled); };
}

void OtherAllSaleController::onReady()
{
    filterHelper();
}

QString OtherAllSaleController::todayText() const
{
    toolkit::Clock *today = clock();
    return today ? date_time_handler::myTodayDate(today->now()) : date_time_handler::myTodayDate();
}

// ---- the list

void OtherAllSaleController::filterHelper()
{
    common_utils::resetThenFetchNewData(this, selectedTab(), QStringLiteral("filter"));
}

void OtherAllSaleController::fetchDataTab1(const QString &)
{
    const QString today = todayText();
    if (fetchDay() != today) {
        fetchDay.set(today);
        fromDate.set(today);
        toDate.set(today);
    }
    if (!tab1MoreData())
        return;
    const nlohmann::ordered_json body =
        other_sale_calculation::listBody(fetchTab1, fromDate(), toDate(), tab1SearchText, tab1UsePage());
    QPointer<OtherAllSaleController> self(this);
    api_utils::fetchBodyData(this, 0, body, QStringLiteral("common/getAll"), [self] {
        if (self)
            self->prepareExcel();
    });
}

void OtherAllSaleController::prepareExcel()
{
    excelRows = other_sale_calculation::excelRows(tab1Data.items(), fromDate(), toDate());
}

void OtherAllSaleController::downloadExcel()
{
    api_utils::saveXlsx(m_global, excelRows, QStringLiteral("otherSale"));
}

// ---- the new sale

ShoppingController *OtherAllSaleController::cartPage() const
{
    return m_page && !m_page->isClosed() ? m_page.data() : nullptr;
}

void OtherAllSaleController::myFormTab1(FormMode, const QString &)
{
    if (!m_global || !m_global->isAddAllowed())
        return;
    QString title = QStringLiteral("Other Sale Info");
    if (fetchTab1.is_object() && fetchTab1.contains("useMessage") && fetchTab1["useMessage"].is_string())
        title = QString::fromStdString(fetchTab1["useMessage"].get<std::string>());
    ShoppingController *page = other_sale_pages::openCart(this, title);
    if (!page)
        return;
    m_page = page;
    QPointer<OtherAllSaleController> self(this);
    cartItems.subscribe(page, [self] {
        if (self)
            self->cartChanged();
    });
    QPointer<ShoppingController> pageGuard(page);
    page->runForPage(ShoppingController::speedDialFillDelayMs, [self, pageGuard] {
        if (!self || !pageGuard)
            return;
        const QIcon icon = toolkit::IconFont::icon(toolkit::IconFont::Family::FontAwesome, 0xf15c, Qt::white);
        pageGuard->speedDialChildren.clear();
        pageGuard->speedDialChildren.append(
            QList<SpeedDialEntry>{SpeedDialEntry{QStringLiteral("Sale Bill"), icon, QColor(0xF4, 0x43, 0x36), [self] {
                                                     if (self)
                                                         self->sideBarDisplay();
                                                 }}});
    });
}

bool OtherAllSaleController::addLine(const other_sale_calculation::ItemValues &item)
{
    const QString fault = other_sale_calculation::itemFault(cartItems.items(), item);
    if (!fault.isEmpty()) {
        showToast(fault, toolkit::MessageKind::Error);
        return false;
    }
    cartItems.append(other_sale_calculation::makeLine(item));
    return true;
}

std::optional<CartLine> OtherAllSaleController::cartLine(int index) const
{
    if (index < 0 || index >= cartItems.size())
        return std::nullopt;
    const other_sale_calculation::OtherSaleCart &line = cartItems.at(index);
    CartLine shown;
    shown.title = line.otherProduct;
    shown.code = line.otherSku;
    shown.details = line.otherDescription;
    shown.price = other_sale_calculation::lineSplitText(line.saleBasicPrice, line.saleGstAmount, line.gstPercent,
                                                        line.saleDiscount, line.sellingPrice);
    shown.copyText = line.otherSku;
    return shown;
}

void OtherAllSaleController::removeCartLine(int index)
{
    if (index >= 0 && index < cartItems.size())
        cartItems.removeAt(index);
}

void OtherAllSaleController::cartChanged()
{
    // The open panel always shows, and its save bills, the cart as it is now; with no line left it closes.
    ShoppingController *page = cartPage();
    if (!page || !page->endDrawerOpen.value())
        return;
    if (cartItems.isEmpty()) {
        page->closeEndDrawer();
        return;
    }
    finalCalculation();
}

void OtherAllSaleController::sideBarDisplay()
{
    ShoppingController *page = cartPage();
    if (!page || !m_global)
        return;
    if (page->keepsPanel(0)) {
        finalCalculation();
        page->openEndDrawer();
        return;
    }
    page->renewSideBarFormKey();
    const std::optional<BusinessInfo> &business = m_global->businessInfo;
    toolkit::Clock *timers = clock();
    // Nothing found, or asked, for an earlier panel fills this one.
    m_member.start({QStringLiteral("Customer"), apiEnvironment(), timers});
    OtherSalePanelSetup setup;
    setup.panel = ++m_panel;
    setup.regPrefix = business ? business->regPrefix : QString();
    setup.now = timers ? timers->now().toLocalTime() : QDateTime::currentDateTime();
    setup.finance = m_global->financeValues;
    setup.countryCode = business ? business->countryCode : QString();
    setup.businessState = business ? business->state : QString();
    setup.defaultCity = business ? business->city : QString();
    setup.environment = apiEnvironment();
    emit panelWanted(setup);
    finalCalculation();
    page->openEndDrawer();
}

void OtherAllSaleController::finalCalculation()
{
    totals = other_sale_calculation::finalCalculation(cartItems.items());
    sideBarTitleText.set(other_sale_calculation::sideBarTitle(totals));
    sideBarSaveBtnText.set(other_sale_calculation::sideBarSaveBtn(totals));
}

// ---- the save

void OtherAllSaleController::saveFormData1()
{
    if (m_save.isRunning() || !m_global)
        return;
    emit panelSaveAsked(m_panel);
}

void OtherAllSaleController::panelRefused()
{
    m_save.refuse();
}

void OtherAllSaleController::savePanel(const other_sale_calculation::Panel &values)
{
    if (!m_save.begin())
        return;
    const QString refusal = other_sale_calculation::saveRefusal(values);
    if (!refusal.isEmpty() || cartItems.isEmpty()) {
        m_save.refuse(refusal);
        return;
    }
    finalCalculation();
    const QString businessState = m_global->businessInfo ? m_global->businessInfo->state : QString();
    const nlohmann::ordered_json body = other_sale_calculation::saveBody(totals, values, businessState);
    const QString email = values.memberEmail;
    const QList<other_sale_calculation::OtherSaleCart> sold = cartItems.items();

    m_save.post(apiEnvironment(), QStringLiteral("custom/saveOtherSale"), body,
                [this, email, sold](const ApiReply &reply, ShoppingController *page) {
                    // The sold lines leave the cart whatever page is open now; lines added since stay.
                    QList<other_sale_calculation::OtherSaleCart> kept;
                    for (const auto &line : cartItems.items()) {
                        bool wasSold = false;
                        for (const auto &one : sold)
                            wasSold = wasSold || one.otherSku == line.otherSku;
                        if (!wasSold)
                            kept << line;
                    }
                    cartItems.reset(std::move(kept));
                    showToast(reply.message(), toolkit::MessageKind::Success);
                    common_utils::resetThenFetchNewData(this, selectedTab(), QStringLiteral("Server"));
                    if (!page)
                        return;
                    page->closeAfterSave();
                    const QString id = idOfReply(reply);
                    if (id.isEmpty())
                        showToast(kPrintNotOpened, toolkit::MessageKind::Warning);
                    else
                        invoice_links::openPrintPageLater(clock(), this,
                                                          other_sale_calculation::printArguments(id, email));
                });
}
