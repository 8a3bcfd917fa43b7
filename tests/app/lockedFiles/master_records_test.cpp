#include "forms_support.h"

#include "dataModels/single_type.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/requests/master_records.h"
#include "lockedFiles/values/module_kinds.h"
#include "lockedFiles/values/record_row_values.h"

#include <QUrl>

#include <optional>

#include <gtest/gtest.h>

#include "app/memory_secret_store.h"
#include "testlib/qt_printers.h"
#include "toolkit/secret_store.h"

// What the master screens share (lockedFiles/requests/master_records.h, their rows' values of
// lockedFiles/values/record_row_values.h), on a module of two tabs with the global
// controller: the picture address, the value entry's data and row, the look-up by id, the rights and state of an
// opening form and the reload rule of the master lists.

namespace {

using namespace Qt::StringLiterals;

// The form module with a signed-in tenant "shop_7" in the context the pictures are handed.
class MasterRecordsTest : public FormsTest {
protected:
    // The stored sign-in token in memory: the media addresses read the tenant from it.
    shell_test::MemorySecretStore storedToken;
    AppContext context;

    void SetUp() override
    {
        FormsTest::SetUp();
        storedToken.save(token, nullptr, {});
        context.tokenStore = &storedToken;
    }

    // Where the rows' pictures are shown from: the signed-in context and the test server's environment.
    common_utils::MediaSource media() const { return {&context, env.get()}; }
};

// Given a master's stored picture name, the row shows it from the tenant's profile pictures; no name, "null" or a
// name that is not one plain file name gives no address.
TEST_F(MasterRecordsTest, PictureAddressOfAStoredName)
{
    struct Case {
        const char16_t *stored;
        bool shown;
    };
    for (const Case c : {Case{u"pic.jpg", true}, Case{u"brand 2.png", true}, Case{u"", false}, Case{u"null", false},
                         Case{u"../pic.jpg", false}, Case{u"a/b.jpg", false}}) {
        const QUrl url = record_rows::pictureUrl(media(), QString::fromUtf16(c.stored));
        const QString stored = QString::fromUtf16(c.stored);
        // An invoice or cart line draws a picture for every stored name, at the same address (none when refused),
        // and the initials for "" and "null".
        const std::optional<QUrl> linePicture = record_rows::modelPicture(media(), stored);
        EXPECT_EQ(linePicture.has_value(), !stored.isEmpty() && stored != u"null") << stored.toStdString();
        if (linePicture) {
            EXPECT_EQ(*linePicture, url) << stored.toStdString();
        }
        if (c.shown) {
            EXPECT_TRUE(url.isValid()) << stored.toStdString();
            EXPECT_TRUE(url.toString(QUrl::FullyDecoded).endsWith(u"/shop_7/profilePicture/"_s + stored))
                << url.toString().toStdString();
        } else {
            EXPECT_TRUE(url.isEmpty()) << stored.toStdString() << " gave " << url.toString().toStdString();
        }
    }
}

// Given a value entry (brand, colour, finance company), its data goes out with the four keys in the server's order,
// and its row shows the name, the remarks and the picture with "Edit Data".
TEST_F(MasterRecordsTest, ValueEntryDataAndRow)
{
    EXPECT_EQ(master_records::valueEntryData(u"logo.png"_s, u"brand"_s, {u"Acme"_s, u"since 2019"_s}).dump(),
              R"({"profileImage":"logo.png","valueType":"brand","valueName":"Acme","remarks":"since 2019"})");
    EXPECT_EQ(master_records::valueEntryData(QString(), u"color"_s, {}).dump(),
              R"({"profileImage":"","valueType":"color","valueName":"","remarks":""})");

    SingleValue entry;
    entry.id = u"b1"_s;
    entry.valueType = u"brand"_s;
    entry.valueName = u"Acme"_s;
    entry.remarks = u"since 2019"_s;
    entry.profileImage = u"null"_s;
    RecordRowValues expected;
    expected.id = u"b1"_s;
    expected.title = u"Acme"_s;
    expected.titleShrinks = false;
    expected.lines = {u"since 2019"_s};
    EXPECT_EQ(record_rows::valueEntryRow(media(), entry), expected);

    entry.profileImage = u"logo.png"_s;
    expected.picture = record_rows::pictureUrl(media(), u"logo.png"_s);
    ASSERT_FALSE(expected.picture.isEmpty());
    EXPECT_EQ(record_rows::valueEntryRow(media(), entry), expected);
}

// Given a tab's list, the record of an id is found wherever it stands; an id the list lacks finds none.
TEST_F(MasterRecordsTest, FindsTheRecordOfAnId)
{
    auto value = [](const char16_t *id, const char16_t *name) {
        SingleValue record;
        record.id = QString::fromUtf16(id);
        record.valueName = QString::fromUtf16(name);
        return record;
    };
    EXPECT_FALSE(tab_data::findById(module->tab1Data, u"a"_s));
    module->tab1Data.reset({value(u"a", u"First"), value(u"b", u"Second"), value(u"c", u"Third")});
    struct Case {
        const char16_t *id;
        std::optional<QString> name;
    };
    for (const Case &c :
         {Case{u"a", u"First"_s}, Case{u"c", u"Third"_s}, Case{u"z", std::nullopt}, Case{u"", std::nullopt}}) {
        const std::optional<SingleValue> found = tab_data::findById(module->tab1Data, QString::fromUtf16(c.id));
        EXPECT_EQ(found ? std::optional<QString>(found->valueName) : std::nullopt, c.name)
            << QString::fromUtf16(c.id).toStdString();
    }
}

// Given the staff member's rights, an add form opens with the add right and an edit form with the edit right; an
// opening edit keeps the record's reference and its stored picture in the form's slot, an add starts at "0" with no
// picture, and a refused form changes nothing.
TEST_F(MasterRecordsTest, OpeningFormFollowsTheRightAndKeepsTheRecord)
{
    struct Case {
        const char *name;
        nlohmann::ordered_json controls;
        FormMode mode;
        const char16_t *picture;
        bool opens;
        const char16_t *reference;
        const char16_t *firstImage;
        bool fileSelected;
    };
    const Case cases[] = {
        {"add allowed", nlohmann::ordered_json::object(), FormMode::New, u"", true, u"0", u"", false},
        {"add refused", {{"add_data", false}}, FormMode::New, u"", false, u"before", u"old.png", true},
        {"edit with a picture", {{"add_data", false}}, FormMode::Edit, u"logo.png", true, u"b1", u"logo.png", true},
        {"edit without a picture", nlohmann::ordered_json::object(), FormMode::Edit, u"null", true, u"b1", u"", false},
        {"edit refused", {{"edit_data", false}}, FormMode::Edit, u"logo.png", false, u"before", u"old.png", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signInWith(c.controls);
        module->formEditReference.set(u"before"_s);
        module->firstImageName = u"old.png"_s;
        module->isFileSelected.set(true);
        MasterRecords masters(module.get(), global.get());
        EXPECT_EQ(masters.openForm(c.mode, u"b1"_s, u"firstImage"_s, QString::fromUtf16(c.picture)), c.opens);
        EXPECT_EQ(module->formEditReference.value(), QString::fromUtf16(c.reference));
        EXPECT_EQ(module->firstImageName, QString::fromUtf16(c.firstImage));
        EXPECT_EQ(module->isFileSelected.value(), c.fileSelected);
    }
}

// Given a new master screen, the first row built reloads the master lists once; an edit form that opens asks for
// the reload again at the next row.
TEST_F(MasterRecordsTest, FirstRowAndEachEditReloadTheMasterLists)
{
    signInWith(nlohmann::ordered_json::object());
    MasterRecords masters(module.get(), global.get());

    EXPECT_EQ(masters.globalListsReloaded(), 0);
    masters.rowBuilt();
    EXPECT_EQ(masters.globalListsReloaded(), 1);
    masters.rowBuilt();
    EXPECT_EQ(masters.globalListsReloaded(), 1);

    ASSERT_TRUE(masters.openForm(FormMode::New, QString(), QString(), QString()));
    EXPECT_EQ(masters.globalListsReloaded(), 1);
    ASSERT_TRUE(masters.openForm(FormMode::Edit, u"b1"_s, QString(), QString()));
    EXPECT_EQ(masters.globalListsReloaded(), 0);
    masters.rowBuilt();
    EXPECT_EQ(masters.globalListsReloaded(), 1);
}

// Given a screen's tabs, the master lists are reloaded when one of them lists a kind the lists hold (the master
// screens: values, product types, payment methods), and never by a screen of other kinds only.
TEST_F(MasterRecordsTest, OnlyAScreenListingAKindOfTheMasterListsReloadsThem)
{
    signInWith(nlohmann::ordered_json::object());
    module->totalTabs = 2;
    struct Case {
        const char *name;
        const char *tab1;
        const char *tab2;
        bool reloads;
    };
    const Case cases[] = {
        {"colours and product types", "SingleValue", "ProductType", true},
        {"models and brands", "ProductModel", "SingleValue", true},
        {"payment methods", "PaymentMethod", "StockAudit", true},
        {"a kind of its own", "WarrantyTerm", "MemberMedia", false},
    };
    int sent = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        module->fetchTab1 = {{"useModel", c.tab1}};
        module->fetchTab2 = {{"useModel", c.tab2}};
        MasterRecords masters(module.get(), global.get());
        EXPECT_EQ(masters.feedsGlobalLists(), c.reloads);
        masters.rowBuilt();
        EXPECT_EQ(masters.globalListsReloaded(), c.reloads ? 1 : 0);
        ASSERT_TRUE(masters.openForm(FormMode::Edit, u"x1"_s, QString(), QString()));
        masters.rowBuilt();
        EXPECT_EQ(masters.globalListsReloaded(), c.reloads ? 1 : 0);
        sent += c.reloads ? 2 : 0;
        ASSERT_TRUE(waitFor([&] { return int(bodies("common/getMultipleAll").size()) >= sent; }));
        ASSERT_TRUE(waitSettled(int(server.requestCount())));
        EXPECT_EQ(int(bodies("common/getMultipleAll").size()), sent);
    }
}

} // namespace
