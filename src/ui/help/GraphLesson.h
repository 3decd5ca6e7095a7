#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "git/history/LaneLayout.h"
#include "ui/help/HelpGuide.h"

// One graph-reading lesson: a tiny fixed history laid out by the same lane
// layout as a repository's, with a title and an explanation.
struct GraphLesson {
    // `commits` newest first, every commit before its parents; `tips` serve as
    // both the branch tips and the local tips. No lane is kept for a main branch.
    GraphLesson(QString title, QString explanation, std::vector<CommitGraph::Commit> commits,
                const CommitGraph::NamesByCommit& tips = {},
                const CommitGraph::CreationsByCommit& creations = {},
                std::optional<HistoryShape> illustration = std::nullopt);

    // Unique among the lessons.
    const QString& id() const { return title; }

    QString title;
    QString explanation;
    CommitGraph graph;
    // The shape this lesson illustrates in the guide, if any.
    std::optional<HistoryShape> illustration;

    // The eleven lessons in order; laid out once, on first use.
    static const std::vector<GraphLesson>& all();
    // The first lesson illustrating `shape`; none when no lesson does.
    static const GraphLesson* illustrating(HistoryShape shape);
};
