#pragma once

#include <functional>
#include <optional>

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "dataModels/single_type.h"
#include "toolkit/rx.h"
#include "toolkit/rx_notifier.h"

class ApiEnvironment;

// What every billing panel of a cart host starts from; a host's own panel setup adds what only its panel shows.
struct BillPanelStart {
    // Which panel of the host this is: only the one built last answers a save.
    int panel = 0;
    // "Customer", "Vendor" or "Barter": the member section's labels and the members suggested.
    QString memberType;
    QDateTime now;
    // The business's invoice prefix ("Invoice Number" starts with it where the panel asks for one).
    QString regPrefix;
    QList<SingleValue> finance;
    QString countryCode; // "91" offers the list of states, anything else a free text
    QString businessState;
    QString defaultCity;
    // Where the suggestions are asked for; null: the current one.
    ApiEnvironment *environment = nullptr;
};

// One line of a cart as its row shows it: the page draws every host's lines alike.
struct CartLine {
    QString title;   // the model's name
    QString code;    // the SKU or IMEI as shown ("***" around one hidden on the bill)
    QString details; // "brand | colour"
    QString price;   // the price split
    // The model's stored picture at its media address among the profile pictures (empty when none can be formed);
    // nothing: the title's initials instead.
    std::optional<QUrl> picture;
    // What a tap on the row copies (the real SKU, also when the bill hides it).
    QString copyText;
    friend bool operator==(const CartLine &, const CartLine &) = default;
};

// The module controller that opens the cart page and owns what the page shows: the lines of its cart, the billing
// panel's title and button label, and the save. The stock sale, the sale of other goods and the purchase entry
// implement it. The page never looks inside a cart line beyond its CartLine.
class CartHost {
public:
    virtual ~CartHost() = default;

    // The line at `index` (0 to the cart's length - 1); nothing when there is none (the cart changed under the row).
    virtual std::optional<CartLine> cartLine(int index) const = 0;
    // A row's delete, after its confirmation: the line now at `index`.
    virtual void removeCartLine(int index) = 0;
    // A tap on a row: puts its copy text on the clipboard and says so shortly after.
    virtual void copyCartText(const QString &text) = 0;
    // Title of the billing panel.
    virtual const toolkit::Rx<QString> &sideBarTitle() const = 0;
    // Label of the billing panel's save button.
    virtual const toolkit::Rx<QString> &sideBarSaveBtn() const = 0;
    // Run by the billing panel's save button (only while the shared button state is idle).
    virtual void saveFormData1() = 0;
    // Whether a save of this host's bill has been sent and not yet answered: it will be saved whatever the page does,
    // so leaving the page cannot discard it.
    virtual bool isSaving() const { return false; }
    // Whether a save of this host's bill went out and got no readable answer: it may have been saved.
    virtual bool mayBeSaved() const { return false; }
};

// A host as handed to the cart page: the interface and the object whose life it shares, so the page never calls a
// host that has gone.
struct CartHostRef {
    QPointer<QObject> object;
    CartHost *host = nullptr;

    template <typename T>
    static CartHostRef of(T *host)
    {
        return {host, host};
    }
    CartHost *get() const { return object ? host : nullptr; }
};

// The caller's cart as the page sees it: only its length and its changes.
struct CartRef {
    QPointer<toolkit::RxListNotifier> notifier;
    std::function<int()> length;

    template <typename Line>
    static CartRef of(const toolkit::RxList<Line> &cart)
    {
        QPointer<toolkit::RxListNotifier> notifier(cart.notifier());
        return {notifier, [&cart, notifier] { return notifier ? int(cart.size()) : 0; }};
    }
    int size() const { return length && notifier ? length() : 0; }
    bool isEmpty() const { return size() == 0; }
};

Q_DECLARE_METATYPE(CartHostRef)
Q_DECLARE_METATYPE(CartRef)
