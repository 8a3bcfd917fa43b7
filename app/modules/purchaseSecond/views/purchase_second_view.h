#pragma once

#include "lockedFiles/forms/record_form.h"
#include "lockedFiles/kit/module_screen.h"
#include "modules/purchaseSecond/controllers/purchase_second_controller.h"

#include <QPointer>

class DatePickField;
class DateRangeField;
class MemberPanel;
class QCheckBox;
class QGridLayout;

// The proof pictures of the open purchase form: the pick tile and a grid of the uploaded pictures (6 a row on wide
// windows, 3 otherwise), each enlarging on a click and with a delete button that asks first.
class ProofPictures : public QWidget {
    Q_OBJECT
public:
    explicit ProofPictures(PurchaseSecondController *controller, QWidget *parent = nullptr);
    int tileCount() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();
    QPointer<PurchaseSecondController> m_controller;
    QGridLayout *m_grid;
    int m_perRow = 0;
};

// The purchase form of a pre-owned unit: picture, date, type, brand, model, SKU, price, warranty, remarks, the
// customer (a MemberPanel over the controller's MemberLookup) and the proof pictures.
class PurchaseSecondForm : public RecordForm {
    Q_OBJECT
public:
    explicit PurchaseSecondForm(PurchaseSecondController *controller, QWidget *parent = nullptr);
    void load(const PurchaseSecondValues &values);
    PurchaseSecondValues values() const;
    MemberPanel *memberPanel() const { return m_member; }

private:
    DatePickField *m_purchaseDate;
    DatePickField *m_warrantyDate;
    MemberPanel *m_member;
};

// "Purchase Used": the two lists, a drawer for each (the date range of "Used Purchase" at the start side, the type and
// brand of "Current Stock" at the end side) and the floating button ("Add New" on the first tab, "Download Excel" on
// the second).
class PurchaseSecondView : public ModuleScreen {
    Q_OBJECT
public:
    explicit PurchaseSecondView(PurchaseSecondController *controller, QWidget *parent = nullptr);

private:
    void showTabControls();
    QPointer<PurchaseSecondController> m_controller;
    DateRangeField *m_range = nullptr;
    toolkit::SearchableDropDownField *m_type = nullptr;
    toolkit::SearchableDropDownField *m_brand = nullptr;
};
