#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "git/model/Tag.h"
#include "git/model/CommitGraph.h"
#include "ui/kit/Tooltip.h"
#include "ui/kit/TruncatingLabel.h"

// What the cells of one graph row show, worked out from the row and the
// view's inputs. The view paints these and hands their tooltips on; nothing
// here measures or paints.
namespace GraphRowCells {

// The branch cell: the branch the row names and a badge for the other local
// branches whose tip is here.
struct BranchCell {
    QString name;  // empty when the row names no branch
    QStringList others;
    QString badge;  // "+2"; empty without others
    QString accessibleName;  // the name, then the others, joined with ", "
    QList<TooltipSection> sections;  // "Also points here" while there are others

    bool operator==(const BranchCell&) const = default;
};
BranchCell branchCell(const CommitGraph::Row& row);

// The chip before the title of a tagged commit.
struct TagChip {
    QString name;   // the first tag's
    QString count;  // "+1" for two tags; empty for one
    QString accessibleName;  // "Tags: " and every name
    // Every tag's entry, a blank line between them; empty for one tag without
    // annotation, which shows no tooltip.
    QString tooltip;

    bool operator==(const TagChip&) const = default;
};
// None without tags.
std::optional<TagChip> tagChip(const std::vector<Git::Tag>* tags);

// The title: the subject, its controls as escapes, or for a merge whose
// branches are known the branches in bold ("Merge branch topic into main")
// without git's quotes.
struct Title {
    QString text;  // what a clipped title's tooltip shows
    std::optional<StyledText> styled;

    bool operator==(const Title&) const = default;
};
Title title(const CommitGraph::Row& row);

// One note line under a row: the two names in bold around the connector.
struct NoteLine {
    StyledText runs;  // over the caption font
    QString tooltip;  // the line, then its date label and date

    bool operator==(const NoteLine&) const = default;
};
NoteLine noteLine(const CommitGraph::BranchNote& note);

// A fork that no creation or event explains is labelled "Fork point".
bool showsForkPoint(const CommitGraph::Row& row);
inline const QString forkPointText = QStringLiteral("Fork point");
inline const QString forkPointTooltip =
    QStringLiteral("The visible histories diverge after this commit.");

// The headed lists of the row's tooltip; sections without items are left out.
QList<TooltipSection> historySections(const CommitGraph::Row& row,
                                      const std::vector<Git::Tag>* tags);

}  // namespace GraphRowCells
