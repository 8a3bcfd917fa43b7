#pragma once

#include <functional>
#include <optional>

#include <QAbstractListModel>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/form_scope.h"

class QLineEdit;
class QListView;

namespace toolkit {

// One choice of a searchable drop-down: `searchValue` is what a query is matched against, `mainValue` what is
// shown, `subText` a second line (may be empty).
struct DropDownEntry {
    QString id;
    QString searchValue;
    QString mainValue;
    QString subText;

    friend bool operator==(const DropDownEntry &, const DropDownEntry &) = default;
};

// The entries of a drop-down that pass its filter for the current query, in the order given.
class DropDownModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SubTextRole = Qt::UserRole + 1, SelectedRole };

    using Filter = std::function<bool(const DropDownEntry &, const QString &query)>;
    using Compare = std::function<bool(const std::optional<DropDownEntry> &, const std::optional<DropDownEntry> &)>;

    explicit DropDownModel(QObject *parent = nullptr);

    void setEntries(QList<DropDownEntry> entries);
    void setFilter(Filter filter);
    void setCompare(Compare compare);
    void setQuery(const QString &query);
    void setSelected(std::optional<DropDownEntry> selected);

    const DropDownEntry &entryAt(int row) const { return m_visible.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void refilter();

    QList<DropDownEntry> m_entries;
    QList<DropDownEntry> m_visible;
    Filter m_filter;
    Compare m_compare;
    QString m_query;
    std::optional<DropDownEntry> m_selected;
};

// The popup of a drop-down: a search box over the list of entries that pass the filter. Choosing an entry (click,
// or Enter on the highlighted one) reports it and closes the popup.
class DropDownPopup : public QFrame {
    Q_OBJECT
public:
    explicit DropDownPopup(DropDownModel *model, QWidget *parent = nullptr);

    QLineEdit *searchBox() const { return m_search; }
    QListView *list() const { return m_list; }
    // Chooses the visible row `row`.
    void choose(int row);

signals:
    void chosen(const toolkit::DropDownEntry &entry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DropDownModel *m_model;
    QLineEdit *m_search;
    QListView *m_list;
};

// A read-only form field that opens a searchable list of entries and shows the chosen entry's main value.
//
// The filter decides which entries a query keeps (by default: searchValue contains the lower-cased query); the
// compare decides which entry is the selected one (by default: equal ids; two absent entries are equal). An "All"
// choice is an ordinary entry the caller puts first (id ""). In a form the field's value is the chosen entry's id
// ("" when none), and its validation rules see the shown text, so `required` refuses an empty choice.
class SearchableDropDownField : public FormField, public FormValueProvider {
    Q_OBJECT
public:
    explicit SearchableDropDownField(QWidget *parent = nullptr);
    ~SearchableDropDownField() override;

    void setEntries(QList<DropDownEntry> entries);
    const QList<DropDownEntry> &entries() const { return m_entries; }
    void setFilter(DropDownModel::Filter filter);
    void setCompare(DropDownModel::Compare compare);

    std::optional<DropDownEntry> selectedEntry() const { return m_selected; }
    // Shows the entry (or nothing) as chosen, without emitting entrySelected.
    void setSelectedEntry(std::optional<DropDownEntry> entry);

    // Where the list opens: below the field, centred over the window like a dialog, or across the foot of the window
    // like a sheet.
    enum class Opening { BelowField, Dialog, Sheet };
    // The dialog's width and greatest height, and the sheet's greatest height (each kept inside the window).
    static constexpr int dialogWidth = 500;
    static constexpr int dialogMaximumHeight = 600;
    static constexpr int sheetMaximumHeight = 500;
    // Asked each time the list opens (a form that follows the window's width class decides then); none: below the
    // field.
    void setOpening(std::function<Opening()> opening) { m_opening = std::move(opening); }

    // Opens the popup where setOpening() says; it closes when an entry is chosen or the user clicks elsewhere.
    void openPopup();
    DropDownPopup *popup() const { return m_popup; }

    QVariant formValue() const override;

    static bool defaultFilter(const DropDownEntry &entry, const QString &query);
    static bool defaultCompare(const std::optional<DropDownEntry> &a, const std::optional<DropDownEntry> &b);

signals:
    // The user chose an entry.
    void entrySelected(const toolkit::DropDownEntry &entry);

private:
    void choose(const DropDownEntry &entry);

    QList<DropDownEntry> m_entries;
    DropDownModel::Filter m_filter;
    DropDownModel::Compare m_compare;
    std::optional<DropDownEntry> m_selected;
    QPointer<DropDownPopup> m_popup;
    std::function<Opening()> m_opening;
};

} // namespace toolkit
