#pragma once

#include <QString>

// Closed sets of the module screens. Inside the application they travel as these enums; their texts appear only
// where they cross to the server's JSON or to the user.

// Whether a form adds a record or edits one. On the wire and in the form page's title: "NEW" / "EDIT".
enum class FormMode { New, Edit };

inline QString formModeName(FormMode mode)
{
    return mode == FormMode::Edit ? QStringLiteral("EDIT") : QStringLiteral("NEW");
}

// "EDIT" is an edit; every other text adds, as the form page has always read it.
inline FormMode formModeFromName(const QString &name)
{
    return name == u"EDIT" ? FormMode::Edit : FormMode::New;
}

// The HTTP methods the REST client sends.
enum class HttpMethod { Post, Put };

inline QString httpMethodName(HttpMethod method)
{
    return method == HttpMethod::Put ? QStringLiteral("PUT") : QStringLiteral("POST");
}
