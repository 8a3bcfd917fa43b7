/*
 * Builds one member's profile page as Qt widgets from a MemberProfileController. The constructor
 * lays out the title bar, contact row, option tiles and two boxes ("Accounts Brief" and the
 * details) inside a scroll area, all from one copy of the controller's member. After that, only
 * the body of "Accounts Brief" changes. redrawBrief deletes that body and, when the ledger totals
 * are not zero, builds a donut (if the charts module loads) beside three total lines. It runs once
 * at construction, on each notification of the controller's credit, debit, balance and loaded
 * values, and on resizes where the chart's width differs from chartSize(). The page namespace
 * pushes the route, and makePage wires the controller's page requests to the media and accounts
 * pages.
 */
#include "modules/memberProfile/views/member_profile_view.h"

#include "dynamicFiles/global_controller.h"
#include "lazy/charts_module.h"
#include "lockedFiles/actions/clipboard_notice.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/common_widgets_images.h"
#include "lockedFiles/kit/app_context.h"
#include "modules/memberAccounts/views/member_accounts_view.h"
#include "modules/memberMedia/views/member_media_view.h"
#include "routes/app_pages.h"
#include "theme/app_responsive_widget.h"
#include "toolkit/lazy_module.h"
#include "toolkit/navigation/app_bar.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/column_grid_layout.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/text_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace mpc = member_profile_controller;

namespace {

// Each colour is used by both a donut slice and its matching total line, so a slice and its line
// always read the same.
const QColor debitColour(0xE5, 0x39, 0x35);
const QColor creditColour(0x43, 0xA0, 0x47);
const QColor balanceColour(0x1E, 0x88, 0xE5);

// Draws a Material Icons glyph as a QIcon; the colour defaults to an invalid QColor, which is
// handed on to IconFont unchanged.
QIcon profileIcon(char16_t codepoint, const QColor &colour = {})
{
    return toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, codepoint, colour);
}

// The size is set in pixels rather than points, so the label keeps the same pixel height on every
// screen.
QLabel *boldLabel(const QString &text, int pixelSize, QWidget *parent = nullptr)
{
    auto *label = new toolkit::TextLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

// Plain horizontal rule placed between the page's sections and under each box's heading.
QFrame *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// Both boxes are built here; the object name is what tells the two panels apart among the page's
// children.
QFrame *box(const QString &name)
{
    auto *frame = new QFrame;
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

// The picture of the member, `size` square: the stored picture (its media address), or the initials without one.
QWidget *memberPicture(const MemberInfo &member, const QUrl &picture, int size)
{
    if (picture.isEmpty())
        return new MyTextAvatar(member.memberName, toolkit::InitialsAvatar::Shape::Rectangle, size);
    return new MyThumbnail(picture, size);
}

// One line of "Accounts Brief": a coloured symbol, the name and the amount.
QWidget *totalLine(const QString &name, const QString &amount, const QColor &colour, const QString &objectName)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 2, 0, 2);
    auto *symbol = new toolkit::TextLabel;
    // The rupee sign, in the line's colour.
    symbol->setPixmap(toolkit::IconFont::icon(toolkit::IconFont::Family::FontAwesome, 0xF156, colour).pixmap(22, 22));
    row->addWidget(symbol);
    auto *text = new QVBoxLayout;
    text->setSpacing(0);
    text->addWidget(new toolkit::TextLabel(name));
    // Each amount label gets its own object name, so every total can be found by name again after
    // redrawBrief has rebuilt the lines.
    QLabel *value = boldLabel(amount, 15);
    value->setObjectName(objectName);
    text->addWidget(value);
    row->addLayout(text, 1);
    return line;
}

// One row of the details box: a symbol, the name over the value on one line, cut with an ellipsis where the box
// is too narrow for it.
QWidget *detailRow(char16_t codepoint, const QString &name, const QString &value, const QString &objectName)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 2, 0, 2);
    auto *symbol = new toolkit::TextLabel;
    symbol->setPixmap(profileIcon(codepoint).pixmap(22, 22));
    row->addWidget(symbol);
    auto *text = new QVBoxLayout;
    text->setSpacing(0);
    text->addWidget(boldLabel(name, 13));
    // The tooltip carries the whole value, since the shown text may be cut; the 40-pixel minimum
    // width keeps some of the value visible in a narrow box.
    auto *shown = new toolkit::AutoFitLabel(value);
    shown->setObjectName(objectName);
    shown->setPixelSizes(14, 14);
    shown->setMinimumWidth(40);
    shown->setToolTip(toolkit::plainToolTip(value));
    text->addWidget(shown);
    row->addLayout(text, 1);
    return line;
}

// Our own photo for a member who has none: the large picture of the details box then shows it.
QUrl placeholderPhoto()
{
    return QUrl::fromLocalFile(common_widgets::assetPath(QStringLiteral("images/photo1.jpg")));
}

} // namespace

// Builds the page once. The app bar is added before the checks, so a page without a controller or
// member still shows a bar, with nothing beneath it.
MemberProfileView::MemberProfileView(MemberProfileController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("MemberProfileView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new toolkit::AppBar(this);
    column->addWidget(bar);
    if (!controller || !controller->useProfileData())
        return;
    // The member is copied, so the labels built below keep the values of this moment; only the
    // brief box follows later changes.
    const MemberInfo member = *controller->useProfileData();

    // The title bar: picture, then the name over the member type.
    auto *title = new QWidget;
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(memberPicture(member, controller->pictureUrl(), 40));
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    QLabel *name = boldLabel(member.memberName, 16);
    name->setObjectName(QStringLiteral("memberName"));
    names->addWidget(name);
    auto *type = new toolkit::TextLabel(member.memberType);
    type->setObjectName(QStringLiteral("memberType"));
    // A disabled label draws in the palette's disabled text colour, which mutes the member type
    // under the name.
    type->setEnabled(false);
    names->addWidget(type);
    titleRow->addLayout(names, 1);
    bar->setTitle(title);

    auto *scroll = new QScrollArea(this);
    // With a resizable widget, the page stretches to the viewport's width, so the column grid lays
    // its boxes out by the width actually available.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    auto *body = new QVBoxLayout(page);
    body->setContentsMargins(12, 8, 12, 12);
    body->setSpacing(10);

    // The contact (a press calls it) and the city.
    auto *contactRow = new QHBoxLayout;
    auto *call = new QToolButton;
    call->setObjectName(QStringLiteral("callMember"));
    call->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    call->setAutoRaise(true);
    call->setIcon(profileIcon(0xE0B0));
    call->setText(member.memberContact);
    // The contact is captured by value, and m_controller (a QPointer) is checked at press time, so
    // a press after the controller is gone does nothing.
    connect(call, &QToolButton::clicked, this, [this, contact = member.memberContact] {
        if (m_controller)
            callOrCopy(m_controller->global(), contact);
    });
    contactRow->addWidget(call);
    contactRow->addStretch(1);
    contactRow->addWidget(boldLabel(member.memberCity, 14));
    body->addLayout(contactRow);
    body->addWidget(divider());

    // The option tiles.
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    // Tiles capture this guard instead of the raw pointer, so a tile pressed after the controller
    // is destroyed does nothing. Each tile also captures its index, which chooseOption uses to
    // pick from profileOptions.
    QPointer<MemberProfileController> guard(controller);
    for (int index = 0; index < controller->profileOptions.size(); ++index) {
        const mpc::DetailPageOption &option = controller->profileOptions.at(index);
        auto *tile = new QToolButton;
        // Any page other than Media gets the accounts object name and symbol.
        tile->setObjectName(option.page == mpc::ProfilePage::Media ? QStringLiteral("mediaTile")
                                                                   : QStringLiteral("accountsTile"));
        tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tile->setIcon(
            profileIcon(option.page == mpc::ProfilePage::Media ? 0xE3B6 : 0xE850, QColor::fromRgb(option.colour)));
        tile->setIconSize({80, 80});
        tile->setText(option.title);
        QFont bold = tile->font();
        bold.setBold(true);
        tile->setFont(bold);
        tile->setMinimumSize(130, 120);
        // A rounded box around the symbol and the title.
        tile->setStyleSheet(
            QStringLiteral("QToolButton { border: 1px solid palette(dark); border-radius: 12px; padding: 6px; }"));
        connect(tile, &QToolButton::clicked, this, [guard, index] {
            if (guard)
                guard->chooseOption(index);
        });
        tiles->addWidget(tile);
    }
    tiles->addStretch(1);
    body->addLayout(tiles);

    // "Accounts Brief" and the details, side by side on wide windows.
    auto *boxes = new QWidget;
    auto *grid = new toolkit::ColumnGridLayout(boxes);
    grid->setContentsMargins(0, 0, 0, 0);
    // m_brief and m_briefColumn are kept so that redrawBrief can replace the body later. The
    // heading, the divider and the final stretch stay fixed, and the body always goes in just
    // above that stretch.
    m_brief = box(QStringLiteral("accountsBrief"));
    m_briefColumn = new QVBoxLayout(m_brief);
    auto *headingRow = new QHBoxLayout;
    auto *headingIcon = new toolkit::TextLabel;
    headingIcon->setPixmap(profileIcon(0xE85C).pixmap(24, 24));
    headingRow->addWidget(headingIcon);
    headingRow->addWidget(boldLabel(QStringLiteral("Accounts Brief"), 18), 1);
    m_briefColumn->addLayout(headingRow);
    m_briefColumn->addWidget(divider());
    m_briefColumn->addStretch(1);
    grid->addWidget(new TwoPart(m_brief));

    auto *details = box(QStringLiteral("memberDetails"));
    auto *detailColumn = new QVBoxLayout(details);
    // The large picture (the member's, or our placeholder photo): the box's width, 150 high, cropped to cover, with
    // rounded corners; a tap opens it whole.
    const QUrl stored = m_controller->pictureUrl();
    const QUrl picture = stored.isEmpty() ? placeholderPhoto() : stored;
    auto *image = new toolkit::NetworkImageView;
    image->setObjectName(QStringLiteral("timelineImage"));
    image->setFit(toolkit::NetworkImageView::Fit::Cover);
    image->setCornerRadius(8);
    image->setUrl(picture);
    // The zoom view is built only when the factory is called. It captures the URL and the context
    // rather than the controller, and it passes a null clock once the context is gone.
    auto *large = new ZoomImage(image, [picture, context = m_controller->context()] {
        return new ZoomDoubleTapImage(picture, context ? context->services.clock : nullptr);
    });
    large->setObjectName(QStringLiteral("memberPhoto"));
    large->setFixedHeight(150);
    detailColumn->addWidget(large);
    detailColumn->addWidget(divider());
    detailColumn->addWidget(
        detailRow(0xE0CD, QStringLiteral("Contact 2"), member.memberAdditionalContact, QStringLiteral("contact2")));
    detailColumn->addWidget(detailRow(0xE158, QStringLiteral("Email"), member.memberEmail, QStringLiteral("email")));
    detailColumn->addWidget(
        detailRow(0xE8F9, QStringLiteral("Occupation"), member.memberOccupation, QStringLiteral("occupation")));
    detailColumn->addStretch(1);
    grid->addWidget(new TwoPart(details));
    body->addWidget(boxes);
    body->addStretch(1);
    scroll->setWidget(page);
    column->addWidget(scroll, 1);

    // A notification from any of the four values rebuilds the whole brief body; the direct call
    // after subscribing draws the first state.
    for (const toolkit::Rx<QString> *total : {&controller->totalCredit, &controller->totalDebit})
        total->subscribe(this, [this] { redrawBrief(); });
    controller->netBalance.subscribe(this, [this] { redrawBrief(); });
    controller->totalsLoaded.subscribe(this, [this] { redrawBrief(); });
    redrawBrief();
}

// The donut's side in pixels: 190 on desktop layouts, otherwise 150. resizeEvent compares the
// chart's width with this value.
int MemberProfileView::chartSize() const
{
    return AppResponsiveWidget::isDesktop(this) ? 190 : 150;
}

// Replaces the body of "Accounts Brief". It returns early until the constructor has built the box,
// and it does nothing once the controller is gone.
void MemberProfileView::redrawBrief()
{
    if (!m_controller || !m_briefColumn)
        return;
    // Deleting the old body also takes it out of m_briefColumn. On the first call the pointer is
    // null and the delete does nothing.
    delete m_briefBody;
    m_briefBody = nullptr;
    // The chart view sat inside the old body and was deleted with it. Both pointers are cleared so
    // that chart() and resizeEvent never reach a destroyed object.
    m_chartView = nullptr;
    m_series = nullptr;
    const mpc::LedgerTotals totals = m_controller->totals();
    // When the totals are zero, the box keeps only its heading and divider, and chart() returns
    // null.
    if (totals.isZero())
        return;
    m_briefBody = new QWidget;
    auto *row = new QHBoxLayout(m_briefBody);
    row->setContentsMargins(0, 0, 0, 0);

    const bool desktop = AppResponsiveWidget::isDesktop(this);
    PieChartLook look;
    // The hole of the donut as a share of its outer size (centre space 50 of 100, or 44 of 74).
    look.holeSize = desktop ? 0.5 : 44.0 / 74.0;
    look.side = chartSize();
    // The slices come in the order debit, credit, net balance, each with its own colour. Because
    // of std::abs, a net of -200 gives a slice of 200, just as a net of 200 would.
    const struct {
        const char *title;
        money::Paise amount;
        QColor colour;
    } sections[] = {
        {"D", totals.debit, debitColour}, {"C", totals.credit, creditColour}, {"B", totals.net(), balanceColour}};
    for (const auto &section : sections)
        look.slices.append(
            {QString::fromLatin1(section.title), std::abs(money::fromPaise(section.amount)), section.colour});
    // The module is loaded once, on the first redraw, and the static pointer is reused on every
    // later call. When the load gives null, the body shows only the total lines and chart() stays
    // null.
    static const auto *charts = toolkit::loadModule<ChartsModule>(chartsModuleName, chartsModuleEntry);
    if (charts != nullptr) {
        const ChartParts parts = charts->pieChart(look);
        m_chartView = parts.widget;
        m_series = parts.pieSeries;
        m_chartView->setObjectName(QStringLiteral("ledgerChart"));
        row->addWidget(m_chartView);
    }

    // The amounts shown come from the controller's totalDebit, totalCredit and netBalance values
    // through indianPriceFormat, while the slices come from totals().
    auto *lines = new QVBoxLayout;
    lines->addWidget(totalLine(QStringLiteral("Total Debit"),
                               common_utils::indianPriceFormat(m_controller->totalDebit()), debitColour,
                               QStringLiteral("totalDebit")));
    lines->addWidget(totalLine(QStringLiteral("Total Credit"),
                               common_utils::indianPriceFormat(m_controller->totalCredit()), creditColour,
                               QStringLiteral("totalCredit")));
    lines->addWidget(totalLine(QStringLiteral("Net Balance"),
                               common_utils::indianPriceFormat(m_controller->netBalance()), balanceColour,
                               QStringLiteral("netBalance")));
    lines->addStretch(1);
    row->addLayout(lines, 1);
    // Before the stretch at the end of the box.
    m_briefColumn->insertWidget(m_briefColumn->count() - 1, m_briefBody);
}

// Rebuilds only when a chart exists and its width differs from chartSize(), so the donut's size
// and hole follow a change of window class; without a chart, a resize redraws nothing.
void MemberProfileView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_chartView && m_chartView->width() != chartSize())
        redrawBrief();
}

namespace member_profile_page {

// Without a context or a navigator nothing happens. Otherwise the route is pushed with its page
// factory and the member packed by argumentsFor.
void open(const AppContext *context, const MemberInfo &member)
{
    if (!context || !context->navigator)
        return;
    context->navigator->push(routeName, AppPages::factory(routeName), mpc::argumentsFor(member));
}

// The view is built before any check, so a page without a member is just an app bar.
QWidget *makePage(MemberProfileController *controller)
{
    auto *view = new MemberProfileView(controller);
    if (controller) {
        AppContext *context = controller->context();
        QPointer<toolkit::Navigator> navigator = context ? context->navigator.data() : nullptr;
        // The route in front at the time the page is made is the one that backFrom closes; the
        // route is 0 when there is no navigator.
        const toolkit::Navigator::RouteId route = navigator ? navigator->currentRoute() : 0;
        if (!controller->useProfileData()) {
            // Opened without a member: there is nothing to show.
            if (navigator)
                navigator->backFrom(route);
            return view;
        }
        // The page requests are connected only when there is a member. The view is the
        // connection's context, so the connection ends with the view; the context is captured as a
        // raw pointer for the page that opens next.
        QObject::connect(controller, &MemberProfileController::pageRequested, view, [context](mpc::ProfilePage page) {
            if (page == mpc::ProfilePage::Media)
                member_media_page::open(context);
            else
                member_accounts_page::open(context);
        });
    }
    return view;
}

} // namespace member_profile_page
