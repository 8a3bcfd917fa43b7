#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <initializer_list>

// Request bodies of the list screens, built one way: the filter object of "useWhere" and the body around it, with
// their keys in the order the server's screens have always sent them, so two screens never differ in how they ask.
//
// Every text a user typed reaches the server through search() or a caller's own common_utils::regexFilter: escaped
// to match literally, sent as typed and matched case-insensitively.
namespace list_query {

// The conditions of a list, joined by "$and" in the order they are added.
class Where {
public:
    // An arbitrary condition, as it is.
    Where &condition(nlohmann::ordered_json condition);
    // {key: value}.
    Where &equals(const QString &key, const QString &value);
    Where &equals(const QString &key, qint64 value);
    // {key: value} only when the value is a real choice: neither empty nor the text "null" (what a cleared filter
    // drop-down leaves behind).
    Where &equalsChosen(const QString &key, const QString &value);
    // An "$or" of one case-insensitive literal match per field (common_utils::regexFilter), the match alone for a
    // single field; nothing when the typed text is empty.
    Where &search(const QStringList &fields, const QString &typed);
    // {"status": 1}: only live records.
    Where &live();
    // {field: {"$gte": from, "$lte": to}} over dates sent as "y-MM-dd".
    Where &between(const QString &field, const QString &from, const QString &to);
    // The same range as two bounds of their own: {"$and": [{field: {"$gte": from}}, {field: {"$lte": to}}]}, as the
    // invoice lists ask for their dates.
    Where &bounds(const QString &field, const QString &from, const QString &to);
    // The one condition sent as it is rather than inside "$and" (a list whose filter is a single fixed condition);
    // with more than one condition, or none, toJson() is unchanged.
    Where &lone();

    bool isEmpty() const { return m_conditions.empty(); }
    // {"$and": [conditions…]}; an empty object when there are none; the condition itself when lone() was asked and
    // there is exactly one.
    nlohmann::ordered_json toJson() const;

private:
    nlohmann::ordered_json m_conditions = nlohmann::ordered_json::array();
    bool m_lone = false;
};

// The keys a list request takes over from the tab's last request, in this order.
inline constexpr std::initializer_list<const char *> carriedKeys = {"useModel", "useSort", "useMessage"};

// The next page of a list: "useModel", "useSort" and "useMessage" copied from `previous` (the tab's last request,
// which holds them from the screen's start), then "useWhere", "useLimit" and "usePage".
nlohmann::ordered_json pageRequest(const nlohmann::ordered_json &previous, const Where &where, int limit, int page);

// The order of a list by its sort field.
enum class SortOrder { Ascending, Descending };
// "useSort" of a list ordered by `field`: the field's name for the ascending order, {field: -1} for the descending.
nlohmann::ordered_json sortBy(const char *field, SortOrder order);

// The first body of a tab, before any page is asked for: "useModel", "useWhere" (empty), "useSort", "useLimit" and
// "useMessage". `sort` is a field name as text or a map of fields to 1 or -1.
nlohmann::ordered_json initialRequest(const QString &model, const nlohmann::ordered_json &sort, int limit,
                                      const QString &message);
// The first body of a tab that leaves the order to the server: "useModel", "useWhere" (empty), "useLimit" and
// "useMessage", without a "useSort" key.
nlohmann::ordered_json initialRequest(const QString &model, int limit, const QString &message);

} // namespace list_query
