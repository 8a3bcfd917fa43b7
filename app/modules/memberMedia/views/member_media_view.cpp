/*
 * Builds the document form and the documents list page over a MemberMediaController, and shows a
 * tapped document's picture in a modal dialog. The page connects the controller to the shared list
 * screen through callbacks that hold a QPointer. If the controller is destroyed, those callbacks
 * give empty rows, ignore taps and build no form. The form starts from the controller's formValues
 * and saves through saveFormData1. The controller's pictureRequested signal opens the enlarged
 * view, and at most one such view is kept open at a time.
 */
#include "modules/memberMedia/views/member_media_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/common_widgets_images.h"
#include "lockedFiles/forms/date_field.h"
#include "lockedFiles/kit/app_context.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using record_form::Cell;
namespace mmc = member_media_controller;

// ---- MediaForm

MediaForm::MediaForm(MemberMediaController *controller, QWidget *parent)
    : RecordForm(parent)
{
    setObjectName(QStringLiteral("mediaForm"));
    // The uploader fills the first image slot under the documents folder, the same folder
    // documentUrl reads from.
    putWidget(Cell::Full, new PictureUploader(controller, controller ? controller->global() : nullptr,
                                              QString::fromUtf16(common_utils::firstImageSlot),
                                              QString::fromUtf16(common_utils::documentsFolder)));
    // The required rule stops an empty date in the form, although mediaData would still fall back
    // to today's date.
    put(Cell::Full, QStringLiteral("mediaDate"), new DateField(QStringLiteral("Date")))
        ->setRules({record_form::required()});
    put(Cell::Full, QStringLiteral("remarks"), record_form::wordsArea(QStringLiteral("Remarks - If Any"), 4));
}

void MediaForm::load(const mmc::MediaFormValues &values)
{
    // The cast relies on "mediaDate" being the DateField built in the constructor. A value not in
    // yyyy-MM-dd gives an invalid QDate.
    qobject_cast<DateField *>(field(QStringLiteral("mediaDate")))
        ->setDate(QDate::fromString(values.mediaDate, QStringLiteral("yyyy-MM-dd")));
    setText(QStringLiteral("remarks"), values.remarks);
}

mmc::MediaFormValues MediaForm::values() const
{
    return {qobject_cast<DateField *>(field(QStringLiteral("mediaDate")))->formValue().toString(),
            text(QStringLiteral("remarks"))};
}

// ---- MemberMediaView

MemberMediaView::MemberMediaView(MemberMediaController *controller, QWidget *parent)
    : TitledListPage(controller, controller ? controller->global() : nullptr, QStringLiteral("mediaTitle"),
                     titled_list_page::titleSize, parent)
    , m_context(controller ? controller->appContext() : nullptr)
{
    setObjectName(QStringLiteral("MemberMediaView"));
    // Without a controller the page keeps its empty list and never installs rows, a form factory
    // or the picture connection.
    if (!controller)
        return;
    // The screen can outlive the controller, so each callback checks this guard before it uses the
    // controller.
    QPointer<MemberMediaController> guard(controller);
    screen()->useRecordRows(
        0, [guard](int index) { return guard ? guard->row(index) : RecordRowValues{}; },
        [guard](const QString &id) {
            if (guard)
                guard->rowTapped(id);
        });
    // The tab index and mode are ignored here, because myFormTab1 has already filled formValues
    // for the chosen mode.
    screen()->setFormFactory([guard](int, FormMode) -> ModuleScreen::FormContent {
        if (!guard)
            return {};
        return ModuleScreen::loadedForm(new MediaForm(guard), guard.data(), guard->formValues(),
                                        &MemberMediaController::saveFormData1);
    });
    connect(controller, &MemberMediaController::pictureRequested, this, &MemberMediaView::showPicture);
}

void MemberMediaView::showPicture(const QUrl &picture)
{
    // A second tap replaces the open view. WA_DeleteOnClose deletes the old dialog, and m_zoom, a
    // QPointer, then becomes null.
    if (m_zoom)
        m_zoom->close();
    auto *dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("documentZoom"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    auto *box = new QVBoxLayout(dialog);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // A way back that needs no window frame and no keyboard: the close button over the picture's corner.
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    auto *close = new QToolButton(dialog);
    close->setObjectName(QStringLiteral("closeZoom"));
    close->setToolTip(QStringLiteral("Close"));
    close->setIcon(common_widgets::symbol(common_widgets::Symbol::Cancel));
    close->setIconSize({24, 24});
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, dialog, &QDialog::close);
    closeRow->addWidget(close);
    box->addLayout(closeRow);
    // The clock comes from the context and is null when the page has no context.
    box->addWidget(new ZoomDoubleTapImage(picture, m_context ? m_context->services.clock : nullptr, dialog), 1);
    m_zoom = dialog;
    // As wide as the enlarged pictures of the application, within the window's height, over the window's middle.
    const QRect frame = window()->geometry();
    const int width = ZoomImage::enlargedWidth(frame.width());
    // Example: a window of 800×500 gives a width from enlargedWidth. If that width is 800, the
    // height is min(600, 420) = 420, so the dialog is 800×420. The height never drops below 120.
    const int height = std::min(width * 3 / 4, frame.height() - 80);
    const QSize target(width, std::max(height, 120));
    dialog->resize(target);
    // Moved by half its size from the window's centre, so the dialog sits over the middle of the
    // window.
    dialog->move(frame.center() - QPoint(target.width() / 2, target.height() / 2));
    dialog->show();
    dialog->activateWindow();
    // It grows from the middle, as every enlarged picture of the application does.
    ZoomImage::scaleIn(dialog, target);
}

namespace member_media_page {

void open(const AppContext *context)
{
    titled_list_page::open(context, routeName);
}

QWidget *makePage(MemberMediaController *controller)
{
    return new MemberMediaView(controller);
}

} // namespace member_media_page
