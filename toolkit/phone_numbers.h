#pragma once

#include <QList>
#include <QString>

namespace toolkit {

// Telephone numbers by country, answered by libphonenumber's metadata.
namespace phone_numbers {

struct Country {
    QString region;  // ISO 3166 code, e.g. "IN"
    int callingCode; // international dialling code, e.g. 91
    QString name;    // e.g. "India"
    QString flag;    // the regional-indicator pair that fonts draw as the flag
};

// Every country the metadata knows, by name.
const QList<Country> &countries();
// The dialling code of a region; 0 for a region the metadata does not know.
int callingCodeFor(const QString &region);
// Whether `number`, read as a number of `region` (national digits, or international with "+"), is a valid mobile
// number of that region. Numbers that the region does not tell apart from fixed lines count as mobile.
bool isValidMobileNumber(const QString &region, const QString &number);
// The number in E.164 form ("+919876543210") when it is a valid number of `region`; empty otherwise.
QString toE164(const QString &region, const QString &number);
// Whether `text` is a valid number written exactly in E.164 form: "+", the country's code, the national number,
// nothing else.
bool isE164(const QString &text);

} // namespace phone_numbers

} // namespace toolkit
