#pragma once

#include "lockedFiles/kit/module_screen.h"
#include "modules/allSaleValue/controllers/all_sale_value_controller.h"

class DateRangeField;
class QMenu;
class QTimer;

namespace toolkit {
class SearchableDropDownField;
}

// The "Sale Value" screen: the Brand-Wise and Model-Wise tabs without a search row, the "Options" button (Filter,
// Download Excel, opening upwards; a turning ring while an export is written, the close symbol while open) and the
// drawer with the date range and the brand.
class AllSaleValueView : public ModuleScreen {
    Q_OBJECT
public:
    explicit AllSaleValueView(AllSaleValueController *controller, QWidget *parent = nullptr);

    DateRangeField *rangeField() const { return m_range; }
    toolkit::SearchableDropDownField *brandField() const { return m_brand; }
    QMenu *optionsMenu() const { return m_options; }
    enum class ButtonSymbol { Options, Close, Busy };
    // What the options button shows now.
    ButtonSymbol buttonSymbol() const { return m_buttonSymbol; }
    // The spinner page over everything while the master lists load.
    bool isShowingLoading() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showBrands();
    void showLoading();
    void showButtonSymbol();

    QPointer<AllSaleValueController> m_controller;
    DateRangeField *m_range = nullptr;
    toolkit::SearchableDropDownField *m_brand = nullptr;
    QMenu *m_options = nullptr;
    QWidget *m_loading = nullptr;
    QTimer *m_busyTurn = nullptr;
    int m_busyAngle = 0;
    bool m_optionsOpen = false;
    ButtonSymbol m_buttonSymbol = ButtonSymbol::Options;
};
