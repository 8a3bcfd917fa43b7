#pragma once

#include "dataModels/core/record_codec.h"
#include "testlib/fixtures.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace records_test {

// The golden fixture `name` of the records (tests/fixtures/dataModels/<name>).
QByteArray fixture(const char *name);

// The text as the writer would write it: parsed keeping key order and number forms, then dumped compact.
QByteArray compact(const QByteArray &json);

// Sets the value at a JSON pointer ("/0/product/brand") to the JSON text `value`, or removes the key when `value` is
// empty; returns the new text.
QByteArray withChange(const QByteArray &json, const std::string &pointer, const std::optional<std::string> &value);

// A list made of `count` copies of element 0 of `json`, with `badIndex` replaced by `bad` (raw JSON text).
QByteArray repeatedWithBad(const QByteArray &json, int count, int badIndex, const std::string &bad);

// What a list parser's records write back, as compact text.
template <auto Parser>
QByteArray writeBackList(const QByteArray &text)
{
    return records::toCompactText(records::toJsonArray(Parser(text)));
}

// What a one-record parser's record writes back, as compact text.
template <auto Parser>
QByteArray writeBackOne(const QByteArray &text)
{
    return records::toCompactText(Parser(text).toJson());
}

// One way a fixture is spoilt, and where the parse must say it stopped.
struct Spoil {
    std::string pointer;              // JSON pointer into the fixture
    std::optional<std::string> value; // new value as JSON text; nullopt removes the key
    std::string expectedPath;         // ParseError::path()
};

// Given a good fixture, when one value is spoilt, then the whole parse fails naming that value's path.
template <class Parse>
void expectWholeParseFails(const QString &fixture, Parse parse, const std::vector<Spoil> &spoils)
{
    const QByteArray text = testlib::readFixture(fixture);
    ASSERT_NO_THROW(parse(text)) << "the fixture itself must read";
    for (const Spoil &spoil : spoils) {
        SCOPED_TRACE(spoil.pointer + " = " + spoil.value.value_or("<absent>"));
        const QByteArray spoilt = withChange(text, spoil.pointer, spoil.value);
        try {
            parse(spoilt);
            ADD_FAILURE() << "parsed although spoilt";
        } catch (const records::ParseError &error) {
            EXPECT_EQ(error.path().toStdString(), spoil.expectedPath) << error.what();
        }
    }
}

} // namespace records_test
