#pragma once

#include <QString>

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace records {

// The one failure of reading records. Every parser and every fromJson throws it, and nothing else, for any text that
// is not valid JSON or does not match the record: the first bad key or element ends the whole parse, so a caller
// gets either every record of a reply or this error.
//
// path() names where reading stopped, from the top of the text: "[3].product.productType.gstPercent" (element 3 of
// the list, then keys); it is empty when the text itself is not valid JSON or not of the expected shape.
class ParseError : public std::exception {
public:
    explicit ParseError(std::string message);

    const char *what() const noexcept override { return m_what.c_str(); }
    QString path() const { return QString::fromStdString(m_path); }
    QString message() const { return QString::fromStdString(m_message); }

    // Used while the error travels out of nested readers, to build the path back to the top.
    void prependKey(std::string_view key);
    void prependIndex(std::size_t index);

private:
    void update();

    std::string m_message;
    std::string m_path;
    std::string m_what;
};

} // namespace records
