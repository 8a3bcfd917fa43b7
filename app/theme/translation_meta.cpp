/*
 * Supplies a fixed two-locale table, each locale mapping the key hello to its greeting.
 */
#include "theme/translation_meta.h"

TranslationMeta::Table TranslationMeta::keys() const
{
    return {
        {QStringLiteral("en_US"), {{QStringLiteral("hello"), QStringLiteral("Hello")}}},
        {QStringLiteral("hi_IN"), {{QStringLiteral("hello"), QStringLiteral("नमस्कार")}}},
    };
}
