/*
 * Builds list request bodies as nlohmann::ordered_json, so keys keep their insertion order. Where
 * collects conditions in a JSON array; each builder appends at most one condition and returns the
 * same object for chaining. toJson wraps the conditions in "$and", or returns the single condition
 * when lone() was set. pageRequest copies the carried keys from a tab's previous body and then
 * adds the filter and paging. The two initialRequest overloads build a tab's first body through
 * firstBody.
 */
#include "lockedFiles/requests/list_query.h"

#include "lockedFiles/common_utils.h"

namespace list_query {

Where &Where::condition(nlohmann::ordered_json condition)
{
    m_conditions.push_back(std::move(condition));
    return *this;
}

Where &Where::equals(const QString &key, const QString &value)
{
    return condition({{key.toStdString(), value.toStdString()}});
}

Where &Where::equals(const QString &key, qint64 value)
{
    return condition({{key.toStdString(), value}});
}

Where &Where::equalsChosen(const QString &key, const QString &value)
{
    // An empty value and a cleared drop-down's "null" both add nothing, and the chain continues
    // unchanged.
    if (value.isEmpty() || value == u"null")
        return *this;
    return equals(key, value);
}

Where &Where::search(const QStringList &fields, const QString &typed)
{
    if (typed.isEmpty() || fields.isEmpty())
        return *this;
    // One field needs no "$or". For example, fields ["name"] give that field's regexFilter
    // condition itself, while ["name", "contact"] give {"$or": [filter on name, filter on
    // contact]}.
    if (fields.size() == 1)
        return condition(common_utils::regexFilter(fields.front(), typed));
    nlohmann::ordered_json any = nlohmann::ordered_json::array();
    for (const QString &field : fields)
        any.push_back(common_utils::regexFilter(field, typed));
    return condition({{"$or", std::move(any)}});
}

Where &Where::live()
{
    return equals(QStringLiteral("status"), qint64(1));
}

Where &Where::between(const QString &field, const QString &from, const QString &to)
{
    nlohmann::ordered_json range = nlohmann::ordered_json::object();
    range["$gte"] = from.toStdString();
    range["$lte"] = to.toStdString();
    return condition({{field.toStdString(), std::move(range)}});
}

Where &Where::bounds(const QString &field, const QString &from, const QString &to)
{
    // The field name is converted once and used as the key of both the lower and the upper bound.
    const std::string key = field.toStdString();
    nlohmann::ordered_json lower = nlohmann::ordered_json::object();
    lower[key] = {{"$gte", from.toStdString()}};
    nlohmann::ordered_json upper = nlohmann::ordered_json::object();
    upper[key] = {{"$lte", to.toStdString()}};
    return condition({{"$and", nlohmann::ordered_json::array({std::move(lower), std::move(upper)})}});
}

Where &Where::lone()
{
    m_lone = true;
    return *this;
}

nlohmann::ordered_json Where::toJson() const
{
    // No conditions yields {} rather than {"$and": []}.
    if (m_conditions.empty())
        return nlohmann::ordered_json::object();
    // lone() matters only when there is exactly one condition. With two or more conditions, "$and"
    // is sent even if lone() was called.
    if (m_lone && m_conditions.size() == 1)
        return m_conditions.front();
    nlohmann::ordered_json where = nlohmann::ordered_json::object();
    where["$and"] = m_conditions;
    return where;
}

nlohmann::ordered_json pageRequest(const nlohmann::ordered_json &previous, const Where &where, int limit, int page)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    // A previous body that is not an object (null before any request) carries nothing over. A
    // carried key that previous lacks is skipped, not written as null.
    if (previous.is_object()) {
        for (const char *key : carriedKeys) {
            if (previous.contains(key))
                body[key] = previous[key];
        }
    }
    body["useWhere"] = where.toJson();
    body["useLimit"] = limit;
    body["usePage"] = page;
    return body;
}

namespace {

nlohmann::ordered_json firstBody(const QString &model, const nlohmann::ordered_json *sort, int limit,
                                 const QString &message)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["useModel"] = model.toStdString();
    body["useWhere"] = nlohmann::ordered_json::object();
    // A null sort leaves "useSort" out entirely; this is what sets the second initialRequest
    // overload apart.
    if (sort)
        body["useSort"] = *sort;
    body["useLimit"] = limit;
    body["useMessage"] = message.toStdString();
    return body;
}

} // namespace

nlohmann::ordered_json sortBy(const char *field, SortOrder order)
{
    // Descending sends the object {field: -1}; ascending sends the bare field name as a JSON
    // string.
    if (order == SortOrder::Descending)
        return nlohmann::ordered_json{{field, -1}};
    return field;
}

nlohmann::ordered_json initialRequest(const QString &model, const nlohmann::ordered_json &sort, int limit,
                                      const QString &message)
{
    return firstBody(model, &sort, limit, message);
}

nlohmann::ordered_json initialRequest(const QString &model, int limit, const QString &message)
{
    return firstBody(model, nullptr, limit, message);
}

} // namespace list_query
