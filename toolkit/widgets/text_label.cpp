#include "toolkit/widgets/text_label.h"

#include <QTextDocument>

namespace toolkit {

QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Escaped, each line in its own paragraph, and marked as markup whatever the text looks like.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

} // namespace toolkit
