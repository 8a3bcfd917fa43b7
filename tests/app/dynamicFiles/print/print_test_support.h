#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "dynamicFiles/print/print_controller.h"
#include "dynamicFiles/print/print_sink.h"

class QPdfWriter;

namespace print_test {

// A PDF of `pages` A4 pages, each with a large page number on it.
QByteArray makePdf(int pages);
// The server's reply to "share/getPdf": the bytes as one number per byte.
std::string pdfReply(const QByteArray &pdf);
int pageCountOf(const QByteArray &pdf);

// Answers the print page's calls when the test says so, in any order.
class ScriptedRequests final : public PrintRequests {
public:
    struct PdfCall {
        nlohmann::ordered_json body;
        QPointer<QObject> receiver;
        api_utils::PdfHandler onPdf;
        api_utils::PdfFailureHandler onFailure;
    };
    struct EmailCall {
        nlohmann::ordered_json body;
        QPointer<QObject> receiver;
        std::function<void()> onSent;
        std::function<void()> onFailure;
    };
    struct SmsCall {
        nlohmann::ordered_json body;
        QPointer<QObject> receiver;
        std::function<void(const QString &)> onMessage;
    };

    void getPdf(const nlohmann::ordered_json &body, QObject *receiver, api_utils::PdfHandler onPdf,
                api_utils::PdfFailureHandler onFailure) override
    {
        pdfCalls.append({body, receiver, std::move(onPdf), std::move(onFailure)});
    }
    void sendEmail(const nlohmann::ordered_json &body, QObject *receiver, std::function<void()> onSent,
                   std::function<void()> onFailure) override
    {
        emailCalls.append({body, receiver, std::move(onSent), std::move(onFailure)});
    }
    void sendSms(const nlohmann::ordered_json &body, QObject *receiver,
                 std::function<void(const QString &)> onMessage) override
    {
        smsCalls.append({body, receiver, std::move(onMessage)});
    }

    void answerPdf(int call, const QByteArray &pdf)
    {
        if (pdfCalls.at(call).receiver)
            pdfCalls.at(call).onPdf(pdf);
    }
    void failPdf(int call, const QString &message)
    {
        if (pdfCalls.at(call).receiver)
            pdfCalls.at(call).onFailure(message);
    }

    QList<PdfCall> pdfCalls;
    QList<EmailCall> emailCalls;
    QList<SmsCall> smsCalls;
};

// Prints into a PDF in memory instead of a printer, so no dialog opens; or answers as a cancelled dialog.
class RecordingPrintSink final : public PrintSink {
public:
    void choose(const QString &jobName, int pageCount, QWidget *dialogParent,
                std::function<void(Device)> onChosen) override;

    bool cancel = false;
    int asked = 0;
    QString lastJobName;
    // What was printed, once the job has finished and released the device.
    QByteArray printed() const { return m_buffer ? m_buffer->data() : QByteArray(); }

private:
    std::shared_ptr<QBuffer> m_buffer;
};

struct Toast {
    toolkit::MessageKind kind;
    QString text;
};

} // namespace print_test
