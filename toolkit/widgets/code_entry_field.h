#pragma once

#include <QLineEdit>

namespace toolkit {

// A one-time-code field: `length` digit boxes with rounded corners, filled left to right as digits are typed.
// Only digits are taken; a pasted text gives its digits (up to `length`), so "123 456" or "123-456" from a message
// fills all six boxes. The box where the next digit goes is outlined in the focus colour.
class CodeEntryField : public QLineEdit {
    Q_OBJECT
public:
    explicit CodeEntryField(int length = 6, QWidget *parent = nullptr);

    int length() const { return m_length; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Takes the digits of a pasted text, after those already typed.
    void pasteText(const QString &text);

signals:
    // The last box was filled (by typing or pasting); `code` holds `length` digits.
    void completed(const QString &code);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRect boxRect(int index) const;
    int m_length;
};

} // namespace toolkit
