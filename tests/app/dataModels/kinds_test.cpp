// The reading kinds, the list and one-record parsers and the error paths, on a probe record that has one field of
// every kind.

#include "testlib/record_test_support.h"

#include "dataModels/core/record_codec.h"

#include <gtest/gtest.h>

namespace {

// The smallest nested record, with one text field. It serves the maybe, inner and inners kinds and
// is the record type in the list-parser tests.
struct ProbeInner {
    QString name;
    // VARNELL_RECORD, together with VARNELL_RECORD_DEFINE outside the namespace, gives the type
    // the fromJson and toJson used below, driven by this field table.
    static constexpr auto fields() { return records::fieldTable(records::field("name", &ProbeInner::name)); }
    VARNELL_RECORD(ProbeInner)
};

// Holds one member of each kind the reader knows. toJson writes the keys in table order.
// ObjectOnly, NullAsEmpty and DateOnly change how object, maybeTexts and day are read or written.
struct Probe {
    QString text;
    qint64 whole = 0;
    double number = 0;
    bool flag = false;
    records::DateTimeValue when;
    nlohmann::ordered_json object;
    nlohmann::ordered_json any;
    QList<QString> texts;
    QList<qint64> wholes;
    std::optional<ProbeInner> maybe;
    ProbeInner inner;
    QList<ProbeInner> inners;
    records::NumberAsRead asRead;
    QList<QString> maybeTexts;
    records::DateTimeValue day;

    static constexpr auto fields()
    {
        using R = Probe;
        using records::field;
        return records::fieldTable(
            field("text", &R::text), field("whole", &R::whole), field("number", &R::number), field("flag", &R::flag),
            field("when", &R::when), field("object", &R::object, records::ObjectOnly), field("any", &R::any),
            field("texts", &R::texts), field("wholes", &R::wholes), field("maybe", &R::maybe),
            field("inner", &R::inner), field("inners", &R::inners), field("asRead", &R::asRead),
            field("maybeTexts", &R::maybeTexts, records::NullAsEmpty), field("day", &R::day, records::DateOnly));
    }
    VARNELL_RECORD(Probe)
};

} // namespace

VARNELL_RECORD_DEFINE(ProbeInner)
VARNELL_RECORD_DEFINE(Probe)

namespace {

// A probe that reads without error. Each kind case changes one key of it. day holds 23:30Z, so its
// date-only form is 2024-03-05.
const QByteArray kGoodProbe = R"({"text":"a","whole":1,"number":1.5,"flag":true,"when":"2024-03-05T10:19:44.000Z",
"object":{},"any":null,"texts":[],"wholes":[],"maybe":null,"inner":{"name":"x"},"inners":[],"asRead":1,
"maybeTexts":[],"day":"2024-03-05T23:30:00.000Z"})";

// One kind case: the key, the text put at it, and the text expected at that key after writing.
struct KindCase {
    std::string key;
    std::optional<std::string> value;   // nullopt: the key is absent
    std::optional<std::string> written; // nullopt: the read must fail
};

std::ostream &operator<<(std::ostream &out, const KindCase &kindCase)
{
    return out << kindCase.key << '=' << kindCase.value.value_or("<absent>");
}

// Worked limits: 9223372036854775807 is the largest signed 64-bit value, and one more fails. A
// whole field refuses 18.0, 1.8e1 and even 18e0. A number field turns 18446744073709551615, past
// that range, into the nearest double, and writes both 1200 and 1200.0 as 1200.0. asRead keeps
// 1500 and 1500.0 apart.
const KindCase kKindCases[] = {
    // text: any JSON string, nothing else.
    {"text", R"("")", R"("")"},
    {"text", R"("Kā \"q\" ✓\n")", R"("Kā \"q\" ✓\n")"},
    {"text", "5", std::nullopt},
    {"text", "true", std::nullopt},
    {"text", "{}", std::nullopt},
    {"text", R"(["a"])", std::nullopt},
    {"text", "null", std::nullopt},
    {"text", std::nullopt, std::nullopt},
    // whole number: written without point or exponent, within 64-bit signed range.
    {"whole", "18", "18"},
    {"whole", "-9223372036854775808", "-9223372036854775808"},
    {"whole", "9223372036854775807", "9223372036854775807"},
    {"whole", "9223372036854775808", std::nullopt},
    {"whole", "18.0", std::nullopt},
    {"whole", "1.8e1", std::nullopt},
    {"whole", "18e0", std::nullopt},
    {"whole", R"("18")", std::nullopt},
    {"whole", "true", std::nullopt},
    {"whole", "null", std::nullopt},
    // number: any JSON number, written as a double.
    {"number", "1200", "1200.0"},
    {"number", "1200.0", "1200.0"},
    {"number", "1.8e1", "18.0"},
    {"number", "-0.25", "-0.25"},
    {"number", "1748.55", "1748.55"},
    {"number", "18446744073709551615", "1.8446744073709552e+19"},
    {"number", R"("1")", std::nullopt},
    {"number", "false", std::nullopt},
    {"number", "null", std::nullopt},
    {"number", std::nullopt, std::nullopt},
    // flag: true or false only.
    {"flag", "false", "false"},
    {"flag", "0", std::nullopt},
    {"flag", "1", std::nullopt},
    {"flag", R"("true")", std::nullopt},
    {"flag", "null", std::nullopt},
    // date-time: ISO-8601 text.
    {"when", R"("2024-03-05")", R"("2024-03-05T00:00:00.000")"},
    {"when", R"("2024-03-05T10:19:44+05:30")", R"("2024-03-05T04:49:44.000Z")"},
    {"when", R"("")", std::nullopt},
    {"when", R"("05-03-2024")", std::nullopt},
    {"when", "20240305", std::nullopt},
    {"when", "null", std::nullopt},
    // object: any JSON object, kept as written (order, number forms).
    {"object", R"({"b":1,"a":2.0,"c":{"d":[null]}})", R"({"b":1,"a":2.0,"c":{"d":[null]}})"},
    {"object", "[]", std::nullopt},
    {"object", R"("{}")", std::nullopt},
    {"object", "null", std::nullopt},
    {"object", std::nullopt, std::nullopt},
    // any value: anything, absent written as null.
    {"any", std::nullopt, "null"},
    {"any", "5", "5"},
    {"any", "5.0", "5.0"},
    {"any", R"("123456")", R"("123456")"},
    {"any", R"([1,2.5,{"z":null,"a":false}])", R"([1,2.5,{"z":null,"a":false}])"},
    // list of texts / of whole numbers: every element of the kind.
    {"texts", R"(["a",""])", R"(["a",""])"},
    {"texts", R"(["a",1])", std::nullopt},
    {"texts", "[null]", std::nullopt},
    {"texts", R"("a")", std::nullopt},
    {"texts", "null", std::nullopt},
    {"wholes", "[37,0,255]", "[37,0,255]"},
    {"wholes", "[37.0]", std::nullopt},
    {"wholes", R"(["1"])", std::nullopt},
    // record that may be null: null and absent read as empty and are written as null.
    {"maybe", std::nullopt, "null"},
    {"maybe", R"({"name":"y"})", R"({"name":"y"})"},
    {"maybe", "{}", std::nullopt},
    {"maybe", "[]", std::nullopt},
    {"maybe", "5", std::nullopt},
    // record: required; extra keys are dropped.
    {"inner", R"({"extra":1,"name":"y"})", R"({"name":"y"})"},
    {"inner", "null", std::nullopt},
    {"inner", R"({"name":null})", std::nullopt},
    {"inners", R"([{"name":"a"},{"name":"b"}])", R"([{"name":"a"},{"name":"b"}])"},
    {"inners", R"([{"name":"a"},5])", std::nullopt},
    // number written back in the form it was read.
    {"asRead", "1500", "1500"},
    {"asRead", "1748.5", "1748.5"},
    {"asRead", "1500.0", "1500.0"},
    {"asRead", R"("1500")", std::nullopt},
    // list where null means empty.
    {"maybeTexts", "null", "[]"},
    {"maybeTexts", std::nullopt, "[]"},
    {"maybeTexts", "[1]", std::nullopt},
    // date-only writing takes the fields as held (the UTC date of a UTC value).
    {"day", R"("2024-03-05T23:30:00+05:30")", R"("2024-03-05")"},
    {"day", R"("0900-01-02")", R"("0900-01-02")"},
};

class KindTest : public ::testing::TestWithParam<KindCase> {};

// The key is replaced or removed in kGoodProbe. A failing case must throw from parseOne; a passing
// case is compared only at its own key, so the other fields cannot change the result.
TEST_P(KindTest, ReadsOrRejectsValueAndWritesItBack)
{
    const KindCase &kindCase = GetParam();
    const QByteArray text = records_test::withChange(kGoodProbe, "/" + kindCase.key, kindCase.value);
    if (!kindCase.written) {
        EXPECT_THROW(records::parseOne<Probe>(text), records::ParseError);
        return;
    }
    const Probe probe = records::parseOne<Probe>(text);
    const nlohmann::ordered_json written = probe.toJson();
    EXPECT_EQ(records::toCompactText(written.at(kindCase.key)).toStdString(), *kindCase.written);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, KindTest, ::testing::ValuesIn(kKindCases));

TEST(RecordWriter, WritesEveryKeyOnceInTableOrder)
{
    // The keys are in reverse order, with an extra one added. The output follows the table, drops
    // extra, and writes each value in its field's form, so number 1 becomes 1.0 and day gets no
    // time part.
    const QByteArray shuffled = R"({"day":"2024-03-05","extra":[1],"inners":[],"asRead":2,"maybeTexts":[],
        "inner":{"name":"x"},"maybe":null,"wholes":[],"texts":[],"any":1,"object":{},"when":"2024-03-05",
        "flag":false,"number":1,"whole":1,"text":"t"})";
    const Probe probe = records::parseOne<Probe>(shuffled);
    EXPECT_EQ(records::toCompactText(probe.toJson()),
              R"({"text":"t","whole":1,"number":1.0,"flag":false,"when":"2024-03-05T00:00:00.000","object":{},)"
              R"("any":1,"texts":[],"wholes":[],"maybe":null,"inner":{"name":"x"},"inners":[],"asRead":2,)"
              R"("maybeTexts":[],"day":"2024-03-05"})");
}

// count is the expected list size, or -1 when the parse must throw.
struct ShapeCase {
    const char *text;
    int count; // -1: fails
};

TEST(ListParser, TakesOnlyAnArrayOfObjects)
{
    // Anything but a single JSON array of objects fails. That covers a non-array root, a quoted
    // array, empty text, broken or trailing text, a null or array element, and a string holding
    // the byte 0xff, which is not valid UTF-8. Extra keys inside an element, such as more, are
    // allowed.
    const ShapeCase cases[] = {
        {"[]", 0},
        {R"([{"name":"a"},{"name":"b","more":{}}])", 2},
        {"{}", -1},
        {R"({"docs":[]})", -1},
        {"null", -1},
        {"5", -1},
        {R"("[]")", -1},
        {"", -1},
        {"[{]", -1},
        {R"([{"name":"a"}] x)", -1},
        {R"([{"name":"a"},null])", -1},
        {R"([{"name":"a"},[]])", -1},
        {"[{\"name\":\"\xff\"}]", -1},
    };
    for (const ShapeCase &shape : cases) {
        SCOPED_TRACE(shape.text);
        if (shape.count < 0) {
            EXPECT_THROW(records::parseList<ProbeInner>(QByteArrayView(shape.text)), records::ParseError);
        } else {
            EXPECT_EQ(records::parseList<ProbeInner>(QByteArrayView(shape.text)).size(), shape.count);
        }
    }
}

TEST(ListParser, RefusesNumbersNoDoubleOrIntegerHolds)
{
    // Beyond what a double or a 64-bit integer can hold the text is refused as a whole, as invalid JSON.
    for (const char *number : {"123456789012345678901234567890", "1e400", "-9223372036854775809"}) {
        // The object lacks most fields, so checking the message shows the text was refused while
        // reading the JSON, before any field was looked at.
        const QByteArray text = QByteArray(R"({"text":"a","whole":1,"number":)") + number + "}";
        try {
            records::parseOne<Probe>(text);
            ADD_FAILURE() << "parsed " << number;
        } catch (const records::ParseError &error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("invalid JSON"))) << error.what();
        }
    }
}

TEST(ListParser, ReadsTheListInsideAReplyEnvelope)
{
    const QByteArray reply = R"({"message":"ok","data":{"docs":[{"name":"a"},{"name":"b"}],"hasNextPage":false,
        "one":{"name":"c"},"none":null}})";
    // parseListAt and parseOneAt read at a JSON pointer inside the reply. A missing key, a null at
    // the pointer, or an array where one object is wanted each throw.
    const QList<ProbeInner> docs = records::parseListAt<ProbeInner>(reply, "/data/docs");
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs.at(1).name, QStringLiteral("b"));
    EXPECT_EQ(records::parseOneAt<ProbeInner>(reply, "/data/one").name, QStringLiteral("c"));
    EXPECT_THROW(records::parseListAt<ProbeInner>(reply, "/data/missing"), records::ParseError);
    EXPECT_THROW(records::parseListAt<ProbeInner>(reply, "/data/none"), records::ParseError);
    EXPECT_THROW(records::parseOneAt<ProbeInner>(reply, "/data/docs"), records::ParseError);
}

TEST(ListParser, ParserWithItsOwnRuleForNull)
{
    // A parser that takes a JSON null text as an empty list, built from the public pieces.
    const auto parse = [](QByteArrayView json) {
        QList<ProbeInner> out;
        records::withJsonDocument(json, [&out](const records::JsonValueView &root) {
            if (!root.isNull())
                out = records::readList<ProbeInner>(root);
        });
        return out;
    };
    EXPECT_TRUE(parse("null").isEmpty());
    EXPECT_EQ(parse(R"([{"name":"a"}])").size(), 1);
    EXPECT_THROW(parse("{}"), records::ParseError);
    EXPECT_THROW(parse("nul"), records::ParseError);
}

TEST(OneRecordParser, TakesOnlyAnObject)
{
    EXPECT_EQ(records::parseOne<ProbeInner>(QByteArrayView(R"({"name":"a"})")).name, QStringLiteral("a"));
    // Only an object root is a record. An array, even one holding a single good object, null,
    // empty text and an unclosed brace all throw.
    for (const char *text : {"[]", R"([{"name":"a"}])", "null", "", "{"})
        EXPECT_THROW(records::parseOne<ProbeInner>(QByteArrayView(text)), records::ParseError) << text;
}

TEST(ParseError, NamesThePathToTheFirstBadValue)
{
    struct PathCase {
        QByteArray text;
        QString path;
    };
    // Paths join keys with dots and indexes in brackets and point at the first bad value: an empty
    // third inner gives inners[2].name, and a removed whole gives just whole.
    const PathCase cases[] = {
        {records_test::withChange(kGoodProbe, "/inner/name", "1"), QStringLiteral("inner.name")},
        {records_test::withChange(kGoodProbe, "/inners", R"([{"name":"a"},{"name":"b"},{}])"),
         QStringLiteral("inners[2].name")},
        {records_test::withChange(kGoodProbe, "/texts", R"(["a","b",3])"), QStringLiteral("texts[2]")},
        {records_test::withChange(kGoodProbe, "/whole", std::nullopt), QStringLiteral("whole")},
    };
    for (const PathCase &pathCase : cases) {
        try {
            records::parseOne<Probe>(pathCase.text);
            ADD_FAILURE() << "parsed: " << pathCase.text.constData();
        } catch (const records::ParseError &error) {
            EXPECT_EQ(error.path(), pathCase.path);
        }
    }
    // In a list the path starts with the element's index. what() puts the path before a message
    // that names the expected kind and the kind found.
    const QByteArray list = "[" + kGoodProbe + "," + kGoodProbe + "," +
                            records_test::withChange(kGoodProbe, "/inners", R"([{"name":"a"},{"name":7}])") + "]";
    try {
        records::parseList<Probe>(list);
        ADD_FAILURE() << "parsed a list with a bad element";
    } catch (const records::ParseError &error) {
        EXPECT_EQ(error.path(), QStringLiteral("[2].inners[1].name"));
        EXPECT_EQ(std::string(error.what()), "[2].inners[1].name: expected text, got whole number");
    }
}

// Malformed JSON has no field to point at, so the path is empty.
TEST(ParseError, ReportsInvalidJsonWithoutPath)
{
    try {
        records::parseList<Probe>(QByteArrayView("[{\"text\": tru}]"));
        ADD_FAILURE() << "parsed invalid JSON";
    } catch (const records::ParseError &error) {
        EXPECT_TRUE(error.path().isEmpty());
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("invalid JSON")));
    }
}

TEST(ListParser, ReadsAfterAFailedParseAndInsideAnotherParse)
{
    // A failed parse must leave nothing behind that breaks the next one.
    EXPECT_THROW(records::parseList<ProbeInner>(QByteArrayView("[5]")), records::ParseError);
    EXPECT_EQ(records::parseList<ProbeInner>(QByteArrayView(R"([{"name":"a"}])")).size(), 1);
    // A parse started while another one is reading (the thread's parser is busy) gets its own parser.
    QList<ProbeInner> inner;
    records::withJsonDocument(QByteArrayView(R"({"name":"outer"})"), [&inner](const records::JsonValueView &root) {
        inner = records::parseList<ProbeInner>(QByteArrayView(R"([{"name":"in"}])"));
        // The outer root is read after the inner parse has finished, so the inner parse must not
        // have disturbed it.
        EXPECT_EQ(ProbeInner::fromJson(root.object()).name, QStringLiteral("outer"));
    });
    ASSERT_EQ(inner.size(), 1);
    EXPECT_EQ(inner.first().name, QStringLiteral("in"));
}

TEST(SecretKeys, DebugTextMasksEverySecretAtAnyDepth)
{
    // Declared by hand with readRecord and writeRecord instead of the macro, as a type local to
    // the test.
    struct Secretive {
        QString memberPassword;
        nlohmann::ordered_json otp;
        nlohmann::ordered_json nested;
        static constexpr auto fields()
        {
            using R = Secretive;
            return records::fieldTable(records::field("memberPassword", &R::memberPassword),
                                       records::field("otp", &R::otp), records::field("nested", &R::nested));
        }
        static Secretive fromJson(records::JsonObjectView object) { return records::readRecord<Secretive>(object); }
        nlohmann::ordered_json toJson() const { return records::writeRecord(*this); }
    };
    Secretive record;
    record.memberPassword = QStringLiteral("hunter2");
    record.otp = 123456;
    record.nested = nlohmann::ordered_json::parse(R"({"staffPassword":"s1","list":[{"mailUser":"u","mailPass":"p",
        "appId":"i","appAuthId":"a","shown":"visible"}]})");
    // debugText finds secret keys by name, both at the top level and inside nested objects and
    // arrays, and prints *** for them. Other keys, such as shown, keep their values.
    const QString text = records::debugText(record);
    // Short secrets are searched with their quotes, so that a letter such as u is not matched
    // inside other text.
    for (const char *secret : {"hunter2", "123456", "s1", "\"u\"", "\"p\"", "\"i\"", "\"a\""})
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret << " in " << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("visible")));
    EXPECT_TRUE(text.contains(QLatin1String(R"("memberPassword":"***")")));
    // The writer itself keeps the secrets: the server's documents go back whole.
    EXPECT_EQ(record.toJson().at("memberPassword"), "hunter2");
}

} // namespace
