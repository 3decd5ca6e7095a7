#include "ui/history/GraphRowCells.h"

#include <algorithm>

#include "ui/history/GraphDate.h"
#include "ui/kit/ShownText.h"

namespace GraphRowCells {

namespace {

// Names as they are, their controls as escapes.
QString text(const std::string& value) {
    return shownName(value);
}

QStringList texts(const std::vector<std::string>& values) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(values.size()));
    for (const auto& value : values) list << text(value);
    return list;
}

QString plusCount(qsizetype count) {
    return QStringLiteral("+") + QString::number(count);
}

}  // namespace

BranchCell branchCell(const CommitGraph::Row& row) {
    BranchCell cell;
    cell.name = text(row.displayedBranchName().value_or(""));
    for (const auto& tip : row.localTips)
        if (text(tip) != cell.name) cell.others << text(tip);
    if (!cell.others.isEmpty()) {
        cell.badge = plusCount(cell.others.size());
        cell.sections = {{QStringLiteral("Also points here"), cell.others}};
    }
    cell.accessibleName = (QStringList{cell.name} + cell.others).join(QStringLiteral(", "));
    return cell;
}

std::optional<TagChip> tagChip(const std::vector<Git::Tag>* tags) {
    if (!tags || tags->empty()) return std::nullopt;
    const Git::Tag& first = tags->front();
    TagChip chip;
    chip.name = text(first.name);
    if (tags->size() > 1) chip.count = plusCount(static_cast<qsizetype>(tags->size()) - 1);
    QStringList names;
    QStringList entries;
    for (const auto& tag : *tags) {
        names << text(tag.name);
        entries << (tag.annotation.empty() ? text(tag.name)
                                           : text(tag.name) + QStringLiteral("\n") +
                                                 shownMessage(tag.annotation));
    }
    chip.accessibleName = QStringLiteral("Tags: ") + names.join(QStringLiteral(", "));
    if (tags->size() > 1 || !first.annotation.empty())
        chip.tooltip = entries.join(QStringLiteral("\n\n"));
    return chip;
}

Title title(const CommitGraph::Row& row) {
    const std::string subject = row.displaySubject();
    const auto merged = row.commit.mergedBranchName();
    auto destination = row.commit.mergeDestination();
    if (!destination && subject != row.commit.subject) destination = row.branchLabel;
    if (!merged || !destination) return {shownMessage(subject), std::nullopt};

    const std::string remotePrefix = "Merge remote-tracking branch ";
    const QString prefix = text(subject.starts_with(remotePrefix) ? remotePrefix : "Merge branch ");
    const QString into = QStringLiteral(" into ");
    StyledText styled{
        {.text = prefix},
        {.text = text(*merged), .weight = QFont::DemiBold},
        {.text = into, .caption = true, .secondary = true},
        {.text = text(*destination), .weight = QFont::DemiBold},
    };
    return {prefix + text(*merged) + into + text(*destination), std::move(styled)};
}

NoteLine noteLine(const CommitGraph::BranchNote& note) {
    NoteLine line;
    // Drawn in the caption font: the connector one step smaller still.
    line.runs = {
        {.text = text(note.name), .weight = QFont::DemiBold},
        {.text = text(note.connector), .caption = true},
        {.text = text(note.other), .weight = QFont::DemiBold},
    };
    const QString date = note.date ? graphDate(*note.date) : QStringLiteral("Date unavailable");
    line.tooltip = text(note.name + note.connector + note.other) + QStringLiteral("\n") +
                   text(note.dateLabel) + QStringLiteral(" · ") + date;
    return line;
}

bool showsForkPoint(const CommitGraph::Row& row) {
    return row.isFork() && row.branchCreations.empty() && row.forkEvents.empty();
}

QList<TooltipSection> historySections(const CommitGraph::Row& row,
                                      const std::vector<Git::Tag>* tags) {
    QStringList tagNames;
    if (tags)
        for (const auto& tag : *tags) tagNames << text(tag.name);
    QStringList laterMerges;
    for (const auto& event : row.forkEvents)
        if (event.kind == CommitGraph::ForkEvent::Kind::merge && event.source)
            laterMerges << text(*event.source + " later merged into " + event.name);
    QStringList references;
    if (!row.commit.refs.empty()) references << text(row.commit.refs);

    QList<TooltipSection> sections{
        {QStringLiteral("Tags"), tagNames},
        {QStringLiteral("Branch tips"), texts(row.branchTips)},
        {QStringLiteral("First-parent history"), texts(row.branchNames)},
        {QStringLiteral("Inferred from merge messages"), texts(row.mergedBranchNames)},
        {QStringLiteral("Later merges"), laterMerges},
        {QStringLiteral("References"), references},
    };
    sections.removeIf([](const TooltipSection& section) { return section.items.isEmpty(); });
    return sections;
}

}  // namespace GraphRowCells
