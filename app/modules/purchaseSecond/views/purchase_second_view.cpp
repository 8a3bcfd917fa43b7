/*
 * Builds the "Purchase Used" screen: a two-tab list of pre-owned cards, the purchase form opened
 * from tab 1, and a filter drawer for each tab. PurchaseSecondForm lays out the unit fields, a
 * MemberPanel for the seller tied to the controller's MemberLookup, and a ProofPictures grid. Its
 * load and values map PurchaseSecondValues to and from the widgets. ProofPictures rebuilds its
 * tile grid whenever the controller's proofMedia changes or the row width changes between three
 * and six tiles. PurchaseSecondView switches the floating button between adding and downloading
 * whenever selectedTab changes.
 */
#include "modules/purchaseSecond/views/purchase_second_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/cards/pre_owned_card.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/common_widgets_images.h"
#include "lockedFiles/forms/date_pick_field.h"
#include "lockedFiles/forms/filter_fields.h"
#include "lockedFiles/forms/form_validators.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/forms/member_panel.h"
#include "lockedFiles/rules/line_amount_rule.h"
#include "theme/app_responsive_widget.h"
#include "toolkit/confirmation.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/network_image.h"
#include "toolkit/widgets/text_label.h"
#include "toolkit/widgets/type_ahead_field.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using record_form::Cell;

namespace {

// The tile, image and zoom overlay all use this fixed pixel size, and the delete button is placed
// relative to it.
constexpr int proofTileSize = 110;

// Six proof pictures a row on desktop-wide windows, three on narrower ones.
int proofsPerRow(const QWidget *widget)
{
    return AppResponsiveWidget::isDesktop(widget) ? 6 : 3;
}

QList<toolkit::DropDownEntry> typeEntries(const GlobalController *global, bool withAll)
{
    QList<toolkit::DropDownEntry> entries;
    // The optional "All" entry comes first and carries an empty id.
    if (withAll)
        entries.append({QString(), QStringLiteral("all"), QStringLiteral("All"), {}});
    if (!global)
        return entries;
    for (const ProductType &type : global->preOwnedTypes)
        entries.append({type.id, type.typeName.toLower(), type.typeName, {}});
    return entries;
}

QList<toolkit::DropDownEntry> brandEntries(const GlobalController *global, bool withAll)
{
    QList<toolkit::DropDownEntry> entries;
    if (withAll)
        entries.append({QString(), QStringLiteral("all"), QStringLiteral("All"), {}});
    if (!global)
        return entries;
    entries.append(common_utils::toDropDownEntries(common_utils::singleValueOptions(global->brandValues)));
    return entries;
}

QLabel *cardHeading(const QString &text)
{
    auto *label = new toolkit::TextLabel(text);
    QFont f = label->font();
    f.setBold(true);
    // The theme may size its fonts in pixels, and then the point size reads -1.
    if (f.pixelSize() > 0)
        f.setPixelSize(qRound(f.pixelSize() * 1.15));
    else
        f.setPointSizeF(f.pointSizeF() * 1.15);
    label->setFont(f);
    return label;
}

// One proof picture at its media address: the picture, enlarging on a click, and a red delete button over its
// top-right corner.
QWidget *proofTile(const QUrl &url, toolkit::Clock *clock, std::function<void()> remove)
{
    auto *tile = new QWidget;
    tile->setObjectName(QStringLiteral("proofTile"));
    tile->setFixedSize(proofTileSize, proofTileSize);
    auto *image = new toolkit::NetworkImageView;
    image->setFit(toolkit::NetworkImageView::Fit::Cover);
    image->setFixedSize(proofTileSize, proofTileSize);
    image->setUrl(url);
    // The zoom wrapper shows the tile image and creates a double-tap zoom view of the same address
    // only when it is opened.
    auto *zoom = new ZoomImage(image, [url, clock]() -> QWidget * { return new ZoomDoubleTapImage(url, clock); });
    zoom->setParent(tile);
    zoom->setGeometry(0, 0, proofTileSize, proofTileSize);
    auto *del = new QToolButton(tile);
    del->setObjectName(QStringLiteral("deleteProof"));
    del->setToolTip(QStringLiteral("Delete"));
    del->setIcon(common_widgets::symbol(common_widgets::Symbol::Cancel, Qt::red));
    del->setIconSize(QSize(22, 22));
    del->setAutoRaise(true);
    // Placed 28 px in from the right edge and 2 px down. raise() keeps it above the zoom overlay,
    // which was added to the tile first and would otherwise cover it.
    del->move(proofTileSize - 28, 2);
    del->raise();
    // remove runs only after the user confirms. With the tile as context, the connection ends when
    // the tile is deleted.
    QObject::connect(del, &QToolButton::clicked, tile, [tile, remove = std::move(remove)] {
        toolkit::confirmation::confirm(tile, common_widgets::deleteQuestion(QStringLiteral("Delete")), tile, remove);
    });
    return tile;
}

} // namespace

// ---- ProofPictures

ProofPictures::ProofPictures(PurchaseSecondController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_grid(new QGridLayout)
{
    setObjectName(QStringLiteral("proofPictures"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QPointer<PurchaseSecondController> guard(controller);
    // The upload writes the stored names straight into proofMedia, whose subscription below then
    // redraws the grid.
    auto *pick = new UploadImageArea([guard] {
        if (guard && guard->global())
            dynamic_utils::uploadMultipleFile(guard->global(), guard, &guard->proofMedia);
    });
    pick->setObjectName(QStringLiteral("pickProofs"));
    column->addWidget(pick, 0, Qt::AlignLeft);
    m_grid->setSpacing(8);
    m_grid->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_grid);
    if (controller)
        controller->proofMedia.subscribe(this, [this] { redraw(); });
    redraw();
}

int ProofPictures::tileCount() const
{
    return m_grid->count();
}

void ProofPictures::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Redraws only when the tiles-per-row count changes, not on every resize.
    if (proofsPerRow(this) != m_perRow)
        redraw();
}

void ProofPictures::redraw()
{
    // Deletes every old tile before redrawing, so the grid is rebuilt from proofMedia alone and
    // never holds stale tiles.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_perRow = proofsPerRow(this);
    // The grid keeps its columns however few pictures there are: each picture stands in its own share of the row.
    for (int column = 0; column < 6; ++column)
        m_grid->setColumnStretch(column, column < m_perRow ? 1 : 0);
    if (!m_controller)
        return;
    GlobalController *global = m_controller->global();
    toolkit::Clock *clock = global ? global->services().clock : nullptr;
    const QList<QString> names = m_controller->proofMedia.items();
    const common_utils::MediaSource media = m_controller->mediaSource();
    QPointer<PurchaseSecondController> guard(m_controller);
    // Row and column come from i / m_perRow and i % m_perRow. With three per row, the fifth
    // picture (i = 4) lands in row 1, column 1.
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names.at(i);
        const QUrl url(common_utils::prepareMediaPath(media, QStringLiteral("documents"), name));
        m_grid->addWidget(proofTile(url, clock,
                                    [guard, name] {
                                        if (guard)
                                            guard->removeProof(name);
                                    }),
                          i / m_perRow, i % m_perRow, Qt::AlignLeft);
    }
}

// ---- PurchaseSecondForm

PurchaseSecondForm::PurchaseSecondForm(PurchaseSecondController *controller, QWidget *parent)
    : RecordForm(parent)
    , m_purchaseDate(new DatePickField(QDateTime::currentDateTime()))
    , m_warrantyDate(new DatePickField(QDateTime::currentDateTime()))
{
    setObjectName(QStringLiteral("purchaseSecondForm"));
    // A null controller still yields a form, but with no global, environment, upload or member
    // lookup.
    GlobalController *global = controller ? controller->global() : nullptr;
    ApiEnvironment *environment = controller ? controller->apiEnvironment() : nullptr;
    putWidget(Cell::Full, new PictureUploader(controller, global, QString::fromUtf16(common_utils::firstImageSlot),
                                              QString::fromUtf16(common_utils::profilePictureFolder)));
    m_purchaseDate->setLabel(QStringLiteral("Purchase Date"));
    put(Cell::Third, QStringLiteral("purchaseDate"), m_purchaseDate)->setRules({record_form::required()});
    put(Cell::Third, QStringLiteral("productType"),
        record_form::dropDownField(QStringLiteral("Product Type"), typeEntries(global, false)))
        ->setRules({record_form::required()});
    put(Cell::Third, QStringLiteral("brand"),
        record_form::dropDownField(QStringLiteral("Brand"), brandEntries(global, false)))
        ->setRules({record_form::required()});

    auto *model = new toolkit::TypeAheadField;
    model->setLabel(QStringLiteral("Model Details"));
    model->setHint(QStringLiteral("-"));
    // Suggestions start at three typed characters and come from the modelName values of
    // SecondStock, matched by a regex filter.
    model->setMinimumChars(3);
    model->setSuggestionSource(api_utils::typeAheadSource(
        environment, QStringLiteral("modelName"), QStringLiteral("SecondStock"),
        [](const QString &typed) { return common_utils::regexFilter(QStringLiteral("modelName"), typed); }, model));
    put(Cell::Full, QStringLiteral("productModelHelp"), model);
    // The SKU is trimmed when focus leaves it and must be at least 6 characters.
    common_utils::trimWhenLeft(
        put(Cell::Third, QStringLiteral("sku"),
            record_form::wordsField(QStringLiteral("SKU"), {record_form::required(), form_validators::minLength(6)},
                                    QStringLiteral("IMEI/Unique Code"))));
    put(Cell::Third, QStringLiteral("costPrice"),
        record_form::decimalField(QStringLiteral("Purchase Price"),
                                  {record_form::required(), form_validators::lineAmount()}));
    // The warranty row is placed with putWidget and so has no field key; load and values reach its
    // check box by object name instead.
    auto *warranty = new QWidget;
    auto *warrantyRow = new QHBoxLayout(warranty);
    warrantyRow->setContentsMargins(0, 0, 0, 0);
    // The check box's label is the date beside it.
    auto *valid = new QCheckBox(warranty);
    valid->setObjectName(QStringLiteral("validWarranty"));
    valid->setToolTip(QStringLiteral("Warranty Valid"));
    valid->setAccessibleName(QStringLiteral("Warranty Valid Till"));
    m_warrantyDate->setObjectName(QStringLiteral("warrantyDate"));
    m_warrantyDate->setLabel(QStringLiteral("Warranty Valid Till"));
    // The warranty date is required even when the check box is clear, since the date is always
    // sent.
    m_warrantyDate->setRules({record_form::required()});
    warrantyRow->addWidget(valid);
    warrantyRow->addWidget(m_warrantyDate, 1);
    putWidget(Cell::Third, warranty);
    put(Cell::Full, QStringLiteral("purchaseRemarks"), record_form::wordsField(QStringLiteral("Remarks")));

    putWidget(Cell::Full, cardHeading(QStringLiteral("Customer Info")));
    MemberPanel::Setup members;
    members.memberType = QStringLiteral("Customer");
    members.withGst = false;
    members.environment = environment;
    if (global && global->businessInfo) {
        members.countryCode = global->businessInfo->countryCode;
        members.defaultCity = global->businessInfo->city;
        members.defaultState = global->businessInfo->state;
    }
    // The panel shares the controller's MemberLookup, so the found state set up in myFormTab1
    // applies to this form.
    m_member = new MemberPanel(members, controller ? &controller->memberLookup() : nullptr);
    putSection(m_member);

    putWidget(Cell::Full, cardHeading(QStringLiteral(" ID Proof")));
    putWidget(Cell::Full, new ProofPictures(controller));
}

void PurchaseSecondForm::load(const PurchaseSecondValues &values)
{
    m_purchaseDate->setDate(values.purchaseDate);
    choose(QStringLiteral("productType"), values.productType);
    choose(QStringLiteral("brand"), values.brand);
    setText(QStringLiteral("productModelHelp"), values.modelName);
    setText(QStringLiteral("sku"), values.sku);
    setText(QStringLiteral("costPrice"), values.costPrice);
    if (auto *valid = findChild<QCheckBox *>(QStringLiteral("validWarranty")))
        valid->setChecked(values.validWarranty);
    m_warrantyDate->setDate(values.warrantyDate);
    setText(QStringLiteral("purchaseRemarks"), values.purchaseRemarks);
    m_member->load(values.member);
}

PurchaseSecondValues PurchaseSecondForm::values() const
{
    PurchaseSecondValues values;
    values.purchaseDate = m_purchaseDate->dateTime().date();
    values.productType = chosenId(QStringLiteral("productType"));
    values.brand = chosenId(QStringLiteral("brand"));
    // The model and SKU are trimmed here; the price keeps its typed text for the save body.
    values.modelName = text(QStringLiteral("productModelHelp")).trimmed();
    values.sku = text(QStringLiteral("sku")).trimmed();
    values.costPrice = text(QStringLiteral("costPrice"));
    if (auto *valid = findChild<QCheckBox *>(QStringLiteral("validWarranty")))
        values.validWarranty = valid->isChecked();
    values.warrantyDate = m_warrantyDate->dateTime().date();
    values.purchaseRemarks = text(QStringLiteral("purchaseRemarks"));
    values.member = m_member->values();
    return values;
}

// ---- PurchaseSecondView

PurchaseSecondView::PurchaseSecondView(PurchaseSecondController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr,
                   {{{true, true}, {true, true}}, QStringLiteral("Add New")}, parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("PurchaseSecondView"));
    if (!controller)
        return;
    QPointer<PurchaseSecondController> guard(controller);
    // Both tabs draw the kit's pre-owned card; only a card of "Used Purchase" opens its unit.
    for (int tab : {0, 1}) {
        setRowBuilder(tab, [guard, tab](int index, QWidget *recycled) -> QWidget * {
            // A recycled PreOwnedCard is reused and keeps the connections made when it was
            // created; only a new card gets them here.
            auto *card = qobject_cast<PreOwnedCard *>(recycled);
            if (!card) {
                card = new PreOwnedCard(tab == 0 ? QStringLiteral("usedPurchaseCard")
                                                 : QStringLiteral("currentStockCard"));
                connect(card, &PreOwnedCard::callRequested, card, [guard](const QString &contact) {
                    if (guard)
                        guard->callContact(contact);
                });
                connect(card, &PreOwnedCard::skuCopyRequested, card, [guard](const QString &sku) {
                    if (guard)
                        guard->copySku(sku);
                });
                if (tab == 0) {
                    card->setCursor(Qt::PointingHandCursor);
                    connect(card, &PreOwnedCard::tapped, card, [guard](const QString &id) {
                        if (guard)
                            common_utils::prepareInputForm(guard, FormMode::Edit, id);
                    });
                }
            }
            if (guard)
                card->show(tab == 0 ? guard->tab1Card(index) : guard->tab2Card(index));
            return card;
        });
    }
    // Only tab 0 has a form; any other tab, or a deleted controller, yields empty content.
    setFormFactory([guard](int tab, FormMode) -> FormContent {
        if (!guard || tab != 0)
            return {};
        FormContent content = loadedForm(new PurchaseSecondForm(guard), guard.data(), guard->formValues(),
                                         &PurchaseSecondController::saveFormData1);
        // The delete action follows offersDelete, so it appears only for an edited unit still in
        // stock.
        content.offersDelete = guard->offersDelete();
        return content;
    });

    // The floating button adds on the first tab and downloads the stock sheet on the second.
    setFloatingAction([guard] {
        if (!guard)
            return;
        if (guard->selectedTab() == 0)
            common_utils::prepareInputForm(guard, FormMode::New);
        else
            guard->downloadExcel();
    });

    // Each tab filters in a drawer of its own: the purchase dates of "Used Purchase" at the start side, the type
    // and brand of "Current Stock" at the end side.
    GlobalController *global = controller->global();
    // The date range reads and writes filterFromDate and filterToDate and applies a new choice
    // through chooseRange.
    m_range = filter_fields::dateRange(controller, &PurchaseSecondController::filterFromDate,
                                       &PurchaseSecondController::filterToDate, &PurchaseSecondController::chooseRange);
    setDrawer(filterPanel({m_range}), DrawerSide::Start);
    m_type = filter_fields::dropDown(QStringLiteral("Product Type"), QStringLiteral("filter2ProductModel"), controller,
                                     &PurchaseSecondController::setProductTypeFilter);
    // The drawer lists add an "All" entry, while the form's drop-downs leave it out.
    m_type->setEntries(typeEntries(global, true));
    m_brand = filter_fields::dropDown(QStringLiteral("Brand"), QStringLiteral("filter2brand"), controller,
                                      &PurchaseSecondController::setBrandFilter);
    m_brand->setEntries(brandEntries(global, true));
    setDrawer(filterPanel({m_type, m_brand}), DrawerSide::End);

    // Any tab change re-runs showTabControls so the button and filters follow the selected tab.
    controller->selectedTab.subscribe(this, [this] { showTabControls(); });
    showTabControls();
}

void PurchaseSecondView::showTabControls()
{
    if (!m_controller)
        return;
    const bool first = m_controller->selectedTab() == 0;
    addButton()->setToolTip(first ? QStringLiteral("Add New") : QStringLiteral("Download Excel"));
    addButton()->setIcon(first ? toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE145)
                               : common_tabs_display::downloadSymbol());
    // On the stock tab, the type and brand drop-downs are reset to the controller's current filter
    // values.
    if (!first) {
        record_form::showChoice(m_type, m_controller->filterProductType());
        record_form::showChoice(m_brand, m_controller->filterBrand());
    }
}
