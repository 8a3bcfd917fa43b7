#include "toolkit/confirmation.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace toolkit::confirmation {

namespace {

struct Script {
    QList<bool> answers;
    QList<Question> asked;
};

Script &script()
{
    static Script s;
    return s;
}

} // namespace

void ask(QWidget *parent, const Question &question, QObject *context, std::function<void(bool accepted)> answered)
{
    QPointer<QObject> guard(context);
    const bool hadContext = context != nullptr;
    auto deliver = [guard, hadContext, answered = std::move(answered)](bool accepted) {
        if (hadContext && !guard)
            return;
        if (answered)
            answered(accepted);
    };

    if (!script().answers.isEmpty()) {
        script().asked.append(question);
        deliver(script().answers.takeFirst());
        return;
    }

    auto *box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("confirmDialog"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setText(question.title);
    box->setInformativeText(question.message);
    QPushButton *cancel = box->addButton(question.cancelText, QMessageBox::RejectRole);
    QPushButton *accept = box->addButton(question.acceptText,
                                         question.destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    // Enter and Escape take the answer that changes nothing.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, accept, deliver] { deliver(box->clickedButton() == accept); });
    box->open();
}

void confirm(QWidget *parent, const Question &question, QObject *context, std::function<void()> onAccept)
{
    ask(parent, question, context, [onAccept = std::move(onAccept)](bool accepted) {
        if (accepted && onAccept)
            onAccept();
    });
}

void setNextAnswers(QList<bool> answers)
{
    script().answers = std::move(answers);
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
