#pragma once

#include <functional>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "toolkit/toolkit_export.h"

class QWidget;

namespace toolkit {

struct PickedFile {
    QString fileName; // without folder
    QString path;
    QByteArray bytes;
};

struct PickRequest {
    QString title;
    QString nameFilter; // e.g. imageNameFilter(); empty: every file
    bool multiple = false;
    int maxImageWidth = 0; // > 0: images wider than this are scaled down (aspect kept) and encoded again
};

// Lets the user choose files. Asynchronous: done runs on the UI thread once the files are read, only while
// context lives; it gets an empty list when the user picked nothing. Files that cannot be read are left out.
class FilePicker {
public:
    using Done = std::function<void(QList<PickedFile>)>;

    virtual ~FilePicker() = default;
    virtual void pick(const PickRequest &request, QObject *context, Done done) = 0;

    static QString imageNameFilter() { return QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"); }
};

// QFileDialog, opened window-modal on the given window (or the active one); files are read and scaled off
// the UI thread.
class TOOLKIT_EXPORT DialogFilePicker final : public FilePicker {
public:
    explicit DialogFilePicker(QWidget *window = nullptr);
    void pick(const PickRequest &request, QObject *context, Done done) override;

private:
    QPointer<QWidget> m_window;
};

// Answers picks with queued answers, in order (nothing picked when none is queued); records the requests.
class FakeFilePicker final : public FilePicker {
public:
    void pick(const PickRequest &request, QObject *context, Done done) override;
    void queueAnswer(QList<PickedFile> files) { m_answers.append(std::move(files)); }
    const QList<PickRequest> &requests() const { return m_requests; }

private:
    QList<QList<PickedFile>> m_answers;
    QList<PickRequest> m_requests;
};

} // namespace toolkit
