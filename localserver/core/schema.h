#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace localserver {

// How the server holds a key of a stored document. References are kept as ids and embedded whole on the way out.
enum class Kind {
    Text,
    WholeNumber, // stored as a JSON integer; a fraction is rounded to the nearest whole number
    Number,      // stored as a JSON number
    Flag,
    DateTime, // stored as ISO-8601 text in UTC with milliseconds
    Ref,      // id of a document of Field::ref; embedded whole in replies
    RefList,  // ids of documents of Field::ref; embedded whole in replies
    TextList,
    Object,
    Any,
    AnyList,
    Lines, // array of embedded objects with the keys of Field::lines
};

struct Field {
    std::string_view name;
    Kind kind = Kind::Text;
    std::string_view ref = {};
    bool nullable = false;
    const std::vector<Field> *lines = nullptr;
    // A text of several lines (a remark, the terms): it keeps line breaks and tabs, which a one-line text refuses.
    bool multiline = false;
};

struct ModelSchema {
    std::string_view name;
    // The keys every document of the model carries besides _id, status, createdAt and updatedAt.
    std::vector<Field> fields;
    // Keys kept by the server only: never sent in replies and never matched by filters.
    std::vector<std::string_view> privateKeys;
    // Keys whose stored value is a secret: replies carry the empty text in their place.
    std::vector<std::string_view> maskedKeys;
    // Keys a form sends along that steer the write but are not kept.
    std::vector<std::string_view> transientKeys;

    const Field *field(std::string_view key) const;
};

// The schema of a model name, or nullptr when the server does not know the model.
const ModelSchema *findSchema(std::string_view model);

const std::vector<ModelSchema> &allSchemas();

} // namespace localserver
