#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include "toolkit/validation_rule.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QHBoxLayout;

namespace toolkit {

// The look of every form field that the palette cannot carry. The application's theme sets it once for all
// fields; colours of text, label, outline and focus come from the field's palette.
struct FieldDecoration {
    QColor errorColor = QColor(0xBA, 0x1A, 0x1A);
    QColor outlineColor; // the outline at rest; the palette's Dark colour when invalid
    qreal cornerRadius = 5;
    int labelGap = 4; // space cut out of the outline on either side of the floating label
    bool dense = true;
};

// An outlined text field with a label that floats into the outline when the field has focus or content, a helper
// or error line below it, optional leading and trailing icons and a list of validation rules.
//
// The field checks itself once the user has changed its text (and then on every further change), and whenever
// validate() is called, as a form does before saving; the first failing rule's message replaces the helper text.
// Text set by code (setText) is not a user change, so a form loaded for editing shows no errors until touched.
// A field with rules or a helper text keeps a line below it for its message, shown or not, so a message appearing
// while the user types moves nothing beneath it.
class FormField : public QWidget {
    Q_OBJECT
public:
    enum class Kind {
        SingleLine,
        MultiLine,
        Password, // hidden text with an eye button that shows and hides it
        ReadOnly, // not typed into; clicks and the trailing action are for pickers
    };

    explicit FormField(QWidget *parent = nullptr);
    explicit FormField(Kind kind, QWidget *parent = nullptr);
    ~FormField() override;

    Kind kind() const { return m_kind; }

    QString label() const { return m_label; }
    void setLabel(const QString &label);
    // Shown inside the field only while the label floats and the field is empty.
    QString hint() const { return m_hint; }
    void setHint(const QString &hint);
    QString helperText() const { return m_helperText; }
    void setHelperText(const QString &text);

    QString text() const;
    // Replaces the text without counting as a user change.
    void setText(const QString &text);
    // Empties the field and forgets errors and user changes, as after a form was saved.
    void reset();

    void setRules(QList<ValidationRule> rules);
    void addRule(ValidationRule rule);
    // Checks the text now and from now on shows the outcome. True when every rule passes.
    bool validate();
    // The first failing rule's message for the current text, without showing it.
    std::optional<QString> check() const;
    // The message shown under the field; empty when none is shown.
    QString errorText() const { return m_errorText; }
    // True while a failing check is shown (also for a rule that failed with an empty message: outline only).
    bool hasError() const { return m_hasError; }

    bool isLabelFloating() const;

    void setPrefixIcon(const QIcon &icon);
    void setSuffixIcon(const QIcon &icon);
    // A button at the end of the field that emits trailingActionTriggered(); a password field uses this place for
    // its eye button.
    void setTrailingAction(const QIcon &icon, const QString &toolTip);

    bool isPasswordVisible() const { return m_passwordVisible; }
    void setPasswordVisible(bool visible);
    // Size of the trailing button's symbol, in pixels.
    void setTrailingIconSize(int pixels);

    // Lines shown by a multi-line field.
    void setLineCount(int lines);

    // The editor inside: a QLineEdit for every kind but MultiLine, which has a QPlainTextEdit.
    QLineEdit *lineEdit() const { return m_lineEdit; }
    QPlainTextEdit *textEdit() const { return m_textEdit; }

    static FieldDecoration decoration();
    // Changes the look of every field; the theme calls it before it changes the palette, whose change event makes
    // the fields repaint.
    static void setDecoration(const FieldDecoration &decoration);

signals:
    // Every change of the text, by the user or by code.
    void textChanged(const QString &text);
    // Changes made by the user only.
    void textEdited(const QString &text);
    // Every setText(), also one that leaves the text as it was (a look-up filling in what the user typed).
    void textSet(const QString &text);
    void trailingActionTriggered();
    void passwordVisibleChanged(bool visible);
    // A press (or Enter or Space) on a read-only field, for fields that open a picker.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildEditor();
    void updatePasswordIcon();
    void updateEditorHeight();
    void onTextChanged();
    void showOutcome(const std::optional<QString> &error);
    void refreshState();
    void updateMargins();
    void reserveSupportingLine();
    bool editorHasFocus() const;
    QFont floatingFont() const;
    QColor labelColor() const;
    QWidget *editor() const;

    Kind m_kind;
    QString m_label;
    QString m_hint;
    QString m_helperText;
    QString m_errorText;
    bool m_hasError = false;
    QList<ValidationRule> m_rules;
    bool m_checksShown = false; // set by the first user change or validate()
    bool m_settingText = false;
    bool m_passwordVisible = false;
    int m_lineCount = 3;
    int m_trailingIconSize = 20;

    QLineEdit *m_lineEdit = nullptr;
    QPlainTextEdit *m_textEdit = nullptr;
    QHBoxLayout *m_box = nullptr;
    QLabel *m_prefix = nullptr;
    QLabel *m_suffix = nullptr;
    QToolButton *m_trailing = nullptr;
    QLabel *m_supporting = nullptr;
};

} // namespace toolkit
