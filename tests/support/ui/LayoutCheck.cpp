#include "support/ui/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRubberBand>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSplitterHandle>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionToolButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <memory>
#include <optional>

#include "ui/kit/DividerGrip.h"
#include "ui/kit/ElidingComboBox.h"
#include "ui/kit/ElidingButton.h"
#include "ui/kit/PaintedTooltips.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/Tooltip.h"
#include "ui/kit/TruncatingLabel.h"

namespace LayoutCheck {

namespace {

QString shortened(QString text) {
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.size() > 48 ? text.left(47) + QStringLiteral("…") : text;
}

// The text a widget shows, as far as the check reads it.
QString shownText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* label = qobject_cast<const TruncatingLabel*>(widget)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        return field->text().isEmpty() ? field->placeholderText() : field->text();
    if (const auto* box = qobject_cast<const QComboBox*>(widget)) return box->currentText();
    return {};
}

QString describe(const QWidget* widget) {
    QString where = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) where += QStringLiteral(" \"") + widget->objectName() + '"';
    if (const QString text = shownText(widget); !text.isEmpty())
        where += QStringLiteral(" “") + shortened(text) + QStringLiteral("”");
    QStringList above;
    for (const QWidget* parent = widget->isWindow() ? nullptr : widget->parentWidget(); parent;
         parent = parent->parentWidget()) {
        if (!parent->objectName().isEmpty() && !parent->objectName().startsWith(QStringLiteral("qt_")))
            above.prepend(parent->objectName());
        else if (parent->isWindow())
            above.prepend(QString::fromLatin1(parent->metaObject()->className()));
        if (parent->isWindow()) break;
    }
    if (!above.isEmpty()) where += QStringLiteral(" in ") + above.join(QStringLiteral(" › "));
    return where;
}

QString sizeText(QSize size) {
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
}

QString rectText(const QRect& rect) {
    return sizeText(rect.size()) + QLatin1Char('@') + QString::number(rect.x()) + QLatin1Char(',') +
           QString::number(rect.y());
}

// What `needed` is short of `room`, as a sentence; nothing when it fits.
std::optional<QString> shortOf(const char* what, QSize needed, QSize room) {
    if (needed.width() <= room.width() && needed.height() <= room.height()) return std::nullopt;
    return QStringLiteral("%1 needs %2, has %3")
        .arg(QLatin1String(what), sizeText(needed), sizeText(room));
}

// The room the text of a line of `metrics` takes, mnemonics read as Qt reads them.
QSize textSize(const QFontMetrics& metrics, const QString& text) {
    return metrics.size(Qt::TextShowMnemonic, text);
}

// ----- cut text

std::optional<QString> labelCut(const QLabel* label) {
    if (label->text().isEmpty() || !label->pixmap().isNull() || label->movie()) return std::nullopt;
    if (!label->wordWrap())
        return shortOf("its text", label->sizeHint(), label->size());
    // A wrapping label breaks between words only: its longest word must fit,
    // and the lines its width makes.
    if (const int word = label->minimumSizeHint().width(); word > label->width())
        return QStringLiteral("its longest word needs %1 wide, has %2")
            .arg(word)
            .arg(label->width());
    if (const int lines = label->heightForWidth(label->width()); lines > label->height())
        return QStringLiteral("its lines need %1 high at %2 wide, has %3")
            .arg(lines)
            .arg(label->width())
            .arg(label->height());
    return std::nullopt;
}

// An elided text shows whole in the tooltip of the widget or of a row around
// it, or, painted at `at`, in one of the tooltips the widget places there.
std::optional<QString> tooltipMissing(const QWidget* widget, const QString& text,
                                      std::optional<QPoint> at = std::nullopt) {
    for (const QWidget* holder = widget; holder; holder = holder->isWindow() ? nullptr : holder->parentWidget())
        if (const auto tooltip = declaredTooltip(holder); tooltip && tooltip->description().contains(text))
            return std::nullopt;
    if (at)
        for (const PaintedTooltip& target : PaintedTooltips::targetsAt(widget, *at))
            if (target.content.description().contains(text)) return std::nullopt;
    return QStringLiteral("it is elided, and no tooltip around it shows its whole text");
}

std::optional<QString> truncatingLabelCut(const TruncatingLabel* label) {
    if (label->text().isEmpty()) return std::nullopt;
    // It elides what does not fit, but not below its ellipsis, nor in height.
    if (auto cut = shortOf("its ellipsis", label->minimumSizeHint(), label->size())) return cut;
    return label->isClipped() ? tooltipMissing(label, label->text()) : std::nullopt;
}

// The width of a button's icon and the gap after it, when it shows both.
int iconRoom(const QAbstractButton* button, int gap) {
    if (button->icon().isNull()) return 0;
    return button->iconSize().width() + (button->text().isEmpty() ? 0 : gap);
}

std::optional<QString> pushButtonCut(const QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.features = button->autoDefault() ? QStyleOptionButton::AutoDefaultButton
                                            : QStyleOptionButton::None;
    if (button->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
    if (button->menu()) option.features |= QStyleOptionButton::HasMenu;
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    QSize needed = textSize(button->fontMetrics(), button->text());
    needed.rwidth() += iconRoom(button, 4);
    if (button->menu())
        needed.rwidth() += button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
    return shortOf("its label", needed, contents.size());
}

std::optional<QString> toolButtonCut(const QToolButton* button) {
    if (button->toolButtonStyle() == Qt::ToolButtonIconOnly) return std::nullopt;
    QStyleOptionToolButton option;
    option.initFrom(button);
    const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    QSize room = button->size() - QSize(2 * frame, 2 * frame);
    if (button->popupMode() == QToolButton::MenuButtonPopup)
        room.rwidth() -= button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
    const QSize text = textSize(button->fontMetrics(), button->text());
    QSize needed = text;
    if (!button->icon().isNull()) {
        const QSize icon = button->iconSize();
        if (button->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            needed = {std::max(icon.width(), text.width()), icon.height() + text.height()};
        else if (button->toolButtonStyle() != Qt::ToolButtonTextOnly)
            needed = {icon.width() + 4 + text.width(), std::max(icon.height(), text.height())};
    }
    return shortOf("its label", needed, room);
}

std::optional<QString> checkableCut(const QAbstractButton* button, QStyle::SubElement contents) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect room = button->style()->subElementRect(contents, &option, button);
    QSize needed = textSize(button->fontMetrics(), button->text());
    needed.rwidth() += iconRoom(button, 4);
    return shortOf("its label", needed, room.size());
}

std::optional<QString> plainButtonCut(const PlainButton* button) {
    // Over its icon the text elides; beside it, it is cut.
    if (button->iconAbove())
        return shortOf("its ellipsis", QSize(0, button->sizeHint().height()), button->size());
    return shortOf("its label", button->sizeHint(), button->size());
}

std::optional<QString> elidingButtonCut(const ElidingButton* button) {
    if (auto cut = shortOf("its ellipsis", button->minimumSizeHint(), button->size())) return cut;
    return button->shownTitle() != button->text() ? tooltipMissing(button, button->text()) : std::nullopt;
}

std::optional<QString> buttonCut(const QAbstractButton* button) {
    if (button->text().isEmpty()) return std::nullopt;
    if (const auto* eliding = qobject_cast<const ElidingButton*>(button)) return elidingButtonCut(eliding);
    if (const auto* push = qobject_cast<const QPushButton*>(button)) return pushButtonCut(push);
    if (const auto* tool = qobject_cast<const QToolButton*>(button)) return toolButtonCut(tool);
    if (const auto* box = qobject_cast<const QCheckBox*>(button))
        return checkableCut(box, QStyle::SE_CheckBoxContents);
    if (const auto* radio = qobject_cast<const QRadioButton*>(button))
        return checkableCut(radio, QStyle::SE_RadioButtonContents);
    if (const auto* plain = qobject_cast<const PlainButton*>(button)) return plainButtonCut(plain);
    // A button of its own making says what it needs in its smallest hint.
    return shortOf("its label", button->minimumSizeHint(), button->size());
}

std::optional<QString> comboCut(const QComboBox* box) {
    // An editable box's text is its line edit's.
    if (box->isEditable() || box->currentText().isEmpty()) return std::nullopt;
    if (const auto* eliding = qobject_cast<const ElidingComboBox*>(box)) {
        if (auto cut = shortOf("its ellipsis", eliding->minimumSizeHint(), eliding->size())) return cut;
        if (eliding->shownText() != eliding->currentText()) return tooltipMissing(box, box->currentText());
    }
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.currentText = box->currentText();
    option.currentIcon = box->itemIcon(box->currentIndex());
    option.iconSize = box->iconSize();
    const QRect room = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, box);
    QSize needed = textSize(box->fontMetrics(), box->currentText());
    // The label keeps a pixel from each side of the field.
    needed.rwidth() += 2;
    if (!option.currentIcon.isNull()) needed.rwidth() += box->iconSize().width() + 4;
    return shortOf("its choice", needed, room.size());
}

std::optional<QString> fieldCut(const QLineEdit* field) {
    // The typed text scrolls with the cursor; the placeholder cannot, and
    // Qt elides it without a tooltip.
    if (auto height = shortOf("its line", QSize(0, field->minimumSizeHint().height()), field->size()))
        return height;
    if (!field->text().isEmpty() || field->placeholderText().isEmpty()) return std::nullopt;
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    QRect room = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    room = room.marginsRemoved(field->textMargins());
    // The margin QLineEdit keeps on each side of its text.
    room.adjust(2, 0, -2, 0);
    // The icons of its actions (a clear button) sit inside the same room.
    for (const QWidget* side : field->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (side->isVisible()) room.setWidth(room.width() - side->width());
    const int needed = field->fontMetrics().horizontalAdvance(field->placeholderText());
    if (needed <= room.width()) return std::nullopt;
    return QStringLiteral("its placeholder needs %1 wide, has %2").arg(needed).arg(room.width());
}

// A text view that cannot show a part of its text: it does not wrap and
// has no bar to scroll to the rest; or one that grows with its text and was
// given less height than it asks for, so that it scrolls beside free room.
std::optional<QString> textViewCut(const QAbstractScrollArea* view) {
    if (const auto* edit = qobject_cast<const QTextEdit*>(view);
        edit && edit->lineWrapMode() == QTextEdit::WidgetWidth && edit->verticalScrollBar()->isVisible()) {
        const std::unique_ptr<QTextDocument> whole(edit->document()->clone());
        whole->setTextWidth(edit->viewport()->width() + edit->verticalScrollBar()->width());
        if (whole->size().height() <= edit->viewport()->height())
            return QStringLiteral("it scrolls a text that fits its height without the scroll bar");
    }
    if (view->hasHeightForWidth()) {
        if (const int asks = view->heightForWidth(view->width()); asks > view->height())
            return QStringLiteral("it asks for %1 high at %2 wide, has %3")
                .arg(asks)
                .arg(view->width())
                .arg(view->height());
    }
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        const QScrollBar* bar = orientation == Qt::Horizontal ? view->horizontalScrollBar()
                                                              : view->verticalScrollBar();
        if (bar->maximum() > bar->minimum() && !bar->isVisible())
            return QStringLiteral("its text runs %1 pixels past its %2 edge with no scroll bar")
                .arg(bar->maximum() - bar->minimum())
                .arg(orientation == Qt::Horizontal ? QStringLiteral("right") : QStringLiteral("bottom"));
    }
    return std::nullopt;
}

std::optional<QString> textCut(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return labelCut(label);
    if (const auto* label = qobject_cast<const TruncatingLabel*>(widget)) return truncatingLabelCut(label);
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return buttonCut(button);
    if (const auto* field = qobject_cast<const QLineEdit*>(widget)) return fieldCut(field);
    if (const auto* box = qobject_cast<const QComboBox*>(widget)) return comboCut(box);
    if (qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget))
        return textViewCut(static_cast<const QAbstractScrollArea*>(widget));
    return std::nullopt;
}

// ----- painted text

// The lines that widgets paint themselves (rows, cells, headers), judged as
// labels are: whole, or elided with their whole text in a tooltip there. A
// line given less room than its ellipsis shows nothing of its text. What
// lies out of sight (scrolled away, cut off by an ancestor) is not judged.
// The window is painted afresh into an image while the kit records the
// lines it draws.
void paintedCuts(const QWidget* window, std::vector<Finding>& found) {
    TruncatingText::PaintedLines painted;
    QImage canvas(window->size(), QImage::Format_ARGB32_Premultiplied);
    const_cast<QWidget*>(window)->render(&canvas);
    for (const TruncatingText::PaintedLine& line : painted.lines) {
        if (!line.device || line.device->devType() != QInternal::Widget || line.text.isEmpty()) continue;
        const auto* widget = static_cast<const QWidget*>(line.device);
        // A truncating label is judged as a widget.
        if (qobject_cast<const TruncatingLabel*>(widget) || widget->window() != window) continue;
        const QRect room(line.rect.topLeft(), line.rect.size().expandedTo(QSize(1, 1)));
        const QRect seen = room & visiblePart(widget);
        if (seen.isEmpty()) continue;
        const QString where = describe(widget) + QStringLiteral(", painting “") + shortened(line.text) + "”";
        if (line.shown.isEmpty())
            found.push_back({Fault::cut, widget, where,
                             QStringLiteral("%1 wide, it shows nothing of its text, not even an ellipsis")
                                 .arg(line.rect.width())});
        else if (line.shown != line.text)
            if (auto missing = tooltipMissing(widget, line.text, seen.center()))
                found.push_back({Fault::cut, widget, where, QStringLiteral("it shows “%1”: %2")
                                                                 .arg(shortened(line.shown), *missing)});
    }
}

// ----- reach

bool showsText(const QWidget* widget) {
    return !shownText(widget).isEmpty() || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget);
}

// What a person can act on: buttons and whatever takes the keyboard, less
// the parts of a scroll area. A label whose text can be selected is text.
bool isControl(const QWidget* widget) {
    if (qobject_cast<const QScrollBar*>(widget) || qobject_cast<const QLabel*>(widget)) return false;
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
        area && area->viewport() == widget)
        return false;
    return qobject_cast<const QAbstractButton*>(widget) || (widget->focusPolicy() & Qt::TabFocus) ||
           (widget->focusPolicy() & Qt::ClickFocus);
}

// Whether `bar` can move by `before` towards its start and by `after`
// towards its end, which are pixels unless the bar counts items.
bool canMove(const QScrollBar* bar, int before, int after, bool countsItems) {
    if (!bar->isVisible() || !bar->isEnabled() || bar->maximum() <= bar->minimum()) return false;
    if (countsItems) return (before <= 0 || bar->value() > bar->minimum()) && (after <= 0 || bar->value() < bar->maximum());
    return before <= bar->value() - bar->minimum() && after <= bar->maximum() - bar->value();
}

// Whether `viewport`'s scroll area can scroll far enough in every direction
// `rect` runs past it to show that end of it.
bool scrollsTo(const QWidget* viewport, const QRect& rect) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget());
    if (!area || area->viewport() != viewport) return false;
    const auto* view = qobject_cast<const QAbstractItemView*>(area);
    const QRect bounds = viewport->rect();
    const int left = bounds.left() - rect.left(), right = rect.right() - bounds.right();
    const int above = bounds.top() - rect.top(), below = rect.bottom() - bounds.bottom();
    const bool sideways = left > 0 || right > 0;
    const bool upDown = above > 0 || below > 0;
    return (!sideways || canMove(area->horizontalScrollBar(), left, right,
                                 view && view->horizontalScrollMode() == QAbstractItemView::ScrollPerItem)) &&
           (!upDown || canMove(area->verticalScrollBar(), above, below,
                               view && view->verticalScrollMode() == QAbstractItemView::ScrollPerItem));
}

QString plainText(QString text) {
    // "&&" is a literal ampersand; a single one marks the mnemonic.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

bool offers(const QMenu* menu, const QAbstractButton* control) {
    const auto* tool = qobject_cast<const QToolButton*>(control);
    for (const QAction* action : menu->actions()) {
        if (action->menu() && offers(action->menu(), control)) return true;
        if (!action->isVisible() || action->isSeparator()) continue;
        const bool same = (tool && tool->defaultAction() == action) ||
                          (!control->text().isEmpty() && plainText(action->text()) == plainText(control->text()));
        if (same && action->isEnabled() == control->isEnabled()) return true;
    }
    return false;
}

// Whether a shown button of the window offers `control` in its menu.
bool inOverflowMenu(const QWidget* window, const QWidget* control) {
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    if (!button) return false;
    for (const QAbstractButton* other : window->findChildren<QAbstractButton*>()) {
        if (other == button || other->window() != window || !other->isVisible() || !other->isEnabled() ||
            visiblePart(other).isEmpty())
            continue;
        const QMenu* menu = nullptr;
        if (const auto* push = qobject_cast<const QPushButton*>(other)) menu = push->menu();
        if (const auto* tool = qobject_cast<const QToolButton*>(other))
            menu = tool->menu() ? tool->menu() : (tool->defaultAction() ? tool->defaultAction()->menu() : nullptr);
        if (menu && offers(menu, button)) return true;
    }
    return false;
}

// Why `widget` cannot be brought into view in its window, or nothing.
std::optional<QString> outOfReach(const QWidget* widget) {
    QRect rect = widget->rect();
    const QWidget* child = widget;
    for (const QWidget* parent = widget->parentWidget(); parent && !child->isWindow();
         child = parent, parent = parent->parentWidget()) {
        rect.translate(child->pos());
        const QRect bounds = parent->rect();
        if (!bounds.contains(rect)) {
            if (!scrollsTo(parent, rect)) {
                if (inOverflowMenu(widget->window(), widget)) return std::nullopt;
                const QRect shown = rect & bounds;
                return QStringLiteral("%1 of its %2 lies outside %3 (%4)")
                    .arg(shown.isEmpty() ? QStringLiteral("all") : QStringLiteral("a part"),
                         sizeText(widget->size()), describe(parent), rectText(bounds));
            }
            // Scrolled into view, it shows where the viewport is.
            rect = (rect & bounds).isEmpty() ? bounds : rect & bounds;
        }
    }
    return std::nullopt;
}

// ----- overlap

// Not a neighbour: a layer over the parent's whole rectangle, a frame Qt
// draws around another widget, or a drag handle that lies over the seam of
// its two neighbours so that it is easier to grab (Qt widens narrow splitter
// handles so).
bool isLayer(const QWidget* child) {
    return child->geometry() == child->parentWidget()->rect() ||
           qobject_cast<const QFocusFrame*>(child) || qobject_cast<const QRubberBand*>(child) ||
           qobject_cast<const QSizeGrip*>(child) || qobject_cast<const QSplitterHandle*>(child) ||
           qobject_cast<const DividerGrip*>(child);
}

void overlaps(const QWidget* parent, std::vector<Finding>& found) {
    std::vector<const QWidget*> placed;
    for (const QObject* object : parent->children()) {
        const auto* child = qobject_cast<const QWidget*>(object);
        if (child && !child->isWindow() && child->isVisible() && !child->geometry().isEmpty() &&
            !isLayer(child))
            placed.push_back(child);
    }
    for (std::size_t first = 0; first < placed.size(); ++first)
        for (std::size_t second = first + 1; second < placed.size(); ++second) {
            const QRect common = placed[first]->geometry() & placed[second]->geometry();
            if (common.isEmpty()) continue;
            found.push_back({Fault::overlap, placed[first], describe(placed[first]),
                             QStringLiteral("lies over %1 by %2")
                                 .arg(describe(placed[second]), rectText(common))});
        }
}

void walk(const QWidget* widget, std::vector<Finding>& found) {
    if (!widget->isWindow()) {
        if (auto cut = textCut(widget)) found.push_back({Fault::cut, widget, describe(widget), *cut});
        const bool enabledControl = isControl(widget) && widget->isEnabled();
        if (enabledControl || showsText(widget))
            if (auto away = outOfReach(widget))
                found.push_back({enabledControl ? Fault::outOfReach : Fault::cut, widget, describe(widget), *away});
    }
    overlaps(widget, found);
    for (const QObject* object : widget->children()) {
        const auto* child = qobject_cast<const QWidget*>(object);
        if (child && !child->isWindow() && child->isVisible()) walk(child, found);
    }
}

const char* title(Fault fault) {
    switch (fault) {
    case Fault::cut: return "cut";
    case Fault::outOfReach: return "out of reach";
    case Fault::overlap: return "overlapping";
    }
    return "";
}

}  // namespace

std::vector<Finding> faults(const QWidget* window) {
    std::vector<Finding> found;
    if (!window || !window->isVisible()) return found;
    walk(window, found);
    paintedCuts(window, found);
    return found;
}

testing::AssertionResult isWhole(const QWidget* window) {
    if (!window || !window->isVisible()) return testing::AssertionFailure() << "no shown window";
    const std::vector<Finding> found = faults(window);
    if (found.empty()) return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure();
    failure << found.size() << " fault(s) in " << describe(window).toStdString() << " at "
            << sizeText(window->size()).toStdString() << ':';
    for (const Finding& finding : found)
        failure << "\n  " << title(finding.fault) << ": " << finding.where.toStdString() << ": "
                << finding.why.toStdString();
    return failure;
}

QRect visiblePart(const QWidget* widget) {
    if (!widget || !widget->isVisible()) return {};
    QRect shown = widget->rect();
    QPoint offset;  // of the widget in the ancestor reached
    for (const QWidget* child = widget; !child->isWindow() && child->parentWidget();
         child = child->parentWidget()) {
        offset += child->pos();
        shown &= child->parentWidget()->rect().translated(-offset);
    }
    return shown;
}

}  // namespace LayoutCheck
