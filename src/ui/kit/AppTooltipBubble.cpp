/*
 * Lays out and draws the app's tooltips and the widget that shows them. TooltipBox stacks an
 * optional main text and sections, each a semibold heading with bulleted items, inside a black
 * rounded box; it measures at a given width and can trim its content to a height, first by
 * dropping items and then by shortening the main text. AppTooltipBubble is a mouse-transparent
 * child widget: showTooltip stores the target and content, place uses TooltipLayout to position
 * the box inside the screen-visible part of the widget, trims it when it is too tall, and masks
 * the widget to the box and arrow. paintEvent draws the trimmed content at that placement; clear
 * drops both and hides.
 */
#include "ui/kit/AppTooltipBubble.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextLayout>
#include <algorithm>
#include <functional>

#include "ui/kit/Style.h"

namespace {

// Spacings in pixels: insets inside the box, gaps between entries, before each item and after each
// bullet, and the corner radius.
constexpr double insetX = 9;
constexpr double insetY = 6;
constexpr double entrySpacing = 7;
constexpr double sectionSpacing = 2;
constexpr double bulletSpacing = 5;
constexpr double cornerRadius = 5;
const QString bullet = QStringLiteral("•");
// A line width no text reaches.
constexpr double unlimited = 1e6;

// One text laid out on lines no wider than `width` (none: unwrapped).
// Line feeds break lines; an empty text still takes one line.
std::unique_ptr<QTextLayout> laidOut(const QString& text, const QFont& font,
                                     std::optional<double> width, QSizeF* size) {
    QString shown = text;
    // QTextLayout breaks a line at QChar::LineSeparator, so the text's line feeds become forced
    // breaks within one paragraph.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(shown, font);
    QTextOption option;
    option.setWrapMode(width ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    double height = 0;
    double natural = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        // The width is kept at least one pixel, even when the room asked for is zero or negative.
        line.setLineWidth(width ? std::max(1.0, *width) : unlimited);
        line.setPosition(QPointF(0, height));
        height += line.height();
        // The natural width is the widest line's real text width, so wrapped text reports how wide
        // it actually is, not the width it was allowed.
        natural = std::max(natural, line.naturalTextWidth());
    }
    layout->endLayout();
    if (height == 0) height = QFontMetricsF(font).height();
    if (size) *size = QSizeF(natural, height);
    return layout;
}

}  // namespace

TooltipBox::TooltipBox(TooltipContent content, QFont font)
    : content_(std::move(content)), font_(std::move(font)), semibold_(font_) {
    // A copy of the font in semibold, for headings and for the main text when sections follow it.
    semibold_.setWeight(QFont::DemiBold);
}

std::vector<TooltipBox::Placed> TooltipBox::layout(std::optional<double> width, QSizeF* size) const {
    std::vector<Placed> placed;
    // The text width is the box width minus both side insets, at least one pixel; no width means
    // unwrapped.
    const std::optional<double> inner =
        width ? std::optional<double>(std::max(1.0, *width - 2 * insetX)) : std::nullopt;
    double y = insetY;
    double widest = 0;
    bool first = true;

    // Adds one text at x; returns its height.
    auto put = [&](const Line& line, double x, std::optional<double> lineWidth) {
        QSizeF measured;
        // The layout is built only to be measured and is then discarded; paint lays each line out
        // again at the width stored here.
        laidOut(line.text, line.semibold ? semibold_ : font_, lineWidth, &measured);
        placed.push_back({line, QPointF(x, y), lineWidth});
        // widest is measured from the inset, so adding both insets back gives the box's width.
        widest = std::max(widest, x - insetX + measured.width());
        return measured.height();
    };
    auto beginEntry = [&](double spacing) {
        if (!first) y += spacing;
        first = false;
    };

    if (!content_.text.isEmpty()) {
        beginEntry(entrySpacing);
        // The main text is semibold only when sections follow it.
        y += put({content_.text, !content_.sections.isEmpty(), false}, insetX, inner);
    }
    const double bulletWidth = QFontMetricsF(font_).horizontalAdvance(bullet);
    for (const auto& section : content_.sections) {
        beginEntry(entrySpacing);
        y += put({section.heading, true, false}, insetX, inner);
        for (const auto& item : section.items) {
            // The gap comes before each item, the first one too, separating it from the heading.
            y += sectionSpacing;
            const double itemX = insetX + bulletWidth + bulletSpacing;
            std::optional<double> itemWidth;
            if (inner) itemWidth = std::max(1.0, *inner - bulletWidth - bulletSpacing);
            // The bullet is never wrapped and sits at the inset; its item starts bulletWidth +
            // bulletSpacing further right, and the row takes the taller of the two.
            const double bulletHeight = put({bullet, false, true}, insetX, std::nullopt);
            const double itemHeight = put({item, false, false}, itemX, itemWidth);
            y += std::max(bulletHeight, itemHeight);
        }
    }
    if (size) {
        double contentWidth = widest;
        // Clamping to the inner width keeps the box no wider than the width asked for.
        if (inner) contentWidth = std::min(contentWidth, *inner);
        *size = QSizeF(contentWidth + 2 * insetX, y + insetY);
    }
    return placed;
}

QSizeF TooltipBox::size(std::optional<double> width) const {
    QSizeF result;
    // A full layout runs, and only its size is kept.
    layout(width, &result);
    return result;
}

namespace {

// The first `kept` items of the sections, and "and N more" in place of the rest.
TooltipContent keepingItems(const TooltipContent& content, qsizetype kept) {
    // The budget runs across the sections in order: keeping 3 of sections with 2 and 4 items keeps
    // both of the first and one of the second, followed by "and 3 more".
    TooltipContent cut{content.text, {}};
    for (const auto& section : content.sections) {
        const qsizetype keep = std::min(kept, section.items.size());
        kept -= keep;
        // A section left with no budget still shows its heading and "and N more".
        TooltipSection shown{section.heading, section.items.first(keep)};
        if (keep < section.items.size())
            shown.items << QStringLiteral("and %1 more").arg(section.items.size() - keep);
        cut.sections << shown;
    }
    return cut;
}

// The most of `total` for which `fits` holds (0 when none does), given that
// `total` itself does not fit: doubling, then halving, so that a list of
// thousands is laid out only about as far as the screen reaches.
qsizetype mostFitting(qsizetype total, const std::function<bool(qsizetype)>& fits) {
    // Example: with 100 items of which at most 37 fit, 1 to 32 fit and 64 does not; halving then
    // tries 48, 40, 36, 38 and 37, and 37 is returned. With total 0 the loops never run and 0 is
    // returned.
    qsizetype fitting = 0;
    qsizetype tooMany = 1;
    // total itself is never probed, since it is known not to fit.
    while (tooMany < total && fits(tooMany)) {
        fitting = tooMany;
        tooMany *= 2;
    }
    tooMany = std::min(tooMany, total);
    while (tooMany - fitting > 1) {
        const qsizetype middle = fitting + (tooMany - fitting) / 2;
        (fits(middle) ? fitting : tooMany) = middle;
    }
    return fitting;
}

}  // namespace

TooltipContent TooltipBox::fitted(double width, double height) const {
    const auto fits = [&](const TooltipContent& content) {
        // Each test measures a fresh box with this font at the given width.
        return TooltipBox(content, font_).size(width).height() <= height;
    };
    if (fits(content_)) return content_;
    qsizetype items = 0;
    for (const auto& section : content_.sections) items += section.items.size();
    TooltipContent cut = keepingItems(
        content_, mostFitting(items, [&](qsizetype kept) { return fits(keepingItems(content_, kept)); }));
    // When even the headings with no items still do not fit and there is main text, the main text
    // is shortened next.
    if (fits(cut) || cut.text.isEmpty()) return cut;
    // Not even the headings fit under the main text: it gives way at its end.
    const auto shortened = [&](qsizetype length) {
        TooltipContent shorter = cut;
        // Stepping back over a high surrogate keeps the cut from splitting a surrogate pair.
        if (length > 0 && shorter.text.at(length - 1).isHighSurrogate()) --length;
        shorter.text = shorter.text.left(length) + QStringLiteral("…");
        return shorter;
    };
    // When no length fits, the text becomes a lone ellipsis.
    return shortened(mostFitting(cut.text.size(), [&](qsizetype length) { return fits(shortened(length)); }));
}

std::vector<TooltipBox::Line> TooltipBox::lines() const {
    std::vector<Line> result;
    // Laid out unwrapped: only the lines and their order are wanted, not their positions.
    for (auto& placed : layout(std::nullopt, nullptr)) result.push_back(placed.line);
    return result;
}

void TooltipBox::paint(QPainter& painter, const QRectF& box) const {
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    painter.fillPath(shape, Qt::black);
    painter.setPen(Qt::white);
    // Each line is laid out again at the width recorded for it and drawn at its offset from the
    // box's top-left.
    for (const auto& placed : layout(box.width(), nullptr)) {
        const QFont& font = placed.line.semibold ? semibold_ : font_;
        auto text = laidOut(placed.line.text, font, placed.width, nullptr);
        text->draw(&painter, box.topLeft() + placed.topLeft);
    }
}

// ----- the bubble

AppTooltipBubble::AppTooltipBubble(QWidget* parent) : QWidget(parent) {
    // Clicks and focus pass through the bubble to the widgets under it; it stays hidden until
    // showTooltip.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

QFont AppTooltipBubble::boxFont() const {
    return Style::captionFont(font());
}

void AppTooltipBubble::showTooltip(const QRectF& rect, bool below, const TooltipContent& content) {
    // The drawn content starts as the whole content; place may replace it with a trimmed one.
    shown_ = Shown{rect, below, content, content};
    place();
    show();
    // Raising puts the bubble above the sibling widgets it covers.
    raise();
    update();
}

void AppTooltipBubble::clear() {
    // Nothing is hidden or unmasked when nothing is shown.
    if (!shown_) return;
    shown_.reset();
    placement_.reset();
    hide();
    clearMask();
}

// Paints again what lies under the area the bubble left. Qt repaints the
// parent there when the mask moves, but not the children that fill their own
// background (a list's viewport), which kept the old bubble's pixels.
void AppTooltipBubble::repaintBeneath(const QRegion& area) {
    QWidget* parent = parentWidget();
    // A hidden bubble left nothing to repaint.
    if (area.isEmpty() || !parent || !isVisible()) return;
    // The area is in the bubble's coordinates; its position maps it into the parent's.
    const QRect left = area.boundingRect().translated(pos());
    parent->update(left);
    for (QWidget* widget : parent->findChildren<QWidget*>()) {
        // Only visible widgets in the same window are repainted, each in the part of the area that
        // falls inside it.
        if (widget == this || widget->window() != window() || !widget->isVisible()) continue;
        const QRect beneath = QRect(widget->mapFrom(parent, left.topLeft()), left.size()) & widget->rect();
        if (!beneath.isEmpty()) widget->update(beneath);
    }
}

std::optional<TooltipLayout::Placement> AppTooltipBubble::placement() const {
    return placement_;
}

std::optional<TooltipContent> AppTooltipBubble::drawnContent() const {
    if (!shown_) return std::nullopt;
    return shown_->drawn;
}

// The widget's area as far as the screen under the target shows it.
QRectF AppTooltipBubble::shownArea() const {
    const QRectF whole(rect());
    // The screen is found from the target's center; with no screen there, or no overlap, the whole
    // widget is used.
    const QScreen* screen = QGuiApplication::screenAt(mapToGlobal(shown_->rect.center().toPoint()));
    if (!screen) return whole;
    const QRect available = screen->availableGeometry();
    const QRectF onScreen = whole & QRectF(QRect(mapFromGlobal(available.topLeft()), available.size()));
    return onScreen.isEmpty() ? whole : onScreen;
}

void AppTooltipBubble::place() {
    if (!shown_) return;
    const QRectF area = shownArea();
    const QRectF target = shown_->rect.translated(-area.topLeft());
    const auto placed = [&](const TooltipBox& box) {
        return TooltipLayout::place(area, target, shown_->below,
                                    [&](std::optional<double> width) { return box.size(width); });
    };
    const TooltipBox whole(shown_->content, boxFont());
    // Starting again from the whole content each time lets a larger area show what an earlier,
    // tighter placement had to trim.
    shown_->drawn = shown_->content;
    placement_ = placed(whole);
    // When the box is taller than the room on its side, the content is trimmed to that room at the
    // width TooltipLayout chooses, then placed again.
    if (const double room = TooltipLayout::room(area, target, shown_->below); placement_->box.height() > room) {
        const auto measure = [&](std::optional<double> width) { return whole.size(width); };
        shown_->drawn = whole.fitted(TooltipLayout::boxWidth(area, measure), room);
        placement_ = placed(TooltipBox(shown_->drawn, boxFont()));
    }
    // Only the bubble's own pixels are repainted when it comes and goes, not
    // the whole area it covers.
    const QRegion before = mask();
    // The mask covers the box and the arrow with one extra pixel on each side.
    setMask(QRegion(placement_->box.united(placement_->arrow).toAlignedRect().adjusted(-1, -1, 1, 1)));
    repaintBeneath(before);
}

void AppTooltipBubble::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new size changes the area the box can use, so it is placed again.
    place();
}

void AppTooltipBubble::paintEvent(QPaintEvent*) {
    // Nothing is drawn until both the content and a placement exist.
    if (!shown_ || !placement_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The drawn content, possibly trimmed by place, is painted into the placed box.
    TooltipBox(shown_->drawn, boxFont()).paint(painter, placement_->box);

    // The arrow points at the target: up when the box is below it.
    const QRectF& a = placement_->arrow;
    QPainterPath arrow;
    if (shown_->below) {
        arrow.moveTo(a.left(), a.bottom());
        arrow.lineTo(a.center().x(), a.top());
        arrow.lineTo(a.right(), a.bottom());
    } else {
        arrow.moveTo(a.left(), a.top());
        arrow.lineTo(a.center().x(), a.bottom());
        arrow.lineTo(a.right(), a.top());
    }
    arrow.closeSubpath();
    painter.fillPath(arrow, Qt::black);
}
