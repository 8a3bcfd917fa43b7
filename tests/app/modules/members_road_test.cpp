// A customer's ledger on the wired application against the local server's demo shop: the customer is registered
// through the member form (opened at its first field, Tab going through its cards in reading order), a sale to that
// customer is saved, and a payment is recorded on the ledger page; the profile's totals and the ledger's title follow
// each step.
#include <algorithm>
#include <memory>

#include <QTest>

#include <gtest/gtest.h>

#include "core/demo_seed.h"
#include "dynamicFiles/commonArea/views/common_area_view.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/common_widgets.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/dashboard/views/dashboard_view.h"
#include "modules/memberAccounts/views/member_accounts_view.h"
#include "modules/memberProfile/views/member_profile_view.h"
#include "modules/registerEnquiry/views/register_enquiry_view.h"
#include "testlib/demo_shop_fixture.h"
#include "testlib/sale_bodies.h"
#include "testlib/test_server.h"
#include "toolkit/confirmation.h"
#include "toolkit/widgets/type_ahead_field.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

using namespace Qt::StringLiterals;
using localserver::Json;

namespace {

class MembersRoad : public entry_test::LoadedDemoShopApp {
protected:
    // "Accounts": the register of members, once its list is in.
    RegisterEnquiryView *openMembers()
    {
        if (!dashboard())
            return nullptr;
        dashboard()->topBottomSelected(1);
        QCoreApplication::processEvents();
        auto *view = qobject_cast<RegisterEnquiryView *>(dashboardView()->bodyWidget());
        if (view) {
            auto *members = qobject_cast<RegisterEnquiryController *>(view->controller());
            EXPECT_TRUE(QTest::qWaitFor([members] { return !members->isLoadingTab1(); }, waitMs));
        }
        return view;
    }

    // The profile of the member `memberId`, opened from its card found by its contact.
    MemberProfileView *openProfile(RegisterEnquiryController *members, const std::string &contact,
                                   const QString &memberId)
    {
        members->tab1SearchText = QString::fromStdString(contact);
        common_utils::resetThenFetchNewData(members, 0, u"search"_s);
        EXPECT_TRUE(QTest::qWaitFor(
            [members, &memberId] {
                const QList<MemberInfo> listed = members->tab1Data.items();
                return !members->isLoadingTab1() &&
                       std::any_of(listed.begin(), listed.end(), [&](const MemberInfo &m) { return m.id == memberId; });
            },
            waitMs));
        members->rowTapped(memberId);
        if (!onTop(u"/member-profile"_s))
            return nullptr;
        return qobject_cast<MemberProfileView *>(root->navigator()->currentPage());
    }

    // The profile's "Accounts": the member's ledger page.
    MemberAccountsView *openLedger(MemberProfileView *profile)
    {
        QTest::mouseClick(profile->findChild<QToolButton *>(u"accountsTile"_s), Qt::LeftButton);
        if (!onTop(u"/member-accounts"_s))
            return nullptr;
        return qobject_cast<MemberAccountsView *>(root->navigator()->currentPage());
    }
};

TEST_F(MembersRoad, ASaleAndAPaymentMeetInTheCustomersLedgerAndProfile)
{
    const std::string contact = "9000011111";
    const std::string name = "Road Customer";

    // "Accounts" → "Add New": the member form, saved.
    auto *view = openMembers();
    ASSERT_NE(view, nullptr);
    auto *members = qobject_cast<RegisterEnquiryController *>(view->controller());
    // (The window is active, as a clerk's is, with the keyboard in the register's search box: the page going under
    // the form hands the keyboard on to the form's first stop, its picture's tile.)
    QApplication::setActiveWindow(root->window());
    QLineEdit *search = nullptr;
    for (ListArea *area : view->findChildren<ListArea *>()) {
        if (area->tab() == 0)
            search = area->searchBox();
    }
    ASSERT_NE(search, nullptr);
    search->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(view->addButton(), Qt::LeftButton);
    auto *form = openedForm<MemberForm>();
    ASSERT_NE(form, nullptr);
    // It opens at "Contact", and Tab goes through the fields in reading order, from card to card.
    const auto focusedKey = [form]() -> QString {
        QWidget *focused = QApplication::focusWidget();
        for (const QString &key : form->keys()) {
            if (focused && (form->field(key) == focused || form->field(key)->isAncestorOf(focused)))
                return key;
        }
        return focused ? u"(%1)"_s.arg(QString::fromLatin1(focused->metaObject()->className())) : u"(none)"_s;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedKey() == u"memberContact"; }, waitMs)) << qPrintable(focusedKey());
    QStringList walked{focusedKey()};
    for (int step = 0; step < 5; ++step) {
        if (QWidget *focused = QApplication::focusWidget())
            QTest::keyClick(focused, Qt::Key_Tab);
        walked << focusedKey();
    }
    EXPECT_EQ(walked, (QStringList{u"memberContact"_s, u"memberName"_s, u"memberEmail"_s, u"memberGst"_s,
                                   u"memberAddress"_s, u"memberCity"_s}));
    form->setText(u"memberContact"_s, QString::fromStdString(contact));
    form->setText(u"memberName"_s, QString::fromStdString(name));
    pressSave();
    ASSERT_TRUE(formClosed());
    const std::vector<Json> saved = find("MemberInfo", Json{{"memberContact", contact}});
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.front()["memberType"], "Customer");
    EXPECT_EQ(saved.front()["memberState"], "Maharashtra");
    const QString memberId = QString::fromStdString(saved.front()["_id"].get<std::string>());

    // A sale to that customer, from the counter.
    const std::vector<Json> units =
        find("PurchaseStock", Json{{"currentStatus", "inStock"}, {"status", 1}, {"gstPercent", 18}});
    ASSERT_FALSE(units.empty());
    ASSERT_EQ(server->post("custom/saveSale", sale_bodies::oneUnitSale(units.front(), contact, name), token).status,
              200);

    // The customer's card opens the profile: the sale is a debit of 1000.
    auto *profileView = openProfile(members, contact, memberId);
    ASSERT_NE(profileView, nullptr);
    auto *profile = root->registry()->existing<MemberProfileController>();
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([profile] { return profile->totalsLoaded(); }, waitMs));
    EXPECT_EQ(profile->totalDebit(), u"1000.000");
    EXPECT_EQ(profile->totalCredit(), u"0.000");

    // "Accounts": the sale's entry, and the balance in the title.
    auto *ledgerView = openLedger(profileView);
    ASSERT_NE(ledgerView, nullptr);
    auto *ledger = qobject_cast<MemberAccountsController *>(ledgerView->screen()->controller());
    ASSERT_TRUE(QTest::qWaitFor([ledger] { return ledger->tab1Data.size() == 1; }, waitMs));
    EXPECT_EQ(ledger->tab1Data.at(0).entryType, u"Goods");
    EXPECT_EQ(ledgerView->title()->text(), u"Road Customer's Ledger  [₹1,000.00]");

    // A payment of 400 in the first payment method.
    QTest::mouseClick(ledgerView->screen()->addButton(), Qt::LeftButton);
    auto *entry = openedForm<LedgerForm>();
    ASSERT_NE(entry, nullptr);
    ASSERT_FALSE(global()->paymentMethodList.isEmpty());
    entry->setText(u"transAmount"_s, u"400"_s);
    entry->choose(u"transPaymentMethod"_s, global()->paymentMethodList.first().id);
    pressSave();
    ASSERT_TRUE(onTop(u"/member-accounts"_s));
    ASSERT_TRUE(QTest::qWaitFor([ledger] { return ledger->tab1Data.size() == 2; }, waitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [ledgerView] { return ledgerView->title()->text() == u"Road Customer's Ledger  [₹600.00]"; }, waitMs))
        << ledgerView->title()->text().toStdString();
    const std::vector<Json> payments =
        find("MemberTransaction", Json{{"memberId", memberId.toStdString()}, {"transType", "Credit"}});
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments.front()["transAmount"], 400);

    // Back on the profile, the totals count the payment.
    root->navigator()->back();
    ASSERT_TRUE(onTop(u"/member-profile"_s));
    ASSERT_TRUE(QTest::qWaitFor([profile] { return profile->totalCredit() == u"400.000"; }, waitMs));
    EXPECT_EQ(profile->netBalance(), 600.0);
}

} // namespace

namespace {

// A payment recorded on the ledger page whose replies are lost after the server saved it.
class LedgerRelayRoad : public MembersRoad {
protected:
    void SetUp() override
    {
        throughRelay = true;
        MembersRoad::SetUp();
    }

    // The ledger of a customer the shop has sold to, opened from "Accounts" and loaded; its member in `memberId`.
    MemberAccountsView *openCustomerLedger(QString &memberId)
    {
        const std::vector<Json> sales = find("MemberTransaction", Json{{"transSource", "sale"}, {"status", 1}});
        EXPECT_FALSE(sales.empty());
        if (sales.empty())
            return nullptr;
        memberId = QString::fromStdString(sales.front()["memberId"].get<std::string>());
        const Json customer = find("MemberInfo", Json{{"_id", memberId.toStdString()}}).front();
        auto *view = openMembers();
        if (!view)
            return nullptr;
        auto *profile = openProfile(qobject_cast<RegisterEnquiryController *>(view->controller()),
                                    customer["memberContact"].get<std::string>(), memberId);
        auto *ledgerView = profile ? openLedger(profile) : nullptr;
        if (!ledgerView)
            return nullptr;
        auto *ledger = qobject_cast<MemberAccountsController *>(ledgerView->screen()->controller());
        EXPECT_TRUE(
            QTest::qWaitFor([ledger] { return !ledger->isLoadingTab1() && !ledger->tab1Data.isEmpty(); }, waitMs));
        return ledgerView;
    }

    // "Add New" on the ledger page, with `amount` by the first payment method typed in; the form, or null.
    LedgerForm *typePayment(MemberAccountsView *ledgerView, double amount)
    {
        QTest::mouseClick(ledgerView->screen()->addButton(), Qt::LeftButton);
        auto *entry = openedForm<LedgerForm>();
        if (entry) {
            entry->setText(u"transAmount"_s, QString::number(amount));
            entry->choose(u"transPaymentMethod"_s, global()->paymentMethodList.first().id);
        }
        return entry;
    }

    std::size_t entriesOf(const QString &memberId, double amount)
    {
        return find("MemberTransaction", Json{{"memberId", memberId.toStdString()}, {"transAmount", amount}}).size();
    }
};

class LedgerLostReplyRoad : public LedgerRelayRoad, public ::testing::WithParamInterface<entry_test::LostReplies> {};

} // namespace

TEST_P(LedgerLostReplyRoad, GivenAPaymentSavedWhoseReplyIsLostThenTheLedgerHoldsItOnceAndSaysItWasAdded)
{
    // A payment of its own amount in each case, into the ledger of a customer of the shop.
    const double amount = GetParam() == entry_test::LostReplies::Once ? 299 : 410;
    QString memberId;
    auto *ledgerView = openCustomerLedger(memberId);
    ASSERT_NE(ledgerView, nullptr);
    auto *ledger = qobject_cast<MemberAccountsController *>(ledgerView->screen()->controller());
    const qsizetype entriesBefore = ledger->tab1Data.size();

    ASSERT_NE(typePayment(ledgerView, amount), nullptr);
    ASSERT_NO_FATAL_FAILURE(saveLosingReplies(GetParam(), "common/insertOne", [this] { pressSave(); }));

    ASSERT_TRUE(onTop(u"/member-accounts"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ledger->tab1Data.size() == entriesBefore + 1; }, waitMs));
    // Qt's own resend is this Save's; the clerk's Save pressed again gets the answer kept for the first one.
    const QString said = GetParam() == entry_test::LostReplies::Once
                             ? u"Ledger Entry Added Successfully"_s
                             : u"Already saved by the earlier Save: Ledger Entry Added Successfully"_s;
    EXPECT_TRUE(toastTexts().contains(said)) << toastTexts().join(u" | "_s).toStdString();
    EXPECT_EQ(entriesOf(memberId, amount), 1u);
}

INSTANTIATE_TEST_SUITE_P(Replies, LedgerLostReplyRoad,
                         ::testing::Values(entry_test::LostReplies::Once, entry_test::LostReplies::UntilNoReply),
                         [](const auto &info) { return entry_test::PrintToString(info.param); });

namespace {

// A payment entered again with the same values after the first one's save got no readable answer.
struct RepeatedPaymentCase {
    const char *name;
    bool restart;   // the app is closed and opened again in between, rather than the form left
    bool sameEntry; // the clerk's answer: the same entry, rather than a new one
    double amount;
    std::size_t entries; // stored in the end
    const char *said;
};

class RepeatedPaymentRoad : public LedgerRelayRoad, public ::testing::WithParamInterface<RepeatedPaymentCase> {
protected:
    void TearDown() override
    {
        toolkit::confirmation::clearScript();
        LedgerRelayRoad::TearDown();
    }
};

} // namespace

// Given a payment whose save got no readable answer (the server stored it), when the clerk enters a payment with the
// same values on a new form, in this run or after a restart, then they are asked first, naming the payment and when it
// was sent, and their answer decides: a new entry is a second entry, the same entry is stored once and said to have
// been saved by the earlier Save. The ledger left after the unknown outcome shows what the server holds.
TEST_P(RepeatedPaymentRoad, GivenAPaymentWithoutAnswerWhenTheSameIsEnteredOnANewFormThenTheClerkSaysWhetherItIsANewOne)
{
    const RepeatedPaymentCase &c = GetParam();
    QString memberId;
    auto *ledgerView = openCustomerLedger(memberId);
    ASSERT_NE(ledgerView, nullptr);
    auto *ledger = qobject_cast<MemberAccountsController *>(ledgerView->screen()->controller());
    const QString titleBefore = ledger->tab1Title();
    ASSERT_NE(typePayment(ledgerView, c.amount), nullptr);
    relay->replaceReplies("common/insertOne", 1,
                          DroppingRelay::reply(504, "text/html", "<h1>504 Gateway Time-out</h1>"));
    pressSave();
    ASSERT_TRUE(outcomeUnknownShown());
    ASSERT_EQ(entriesOf(memberId, c.amount), 1u);

    if (c.restart) {
        ASSERT_NO_FATAL_FAILURE(restartApp());
        ASSERT_TRUE(QTest::qWaitFor([this] { return global() && !global()->paymentMethodList.isEmpty(); }, waitMs));
        ledgerView = openCustomerLedger(memberId);
        ASSERT_NE(ledgerView, nullptr);
        ledger = qobject_cast<MemberAccountsController *>(ledgerView->screen()->controller());
    } else {
        // The clerk leaves the form: the ledger behind it shows the entry the server holds, and its balance.
        QWidget *page = root->navigator()->currentPage();
        auto *form = qobject_cast<CommonAreaView *>(page);
        ASSERT_NE(form, nullptr);
        form->confirmLeave([form] { form->controller()->closePage(); });
        QMessageBox *box = nullptr;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return (box = page->findChild<QMessageBox *>(u"discardConfirmation"_s)); }, 2000));
        box->findChild<QAbstractButton *>(u"discardChanges"_s)->click();
        ASSERT_TRUE(onTop(u"/member-accounts"_s));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QList<MemberTransaction> listed = ledger->tab1Data.items();
                return !ledger->isLoadingTab1() && std::any_of(listed.begin(), listed.end(), [&](const auto &entry) {
                    return entry.transAmount == c.amount;
                });
            },
            waitMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return ledger->tab1Title() != titleBefore; }, waitMs))
            << "the balance in the title follows: " << titleBefore.toStdString();
    }

    toolkit::confirmation::setNextChoices({c.sameEntry ? toolkit::Choice::Accepted : toolkit::Choice::Other});
    ASSERT_NE(typePayment(ledgerView, c.amount), nullptr);
    pressSave();
    ASSERT_TRUE(onTop(u"/member-accounts"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toastTexts().contains(QString::fromUtf8(c.said)); }, waitMs))
        << toastTexts().join(u" | "_s).toStdString();

    const QList<toolkit::Question> asked = toolkit::confirmation::askedQuestions();
    ASSERT_EQ(asked.size(), 1);
    const QString payment = u"A ₹%1 %2 entry for this member got no answer "_s.arg(
        QString::number(c.amount), global()->paymentMethodList.first().methodName);
    EXPECT_TRUE(asked.front().message.startsWith(payment)) << asked.front().message.toStdString();
    EXPECT_TRUE(asked.front().message.endsWith(u" and may have been saved."_s)) << asked.front().message.toStdString();
    EXPECT_EQ(asked.front().acceptText, u"Save it again as the same entry (it will not be saved twice)"_s);
    EXPECT_EQ(asked.front().otherText, u"Save as a new entry"_s);
    EXPECT_EQ(entriesOf(memberId, c.amount), c.entries);
    const std::vector<DroppingRelay::Seen> sent = relay->seen("common/insertOne");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.front().idempotencyKey == sent.back().idempotencyKey, c.sameEntry);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RepeatedPaymentRoad,
    ::testing::Values(RepeatedPaymentCase{"ANewEntry", false, false, 401, 2, "Ledger Entry Added Successfully"},
                      RepeatedPaymentCase{"TheSameEntry", false, true, 402, 1,
                                          "Already saved by the earlier Save: Ledger Entry Added Successfully"},
                      RepeatedPaymentCase{"TheSameEntryAfterARestart", true, true, 506, 1,
                                          "Already saved by the earlier Save: Ledger Entry Added Successfully"}),
    [](const auto &info) { return std::string(info.param.name); });
