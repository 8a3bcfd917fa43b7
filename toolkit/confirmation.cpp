#include "toolkit/confirmation.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include "toolkit/widgets/toast_host.h"

namespace toolkit::confirmation {

namespace {

struct Script {
    QList<Choice> answers;
    QList<Question> asked;
};

Script &script()
{
    static Script s;
    return s;
}

} // namespace

QMessageBox *choose(QWidget *parent, const Question &question, QObject *context,
                    std::function<void(Choice choice)> answered)
{
    QPointer<QObject> guard(context);
    const bool hadContext = context != nullptr;
    auto deliver = [guard, hadContext, answered = std::move(answered)](Choice choice) {
        if (hadContext && !guard)
            return;
        if (answered)
            answered(choice);
    };

    if (!script().answers.isEmpty()) {
        script().asked.append(question);
        deliver(script().answers.takeFirst());
        return nullptr;
    }

    auto *box = new QMessageBox(parent);
    box->setObjectName(question.dialogName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(question.destructive ? QMessageBox::Warning : QMessageBox::Question);
    box->setWindowTitle(question.title);
    // The question is drawn in the dialog as its heading: a window manager may show no title bar at all.
    box->setText(question.title);
    QStringList lines;
    for (const QString &line : {question.message, question.detail}) {
        if (!line.isEmpty())
            lines << line;
    }
    const QString below = lines.join(u'\n');
    box->setInformativeText(below);
    box->setTextFormat(Qt::PlainText);
    // The box's own text format leaves the informative label guessing (markup or not): the detail may hold what a
    // customer typed, so every text label of the box is told it is plain text.
    for (QLabel *label : box->findChildren<QLabel *>()) {
        if (label->text().isEmpty() || (label->text() != question.title && label->text() != below))
            continue;
        label->setTextFormat(Qt::PlainText);
        // A short message reads on one or two lines rather than a narrow column under the heading.
        label->setMinimumWidth(280);
        if (label->text() == question.title) {
            QFont font = label->font();
            font.setBold(true);
            // A style sheet may have sized the font in pixels, leaving no point size to scale.
            if (font.pointSizeF() > 0)
                font.setPointSizeF(font.pointSizeF() * 1.25);
            else if (font.pixelSize() > 0)
                font.setPixelSize(qRound(font.pixelSize() * 1.25));
            label->setFont(font);
        }
    }
    QPushButton *cancel = box->addButton(question.cancelText, QMessageBox::RejectRole);
    cancel->setObjectName(question.cancelName.isEmpty() ? question.cancelText : question.cancelName);
    QPushButton *accept = box->addButton(question.acceptText,
                                         question.destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    accept->setObjectName(question.acceptName.isEmpty() ? question.acceptText : question.acceptName);
    if (question.destructive) {
        // What cannot be undone reads so on its button too.
        QPalette warning = accept->palette();
        warning.setColor(QPalette::ButtonText, defaultMessageColour(MessageKind::Error));
        accept->setPalette(warning);
    }
    QPushButton *other = nullptr;
    if (!question.otherText.isEmpty()) {
        other = box->addButton(question.otherText, QMessageBox::AcceptRole);
        other->setObjectName(question.otherName.isEmpty() ? question.otherText : question.otherName);
    }
    // Enter and Escape take the answer that changes nothing.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QObject::connect(box, &QMessageBox::finished, box, [box, accept, other, deliver] {
        const QAbstractButton *clicked = box->clickedButton();
        deliver(clicked == accept                      ? Choice::Accepted
                : other != nullptr && clicked == other ? Choice::Other
                                                       : Choice::Cancelled);
    });
    box->open();
    return box;
}

QMessageBox *ask(QWidget *parent, const Question &question, QObject *context,
                 std::function<void(bool accepted)> answered)
{
    Question plain = question;
    plain.otherText.clear();
    return choose(parent, plain, context, [answered = std::move(answered)](Choice choice) {
        if (answered)
            answered(choice == Choice::Accepted);
    });
}

QMessageBox *confirm(QWidget *parent, const Question &question, QObject *context, std::function<void()> onAccept)
{
    return ask(parent, question, context, [onAccept = std::move(onAccept)](bool accepted) {
        if (accepted && onAccept)
            onAccept();
    });
}

void setNextAnswers(QList<bool> answers)
{
    script().answers.clear();
    for (const bool accepted : answers)
        script().answers.append(accepted ? Choice::Accepted : Choice::Cancelled);
}

void setNextChoices(QList<Choice> choices)
{
    script().answers = std::move(choices);
}

QList<Question> askedQuestions()
{
    return script().asked;
}

void clearScript()
{
    script() = {};
}

} // namespace toolkit::confirmation
