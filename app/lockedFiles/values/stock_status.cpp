/*
 * Turns a stock unit's currentStatus into the texts a clerk sees: the list label, the reason a
 * unit found by its SKU cannot be billed (naming the party it went to), and the clash message for
 * a SKU a live unit already holds.
 */
#include "lockedFiles/values/stock_status.h"

namespace stock_status {

QString text(const QString &currentStatus)
{
    if (currentStatus == u"inStock")
        return QStringLiteral("In-Stock");
    if (currentStatus == u"soldOut")
        return QStringLiteral("Sold Out");
    if (currentStatus == u"returned")
        return QStringLiteral("Returned");
    if (currentStatus == u"exchangedOut")
        return QStringLiteral("Exchanged-Out");
    // Everything unmatched lands here, "onHold" and an empty status included.
    return QStringLiteral("On-Hold");
}

namespace {

// " Ravi Kumar (9876543210)", " Ravi Kumar", " (9876543210)" or "" with `word` ("for", "to") in front when there is
// anyone to name.
QString party(const UnitState &unit, const QString &word)
{
    const QString name = unit.partyName.trimmed();
    const QString contact = unit.partyContact.trimmed();
    // With nobody recorded the word is left out too, so the message ends at the status, as in "SKU
    // 3567 is already sold".
    if (name.isEmpty() && contact.isEmpty())
        return {};
    QString who = name;
    // A name with a contact gives " to NAME (CONTACT)"; a contact alone gives " to (CONTACT)",
    // with no space before the bracket.
    if (!contact.isEmpty())
        who += (who.isEmpty() ? QString() : QStringLiteral(" ")) + u'(' + contact + u')';
    return u' ' + word + u' ' + who;
}

} // namespace

QString notForSale(const UnitState &unit)
{
    const QString head = QStringLiteral("SKU ") + unit.sku + QStringLiteral(" is ");
    const QString &status = unit.currentStatus;
    // Unlike the other messages, this one puts the SKU first.
    if (status == u"inStock")
        return unit.sku + QStringLiteral(" SKU Not Found");
    if (status == u"onHold")
        return head + QStringLiteral("on hold") + party(unit, QStringLiteral("for")) +
               QStringLiteral(": return the hold first");
    if (status == u"soldOut")
        return head + QStringLiteral("already sold") + party(unit, QStringLiteral("to"));
    if (status == u"exchangedOut")
        return head + QStringLiteral("exchanged out") + party(unit, QStringLiteral("to"));
    if (status == u"returned")
        return head + QStringLiteral("returned");
    // An empty status and an unknown one differ: only the unknown one is named, in brackets.
    if (status.isEmpty())
        return head + QStringLiteral("not in stock");
    return head + QStringLiteral("not in stock (") + status + u')';
}

QString skuTaken(const QString &sku, const QString &currentStatus)
{
    // Only inStock and onHold get words; any other status shows raw in brackets, so "returned"
    // gives "a live unit (returned)" and an empty status gives "a live unit ()".
    const QString state = currentStatus == u"inStock"  ? QStringLiteral("in stock")
                          : currentStatus == u"onHold" ? QStringLiteral("on hold")
                                                       : QStringLiteral("a live unit (") + currentStatus + u')';
    return QStringLiteral("SKU ") + sku + QStringLiteral(" is already ") + state;
}

} // namespace stock_status
