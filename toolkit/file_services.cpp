/*
 * Implements the dialog-based file picker. pick() opens a self-deleting QFileDialog. When the
 * dialog closes, the chosen paths go to readPicked() on a worker thread, and whenFinished() brings
 * the list back to done on the context's thread. A cancelled dialog gives an empty path list,
 * which still reaches done as an empty list.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include "toolkit/file_picker.h"
#include "toolkit/image_encoding.h"
#include "toolkit/when_finished.h"

namespace toolkit {

namespace {

// Unreadable files are skipped, and with a width limit so are files that fail to decode as images,
// so the result can be shorter than paths.
QList<PickedFile> readPicked(const QStringList &paths, int maxImageWidth)
{
    QList<PickedFile> files;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        PickedFile picked{QFileInfo(path).fileName(), path, file.readAll()};
        if (maxImageWidth > 0) {
            const ImageResult scaled = scaleDownToWidth(picked.bytes, maxImageWidth);
            if (!scaled.ok)
                continue;
            picked.bytes = scaled.bytes;
        }
        files.append(std::move(picked));
    }
    return files;
}

} // namespace

DialogFilePicker::DialogFilePicker(QWidget *window)
    : m_window(window)
{}

void DialogFilePicker::pick(const PickRequest &request, QObject *context, Done done)
{
    // Falls back to the active window when no window was given or it has been destroyed.
    QWidget *window = m_window ? m_window.data() : QApplication::activeWindow();
    auto *dialog = new QFileDialog(window, request.title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!request.nameFilter.isEmpty())
        dialog->setNameFilter(request.nameFilter);
    const QPointer<QObject> guard(context);
    const int maxWidth = request.maxImageWidth;
    // The dialog is the connection's context and WA_DeleteOnClose frees it after finished, so the
    // captured dialog pointer is only used while it still lives.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, guard, maxWidth, done](int result) {
        const QStringList paths = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
        if (!guard)
            return;
        // Reading (and scaling) big pictures would stall the window; the answer comes back on guard's thread,
        // and not at all once guard is gone.
        whenFinished(QtConcurrent::run(readPicked, paths, maxWidth), guard.data(),
                     [done](std::optional<QList<PickedFile>> files) { done(files.value_or(QList<PickedFile>())); });
    });
    // open() returns at once; the answer comes only through the finished handler.
    dialog->open();
}

} // namespace toolkit
