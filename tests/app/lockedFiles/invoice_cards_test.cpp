// The kit's invoice cards fed by values alone: what a recycled card keeps of its earlier values (nothing), the ids its
// signals carry, and where the head puts the amount for the window's width.
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "lockedFiles/actions/invoice_links.h"
#include "lockedFiles/cards/invoice_cards.h"
#include "lockedFiles/cards/pre_owned_card.h"
#include "lockedFiles/common_widgets.h"
#include "testlib/events.h"
#include "theme/material_theme.h"
#include "toolkit/confirmation.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/network_image.h"

using namespace Qt::StringLiterals;

namespace {

using testlib::settleEvents;

// A full head: GST mark, invoice number, quantity and finance caption.
InvoiceHeadValues fullHead()
{
    return {.id = u"inv-1"_s,
            .date = {true, u"05"_s, u"Mar - 2024"_s},
            .title = u"Asha Rao"_s,
            .contact = u"9800000001"_s,
            .amount = u"₹30,000.00"_s,
            .number = u"VR/2024/0042"_s,
            .quantity = u"2 PC"_s,
            .caption = u"Easy Credit Ltd"_s};
}

// A head of a record without number, quantity, caption or GST mark (an on-hold unit's card).
InvoiceHeadValues bareHead()
{
    return {.id = u"hold-7"_s,
            .date = {false, u"11"_s, u"Apr - 2024"_s},
            .title = u"Ravi Kumar"_s,
            .contact = u"9800000002"_s,
            .amount = u"₹12,500.00"_s,
            .number = {},
            .quantity = {},
            .caption = {}};
}

InvoiceLineValues line(const QString &id, const QString &title, const std::optional<QUrl> &picture,
                       const QString &deleteLabel)
{
    InvoiceLineValues values;
    values.id = id;
    values.title = title;
    values.sku = u"SKU-"_s + id;
    values.subText = u"Orvane | Black"_s;
    values.priceText = u"100.0 + 18.0[18%] - 0.0 = 118.0"_s;
    values.picture = picture;
    values.deleteLabel = deleteLabel;
    return values;
}

// Three lines with a delete and a picture on the first, and three buttons.
InvoiceBodyValues fullBody()
{
    return {u"inv-1"_s,
            u"300.0 + 54.0 - 0.0 = 354.0"_s,
            {line(u"u1"_s, u"Note 12"_s, QUrl(u"https://media.example/shop_7/profilePicture/model-1.png"_s),
                  u"Delete Item"_s),
             line(u"u2"_s, u"Pad 5"_s, {}, u"Delete Item"_s), line(u"u3"_s, u"Buds"_s, {}, u"Delete Item"_s)},
            {{1, u"Payment Info"_s, u"paymentInfo"_s}, {2, u"Add New"_s, u"addNew"_s}, {3, u"Edit"_s, u"edit"_s}}};
}

// One line without a delete or a picture, and one button.
InvoiceBodyValues smallBody()
{
    return {u"inv-2"_s,
            u"100.0 + 18.0 = 118.0"_s,
            {line(u"u9"_s, u"Watch"_s, {}, {})},
            {{1, u"Payment Info"_s, u"paymentInfo"_s}}};
}

class InvoiceCardsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        toolkit::confirmation::clearScript();
        settleEvents();
    }
};

// What a head or body shows, read off its widgets, and what it must show for its values.
struct Shown {
    QStringList texts;
    QList<bool> visible;
    bool operator==(const Shown &) const = default;
    friend void PrintTo(const Shown &shown, std::ostream *out)
    {
        *out << shown.texts.join(u" / "_s).toStdString() << " visible:";
        for (bool v : shown.visible)
            *out << ' ' << v;
    }
};

Shown headShows(const InvoiceHead &head, const QWidget *window)
{
    return {{head.title()->text(), head.contact()->text(), head.inlineAmount()->text(), head.amountButton()->text(),
             head.invoiceLink()->text(), head.quantity()->text(), head.caption()->text(),
             head.dateBlock()->day()->text(), head.dateBlock()->monthYear()->text()},
            {head.invoiceLink()->isVisibleTo(window), head.quantity()->isVisibleTo(window),
             head.caption()->isVisibleTo(window), head.dateBlock()->gstMark()->isVisibleTo(window)}};
}

Shown headExpected(const InvoiceHeadValues &v)
{
    return {{v.title, v.contact, v.amount, v.amount, v.number, v.quantity, v.caption, v.date.day, v.date.monthYear},
            {!v.number.isEmpty(), !v.quantity.isEmpty(), !v.caption.isEmpty(), v.date.gstMark}};
}

Shown bodyShows(const InvoiceBody &body, const QWidget *window)
{
    Shown shown{{body.totals()->text()}, {}};
    for (const InvoiceLine *l : body.findChildren<InvoiceLine *>()) {
        if (!l->isVisibleTo(window))
            continue; // kept from a longer invoice, out of sight
        const auto *avatar = qobject_cast<const MyTextAvatar *>(l->picture());
        const auto *image = qobject_cast<const toolkit::NetworkImageView *>(l->picture());
        shown.texts << l->titleLabel()->text() << l->skuLabel()->text() << l->subTextLabel()->text()
                    << l->priceLabel()->text() << l->deleteButton()->toolTip()
                    << (avatar  ? u"initials "_s + avatar->letters()
                        : image ? image->objectName() + u' ' + image->url().toString()
                                : l->picture()->objectName());
        shown.visible << l->deleteButton()->isVisibleTo(window);
    }
    for (const QPushButton *b : body.findChildren<QPushButton *>()) {
        if (b->isVisibleTo(window))
            shown.texts << b->objectName() + u'=' + b->text();
    }
    return shown;
}

Shown bodyExpected(const InvoiceBodyValues &v)
{
    Shown shown{{v.totals}, {}};
    for (const InvoiceLineValues &l : v.lines) {
        const bool initials = !l.picture.has_value();
        shown.texts << l.title << l.sku << l.subText << l.priceText << l.deleteLabel
                    << (initials ? u"initials "_s +
                                       MyTextAvatar(l.title, toolkit::InitialsAvatar::Shape::Rectangle, 40).letters()
                                 : u"modelPicture "_s + l.picture->toString());
        shown.visible << !l.deleteLabel.isEmpty();
    }
    for (const InvoiceCardButton &b : v.buttons)
        shown.texts << b.name + u'=' + b.label;
    return shown;
}

// The lines of fullBody() in another order: each line widget gets another line (picture to initials, initials of
// one model to those of another, initials to picture).
InvoiceBodyValues rotatedBody()
{
    InvoiceBodyValues values = fullBody();
    values.id = u"inv-3"_s;
    values.lines.append(values.lines.takeFirst());
    values.buttons.removeFirst();
    return values;
}

// Given a head or body drawn for one record, when it is recycled for another, then it shows exactly the other
// record's values: no text, mark, line, delete, button or picture of the first stays.
TEST_F(InvoiceCardsTest, RecycledPiecesShowNothingOfTheValuesBefore)
{
    const struct {
        const char *name;
        InvoiceHeadValues head1, head2;
        InvoiceBodyValues body1, body2;
    } cases[] = {
        {"full, then bare", fullHead(), bareHead(), fullBody(), smallBody()},
        {"bare, then full", bareHead(), fullHead(), smallBody(), fullBody()},
        {"full, then other lines", fullHead(), fullHead(), fullBody(), rotatedBody()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(800, 600);
        InvoiceHead head(&window);
        InvoiceBody body(&window);
        head.show(c.head1);
        body.show(c.body1);
        ASSERT_EQ(headShows(head, &window), headExpected(c.head1));
        ASSERT_EQ(bodyShows(body, &window), bodyExpected(c.body1));
        head.show(c.head2);
        body.show(c.body2);
        settleEvents();
        EXPECT_EQ(headShows(head, &window), headExpected(c.head2));
        EXPECT_EQ(bodyShows(body, &window), bodyExpected(c.body2));
        EXPECT_EQ(body.lines().size(), c.body2.lines.size());
        for (const InvoiceCardButton &b : c.body1.buttons)
            EXPECT_EQ(body.button(b.action) != nullptr, c.body2.buttons.contains(b)) << b.label.toStdString();
    }
}

// Given a line whose delete question is open, when the body is recycled for another invoice, then the question is
// closed and no answer can act on the line drawn now.
TEST_F(InvoiceCardsTest, RecyclingClosesAnOpenDeleteQuestion)
{
    InvoiceBody body;
    body.show(fullBody());
    QSignalSpy deletes(&body, &InvoiceBody::lineDeleteConfirmed);
    InvoiceLine *first = body.lines().at(0);
    first->deleteButton()->click();
    QPointer<QMessageBox> box = first->confirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->findChild<QPushButton *>(u"Delete Item"_s), nullptr);

    body.show(smallBody());
    EXPECT_EQ(first->confirmation(), nullptr);
    settleEvents();
    EXPECT_TRUE(box.isNull());
    EXPECT_TRUE(deletes.isEmpty());
    // The line drawn now offers no delete.
    first->deleteButton()->click();
    EXPECT_EQ(first->confirmation(), nullptr);
}

// Given a line that copies from its SKU alone and shows its unit's status, a tap on its title copies nothing, a tap on
// the SKU copies it, and the status is drawn in its words; a line redrawn without a status hides it.
TEST_F(InvoiceCardsTest, LineCopyingFromItsSkuAloneShowsTheStatus)
{
    QWidget window;
    window.resize(800, 300);
    auto *column = new QVBoxLayout(&window);
    auto *line = new InvoiceLine(&window);
    column->addWidget(line);
    InvoiceLineValues values;
    values.id = u"u4"_s;
    values.title = u"Note 12"_s;
    values.sku = u"SKU0004"_s;
    values.subText = u"Orvane | Black | "_s;
    values.status = u"soldOut"_s;
    values.copyFromSkuOnly = true;
    line->show(values);
    window.show();
    settleEvents();
    QSignalSpy copies(line, &InvoiceLine::skuCopyRequested);

    QTest::mouseClick(line, Qt::LeftButton, {}, line->titleLabel()->geometry().center());
    EXPECT_TRUE(copies.isEmpty());
    QTest::mouseClick(line, Qt::LeftButton, {}, line->skuLabel()->geometry().center());
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0][0].toString(), u"SKU0004"_s);
    EXPECT_TRUE(line->statusLabel()->isVisible());
    EXPECT_EQ(line->statusLabel()->text(), u"Sold Out"_s);

    values.status.clear();
    values.copyFromSkuOnly = false;
    line->show(values);
    EXPECT_FALSE(line->statusLabel()->isVisible());
    QTest::mouseClick(line, Qt::LeftButton, {}, line->titleLabel()->geometry().center());
    EXPECT_EQ(copies.size(), 2);
}

// Given pieces shown for one record and then recycled for another, when each control is pressed, then the signal
// carries the ids and texts of the record shown at that moment.
TEST_F(InvoiceCardsTest, SignalsCarryTheIdsOfTheValuesShown)
{
    QWidget window;
    window.resize(1000, 800);
    auto *column = new QVBoxLayout(&window);
    auto *headPtr = new InvoiceHead(&window);
    auto *bodyPtr = new InvoiceBody(&window);
    column->addWidget(headPtr);
    column->addWidget(bodyPtr);
    InvoiceHead &head = *headPtr;
    InvoiceBody &body = *bodyPtr;
    window.show();
    QSignalSpy numbers(&head, &InvoiceHead::numberActivated);
    QSignalSpy calls(&head, &InvoiceHead::callRequested);
    QSignalSpy actions(&body, &InvoiceBody::actionTriggered);
    QSignalSpy copies(&body, &InvoiceBody::skuCopyRequested);
    QSignalSpy deletes(&body, &InvoiceBody::lineDeleteConfirmed);

    const struct {
        InvoiceHeadValues head;
        InvoiceBodyValues body;
        int buttonPlace;
    } cases[] = {{fullHead(), fullBody(), 2}, {bareHead(), smallBody(), 0}, {fullHead(), fullBody(), 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.head.id.toStdString());
        numbers.clear();
        calls.clear();
        actions.clear();
        copies.clear();
        deletes.clear();
        head.show(c.head);
        body.show(c.body);
        settleEvents();

        head.invoiceLink()->click();
        head.contact()->click();
        EXPECT_EQ(numbers.size(), 1);
        EXPECT_EQ(numbers.value(0).value(0).toString(), c.head.id);
        EXPECT_EQ(calls.value(0).value(0).toString(), c.head.contact);

        const InvoiceCardButton &pressed = c.body.buttons.at(c.buttonPlace);
        body.button(pressed.action)->click();
        ASSERT_EQ(actions.size(), 1);
        EXPECT_EQ(actions[0][0].toInt(), pressed.action);
        EXPECT_EQ(actions[0][1].toString(), c.body.id);

        InvoiceLine *last = body.lines().last();
        QTest::mouseClick(last, Qt::LeftButton, {}, last->rect().center());
        EXPECT_EQ(copies.value(0).value(0).toString(), c.body.lines.last().sku);

        // The delete asks with the line's label; only "yes" is reported, with the invoice's and the line's ids.
        toolkit::confirmation::setNextAnswers({false, true});
        for (int answer = 0; answer < 2 && last->deleteButton()->isVisibleTo(&body); ++answer)
            last->deleteButton()->click();
        const QList<toolkit::Question> asked = toolkit::confirmation::askedQuestions();
        toolkit::confirmation::clearScript();
        if (c.body.lines.last().deleteLabel.isEmpty()) {
            EXPECT_TRUE(asked.isEmpty());
            EXPECT_TRUE(deletes.isEmpty());
            continue;
        }
        ASSERT_EQ(asked.size(), 2);
        EXPECT_EQ(asked[0].acceptText, c.body.lines.last().deleteLabel);
        EXPECT_EQ(asked[0].message, u"You won't be able to revert this!");
        ASSERT_EQ(deletes.size(), 1);
        EXPECT_EQ(deletes[0][0].toString(), c.body.id);
        EXPECT_EQ(deletes[0][1].toString(), c.body.lines.last().id);
    }
}

// Given a head in a window, the amount stands under the title below 960 pixels of window width and on the right-hand
// button from 960 on, with the cart symbol before the quantity on the wide layout only; resizing the shown window
// across the boundary moves it. A head that is the same at every width (a purchase bill's) keeps the button.
TEST_F(InvoiceCardsTest, AmountFollowsTheWindowWidthAtTheDesktopBoundary)
{
    const struct {
        int width;
        bool everyWidth;
        bool onButton;
    } cases[] = {{959, false, false}, {960, false, true}, {400, false, false}, {1600, false, true},
                 {400, true, true},   {959, true, true},  {1600, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + (c.everyWidth ? " every width" : ""));
        QWidget window;
        window.resize(c.width, 600);
        InvoiceHead head(&window);
        InvoiceHeadValues full = fullHead();
        full.sameAtEveryWidth = c.everyWidth;
        head.show(full);
        EXPECT_EQ(head.amountButton()->isVisibleTo(&window), c.onButton);
        EXPECT_EQ(head.inlineAmount()->isVisibleTo(&window), !c.onButton);
        EXPECT_EQ(head.findChild<QWidget *>(u"quantityIcon"_s)->isVisibleTo(&window), c.onButton);
        // A record without a quantity shows no cart symbol at any width.
        InvoiceHeadValues bare = bareHead();
        bare.sameAtEveryWidth = c.everyWidth;
        head.show(bare);
        EXPECT_FALSE(head.findChild<QWidget *>(u"quantityIcon"_s)->isVisibleTo(&window));
        EXPECT_EQ(head.amountButton()->isVisibleTo(&window), c.onButton);
    }

    QWidget window;
    window.resize(960, 600);
    InvoiceHead head(&window);
    head.show(fullHead());
    window.show();
    for (const auto &step : {std::pair{959, false}, std::pair{960, true}}) {
        window.resize(step.first, 600);
        head.resize(step.first - 40, 100);
        EXPECT_EQ(head.amountButton()->isVisible(), step.second) << step.first;
        EXPECT_EQ(head.inlineAmount()->isVisible(), !step.second) << step.first;
    }
}

// The print page of a sale invoice gets the calling code's digits alone before the contact, however the business
// keeps its code; an empty e-mail is sent from the lists and left out after a save.
// Given a pre-owned unit's card recycled from a sold unit (five lines) to a held one (three), then it shows only the
// held unit's lines, its warranty note over the date, its badge, and reports the SKU, the contact and a tap with the
// values it shows; the price stands under the first line on narrow windows and on the button on wide ones.
TEST_F(InvoiceCardsTest, PreOwnedCardShowsItsLinesAndReportsItsTaps)
{
    using Kind = PreOwnedPart::Kind;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *card = new PreOwnedCard(u"preOwnedCard"_s, &window);
    column->addWidget(card);
    window.resize(800, 400);
    window.show();
    PreOwnedCardValues sold{u"u1"_s, {false, u"01"_s, u"Dec - 2026"_s}, u"10 Days"_s, u"A30"_s, {}, {}, 1};
    sold.lines = {{{Kind::Text, u"Orbit | "_s}, {Kind::Sku, u"354000111222333"_s}},
                  {{Kind::Bold, u"PO-7 | "_s}, {Kind::Status, u"soldOut"_s}},
                  {{Kind::Text, u"Ravi | 9811100001"_s}},
                  {{Kind::Bold, u"Sale : 12-Dec-2026 | ₹9,000.00"_s}},
                  {{Kind::Bold, u"Asha | 9000000009"_s}}};
    card->show(sold);
    settleEvents();
    EXPECT_EQ(card->lineWidgets().size(), 5);

    PreOwnedCardValues held{
        u"u2"_s, {false, u"03"_s, u"Dec - 2026"_s}, u"Expired"_s, u"Ravi Menon"_s, {}, u"₹6,500.50"_s, 1};
    held.lines = {{{Kind::Phone, u"9811100001"_s}},
                  {{Kind::Sticker, u"PO-8"_s}, {Kind::Status, u"onHold"_s}},
                  {{Kind::Sku, u"354000111222444"_s}, {Kind::Text, u" | Orbit | A31"_s}}};
    card->show(held);
    settleEvents();
    ASSERT_EQ(card->lineWidgets().size(), 3);
    EXPECT_EQ(card->titleLabel()->text(), u"Ravi Menon");
    EXPECT_EQ(card->findChild<QLabel *>(u"gstMark"_s)->text(), u"Expired");
    EXPECT_TRUE(card->findChild<QLabel *>(u"gstMark"_s)->isVisible());
    auto *badge = card->lineWidgets().at(1)->findChild<StockCurrentStatus *>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->status(), u"onHold");
    // The sticker number stands behind its symbol.
    auto *sticker = card->lineWidgets().at(1)->findChild<QLabel *>(u"sticker"_s);
    auto *stickerSymbol = card->lineWidgets().at(1)->findChild<QToolButton *>(u"stickerSymbol"_s);
    ASSERT_TRUE(sticker && stickerSymbol);
    EXPECT_EQ(sticker->text(), u"PO-8");
    EXPECT_FALSE(stickerSymbol->icon().isNull());
    EXPECT_LT(stickerSymbol->geometry().right(), sticker->geometry().left());
    // Narrow: the price is its own line after the first.
    EXPECT_TRUE(card->narrowPrice()->isVisible());
    EXPECT_FALSE(card->priceButton()->isVisible());

    QSignalSpy copies(card, &PreOwnedCard::skuCopyRequested);
    QSignalSpy calls(card, &PreOwnedCard::callRequested);
    QSignalSpy taps(card, &PreOwnedCard::tapped);
    card->lineWidgets().at(2)->findChild<QToolButton *>(u"sku"_s)->click();
    card->lineWidgets().at(0)->findChild<QToolButton *>(u"contact"_s)->click();
    EXPECT_EQ(copies.value(0).value(0).toString(), u"354000111222444");
    EXPECT_EQ(calls.value(0).value(0).toString(), u"9811100001");
    EXPECT_TRUE(taps.isEmpty()) << "a copy or a call opens nothing";
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() - 5, card->height() / 2));
    EXPECT_EQ(taps.value(0).value(0).toString(), u"u2");

    window.resize(1200, 400);
    settleEvents();
    card->applyWidth();
    EXPECT_FALSE(card->narrowPrice()->isVisible());
    EXPECT_TRUE(card->priceButton()->isVisible());
    EXPECT_EQ(card->priceButton()->text(), u"₹6,500.50");
}

// Given a pre-owned unit's card and an invoice head on a desktop-wide window, in each theme it is switched to while
// they stand, then the unit's date stands on a badge filled in the primary colour with on-primary words, the unit's
// price and the invoice's amount on filled buttons (a pill in the primary colour with the figure in the on-primary
// colour), and the sticker symbol in the theme's text colour.
TEST_F(InvoiceCardsTest, CardsDrawTheirDateAndAmountFilledInThePrimaryColour)
{
    const MaterialTheme material;
    MaterialTheme::apply(material.dark());
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *card = new PreOwnedCard(u"preOwnedCard"_s, &window);
    column->addWidget(card);
    auto *head = new InvoiceHead(&window);
    column->addWidget(head);
    head->show(fullHead());
    window.resize(1200, 300);
    window.show();
    card->show(PreOwnedCardValues{
        u"u1"_s,
        {false, u"01"_s, u"Dec - 2026"_s},
        u"10 Days"_s,
        u"A30"_s,
        {{{PreOwnedPart::Kind::Sku, u"354000111222333"_s}}, {{PreOwnedPart::Kind::Sticker, u"PO-7"_s}}},
        u"₹6,500.50"_s,
        1});
    settleEvents();
    ASSERT_TRUE(card->priceButton()->isVisible());
    ASSERT_TRUE(head->amountButton()->isVisible());
    auto *date = card->findChild<InvoiceDateBlock *>(u"dateBlock"_s);
    auto *sticker = card->findChild<QToolButton *>(u"stickerSymbol"_s);
    ASSERT_TRUE(date && sticker);

    const auto count = [](QWidget *widget) {
        QMap<QRgb, int> colours;
        const QImage image = widget->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ++colours[image.pixelColor(x, y).rgba()];
        return colours;
    };
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "to dark" : "to light");
        const AppTheme theme = dark ? material.dark() : material.light();
        MaterialTheme::apply(theme);
        settleEvents();
        const ColorScheme &scheme = theme.colorScheme;

        const QMap<QRgb, int> badge = count(date);
        EXPECT_GT(badge.value(scheme.primary.rgba()), 60 * 50 / 2) << "the badge's fill";
        EXPECT_GT(badge.value(scheme.onPrimary.rgba()), 10) << "the day and month in the on-primary colour";
        EXPECT_EQ(badge.value(scheme.onSurface.rgba()), 0) << "no word in the page's text colour";

        for (QPushButton *button : {card->priceButton(), head->amountButton()}) {
            SCOPED_TRACE(button->objectName().toStdString());
            const QMap<QRgb, int> price = count(button);
            const QSize size = button->size();
            EXPECT_GT(price.value(scheme.primary.rgba()), size.width() * size.height() / 2) << "the button's fill";
            EXPECT_GT(price.value(scheme.onPrimary.rgba()), 10) << "the figure in the on-primary colour";
            EXPECT_EQ(price.value(scheme.onSurface.rgba()), 0) << "no figure in the page's text colour";
        }

        EXPECT_GT(count(sticker).value(scheme.onSurface.rgba()), 5) << "the sticker symbol in the theme's text colour";
    }
}

TEST(InvoiceLinks, SalePrintArguments)
{
    using invoice_links::EmptyEmail;
    struct Case {
        QString countryCode;
        QString email;
        EmptyEmail empty;
        QString contact;                 // "customerContact"
        std::optional<QString> useEmail; // none: left out
    };
    const Case cases[] = {
        {u"+91"_s, u"a@b.in"_s, EmptyEmail::Sent, u"919800000001"_s, u"a@b.in"_s},
        {u"91"_s, u"a@b.in"_s, EmptyEmail::LeftOut, u"919800000001"_s, u"a@b.in"_s},
        {u" +971 "_s, {}, EmptyEmail::Sent, u"9719800000001"_s, QString()},
        {u"+91"_s, {}, EmptyEmail::LeftOut, u"919800000001"_s, std::nullopt},
        {{}, {}, EmptyEmail::Sent, u"9800000001"_s, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.countryCode.toStdString());
        const QVariantMap arguments =
            invoice_links::saleInvoicePrintArguments(c.countryCode, u"inv1"_s, c.email, u"9800000001"_s, c.empty);
        EXPECT_EQ(arguments.value(u"selectedId"_s).toString(), u"inv1");
        EXPECT_EQ(arguments.value(u"selectedType"_s).toString(), u"sale_invoice");
        EXPECT_EQ(arguments.value(u"customerContact"_s).toString(), c.contact);
        EXPECT_EQ(arguments.contains(u"useEmail"_s), c.useEmail.has_value());
        if (c.useEmail) {
            EXPECT_EQ(arguments.value(u"useEmail"_s).toString(), *c.useEmail);
        }
    }
}

} // namespace
