#pragma once

#include <QLabel>
#include <QString>

namespace toolkit {

// The label every screen makes: its text is shown as it is, never read as markup. A QLabel left to its default
// guesses, and takes a stored name such as "<b>x</b><img src=/home/…/a.png>" for rich text, drawing it bold and
// loading the picture the name points at; this one prints those characters.
class TextLabel : public QLabel {
public:
    explicit TextLabel(QWidget *parent = nullptr)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
    }
    explicit TextLabel(const QString &text, QWidget *parent = nullptr)
        : TextLabel(parent)
    {
        setText(text);
    }
};

// A tool tip that shows `text` as it is. Qt guesses the format of a tool tip as it does a label's, so a tip made
// from a stored value is handed over as markup written here from the escaped text. Empty for an empty text (no tip).
QString plainToolTip(const QString &text);

} // namespace toolkit
