#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFont>
#include <QStringView>
#include <compare>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/Background.h"
#include "git/command/FileComparison.h"
#include "ui/comparison/DiffLayout.h"
#include "ui/comparison/DiffLines.h"

class QPushButton;
class QTextLayout;

// Measures and highlights one text off the main thread (analyseDiff; tests
// hold it back).
using DiffAnalyse = std::function<DiffAnalysis(std::string_view diff, const DiffLines& lines,
                                               const QFont& font, double stageRoom)>;

struct DiffViewOptions {
    // While set, the "Stage hunk" buttons stay visible but cannot be pressed.
    bool stagingBusy = false;
    // Called with the line index of the hunk header whose button was pressed.
    // Absent: the view is read-only and shows no buttons.
    std::function<void(std::size_t headerLine)> stageHunk;
    DiffAnalyse analyse = analyseDiff;
};

// A unified diff as monospaced lines coloured by their leading characters,
// the changed words of replaced lines highlighted, with a "Stage hunk" button
// on every hunk header when the caller stages hunks. Only the rows in view
// are drawn, and of a long line only the part in view, so a diff of any
// length costs its visible rows; the widths and highlights are computed once
// per text off the main thread and arrive after the first screen.
//
// The text can be selected with the mouse and the keyboard and copied. The
// view never runs git and never changes its text: staging is reported to
// the caller, who supplies the new text.
//
//   auto* view = new DiffView(diff, {.stagingBusy = busy,
//                                    .stageHunk = [&](std::size_t line) { ... }});
//   auto* readOnly = new DiffView(diff);   // the history window, the sheets
class DiffView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    using Options = DiffViewOptions;

    // A place in the text: a line and a UTF-16 offset within it.
    struct Position {
        std::size_t line = 0;
        qsizetype column = 0;

        friend auto operator<=>(const Position&, const Position&) = default;
    };

    // Around the rows, between them, and what a button takes beside its header.
    static constexpr int padding = 14;
    static constexpr int rowSpacing = 2;
    static constexpr int stageButtonWidth = 82;
    static constexpr int stageButtonSpacing = 8;
    static constexpr double highlightOpacity = 0.35;

    // The system's monospaced font at the standard size, made once.
    static const QFont& codeFont();

    explicit DiffView(std::string diff, Options options = {}, QWidget* parent = nullptr);
    ~DiffView() override;

    const std::string& diff() const { return *diff_; }
    // Another text in the same view: the highlights go at once and come back
    // with the new computation; the width stays until then. The selection goes.
    void setDiff(std::string diff);

    bool stagingBusy() const { return stagingBusy_; }
    void setStagingBusy(bool busy);
    bool stagesHunks() const { return static_cast<bool>(stageHunk_); }

    // ----- what the view shows

    const DiffLines& lines() const { return *lines_; }
    // The widest line with its button's room, rounded up; 0 until measured.
    double textWidth() const { return textWidth_; }
    const std::map<std::size_t, std::vector<FileComparison::Range>>& highlights() const {
        return highlights_;
    }
    // Whether the current text has been measured and highlighted.
    bool analysed() const { return analysed_; }
    // The foreground of a line: secondary for file and hunk headers, green
    // for added lines, red for removed ones, else the text colour.
    QColor color(QStringView line) const;
    // Whether line `index` carries a "Stage hunk" button.
    bool hasStageButton(std::size_t index) const;
    // The button shown on line `index`; null while that row is out of view.
    QPushButton* stageButton(std::size_t index) const;
    // The buttons made so far, shown or not: they are reused as rows scroll.
    std::size_t stageButtonCount() const { return buttons_.size(); }

    // Row `index` in viewport coordinates, and where its text starts.
    QRect rowRect(std::size_t index) const;
    int textLeft(std::size_t index) const;
    // The first and last row in view, partly shown ones included.
    std::pair<std::size_t, std::size_t> visibleRows() const;
    void scrollToLine(std::size_t index);

    // ----- selection

    // The selected span in text order; none while nothing is selected.
    std::optional<std::pair<Position, Position>> selection() const;
    Position cursor() const { return cursor_; }
    void select(Position anchor, Position cursor);
    void selectAll();
    // The selected lines joined with LF.
    QString selectedText() const;
    void copy() const;
    // The place under a point of the viewport.
    Position positionAt(QPoint point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void takeText(std::string diff);
    void startAnalysis();
    void applyAnalysis(DiffAnalysis analysis);

    // ----- rows
    int rowHeight(std::size_t index) const;
    int rowTop(std::size_t index) const;
    std::size_t rowAtContentY(int y) const;
    int contentHeight() const;
    void updateScrollBars();
    void placeButtons();
    QPushButton* makeButton();

    // ----- one line's text
    // The pieces of a line, cut at least as far as `x` and `position`.
    const LinePieces& piecesOf(std::size_t index, double x, qsizetype position) const;
    // Lays out a piece of a line whose pieces have been cut that far.
    void layOutPiece(QTextLayout& layout, std::size_t index, std::size_t piece) const;
    void paintRow(QPainter& painter, std::size_t index, int y, int contentLeft) const;
    qsizetype columnAtX(std::size_t index, double x) const;
    double xOfColumn(std::size_t index, qsizetype column) const;

    // ----- selection and the keyboard
    enum class Motion {
        nextCharacter,
        previousCharacter,
        nextLine,
        previousLine,
        lineStart,
        lineEnd,
        documentStart,
        documentEnd,
        nextPage,
        previousPage,
    };
    void moveCursor(Position to, bool extend);
    // Where `motion` takes the cursor from `from`; up and down keep goalX_.
    Position moved(Position from, Motion motion) const;
    void ensureVisible(Position position);
    void selectWordAt(Position position);
    void followPointer(QPoint point);
    void copyToSelectionClipboard() const;

    std::shared_ptr<const std::string> diff_;
    std::shared_ptr<const DiffLines> lines_;
    std::function<void(std::size_t)> stageHunk_;
    DiffAnalyse analyse_;
    bool stagingBusy_ = false;

    double textWidth_ = 0;
    std::map<std::size_t, std::vector<FileComparison::Range>> highlights_;
    bool analysed_ = false;
    Background::Loader analysis_;

    // The hunk headers that carry buttons, ascending (empty when read-only).
    std::vector<std::size_t> headers_;
    int lineHeight_ = 0;
    int headerHeight_ = 0;
    int stageRoom_ = 0;

    struct Button {
        QPushButton* button;
        std::size_t line;
    };
    std::vector<Button> buttons_;

    // Pieces of the long lines drawn or hit so far, with the advances that
    // measured them.
    mutable std::unordered_map<std::size_t, LinePieces> pieces_;
    mutable std::unique_ptr<CharacterAdvances> advances_;

    Position anchor_;
    Position cursor_;
    // The x that up and down keep while moving through shorter lines.
    std::optional<double> goalX_;
    bool dragging_ = false;
    QPoint dragPoint_;
    QBasicTimer autoScroll_;
};
