/*
 * Renders a lesson's sample commit graph as a zero-spaced vertical stack with one
 * HelpCommitDiagramRow per graph row. Each row paints its lanes in a strip on its left and lays
 * out labels to the right of that strip. The diagram and its rows hold references into the graph
 * and its rows, so the graph must outlive them.
 */
#include "ui/help/HelpCommitDiagram.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/help/HelpStyle.h"
#include "ui/history/CommitLaneDrawing.h"
#include "ui/history/GraphRowCells.h"
#include "ui/kit/TruncatingLabel.h"

namespace {

using HelpStyle::TextStyle;

// Converts model strings, which are std::string, for Qt labels.
QString text(const std::string& value) { return QString::fromStdString(value); }

// Creation notes are secondary captions, set apart from the subject below them.
QLabel* noteLabel(const QString& note) {
    return HelpStyle::paragraph(note, {.style = TextStyle::caption, .secondary = true});
}

}  // namespace

HelpCommitDiagramRow::HelpCommitDiagramRow(const CommitGraph::Row& row, int laneCount, QWidget* parent)
    : QWidget(parent), row_(row), laneCount_(laneCount) {
    setMinimumHeight(minimumHeight);
    auto* column = new QVBoxLayout(this);
    // The left margin puts the text past the lane strip: with a lane spacing of 13, three lanes
    // give an indent of 3 × 13 + 18 = 57. The stretches added before and after the labels centre
    // them in a row taller than they need.
    column->setContentsMargins(textIndent(laneCount), 3, 0, 3);
    column->setSpacing(1);
    column->addStretch(1);

    for (const auto& creation : row.branchCreations) {
        // A creation from HEAD names no branch it came from.
        std::optional<QString> source;
        // A starting point of HEAD leaves the source empty, so note() gives just "name created"
        // rather than "name created from HEAD".
        if (creation.startingPoint != "HEAD") source = text(creation.startingPoint);
        column->addWidget(noteLabel(HelpCommitDiagram::note(text(creation.name), source)));
    }
    for (const auto& event : row.forkEvents) {
        // Only branch fork events get a note; fork events of any other kind add nothing to the
        // row.
        if (event.kind != CommitGraph::ForkEvent::Kind::branch) continue;
        std::optional<QString> source;
        if (event.source) source = text(*event.source);
        column->addWidget(noteLabel(HelpCommitDiagram::note(text(event.name), source)));
    }
    column->addWidget(HelpStyle::paragraph(text(row.displaySubject())));
    const HelpStyle::TextOptions small{.style = TextStyle::caption, .secondary = true};
    // A row shows either its branch tips or the fork-point line, never both; tips take precedence.
    if (!row.branchTips.empty()) {
        QStringList tips;
        for (const auto& tip : row.branchTips) tips << text(tip);
        column->addWidget(HelpStyle::symbolLabel("arrow.triangle.branch", tips.join(QStringLiteral(", ")), small));
    } else if (GraphRowCells::showsForkPoint(row)) {
        column->addWidget(HelpStyle::line(GraphRowCells::forkPointText, small));
    }
    column->addStretch(1);
}

int HelpCommitDiagramRow::lanesWidth(int laneCount) {
    // Width of the lane strip; textIndent below adds 6 more, so the text starts just clear of the
    // lanes.
    return laneCount * static_cast<int>(CommitLaneDrawing::spacing) + 12;
}

int HelpCommitDiagramRow::textIndent(int laneCount) {
    return laneCount * static_cast<int>(CommitLaneDrawing::spacing) + 18;
}

QRectF HelpCommitDiagramRow::lanesFrame() const {
    return QRectF(0, 0, lanesWidth(laneCount_), height());
}

QStringList HelpCommitDiagramRow::lines() const {
    QStringList lines;
    // Reads back the direct children in the order they were added to the layout. Any widget that
    // is not a label contributes its accessible name instead of its text.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (auto* label = qobject_cast<QLabel*>(child)) lines << label->text();
        else if (auto* truncating = qobject_cast<TruncatingLabel*>(child)) lines << truncating->text();
        else lines << child->accessibleName();
    }
    return lines;
}

void HelpCommitDiagramRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The frame spans the row's whole height. Because the stack below has no spacing, each row's
    // lanes meet those in the rows above and below it.
    CommitLaneDrawing::paint(painter, row_, lanesFrame(), std::nullopt, palette());
}

HelpCommitDiagram::HelpCommitDiagram(const CommitGraph& graph, QWidget* parent)
    : QWidget(parent), graph_(graph) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    for (const auto& row : graph.rows) {
        // Rows are added in graph order, so the first row of the graph is at the top.
        auto* shown = new HelpCommitDiagramRow(row, graph.laneCount, this);
        rows_.push_back(shown);
        stack->addWidget(shown);
    }
}

QString HelpCommitDiagram::note(const QString& name, const std::optional<QString>& source) {
    QString note = name + QStringLiteral(" created");
    // With no source the note ends at "created".
    if (source) note += QStringLiteral(" from ") + *source;
    return note;
}
