#pragma once

#include "lockedFiles/values/module_kinds.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class CommonAreaController;
class QWidget;
struct AppContext;

// Opening the shared form page ("/common-area"): the one way a screen shows an add or edit form.
namespace form_page {

struct FormPage {
    // Shown after "New " or "Edit ".
    QString title;
    FormMode mode = FormMode::New;
    // Builds the page's cells when it opens; the page takes them. Each cell is a OnePart/TwoPart/ThreePart or a
    // whole form widget.
    std::function<QList<QWidget *>()> cells;
    // The floating "Save".
    std::function<void()> onSave;
    // "Delete Data" (edit mode only, after the confirmation); it calls `done` once when it has ended, whatever the
    // outcome. Empty: no delete is offered.
    std::function<void(std::function<void()> done)> onDelete;
    // Shows values only: the page offers "Close" instead of "Save" (onSave is not used).
    bool readOnly = false;
};

// The form page one opening pushed. It closes only that page, never another one that is in front instead.
class Handle {
public:
    Handle() = default;
    explicit Handle(CommonAreaController *page);
    bool isOpen() const;
    void close() const;
    // The add form goes on as the edit of the record an earlier Save of it stored: the page is titled so.
    void turnToEdit() const;
    // The id of the page's write (WriteAction): its saves; "" once the page has gone.
    QByteArray writeAction() const;

private:
    QPointer<CommonAreaController> m_page;
};

// Pushes the form page over the page in front of the context's route stack. Without one (no running application)
// nothing opens and the handle is closed.
Handle open(const AppContext *context, FormPage page);

} // namespace form_page
