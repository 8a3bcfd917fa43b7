#pragma once

#include "lockedFiles/forms/record_form.h"
#include "lockedFiles/kit/titled_list_page.h"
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
class MemberMediaView : public TitledListPage {
    Q_OBJECT
public:
    explicit MemberMediaView(MemberMediaController *controller, QWidget *parent = nullptr);
    // The enlarged picture, while it is open.
    QDialog *zoomDialog() const { return m_zoom; }

private:
    void showPicture(const QUrl &picture);

    QPointer<QDialog> m_zoom;
    // The running application's context, from the controller (its clock times the enlarged picture's taps).
    AppContext *m_context = nullptr;
};

namespace member_media_page {

inline const QString routeName = QStringLiteral("/member-media");

// Pushes the documents of the profile in front of the context's navigator.
void open(const AppContext *context);
// The page of the route over `controller` (handed in by the screen table).
QWidget *makePage(MemberMediaController *controller);

} // namespace member_media_page
