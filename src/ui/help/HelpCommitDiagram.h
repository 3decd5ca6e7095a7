#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "git/model/CommitGraph.h"

// One row of a lesson's diagram: the row's lanes, drawn as the commit graph
// draws them, and beside them its notes, subject and branch tips.
class HelpCommitDiagramRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumHeight = 38;

    HelpCommitDiagramRow(const CommitGraph::Row& row, int laneCount, QWidget* parent = nullptr);

    const CommitGraph::Row& row() const { return row_; }
    // Where the lanes are drawn, in the row's coordinates.
    QRectF lanesFrame() const;
    // The lines beside the lanes, top to bottom.
    QStringList lines() const;

    // Lanes are L × 13 + 12 points wide; the text starts 6 points after them.
    static int lanesWidth(int laneCount);
    static int textIndent(int laneCount);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CommitGraph::Row& row_;
    int laneCount_;
};

// A small laid-out sample graph, newest row at the top, each row as tall as
// its text needs and at least 38 points, so that the lanes of neighbouring
// rows join.
class HelpCommitDiagram final : public QWidget {
    Q_OBJECT
public:
    // `graph` must outlive the diagram (the lessons' graphs live as long as the process).
    explicit HelpCommitDiagram(const CommitGraph& graph, QWidget* parent = nullptr);

    const CommitGraph& graph() const { return graph_; }
    const std::vector<HelpCommitDiagramRow*>& rows() const { return rows_; }

    // "feature/search created from master"; "feature/search created" without a source.
    static QString note(const QString& name, const std::optional<QString>& source);

private:
    const CommitGraph& graph_;
    std::vector<HelpCommitDiagramRow*> rows_;
};
