#pragma once

#include "lockedFiles/module_screen.h"
#include "lockedFiles/record_form.h"
#include "modules/memberMedia/controllers/member_media_controller.h"

class QDialog;
class QLabel;

// The document form: the picture (in "documents"), "Date" and the remarks.
class MediaForm : public RecordForm {
    Q_OBJECT
public:
    explicit MediaForm(MemberMediaController *controller, QWidget *parent = nullptr);
    void load(const member_media_controller::MediaFormValues &values);
    member_media_controller::MediaFormValues values() const;
};

// The documents page: the title, the documents and the add button; a tap on a document shows its picture enlarged.
class MemberMediaView : public QWidget {
    Q_OBJECT
public:
    explicit MemberMediaView(MemberMediaController *controller, QWidget *parent = nullptr);
    ModuleScreen *screen() const { return m_screen; }
    QLabel *title() const { return m_title; }
    // The enlarged picture, while it is open.
    QDialog *zoomDialog() const { return m_zoom; }

private:
    void showPicture(const QUrl &picture);

    ModuleScreen *m_screen = nullptr;
    QLabel *m_title = nullptr;
    QPointer<QDialog> m_zoom;
};

namespace member_media_page {

inline const QString routeName = QStringLiteral("/member-media");

// Pushes the documents of the profile in front.
void open();
QWidget *makePage();

} // namespace member_media_page
