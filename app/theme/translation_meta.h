#pragma once

#include <QMap>
#include <QString>

// The application's translation table: locale name ("en_US", "hi_IN") to a map of keys to texts.
class TranslationMeta {
public:
    using Table = QMap<QString, QMap<QString, QString>>;

    virtual ~TranslationMeta() = default;

    virtual Table keys() const;
};
