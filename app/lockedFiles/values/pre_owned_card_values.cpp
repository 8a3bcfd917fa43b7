/*
 * Starts a pre-owned unit's card from its stock record: the id, the purchase date's block, the
 * model as title, and the warranty days left from `now`.
 */
#include "lockedFiles/values/pre_owned_card_values.h"

#include "lockedFiles/rules/pre_owned.h"

PreOwnedCardValues preOwnedUnitCard(const SecondStock &unit, const QDateTime &now)
{
    PreOwnedCardValues card;
    card.id = unit.id;
    card.date = DateBlockValues::fromDateText(unit.purchaseDate.toIsoString());
    card.dateNote = pre_owned::warrantyCardText(pre_owned::warrantyDaysLeft(now, unit.warrantyDate));
    card.title = unit.modelName;
    return card;
}
