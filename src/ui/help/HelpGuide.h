#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <concepts>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The built-in help guide: twelve topics, each a titled list of sections with
// an explanation and, for most, an illustrated example. The texts are the
// program's own and are shown as stored.

// The three shapes of history the guide illustrates with a lesson.
enum class HistoryShape { linear, fork, merge };
inline constexpr std::array<HistoryShape, 3> allHistoryShapes{
    HistoryShape::linear, HistoryShape::fork, HistoryShape::merge};

// The illustrations that carry no value, in the order they are declared.
enum class PlainExample {
    commitFlow, initialBranch, repoSearch, branchBadges, fetchMenu, branchGestures, rename,
    creationNotes, historyTooltip, copyID, versions, message, patch, restore, upstream,
    destinations, firstRename, stashSave, stashApply, stashConflict, tagBadge, tagForm,
    annotation, historySearch, renamedFile, compareBranches, workspace, repositories, badges,
    branches, graph, staging, comparison, undo, sync, publication, stashes, tags,
};
inline constexpr std::array<PlainExample, 38> allPlainExamples{
    PlainExample::commitFlow, PlainExample::initialBranch, PlainExample::repoSearch,
    PlainExample::branchBadges, PlainExample::fetchMenu, PlainExample::branchGestures,
    PlainExample::rename, PlainExample::creationNotes, PlainExample::historyTooltip,
    PlainExample::copyID, PlainExample::versions, PlainExample::message, PlainExample::patch,
    PlainExample::restore, PlainExample::upstream, PlainExample::destinations,
    PlainExample::firstRename, PlainExample::stashSave, PlainExample::stashApply,
    PlainExample::stashConflict, PlainExample::tagBadge, PlainExample::tagForm,
    PlainExample::annotation, PlainExample::historySearch, PlainExample::renamedFile,
    PlainExample::compareBranches, PlainExample::workspace, PlainExample::repositories,
    PlainExample::badges, PlainExample::branches, PlainExample::graph, PlainExample::staging,
    PlainExample::comparison, PlainExample::undo, PlainExample::sync, PlainExample::publication,
    PlainExample::stashes, PlainExample::tags,
};

// The graph-reading lesson of one history shape.
struct HistoryExample {
    HistoryShape shape = HistoryShape::linear;

    friend bool operator==(const HistoryExample&, const HistoryExample&) = default;
};

// What a section illustrates: a history shape, or one of the plain mock-ups.
using HelpExample = std::variant<HistoryExample, PlainExample>;

// The case's name as written in code ("commitFlow"), for messages and file names.
std::string name(PlainExample example);
std::string name(HistoryShape shape);

struct HelpSection {
    HelpSection(QString title, std::optional<HelpExample> example, QString body)
        : title(std::move(title)), example(example), body(std::move(body)) {}
    HelpSection(QString title, QString body) : HelpSection(std::move(title), std::nullopt, std::move(body)) {}

    // Unique within the guide.
    const QString& id() const { return title; }

    QString title;
    std::optional<HelpExample> example;
    QString body;  // one paragraph of plain sentences
};

struct HelpTopic {
    template <std::same_as<HelpSection>... Sections>
    HelpTopic(QString title, std::string icon, Sections... sections)
        : title(std::move(title)), icon(std::move(icon)), sections{std::move(sections)...} {}

    // Unique within the guide; what the help window keeps as its selection.
    const QString& id() const { return title; }

    QString title;
    std::string icon;  // symbol name drawn before the title in the topic list
    std::vector<HelpSection> sections;
};

// The guide, in display order; built once, on first use.
const std::vector<HelpTopic>& helpTopics();

// The text a query is looked for in: the title, then each section's title
// and body, joined by single spaces. Symbols and examples are not part of it.
QString searchText(const HelpTopic& topic);

// The query's words: split at every white-space character, empty ones dropped.
QStringList searchWords(const QString& query);

// The topics whose search text contains every word of `query` (ignoring case,
// anywhere, in any order), in guide order; all of them for a blank query.
std::vector<const HelpTopic*> helpMatches(const QString& query);
