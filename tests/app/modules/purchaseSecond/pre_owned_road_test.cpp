// Buying a used phone on the wired application against the local server's demo shop: the purchase form is filled
// with two proof pictures and saved, the unit is found on "Search Pre-Owned" by its sticker number, and the proof
// pictures are served to the signed-in app but not to a client without the token.
#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/demo_seed.h"
#include "dynamicFiles/commonArea/views/common_area_view.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/forms/member_panel.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/dashboard/views/dashboard_view.h"
#include "modules/purchaseSecond/views/purchase_second_view.h"
#include "modules/searchPreOwned/views/search_pre_owned_view.h"
#include "testlib/demo_shop_fixture.h"
#include "testlib/test_server.h"
#include "toolkit/widgets/progress_button.h"

using namespace Qt::StringLiterals;
using localserver::Json;

namespace {

class PreOwnedRoad : public entry_test::LoadedDemoShopApp {
protected:
    PurchaseSecondController *controller = nullptr;

    // Opens "Purchase Used" and its add form; null when the form did not open.
    PurchaseSecondForm *openPurchaseForm()
    {
        auto *view = openSideEntry<PurchaseSecondView>(u"purchaseSecond"_s);
        controller = view ? qobject_cast<PurchaseSecondController *>(view->controller()) : nullptr;
        if (!controller || !settled(controller))
            return nullptr;
        QTest::mouseClick(view->addButton(), Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return routes().endsWith(u"/common-area"_s); }, waitMs))
            return nullptr;
        QCoreApplication::processEvents();
        return root->navigator()->currentPage()->findChild<PurchaseSecondForm *>();
    }
};

// Given the purchase form open, when the clerk picks a proof picture on its tile, then the picture goes to the media
// server re-encoded as JPEG and its stored name joins the form's list and its grid.
TEST_F(PreOwnedRoad, AProofPicturePickedOnTheFormIsUploadedAndListed)
{
    PurchaseSecondForm *form = openPurchaseForm();
    ASSERT_NE(form, nullptr);
    auto *pick = form->findChild<QPushButton *>(u"pickProofs"_s);
    ASSERT_NE(pick, nullptr);

    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    fakes.filePicker.queueAnswer({toolkit::PickedFile{u"front.png"_s, u"/picked/front.png"_s, png}});
    pick->click();

    ASSERT_TRUE(QTest::qWaitFor([this] { return controller->proofMedia.size() == 1; }, waitMs));
    EXPECT_TRUE(fakes.filePicker.requests().constLast().multiple);
    const QString stored = controller->proofMedia.items().constFirst();
    const localserver::testing::HttpResult served = server->get(
        std::string("/varnell/_media/") + localserver::demo::tenantName + "/documents/" + stored.toStdString(), token);
    ASSERT_EQ(served.status, 200);
    EXPECT_TRUE(served.body.starts_with(std::string("\xff\xd8", 2))) << "not stored as JPEG";
    QCoreApplication::processEvents();
    auto *grid = form->findChild<ProofPictures *>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->tileCount(), 1);
}

TEST_F(PreOwnedRoad, AUsedPhoneWithTwoProofsIsBoughtAndFoundByItsSticker)
{
    PurchaseSecondForm *form = openPurchaseForm();
    ASSERT_NE(form, nullptr);

    // Two identity pictures, uploaded as the picker would, land in the form's list and its grid.
    const std::string jpeg = std::string("\xff\xd8\xff\xe0", 4) + std::string(800, 'q');
    QStringList proofs;
    for (const char *name : {"front.jpg", "back.jpg"}) {
        const localserver::testing::HttpResult uploaded = server->upload("documents", name, jpeg, token);
        ASSERT_EQ(uploaded.status, 200);
        proofs << QString::fromStdString(uploaded.json["data"].get<std::string>());
    }
    controller->proofMedia.append(QList<QString>(proofs));
    auto *grid = form->findChild<ProofPictures *>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->tileCount(), 2);

    PurchaseSecondValues values = form->values();
    values.productType =
        global()->preOwnedTypes.isEmpty() ? global()->productTypes.first().id : global()->preOwnedTypes.first().id;
    values.brand = global()->brandValues.first().id;
    values.modelName = u"Orbit A30"_s;
    values.sku = u"354000777888999"_s;
    values.costPrice = u"6500.50"_s;
    values.member.contact = u"9822200001"_s;
    values.member.name = u"Kiran Rao"_s;
    values.member.address = u"7 Hill Road"_s;
    form->load(values);
    auto *save = root->navigator()->currentPage()->findChild<toolkit::ProgressButton *>(u"saveButton"_s);
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes() == QStringList{u"/dashboard"_s}; }, waitMs));

    const std::vector<Json> saved = find("SecondStock", Json{{"sku", "354000777888999"}});
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.front()["proofMedia"].size(), 2u);
    EXPECT_DOUBLE_EQ(saved.front()["costPrice"].get<double>(), 6500.5);
    EXPECT_EQ(saved.front()["purchaseMember"]["memberName"], "Kiran Rao");
    const QString sticker = QString::fromStdString(saved.front()["invNumberDisplay"].get<std::string>());
    // Today's purchases list it at once.
    ASSERT_TRUE(settled(controller));
    EXPECT_TRUE(QTest::qWaitFor([this] { return controller->tab1Data.size() >= 1; }, waitMs));

    // Opened again from its card, its seller counts as found: the contact looks nobody up until it is cut below four
    // characters.
    QString unitId;
    for (const SecondStock &unit : controller->tab1Data.items()) {
        if (unit.sku == u"354000777888999")
            unitId = unit.id;
    }
    ASSERT_FALSE(unitId.isEmpty());
    common_utils::prepareInputForm(controller, FormMode::Edit, unitId);
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/common-area"_s); }, waitMs));
    EXPECT_TRUE(controller->memberFound());
    controller->memberLookup().contactEdited(u"98222"_s);
    EXPECT_TRUE(controller->memberFound());
    controller->memberLookup().contactEdited(u"982"_s);
    EXPECT_FALSE(controller->memberFound());
    root->navigator()->back();
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes() == QStringList{u"/dashboard"_s}; }, waitMs));

    // "Search Pre-Owned" by the sticker number.
    auto *search = openSideEntry<SearchPreOwnedView>(u"searchPreOwned"_s);
    ASSERT_NE(search, nullptr);
    auto *finder = qobject_cast<SearchPreOwnedController *>(search->controller());
    ASSERT_TRUE(settled(finder));
    EXPECT_EQ(finder->tab1Data.size(), 0);
    finder->tab1SearchText = sticker;
    common_utils::resetThenFetchNewData(finder, 0, u"search"_s);
    ASSERT_TRUE(QTest::qWaitFor([finder] { return finder->tab1Data.size() == 1; }, waitMs));
    EXPECT_EQ(finder->tab1Data.at(0).sku, u"354000777888999");

    // The proofs need the token: the app's session has it, a stranger does not.
    const std::string path =
        std::string("/varnell/_media/") + localserver::demo::tenantName + "/documents/" + proofs.first().toStdString();
    EXPECT_EQ(server->get(path).status, 401);
    EXPECT_EQ(server->get(path, token).status, 200);
}

} // namespace
