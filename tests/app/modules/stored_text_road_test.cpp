// Stored text on the wired application against the local server's demo shop: a colour, a brand, a model and a
// customer's name holding markup (bold, a picture file of the local disk) and a right-to-left override are shown by
// every screen that lists them (Search and its Sale Info, Current Stock, the member's profile and ledger) as the
// characters they are, and the text around each value keeps its order.
#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QToolButton>

#include <gtest/gtest.h>

#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/requests/stock_list.h"
#include "modules/currentStock/views/current_stock_view.h"
#include "modules/memberAccounts/views/member_accounts_view.h"
#include "modules/memberProfile/views/member_profile_view.h"
#include "modules/registerEnquiry/views/register_enquiry_view.h"
#include "modules/searchSku/views/search_sku_view.h"
#include "testlib/demo_shop_fixture.h"
#include "testlib/test_server.h"

using namespace Qt::StringLiterals;
using localserver::Json;

namespace {

class StoredTextRoad : public entry_test::LoadedDemoShopApp {
protected:
    QTemporaryDir pictures;
    QString picture;

    void SetUp() override
    {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::red);
        picture = pictures.filePath(u"red.png"_s);
        ASSERT_TRUE(image.save(picture));
        LoadedDemoShopApp::SetUp();
    }

    // A value as someone who can type into the records might leave it: a direction override, markup and a picture
    // of the local disk.
    QString hostile(const QString &word) const
    {
        return u"\u202E<b>"_s + word + u"</b><img src=\""_s + picture + u"\">"_s;
    }

    void rename(const char *model, const std::string &id, const char *key, const QString &value)
    {
        const auto written = server->put(
            "common/updateOne",
            Json{{"useModel", model}, {"useUpdateWhere", id}, {"useData", {{key, value.toStdString()}}}}, token);
        ASSERT_EQ(written.status, 200) << written.body;
    }

    struct Walked {
        int labels = 0;
        int showingValues = 0;
        int neighboursInOrder = 0;
    };

    // Every label of every window: shown as plain text; one that shows a hostile value shows its characters, and the
    // characters around the values read in the order they are written.
    Walked walkLabels(const QStringList &values)
    {
        Walked walked;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            QList<QLabel *> labels = window->findChildren<QLabel *>();
            if (auto *label = qobject_cast<QLabel *>(window))
                labels << label;
            for (QLabel *label : labels) {
                ++walked.labels;
                const QString where = QString::fromLatin1(window->metaObject()->className()) + u" / "_s +
                                      QString::fromLatin1(label->parentWidget()->metaObject()->className()) + u" / "_s +
                                      label->objectName() + u": "_s + label->text();
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << where.toStdString();
                if (std::none_of(values.begin(), values.end(),
                                 [label](const QString &value) { return label->text().contains(value); }))
                    continue;
                ++walked.showingValues;
                EXPECT_TRUE(label->pixmap().isNull()) << where.toStdString();
                walked.neighboursInOrder += checkNeighbours(label->text(), values, where);
            }
        }
        return walked;
    }

    // The characters of `text` outside the values (and the isolates around them) are drawn left to right in their
    // written order; returns how many neighbouring pairs were checked.
    static int checkNeighbours(const QString &text, const QStringList &values, const QString &where)
    {
        QList<bool> outside(text.size(), true);
        for (const QString &value : values) {
            for (qsizetype at = text.indexOf(value); at >= 0; at = text.indexOf(value, at + value.size())) {
                qsizetype from = at;
                qsizetype to = at + value.size();
                if (from > 0 && text.at(from - 1) == u'\u2068')
                    --from;
                if (to < text.size() && text.at(to) == u'\u2069')
                    ++to;
                for (qsizetype i = from; i < to; ++i)
                    outside[i] = false;
            }
        }
        QTextLayout layout(text);
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(100000);
        layout.endLayout();
        int checked = 0;
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (!outside[i] || !outside[i + 1])
                continue;
            ++checked;
            EXPECT_LT(line.cursorToX(int(i)), line.cursorToX(int(i + 1)))
                << "\"" << text.mid(i, 2).toStdString() << "\" out of order in " << where.toStdString();
        }
        return checked;
    }
};

TEST_F(StoredTextRoad, HostileValuesShowAsTextAndKeepTheirNeighboursInOrderOnEveryScreen)
{
    const QString colour = hostile(u"BoldColour"_s);
    const QString brand = hostile(u"BoldBrand"_s);
    const QString model = hostile(u"BoldModel"_s);
    const QString shade = hostile(u"BoldShade"_s);
    const QString soldModel = hostile(u"BoldSoldModel"_s);
    const QString customer = hostile(u"BoldCust"_s);
    const QStringList values{colour, shade, brand, model, soldModel, customer};

    // A unit of the first brand in stock, and a sold unit with its invoice's customer.
    const QString firstBrand = global()->brandValues.first().id;
    const std::vector<Json> inStock = find("PurchaseStock", Json{{"currentStatus", "inStock"}, {"status", 1}});
    const auto unit = std::find_if(inStock.begin(), inStock.end(), [&](const Json &doc) {
        return doc["product"]["brand"]["_id"] == firstBrand.toStdString();
    });
    ASSERT_NE(unit, inStock.end());
    const std::vector<Json> sold = find("PurchaseStock", Json{{"currentStatus", "soldOut"}, {"status", 1}});
    ASSERT_FALSE(sold.empty());
    const Json soldUnit = sold.front();
    const std::vector<Json> invoices = find("SaleInvoice", Json{{"stock", soldUnit["_id"]}, {"status", 1}});
    ASSERT_FALSE(invoices.empty());
    const Json member = invoices.front()["memberId"];

    rename("SingleValue", (*unit)["pcolor"]["_id"], "valueName", colour);
    if (soldUnit["pcolor"]["_id"] != (*unit)["pcolor"]["_id"])
        rename("SingleValue", soldUnit["pcolor"]["_id"], "valueName", shade);
    rename("SingleValue", soldUnit["product"]["brand"]["_id"], "valueName", brand);
    rename("ProductModel", (*unit)["product"]["_id"], "modelName", model);
    if (soldUnit["product"]["_id"] != (*unit)["product"]["_id"])
        rename("ProductModel", soldUnit["product"]["_id"], "modelName", soldModel);
    rename("MemberInfo", member["_id"], "memberName", customer);

    // Search → the sold unit → ⋮ → Sale Info.
    auto *search = openSideEntry<SearchSkuView>(u"searchSku"_s);
    ASSERT_NE(search, nullptr);
    auto *finder = qobject_cast<SearchSkuController *>(search->controller());
    finder->tab1SearchText = QString::fromStdString(soldUnit["sku"].get<std::string>());
    common_utils::resetThenFetchNewData(finder, 0, u"search"_s);
    ASSERT_TRUE(QTest::qWaitFor([finder] { return finder->tab1Data.size() >= 1; }, waitMs));
    ASSERT_TRUE(settled(finder));
    const int timersBefore = fakes.clock.pendingTimers();
    finder->moreInfo(0, search_sku_controller::InvoiceKind::Sale);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fakes.clock.pendingTimers() > timersBefore; }, waitMs));
    fakes.clock.advance(100);
    ASSERT_TRUE(QTest::qWaitFor([search] { return search->invoiceDialog() != nullptr; }, waitMs));
    QCoreApplication::processEvents();
    Walked walked = walkLabels(values);
    // The row's title (the model), its brand and colour line, and the dialog's customer.
    EXPECT_GE(walked.showingValues, 3);
    EXPECT_GT(walked.neighboursInOrder, 0) << "\" | \" between the brand and the colour";
    search->invoiceDialog()->close();

    // Current Stock: the model's heading and its unit's colour.
    auto *stock = openMainTab<CurrentStockView>(u"currentStock"_s);
    ASSERT_NE(stock, nullptr);
    auto *lines = qobject_cast<CurrentStockController *>(stock->controller());
    ASSERT_TRUE(QTest::qWaitFor([lines] { return lines->tab1Lines.size() > 1; }, waitMs));
    ASSERT_TRUE(settled(lines));
    QCoreApplication::processEvents();
    walked = walkLabels(values);
    EXPECT_GE(walked.showingValues, 2);

    // The customer's profile and ledger.
    dashboard()->topBottomSelected(1);
    QCoreApplication::processEvents();
    auto *register_ = qobject_cast<RegisterEnquiryView *>(dashboardView()->bodyWidget());
    ASSERT_NE(register_, nullptr);
    auto *members = qobject_cast<RegisterEnquiryController *>(register_->controller());
    members->tab1SearchText = QString::fromStdString(member["memberContact"].get<std::string>());
    common_utils::resetThenFetchNewData(members, 0, u"search"_s);
    const QString memberId = QString::fromStdString(member["_id"].get<std::string>());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<MemberInfo> listed = members->tab1Data.items();
            return !members->isLoadingTab1() &&
                   std::any_of(listed.begin(), listed.end(), [&](const MemberInfo &m) { return m.id == memberId; });
        },
        waitMs));
    members->rowTapped(memberId);
    ASSERT_TRUE(onTop(u"/member-profile"_s));
    auto *profile = qobject_cast<MemberProfileView *>(root->navigator()->currentPage());
    ASSERT_NE(profile, nullptr);
    QCoreApplication::processEvents();
    walked = walkLabels(values);
    EXPECT_GE(walked.showingValues, 1) << "the profile's header";
    QTest::mouseClick(profile->findChild<QToolButton *>(u"accountsTile"_s), Qt::LeftButton);
    ASSERT_TRUE(onTop(u"/member-accounts"_s));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::processEvents();
            return walkLabels(values).neighboursInOrder > 0;
        },
        waitMs))
        << "the ledger's title: \"<name>'s Ledger\"";
}

} // namespace
