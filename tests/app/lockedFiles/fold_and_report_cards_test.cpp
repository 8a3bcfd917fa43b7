#include "lockedFiles/cards/invoice_cards.h"
#include "lockedFiles/cards/invoice_fold_card.h"
#include "lockedFiles/cards/report_card.h"
#include "lockedFiles/cards/row_parts.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

#include "testlib/qt_printers.h"

// The folding invoice card (lockedFiles/cards/invoice_fold_card.h) and the profit-or-loss report card
// (lockedFiles/cards/report_card.h), driven offscreen.

namespace {

using namespace Qt::StringLiterals;

InvoiceFoldValues foldValues(const QString &id, bool expanded, int lines)
{
    InvoiceFoldValues values;
    values.head.id = id;
    values.head.title = u"Customer "_s + id;
    values.expanded = expanded;
    values.body.id = id;
    values.body.totals = u"₹1,000.00"_s;
    for (int i = 0; i < lines; ++i) {
        InvoiceLineValues line;
        line.id = id + u"-line"_s + QString::number(i);
        line.title = u"Model"_s;
        line.sku = u"SKU"_s + QString::number(i);
        values.body.lines.append(line);
    }
    return values;
}

// Given a card recycled through records folded and unfolded, an unfolded one shows its body with the record's lines
// and a folded one has no body at all; the arrow asks to toggle the record shown at the time.
TEST(InvoiceFoldCard, BodyFollowsTheRecordsFoldAndTheArrowNamesTheRecord)
{
    InvoiceFoldCard card;
    card.resize(400, 200);
    card.QFrame::show();
    QSignalSpy toggles(&card, &InvoiceFoldCard::toggleRequested);

    struct Step {
        const char16_t *id;
        bool expanded;
        int lines;
    };
    for (const Step s : {Step{u"inv1", false, 2}, Step{u"inv1", true, 2}, Step{u"inv2", true, 3},
                         Step{u"inv3", true, 1}, Step{u"inv3", false, 1}, Step{u"inv4", true, 0}}) {
        const QString id = QString::fromUtf16(s.id);
        SCOPED_TRACE(id.toStdString() + (s.expanded ? " unfolded" : " folded"));
        card.show(foldValues(id, s.expanded, s.lines));
        EXPECT_EQ(card.head()->values().id, id);
        if (s.expanded) {
            ASSERT_NE(card.body(), nullptr);
            EXPECT_EQ(card.body()->lines().size(), s.lines);
            EXPECT_EQ(card.body()->values().id, id);
            EXPECT_EQ(card.expandButton()->toolTip(), u"Collapse"_s);
        } else {
            EXPECT_EQ(card.body(), nullptr);
            EXPECT_EQ(card.expandButton()->toolTip(), u"Expand"_s);
        }
        QTest::mouseClick(card.expandButton(), Qt::LeftButton);
        ASSERT_EQ(toggles.size(), 1);
        EXPECT_EQ(toggles.takeFirst().at(0).toString(), id);
    }
}

class ShownProfitLossCard : public ProfitLossCard {
public:
    ShownProfitLossCard()
        : ProfitLossCard(u"profitLossCard"_s, u"details"_s, DetailsPlace::BelowSku)
    {}
    using ProfitLossCard::showValues;
};

// Given a sold unit's prices and its gain or loss, the card shows each price after its named symbol and the difference,
// in one colour for a gain and another for a loss, and a tap on the SKU names the unit shown.
TEST(ProfitLossCard, ShowsTheUnitAndColoursTheDifferenceByGainOrLoss)
{
    ShownProfitLossCard card;
    card.show();
    struct Case {
        const char16_t *difference;
        bool gain;
    };
    QColor gainColour;
    QColor lossColour;
    for (const Case c : {Case{u"₹1,200.00", true}, Case{u"₹350.00", false}, Case{u"₹0.00", true}}) {
        ProfitLossCard::Values values;
        values.day = u"05"_s;
        values.monthYear = u"Mar - 2024"_s;
        values.title = u"Model X"_s;
        values.sku = u"SKU-"_s + QString::fromUtf16(c.difference);
        values.purchase = u"₹100.00"_s;
        values.sale = u"₹90.00"_s;
        values.difference = QString::fromUtf16(c.difference);
        values.gain = c.gain;
        card.showValues(values);
        EXPECT_EQ(card.differenceLabel()->text(), QString::fromUtf16(c.difference));
        EXPECT_EQ(card.purchaseLabel()->text(), u"₹100.00"_s);
        EXPECT_EQ(card.saleLabel()->text(), u"₹90.00"_s);
        QSignalSpy taps(&card, &ProfitLossCard::skuTapped);
        QLabel *sku = card.findChild<QLabel *>(u"sku"_s);
        ASSERT_NE(sku, nullptr);
        QTest::mouseClick(sku, Qt::LeftButton);
        ASSERT_EQ(taps.size(), 1);
        EXPECT_EQ(taps.at(0).at(0).toString(), values.sku);
        (c.gain ? gainColour : lossColour) = card.differenceLabel()->palette().color(QPalette::WindowText);
    }
    EXPECT_TRUE(gainColour.isValid());
    EXPECT_TRUE(lossColour.isValid());
    EXPECT_NE(gainColour, lossColour);
    // Each price stands after its symbol, which names it.
    QStringList named;
    for (const QWidget *child : card.findChildren<QWidget *>())
        if (!child->toolTip().isEmpty())
            named.append(child->toolTip());
    EXPECT_EQ(named, (QStringList{u"Purchase"_s, u"Sale"_s}));
}

// A frame standing for a card whose own tap does something (opens a form, asks to return a hold).
class ReleaseCountingCard : public QFrame {
public:
    int releases = 0;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        ++releases;
        QFrame::mouseReleaseEvent(event);
    }
};

// Given a card holding a part that answers a tap (a SKU or phone text, a line of an invoice), when the part is
// clicked, then the part acts once and the card around it is not tapped too; a click beside the part is the card's.
TEST(CardParts, AClickOnAPartIsThatPartsAlone)
{
    struct Case {
        const char *name;
        std::function<QWidget *(QWidget *card)> make;
        const char *signal;
    };
    const Case cases[] = {
        {"a tappable text", [](QWidget *card) { return new TapLabel(card); }, SIGNAL(tapped())},
        {"an invoice line", [](QWidget *card) { return new InvoiceLine(card); }, SIGNAL(skuCopyRequested(QString))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReleaseCountingCard card;
        card.resize(300, 120);
        QWidget *part = c.make(&card);
        part->setGeometry(10, 10, 200, 40);
        card.show();
        QSignalSpy acted(part, c.signal);
        QTest::mouseClick(part, Qt::LeftButton, {}, QPoint(20, 20));
        EXPECT_EQ(acted.size(), 1);
        EXPECT_EQ(card.releases, 0);
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(250, 100));
        EXPECT_EQ(acted.size(), 1);
        EXPECT_EQ(card.releases, 1);
    }
}

} // namespace
