/*
 * Builds texts for record-parser tests. It reads golden files, rewrites them compactly in key
 * order, and spoils one value or one list element. Each result goes through
 * records::toCompactText, so comparisons see the writer's form.
 */
#include "testlib/record_test_support.h"

namespace records_test {

QByteArray fixture(const char *name)
{
    return testlib::readFixture(QStringLiteral("dataModels/") + QLatin1String(name));
}

QByteArray compact(const QByteArray &json)
{
    return records::toCompactText(nlohmann::ordered_json::parse(json.begin(), json.end()));
}

QByteArray withChange(const QByteArray &json, const std::string &pointer, const std::optional<std::string> &value)
{
    auto document = nlohmann::ordered_json::parse(json.begin(), json.end());
    const nlohmann::ordered_json::json_pointer where(pointer);
    if (value) {
        // operator[] with a pointer creates missing keys, so a spoil can add a member as well as
        // replace one.
        document[where] = nlohmann::ordered_json::parse(*value);
    } else {
        // Erases the last pointer token by name from its parent.
        document[where.parent_pointer()].erase(where.back());
    }
    return records::toCompactText(document);
}

QByteArray repeatedWithBad(const QByteArray &json, int count, int badIndex, const std::string &bad)
{
    const auto document = nlohmann::ordered_json::parse(json.begin(), json.end());
    auto list = nlohmann::ordered_json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(i == badIndex ? nlohmann::ordered_json::parse(bad) : document.at(0));
    return records::toCompactText(list);
}

} // namespace records_test
