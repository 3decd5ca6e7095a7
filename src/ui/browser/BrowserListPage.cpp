/*
 * Builds the page the Stashes and Tags pages share: a StatePane that switches among a reading
 * indicator, a failure's text and a content widget, the content stacking a secondary empty-list
 * line over a list view. The view paints rows with a TextRowDelegate that reads BrowserListRoles
 * and hosts the RowActions hover bar, with tooltips and hover attached. showReading, showFailure
 * and showRows set the pane's state, and showRows also decides from the model's row count at that
 * moment whether the empty line shows, so it must come after the model holds the new rows.
 * addRowButton puts a symbol button into the hover bar, centred in a fixed frame.
 */
#include "ui/browser/BrowserListPage.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

#include "ui/kit/InteractiveHover.h"
#include "ui/kit/ItemViewTooltips.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/RowActions.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/StatePane.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextRowDelegate.h"
#include "ui/kit/Tooltip.h"

BrowserListPage::BrowserListPage(const char* name, QAbstractItemModel* model,
                                 const QString& emptyText, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pane_ = new StatePane(this);
    layout->addWidget(pane_);

    // Owned here until the pane shows it.
    content_ = new QWidget(this);
    content_->hide();
    auto* stack = new QVBoxLayout(content_);
    // Top padding only; the sides come from the delegate's margins and the empty line's own
    // margins.
    stack->setContentsMargins(0, pagePadding, 0, 0);
    stack->setSpacing(0);
    emptyLine_ = plainLabel(emptyText, content_);
    emptyLine_->setObjectName(QStringLiteral("emptyLine"));
    Style::useSecondaryText(emptyLine_);
    // The left margin of pagePadding + 4 = 12 lines the empty text up with row text: the
    // delegate's 8-point margin plus its 4 of padding.
    emptyLine_->setContentsMargins(pagePadding + 4, 0, 0, 4);
    stack->addWidget(emptyLine_);

    view_ = new QListView(content_);
    view_->setObjectName(QStringLiteral("rows"));
    view_->setModel(model);
    view_->setFrameShape(QFrame::NoFrame);
    // The selected look comes from SelectedRole through the delegate, not from Qt's selection or
    // focus.
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setFocusPolicy(Qt::NoFocus);
    // Uniform sizes let the view measure one row and use it for all.
    view_->setUniformItemSizes(true);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column's background shows through, as in a sidebar.
    QPalette palette = view_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    view_->setPalette(palette);
    view_->viewport()->setAutoFillBackground(false);
    // The actions sit pagePadding inside the rows' trailing end and are passed to the delegate as
    // its hover bar.
    rowActions_ = new RowActions(view_, pagePadding);
    using namespace BrowserListRoles;
    // Middle truncation keeps both ends of a long name, and the caption's end from
    // CaptionKeptEndRole is never cut.
    view_->setItemDelegate(new TextRowDelegate({.mode = TruncationMode::middle,
                                                .captionRole = CaptionRole,
                                                .captionKeptEndRole = CaptionKeptEndRole,
                                                .symbolRole = SymbolRole,
                                                .selectedRole = SelectedRole,
                                                .tooltipFallbackRole = TooltipFallbackRole,
                                                .tooltipDetailRole = TooltipDetailRole,
                                                .margins = {pagePadding, 0, pagePadding, 2},
                                                .padding = {4, 4, 4, 4},
                                                .lineSpacing = 3,
                                                .actions = rowActions_},
                                               view_));
    ItemViewTooltips::attach(view_);
    ItemViewHover::attach(view_);
    // Stretch 1 gives the list all the height under the empty line.
    stack->addWidget(view_, 1);
}

void BrowserListPage::showReading(const QString& text) {
    pane_->showReading(text);
}

void BrowserListPage::showFailure(const std::string& message) {
    pane_->showMessage(shownMessage(message));
}

void BrowserListPage::showRows() {
    // With zero rows the line shows above an empty view; with any rows it hides.
    emptyLine_->setVisible(view_->model()->rowCount() == 0);
    pane_->showContent(content_);
}

QAbstractButton* BrowserListPage::addRowButton(const QString& label, const QString& tooltip,
                                               std::string_view symbol, QSize frame,
                                               const char* name) {
    auto* button = rowActions_->add(new PlainButton({}, Symbols::icon(symbol)));
    button->setObjectName(QString::fromLatin1(name));
    const QSize icon = button->iconSize();
    // Centres the icon in the frame: a 28×24 frame with a 16×16 icon gives 6 across and 4 down on
    // each side; an odd leftover puts the extra point on the right or bottom, so 29 wide gives 6
    // left and 7 right.
    const int across = (frame.width() - icon.width()) / 2;
    const int down = (frame.height() - icon.height()) / 2;
    button->setPadding({across, down, frame.width() - icon.width() - across,
                        frame.height() - icon.height() - down});
    button->setFixedSize(frame);
    // The button shows only a symbol, so the label is what names it for assistive technology.
    button->setAccessibleName(label);
    appTooltip(button, tooltip);
    return button;
}
