#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include "dataModels/member_info.h"

// What a billing panel holds of its member, as typed or as filled in by a look-up.
struct MemberValues {
    QString contact;
    QString name;
    QString email;
    QString gst;
    QString address;
    QString city;
    QString state;
};

namespace member_panel {

// The keys of the member fields a save may refuse (MemberPanel files its fields under them).
inline const QString contactKey = QStringLiteral("memberContactHelp");
inline const QString nameKey = QStringLiteral("memberNameHelp");
inline const QString cityKey = QStringLiteral("memberCityHelp");
inline const QString gstKey = QStringLiteral("memberGst");

// The values a found member fills in.
MemberValues valuesOf(const MemberInfo &member);
// The filter of the contact and name suggestions: `field` holds the typed text, members of `memberType`, live.
nlohmann::ordered_json suggestionWhere(const QString &field, const QString &typed, const QString &memberType);

} // namespace member_panel
