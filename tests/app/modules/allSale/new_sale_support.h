#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <string>

#include "dynamicFiles/commonArea/controllers/common_area_controller.h"
#include "dynamicFiles/commonArea/views/common_area_view.h"
#include "dynamicFiles/global_controller.h"
#include "lockedFiles/kit/app_context.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/views/sale_pages.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "modules/shopping/views/cart_page.h"
#include "modules/shopping/views/shopping_view.h"
#include "testlib/events.h"
#include "testlib/frame_support.h"
#include "testlib/page_fixture.h"
#include "testlib/qt_printers.h"
#include "toolkit/services.h"
#include "toolkit/widgets/form_scope.h"
#include "toolkit/widgets/type_ahead_field.h"

namespace new_sale_test {

inline void settle()
{
    testlib::settleEvents();
}

// A stock unit as the server sends it: the fixture's unit with its own _id, SKU, price and GST percent.
inline nlohmann::ordered_json unitJson(const std::string &id, const std::string &sku, double sellingPrice = 1000,
                                       int gstPercent = 18)
{
    nlohmann::ordered_json unit = fixtureJson("dataModels/stock_product.json");
    if (unit.is_array())
        unit = unit.front();
    unit["_id"] = id;
    unit["sku"] = sku;
    unit["currentStatus"] = "inStock";
    unit["product"]["sellingPrice"] = sellingPrice;
    unit["product"]["productType"]["gstPercent"] = gstPercent;
    return unit;
}

// A member as the server sends it: the fixture's first member, in Gujarat.
inline nlohmann::ordered_json memberJson()
{
    return raviKumarJson("");
}

inline std::string reply(const nlohmann::ordered_json &data, const std::string &message = "OK")
{
    return nlohmann::ordered_json{{"message", message}, {"data", data}}.dump();
}

// A filled-in billing panel: the texts the user types.
struct PanelInput {
    QString contact = QStringLiteral("9876543210");
    QString name = QStringLiteral("Asha Patil");
    QString city = QStringLiteral("Pune");
    QString address = QStringLiteral("MG Road");
    QString email;
    bool gstBilling = false;
    QString gst;
};

// The Sale screen's controller in a small application: a navigator with the list below, the registry that makes
// the cart page's and the form page's controllers, a global controller signed in with every right, fake platform
// services on virtual time, and the REST client on `apiBase`.
class SaleScreenTest : public testlib::PageTest {
protected:
    std::shared_ptr<SilentSink> sink = std::make_shared<SilentSink>();
    std::unique_ptr<ApiEnvironment> env;
    toolkit::FakeServices fakes;
    RecordingUi ui;
    QString token = tokenWithPayload(R"({"_id":"staff1","newDbName":"shop_7"})");
    std::unique_ptr<GlobalController> global;
    std::unique_ptr<AllSaleController> controller;
    int settled = 0;

    void startOn(const QString &apiBase)
    {
        ApiSettings settings = ApiSettings::builtIn();
        settings.apiBase = QUrl(apiBase);
        env = std::make_unique<ApiEnvironment>(settings);
        env->setTokenSource([this] { return token; });
        env->setFailureSink(sink);
        env->setSignOutAction([](const QString &) {});
        env->setTransferTimeout(std::chrono::seconds(10));
        QObject::connect(env.get(), &ApiEnvironment::callSettled, [this] { ++settled; });

        GlobalControllerSeams seams;
        seams.services = fakes.services();
        seams.api = env.get();
        seams.storedToken = [this] { return token; };
        seams.ui = &ui;
        global = std::make_unique<GlobalController>(seams);

        context.services = fakes.services();
        registry->lazyPut<ShoppingController>([this] {
            return new ShoppingController(AppDeps{&context, env.get(), global.get()});
        });
        registry->lazyPut<CommonAreaController>([this] {
            return new CommonAreaController(AppDeps{&context, env.get(), global.get()});
        });
        showOver(QStringLiteral("/dashboard"), QSize(1000, 800));

        controller = std::make_unique<AllSaleController>(AppDeps{&context, env.get(), global.get()});
        controller->setApiEnvironment(env.get());
        controller->fetchTab1 = {{"useMessage", "Sale Info"}};
        // What the Sale screen's view does: the new sale's cart page opens when the sale asks for it.
        cart_page::openOnRequest(&controller->newSale(), controller.get(), &sale_pages::openCart);
        sale_pages::openOnRequest(&controller->invoiceChanges(), controller.get());
    }

    void TearDown() override
    {
        controller.reset();
        navigator.reset();
        registry.reset();
        global.reset();
        testlib::PageTest::TearDown();
    }

    // A signed-in staff member with these activity controls and a business in Maharashtra.
    void signInWith(const nlohmann::ordered_json &activityControls = nlohmann::ordered_json::object())
    {
        SingleStaffInfo staff;
        staff.id = QStringLiteral("staff1");
        staff.accessLevel.activityControls = activityControls;
        global->staffInfo = staff;
        BusinessInfo business;
        business.id = QStringLiteral("biz1");
        business.countryCode = QStringLiteral("91");
        business.state = QStringLiteral("Maharashtra");
        business.city = QStringLiteral("Pune");
        business.regPrefix = QStringLiteral("VS-");
        global->businessInfo = business;
    }

    template <class Predicate>
    static bool waitFor(Predicate predicate)
    {
        return QTest::qWaitFor(predicate, 10000);
    }

    bool waitSettled(int count)
    {
        const bool ok = waitFor([&] { return settled >= count; });
        settle();
        return ok;
    }

    QStringList routes() const { return navigator->routeNames(); }

    // ---- the cart page

    ShoppingView *openCart()
    {
        controller->myFormTab1(FormMode::New);
        settle();
        // The page slides up as it opens: a click aimed at it lands where it will stand only once it is in place.
        waitFor([&] { return !navigator->isSliding(); });
        return qobject_cast<ShoppingView *>(navigator->currentPage());
    }

    ShoppingController *cartPage() const { return registry->existing<ShoppingController>(); }

    // The form in front bound to the shared key: the cart page's item form or the add-item form.
    QWidget *itemForm() const { return toolkit::formForKey(global->sharedFormKey); }

    toolkit::FormField *field(QWidget *form, const QString &name) const
    {
        return form ? form->findChild<toolkit::FormField *>(name) : nullptr;
    }
    QString itemText(const QString &name) const
    {
        toolkit::FormField *found = field(itemForm(), name);
        return found ? found->text() : QStringLiteral("<missing>");
    }
    toolkit::TypeAheadField *skuField() const
    {
        return itemForm() ? itemForm()->findChild<toolkit::TypeAheadField *>(QStringLiteral("skuHelp")) : nullptr;
    }

    // Types into a field as the user does, each key a change.
    static void type(toolkit::FormField *into, const QString &text)
    {
        ASSERT_NE(into, nullptr);
        into->lineEdit()->setFocus();
        QTest::keyClicks(into->lineEdit(), text);
    }

    // Replaces the SKU field's text as the user would, one key at a time, and lets the typing pause.
    void typeSku(const QString &sku)
    {
        toolkit::TypeAheadField *into = skuField();
        ASSERT_NE(into, nullptr);
        into->lineEdit()->selectAll();
        QTest::keyClick(into->lineEdit(), Qt::Key_Backspace);
        type(into, sku);
        fakes.clock.advance(AllSaleController::lookupDelayMs);
    }

    // The speed dial's entries once filled, and choosing one.
    void chooseBill(const QString &label)
    {
        fakes.clock.advance(ShoppingController::speedDialFillDelayMs);
        settle();
        auto *view = qobject_cast<ShoppingView *>(navigator->currentPage());
        ASSERT_NE(view, nullptr);
        auto *entry = view->speedDialMenu()->findChild<QPushButton *>(label);
        ASSERT_NE(entry, nullptr) << label.toStdString();
        entry->click();
        settle();
    }

    QWidget *panel() const
    {
        ShoppingController *page = cartPage();
        return page ? toolkit::formForKey(page->sideBarFormKey.value()) : nullptr;
    }
    toolkit::FormField *panelField(const QString &name) const { return field(panel(), name); }

    void fillPanel(const PanelInput &input)
    {
        QWidget *form = panel();
        ASSERT_NE(form, nullptr);
        auto set = [form](const char16_t *name, const QString &text) {
            auto *found = form->findChild<toolkit::FormField *>(QString::fromUtf16(name));
            ASSERT_NE(found, nullptr) << QString::fromUtf16(name).toStdString();
            found->setText(text);
        };
        set(u"memberContactHelp", input.contact);
        set(u"memberNameHelp", input.name);
        set(u"memberCityHelp", input.city);
        set(u"memberAddress", input.address);
        set(u"memberEmail", input.email);
        set(u"memberGst", input.gst);
        form->findChild<QCheckBox *>(QStringLiteral("isGstBilling"))->setChecked(input.gstBilling);
    }

    QStringList toasts() const { return ui.shown.filter(QStringLiteral("toast ")); }
    QString lastToast() const { return toasts().isEmpty() ? QString() : toasts().constLast(); }
};

} // namespace new_sale_test
