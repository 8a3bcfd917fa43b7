#pragma once

#include <QColor>
#include <QFrame>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include "lockedFiles/values/record_row_values.h"

class QLabel;
class QHBoxLayout;
class QVBoxLayout;
class ListTrailingIcon;
class QToolButton;

namespace toolkit {
class AutoFitLabel;
} // namespace toolkit

// One row of a master list on a card: picture or initials, title and lines, "Edit Data". A list recycles it for
// other records: setValues() redraws it whole.
class RecordRow : public QFrame {
    Q_OBJECT
public:
    static constexpr int pictureSize = 40;
    // A press on the phone line asks for a call (callRequested).
    explicit RecordRow(QWidget *parent = nullptr);

    void setValues(const RecordRowValues &values);
    const RecordRowValues &values() const { return m_values; }
    toolkit::AutoFitLabel *titleLabel() const { return m_title; }
    QList<QLabel *> lineLabels() const { return m_lines; }
    QList<QLabel *> priceLabels() const { return m_prices; }
    QToolButton *phoneButton() const { return m_phone; }
    ListTrailingIcon *editButton() const { return m_edit; }
    // The picture or initials widget at the start.
    QWidget *leading() const { return m_leading; }

signals:
    void editRequested();
    // A tap on the row of a record whose tap does not open the edit form (a member's profile, a document's picture).
    void tapped();
    // A press on the phone line: the number shown on it.
    void callRequested(const QString &number);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    RecordRowValues m_values;
    QHBoxLayout *m_row;
    QVBoxLayout *m_text;
    QWidget *m_leading = nullptr;
    toolkit::AutoFitLabel *m_title;
    QList<QLabel *> m_lines;
    QWidget *m_priceRow;
    QList<QLabel *> m_prices;
    // The price-tag symbol drawn once for the text colour it was drawn in, not again for every recycled row.
    QPixmap m_priceSymbol;
    QColor m_priceSymbolColour;
    QToolButton *m_phone;
    ListTrailingIcon *m_edit;
};
