#include "ui/comparison/DiffView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "ui/comparison/ComparisonMetrics.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/Style.h"
#include "ui/kit/Tooltip.h"

namespace {

// The pieces of more lines than this are forgotten before the next drawing.
constexpr std::size_t remembered = 4096;
// How far a word reaches from the double-clicked place, in units.
constexpr qsizetype longestWord = 4096;
constexpr int autoScrollInterval = 50;
constexpr int horizontalStep = 20;

bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c.isMark();
}

// Adds `format` over [from, to) of the whole line to a piece's formats.
void addFormat(QList<QTextLayout::FormatRange>& formats, qsizetype from, qsizetype to,
               qsizetype pieceStart, qsizetype pieceEnd, const QTextCharFormat& format) {
    const qsizetype start = std::max(from, pieceStart);
    const qsizetype end = std::min(to, pieceEnd);
    if (start >= end) return;
    formats.append({static_cast<int>(start - pieceStart), static_cast<int>(end - start), format});
}

}  // namespace

const QFont& DiffView::codeFont() {
    static const QFont font = [] {
        QFont code = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        const QFont standard = QApplication::font();
        if (standard.pointSizeF() > 0)
            code.setPointSizeF(standard.pointSizeF());
        else
            code.setPixelSize(standard.pixelSize());
        code.setWeight(QFont::Normal);
        return code;
    }();
    return font;
}

DiffView::DiffView(std::string diff, Options options, QWidget* parent)
    : QAbstractScrollArea(parent),
      stageHunk_(std::move(options.stageHunk)),
      analyse_(std::move(options.analyse)),
      stagingBusy_(options.stagingBusy) {
    setObjectName(QStringLiteral("diffView"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);

    lineHeight_ = static_cast<int>(std::ceil(QFontMetricsF(codeFont()).height()));
    headerHeight_ = lineHeight_;
    if (stageHunk_) {
        // The first button sets the measures of every header row.
        QPushButton* first = makeButton();
        buttons_.push_back({first, 0});
        const QSize size = first->sizeHint();
        stageRoom_ = std::max(stageButtonWidth, size.width()) + stageButtonSpacing;
        headerHeight_ = std::max(lineHeight_, size.height());
    }
    takeText(std::move(diff));
}

DiffView::~DiffView() = default;

void DiffView::setDiff(std::string diff) {
    takeText(std::move(diff));
}

void DiffView::takeText(std::string diff) {
    diff_ = std::make_shared<const std::string>(std::move(diff));
    lines_ = std::make_shared<const DiffLines>(*diff_);
    headers_.clear();
    if (stageHunk_) {
        for (std::size_t i = 0; i < lines_->size(); ++i)
            if (DiffLines::isHunkHeader(lines_->line(i))) headers_.push_back(i);
    }
    pieces_.clear();
    highlights_.clear();
    analysed_ = false;
    anchor_ = cursor_ = {};
    goalX_.reset();
    updateScrollBars();
    placeButtons();
    viewport()->update();
    startAnalysis();
}

void DiffView::startAnalysis() {
    const auto generation = analysis_.start();
    Background::run(
        this,
        [analyse = analyse_, diff = diff_, lines = lines_, font = codeFont(),
         room = static_cast<double>(stageHunk_ ? stageRoom_ : 0)] {
            return analyse(*diff, *lines, font, room);
        },
        [this, generation](Result<DiffAnalysis> result) {
            // A result for an earlier text is dropped.
            if (!analysis_.isCurrent(generation) || !result.hasValue()) return;
            applyAnalysis(std::move(result.value()));
        });
}

void DiffView::applyAnalysis(DiffAnalysis analysis) {
    textWidth_ = analysis.width;
    highlights_ = std::move(analysis.highlights);
    analysed_ = true;
    updateScrollBars();
    placeButtons();
    viewport()->update();
}

void DiffView::setStagingBusy(bool busy) {
    stagingBusy_ = busy;
    for (const Button& shown : buttons_) shown.button->setEnabled(!busy);
}

// ----- what the view shows

QColor DiffView::color(QStringView line) const {
    switch (DiffLines::tone(line)) {
        case DiffLines::Tone::secondary: return Style::secondaryText(palette());
        case DiffLines::Tone::added: return Style::green(palette());
        case DiffLines::Tone::removed: return Style::red(palette());
        case DiffLines::Tone::primary: break;
    }
    return palette().color(QPalette::Text);
}

bool DiffView::hasStageButton(std::size_t index) const {
    return std::binary_search(headers_.begin(), headers_.end(), index);
}

QPushButton* DiffView::stageButton(std::size_t index) const {
    for (const Button& shown : buttons_)
        if (shown.line == index && shown.button->isVisibleTo(viewport())) return shown.button;
    return nullptr;
}

QRect DiffView::rowRect(std::size_t index) const {
    const int width = std::max(viewport()->width(), static_cast<int>(textWidth_) + 2 * padding);
    return {-horizontalScrollBar()->value(), rowTop(index) - verticalScrollBar()->value(), width,
            rowHeight(index)};
}

int DiffView::textLeft(std::size_t index) const {
    return padding - horizontalScrollBar()->value() + (hasStageButton(index) ? stageRoom_ : 0);
}

std::pair<std::size_t, std::size_t> DiffView::visibleRows() const {
    const int top = verticalScrollBar()->value();
    return {rowAtContentY(top), rowAtContentY(top + std::max(0, viewport()->height() - 1))};
}

void DiffView::scrollToLine(std::size_t index) {
    verticalScrollBar()->setValue(rowTop(std::min(index, lines_->size() - 1)) - padding);
}

// ----- rows
//
// Rows are one line high, a header row with a button as high as the button,
// with rowSpacing between them and padding around them all: the top of a row
// follows from its index and the number of headers before it, so finding
// rows never walks the text.

int DiffView::rowHeight(std::size_t index) const {
    return hasStageButton(index) ? headerHeight_ : lineHeight_;
}

int DiffView::rowTop(std::size_t index) const {
    const auto headersBefore = static_cast<int>(
        std::lower_bound(headers_.begin(), headers_.end(), index) - headers_.begin());
    return padding + static_cast<int>(index) * (lineHeight_ + rowSpacing) +
           headersBefore * (headerHeight_ - lineHeight_);
}

std::size_t DiffView::rowAtContentY(int y) const {
    std::size_t low = 0;
    std::size_t high = lines_->size() - 1;
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (rowTop(middle) <= y)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

int DiffView::contentHeight() const {
    const std::size_t last = lines_->size() - 1;
    return rowTop(last) + rowHeight(last) + padding;
}

void DiffView::updateScrollBars() {
    const QSize area = viewport()->size();
    QScrollBar* down = verticalScrollBar();
    down->setRange(0, std::max(0, contentHeight() - area.height()));
    down->setPageStep(area.height());
    down->setSingleStep(lineHeight_ + rowSpacing);
    // Long lines scroll sideways instead of wrapping.
    QScrollBar* across = horizontalScrollBar();
    const int width = static_cast<int>(std::ceil(textWidth_)) + 2 * padding;
    across->setRange(0, std::max(0, width - area.width()));
    across->setPageStep(area.width());
    across->setSingleStep(horizontalStep);
}

QPushButton* DiffView::makeButton() {
    auto* button = new QPushButton(QStringLiteral("Stage hunk"), viewport());
    button->setObjectName(QStringLiteral("stageHunk"));
    button->setFont(Style::captionFont(font()));
    button->setAutoDefault(false);
    // Buttons move from hunk to hunk as rows scroll, so none keeps the focus.
    button->setFocusPolicy(Qt::NoFocus);
    button->setEnabled(!stagingBusy_);
    InteractiveHover::attach(button);
    appTooltip(button, QStringLiteral("Stage only this block of changes"));
    button->hide();
    connect(button, &QPushButton::clicked, this, [this, button] {
        for (const Button& shown : buttons_) {
            if (shown.button != button) continue;
            if (stagingBusy_ || !stageHunk_) return;
            const auto action = stageHunk_;
            action(shown.line);
            return;
        }
    });
    return button;
}

// Buttons sit on the headers in view only, reused as rows scroll.
void DiffView::placeButtons() {
    if (!stageHunk_) return;
    const auto [first, last] = visibleRows();
    const auto from = std::lower_bound(headers_.begin(), headers_.end(), first);
    const auto to = std::upper_bound(headers_.begin(), headers_.end(), last);
    const int left = padding - horizontalScrollBar()->value();
    const int top = verticalScrollBar()->value();
    std::size_t used = 0;
    for (auto header = from; header != to; ++header, ++used) {
        if (used == buttons_.size()) buttons_.push_back({makeButton(), 0});
        Button& shown = buttons_[used];
        shown.line = *header;
        const int height = shown.button->sizeHint().height();
        shown.button->setGeometry(left, rowTop(*header) - top + (headerHeight_ - height) / 2,
                                  stageRoom_ - stageButtonSpacing, height);
        shown.button->setEnabled(!stagingBusy_);
        shown.button->show();
    }
    for (; used < buttons_.size(); ++used) buttons_[used].button->hide();
}

// ----- one line's text

const LinePieces& DiffView::piecesOf(std::size_t index, double x, qsizetype position) const {
    const QStringView line = lines_->line(index);
    auto found = pieces_.find(index);
    if (found == pieces_.end()) {
        LinePieces pieces;
        if (!DiffLayout::isLong(line)) {
            // A short line is laid out whole; its width is never asked of the pieces.
            pieces.starts = {0, line.size()};
            pieces.x = {0, 0};
            pieces.length = line.size();
        }
        found = pieces_.emplace(index, std::move(pieces)).first;
    }
    LinePieces& pieces = found->second;
    if (!pieces.complete()) {
        if (!advances_) advances_ = std::make_unique<CharacterAdvances>(codeFont());
        DiffLayout::extend(pieces, line, *advances_, x, position);
    }
    return pieces;
}

void DiffView::layOutPiece(QTextLayout& layout, std::size_t index, std::size_t piece) const {
    const LinePieces& pieces = pieces_.at(index);
    const qsizetype start = pieces.starts[piece];
    const qsizetype length = pieces.starts[piece + 1] - start;
    layout.setText(DiffLines::drawn(lines_->line(index).mid(start, length)));
    ComparisonMetrics::layOut(layout, codeFont());
}

qsizetype DiffView::columnAtX(std::size_t index, double x) const {
    if (x <= 0) return 0;
    const LinePieces& pieces = piecesOf(index, x, 0);
    const std::size_t piece = pieces.pieceAt(x);
    QTextLayout layout;
    layOutPiece(layout, index, piece);
    if (layout.lineCount() == 0) return pieces.starts[piece];
    return pieces.starts[piece] +
           layout.lineAt(0).xToCursor(x - pieces.x[piece], QTextLine::CursorBetweenCharacters);
}

double DiffView::xOfColumn(std::size_t index, qsizetype column) const {
    const LinePieces& pieces = piecesOf(index, 0, column);
    const std::size_t piece = pieces.pieceOf(column);
    QTextLayout layout;
    layOutPiece(layout, index, piece);
    if (layout.lineCount() == 0) return pieces.x[piece];
    return pieces.x[piece] +
           layout.lineAt(0).cursorToX(static_cast<int>(column - pieces.starts[piece]));
}

void DiffView::paintEvent(QPaintEvent* event) {
    if (pieces_.size() > remembered) pieces_.clear();
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, palette().color(QPalette::Base));
    const int top = verticalScrollBar()->value();
    const int left = padding - horizontalScrollBar()->value();
    for (std::size_t index = rowAtContentY(area.top() + top); index < lines_->size(); ++index) {
        const int y = rowTop(index) - top;
        if (y > area.bottom()) break;
        paintRow(painter, index, y, left);
    }
}

void DiffView::paintRow(QPainter& painter, std::size_t index, int y, int contentLeft) const {
    const QStringView line = lines_->line(index);
    const bool header = hasStageButton(index);
    const double textX = contentLeft + (header ? stageRoom_ : 0);
    const double textY = y + (rowHeight(index) - lineHeight_) / 2.0;
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;

    // What of this line is selected, and whether the selection runs on past its end.
    qsizetype selectedFrom = 0;
    qsizetype selectedTo = 0;
    bool selectsLineEnd = false;
    if (const auto selected = selection();
        selected && selected->first.line <= index && index <= selected->second.line) {
        selectedFrom = index == selected->first.line ? selected->first.column : 0;
        selectedTo = index == selected->second.line ? selected->second.column : line.size();
        selectsLineEnd = index < selected->second.line;
    }
    QTextCharFormat selectedFormat;
    selectedFormat.setBackground(palette().color(group, QPalette::Highlight));
    selectedFormat.setForeground(palette().color(group, QPalette::HighlightedText));

    // Header rows with a button show their text without highlights.
    const std::vector<FileComparison::Range>* ranges = nullptr;
    if (!header) {
        const auto found = highlights_.find(index);
        if (found != highlights_.end()) ranges = &found->second;
    }
    QTextCharFormat highlightFormat;
    highlightFormat.setBackground(Style::withOpacity(
        line.startsWith(u'-') ? Style::red(palette()) : Style::green(palette()), highlightOpacity));

    painter.setPen(header ? Style::secondaryText(palette()) : color(line));
    const LinePieces& pieces = piecesOf(index, viewport()->width() - textX, 0);
    const std::size_t first = pieces.pieceAt(-textX);
    const std::size_t last = pieces.pieceAt(viewport()->width() - textX);
    std::optional<double> lineEnd;
    for (std::size_t piece = first; piece <= last; ++piece) {
        QTextLayout layout;
        layOutPiece(layout, index, piece);
        const qsizetype start = pieces.starts[piece];
        const qsizetype end = pieces.starts[piece + 1];
        QList<QTextLayout::FormatRange> formats;
        if (ranges) {
            for (const auto& range : *ranges) {
                const auto from = static_cast<qsizetype>(range.location);
                addFormat(formats, from, from + static_cast<qsizetype>(range.length), start, end,
                          highlightFormat);
            }
        }
        addFormat(formats, selectedFrom, selectedTo, start, end, selectedFormat);
        layout.draw(&painter, QPointF(textX + pieces.x[piece], textY), formats);
        if (piece + 1 == pieces.count() && pieces.complete() && layout.lineCount() > 0)
            lineEnd = pieces.x[piece] + layout.lineAt(0).naturalTextWidth();
    }
    if (selectsLineEnd && lineEnd) {
        const double space = QFontMetricsF(codeFont()).horizontalAdvance(QLatin1Char(' '));
        painter.fillRect(QRectF(textX + *lineEnd, textY, space, lineHeight_),
                         selectedFormat.background());
    }
    if (hasFocus() && !selection() && cursor_.line == index) {
        const double x = std::round(textX + xOfColumn(index, cursor_.column));
        painter.fillRect(QRectF(x, textY, 1, lineHeight_), palette().color(QPalette::Text));
    }
}

// ----- selection

std::optional<std::pair<DiffView::Position, DiffView::Position>> DiffView::selection() const {
    if (anchor_ == cursor_) return std::nullopt;
    return std::minmax(anchor_, cursor_);
}

void DiffView::select(Position anchor, Position cursor) {
    const auto clamped = [this](Position position) {
        position.line = std::min(position.line, lines_->size() - 1);
        position.column = std::clamp<qsizetype>(position.column, 0,
                                                lines_->line(position.line).size());
        return position;
    };
    anchor_ = clamped(anchor);
    cursor_ = clamped(cursor);
    goalX_.reset();
    viewport()->update();
}

void DiffView::selectAll() {
    const std::size_t last = lines_->size() - 1;
    select({0, 0}, {last, lines_->line(last).size()});
}

QString DiffView::selectedText() const {
    const auto selected = selection();
    if (!selected) return {};
    const auto [from, to] = *selected;
    if (from.line == to.line)
        return lines_->line(from.line).mid(from.column, to.column - from.column).toString();
    QString text = lines_->line(from.line).mid(from.column).toString();
    for (std::size_t index = from.line + 1; index < to.line; ++index) {
        text += u'\n';
        text += lines_->line(index);
    }
    text += u'\n';
    text += lines_->line(to.line).left(to.column);
    return text;
}

void DiffView::copy() const {
    if (selection()) QGuiApplication::clipboard()->setText(selectedText());
}

void DiffView::copyToSelectionClipboard() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (selection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

DiffView::Position DiffView::positionAt(QPoint point) const {
    const int y = point.y() + verticalScrollBar()->value();
    if (y < padding) return {0, 0};
    const std::size_t index = rowAtContentY(y);
    if (y >= rowTop(index) + rowHeight(index) + rowSpacing && index + 1 == lines_->size())
        return {index, lines_->line(index).size()};
    const double x = point.x() + horizontalScrollBar()->value() - padding -
                     (hasStageButton(index) ? stageRoom_ : 0);
    return {index, columnAtX(index, x)};
}

void DiffView::moveCursor(Position to, bool extend) {
    if (!extend) anchor_ = to;
    cursor_ = to;
    ensureVisible(to);
    viewport()->update();
}

void DiffView::ensureVisible(Position position) {
    QScrollBar* down = verticalScrollBar();
    const int top = rowTop(position.line);
    const int bottom = top + rowHeight(position.line);
    const int height = viewport()->height();
    if (top - padding < down->value())
        down->setValue(top - padding);
    else if (bottom + padding > down->value() + height)
        down->setValue(bottom + padding - height);

    QScrollBar* across = horizontalScrollBar();
    const double lineX = xOfColumn(position.line, position.column);
    const int x = static_cast<int>(
        std::round(padding + (hasStageButton(position.line) ? stageRoom_ : 0) + lineX));
    const int width = viewport()->width();
    if (x - padding < across->value())
        across->setValue(x - padding);
    else if (x + padding > across->value() + width)
        across->setValue(x + padding - width);
}

DiffView::Position DiffView::moved(Position from, Motion motion) const {
    const std::size_t lastLine = lines_->size() - 1;
    const auto lineLength = [this](std::size_t index) { return lines_->line(index).size(); };
    const QStringView line = lines_->line(from.line);
    const int pageRows = std::max(1, viewport()->height() / (lineHeight_ + rowSpacing) - 1);
    const double goal = goalX_ ? *goalX_ : xOfColumn(from.line, from.column);
    const auto onLine = [&](std::size_t index) { return Position{index, columnAtX(index, goal)}; };

    switch (motion) {
        case Motion::nextCharacter:
            if (from.column < line.size()) {
                const bool pair = line[from.column].isHighSurrogate() &&
                                  from.column + 1 < line.size() &&
                                  line[from.column + 1].isLowSurrogate();
                return {from.line, from.column + (pair ? 2 : 1)};
            }
            return from.line < lastLine ? Position{from.line + 1, 0} : from;
        case Motion::previousCharacter:
            if (from.column > 0) {
                const bool pair = line[from.column - 1].isLowSurrogate() && from.column > 1 &&
                                  line[from.column - 2].isHighSurrogate();
                return {from.line, from.column - (pair ? 2 : 1)};
            }
            return from.line > 0 ? Position{from.line - 1, lineLength(from.line - 1)} : from;
        case Motion::nextLine:
            return from.line < lastLine ? onLine(from.line + 1) : Position{lastLine, line.size()};
        case Motion::previousLine:
            return from.line > 0 ? onLine(from.line - 1) : Position{0, 0};
        case Motion::lineStart: return {from.line, 0};
        case Motion::lineEnd: return {from.line, line.size()};
        case Motion::documentStart: return {0, 0};
        case Motion::documentEnd: return {lastLine, lineLength(lastLine)};
        case Motion::nextPage:
            return onLine(std::min(lastLine, from.line + static_cast<std::size_t>(pageRows)));
        case Motion::previousPage:
            return onLine(from.line - std::min(from.line, static_cast<std::size_t>(pageRows)));
    }
    return from;
}

void DiffView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        copyToSelectionClipboard();
        return;
    }
    struct KeyMotion {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        Motion motion;
    };
    static constexpr KeyMotion keyMotions[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Motion::nextCharacter},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar,
         Motion::previousCharacter},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Motion::nextLine},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Motion::previousLine},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Motion::lineStart},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Motion::lineEnd},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument,
         Motion::documentStart},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument,
         Motion::documentEnd},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Motion::nextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Motion::previousPage},
    };
    for (const KeyMotion& key : keyMotions) {
        const bool extend = event->matches(key.select);
        if (!extend && !event->matches(key.move)) continue;
        const Motion motion = key.motion;
        const bool vertical = motion == Motion::nextLine || motion == Motion::previousLine ||
                              motion == Motion::nextPage || motion == Motion::previousPage;
        const std::optional<double> goal =
            vertical ? std::optional(goalX_ ? *goalX_ : xOfColumn(cursor_.line, cursor_.column))
                     : std::nullopt;
        const Position to = moved(cursor_, key.motion);
        goalX_ = goal;
        moveCursor(to, extend);
        if (extend) copyToSelectionClipboard();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// ----- the mouse

void DiffView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    goalX_.reset();
    moveCursor(positionAt(event->position().toPoint()),
               event->modifiers().testFlag(Qt::ShiftModifier));
    dragging_ = true;
    dragPoint_ = event->position().toPoint();
}

void DiffView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(event);
    followPointer(event->position().toPoint());
}

void DiffView::followPointer(QPoint point) {
    dragPoint_ = point;
    const QRect area = viewport()->rect();
    if (area.contains(point))
        autoScroll_.stop();
    else if (!autoScroll_.isActive())
        autoScroll_.start(autoScrollInterval, this);
    const QPoint inside(std::clamp(point.x(), area.left(), area.right()),
                        std::clamp(point.y(), area.top(), area.bottom()));
    cursor_ = positionAt(inside);
    viewport()->update();
}

void DiffView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != autoScroll_.timerId()) return QAbstractScrollArea::timerEvent(event);
    const QRect area = viewport()->rect();
    if (dragPoint_.y() < area.top())
        verticalScrollBar()->setValue(verticalScrollBar()->value() - (lineHeight_ + rowSpacing));
    else if (dragPoint_.y() > area.bottom())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + (lineHeight_ + rowSpacing));
    if (dragPoint_.x() < area.left())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - horizontalStep);
    else if (dragPoint_.x() > area.right())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + horizontalStep);
    followPointer(dragPoint_);
}

void DiffView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
    dragging_ = false;
    autoScroll_.stop();
    copyToSelectionClipboard();
}

void DiffView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(event);
    selectWordAt(positionAt(event->position().toPoint()));
    copyToSelectionClipboard();
}

void DiffView::selectWordAt(Position position) {
    const QStringView line = lines_->line(position.line);
    qsizetype from = position.column;
    qsizetype to = position.column;
    const bool inWord = (to < line.size() && isWordCharacter(line[to])) ||
                        (from > 0 && isWordCharacter(line[from - 1]));
    if (inWord) {
        const qsizetype lowest = std::max<qsizetype>(0, from - longestWord);
        const qsizetype highest = std::min(line.size(), to + longestWord);
        while (from > lowest && isWordCharacter(line[from - 1])) --from;
        while (to < highest && isWordCharacter(line[to])) ++to;
    } else if (to < line.size()) {
        ++to;
    }
    anchor_ = {position.line, from};
    cursor_ = {position.line, to};
    viewport()->update();
}

void DiffView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copyAction = menu.addAction(QStringLiteral("Copy"), this, &DiffView::copy);
    copyAction->setEnabled(selection().has_value());
    menu.addAction(QStringLiteral("Select All"), this, &DiffView::selectAll);
    menu.exec(event->globalPos());
}

// ----- the frame

void DiffView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    placeButtons();
}

void DiffView::scrollContentsBy(int, int) {
    placeButtons();
    viewport()->update();
}

void DiffView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) viewport()->update();
}

void DiffView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void DiffView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

