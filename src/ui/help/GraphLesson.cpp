#include "ui/help/GraphLesson.h"

#include <algorithm>
#include <chrono>

namespace {

// A sample commit. The diagram never shows its date; any date before every
// real commit serves.
CommitGraph::Commit commit(const std::string& id, const std::string& subject,
                           std::vector<std::string> parents) {
    using namespace std::chrono;
    return {.id = id,
            .parents = std::move(parents),
            .shortID = id,
            .refs = {},
            .subject = subject,
            .committedAt = sys_seconds(sys_days(year(1) / January / 1)),
            .isStash = false};
}

std::vector<GraphLesson> makeLessons() {
    const auto base = commit("base", "Initial commit", {});
    const auto feature = commit("feature", "Add search", {"base"});
    const auto main = commit("main", "Update README", {"base"});
    const auto merge = commit("merge", "Merge branch 'feature/search' into master", {"main", "feature"});
    const CommitGraph::BranchCreation creation{.name = "feature/search", .startingPoint = "master"};
    const CommitGraph::CreationsByCommit created{{"base", {creation}}};

    return {
        GraphLesson(QStringLiteral("Linear history"),
                    QStringLiteral("Start at the bottom and read upwards to follow time. Each dot is a commit. The single line connects each edit to its parent."),
                    {main, base}, {{"main", {"master"}}}, {}, HistoryShape::linear),
        GraphLesson(QStringLiteral("New branch at the same commit"),
                    QStringLiteral("Creating feature/search places another branch name at the existing commit. With Branch events enabled, the note can appear before either branch has made another commit. Both tips still share one dot."),
                    {base}, {{"base", {"master", "feature/search"}}}, created),
        GraphLesson(QStringLiteral("Only the feature branch advances"),
                    QStringLiteral("Read up from Initial commit. The new work is one commit ahead of master. A single line is enough because master still points at the starting commit."),
                    {feature, base}, {{"feature", {"feature/search"}}, {"base", {"master"}}}, created),
        GraphLesson(QStringLiteral("Both branches advance"),
                    QStringLiteral("Find the larger dot at Initial commit. Two lines leave its top edge, one towards Update README and one towards Add search. These are separate descendants of the same commit."),
                    {main, feature, base}, {{"main", {"master"}}, {"feature", {"feature/search"}}},
                    created, HistoryShape::fork),
        GraphLesson(QStringLiteral("Creation with an unknown source"),
                    QStringLiteral("Tarnwick found the creation of feature/search, but the record names HEAD instead of a source branch. The shorter note leaves the source open. The geometry still shows the shared history."),
                    {main, feature, base}, {{"main", {"master"}}, {"feature", {"feature/search"}}},
                    {{"base", {{.name = "feature/search", .startingPoint = "HEAD"}}}}),
        GraphLesson(QStringLiteral("Inferred branch creation"),
                    QStringLiteral("The earlier merge message names master as its destination. Above that dot, master and feature/search have both advanced. Without a creation record Tarnwick can infer branch names from the visible histories. In the live graph, hover over the note to see “Fork commit (inferred creation)”. Its date belongs to the fork commit."),
                    {main, feature, commit("base", "Merge branch 'docs' into master", {"start", "docs"}),
                     commit("docs", "Edit guide", {"start"}), commit("start", "Initial commit", {})},
                    {{"main", {"master"}}, {"feature", {"feature/search"}}}),
        GraphLesson(QStringLiteral("Fork without a branch name"),
                    QStringLiteral("The larger dot has two descendants, but Tarnwick has insufficient evidence to name a source. “Fork point” marks where the histories diverge."),
                    {main, feature, base}),
        GraphLesson(QStringLiteral("Feature merged into master"),
                    QStringLiteral("Read upwards from the fork to the top dot. Two lines enter that dot from below. Its first parent is the previous master commit and its other parent is the feature tip. The branch receiving this merge is master."),
                    {merge, main, feature, base}, {{"merge", {"master"}}, {"feature", {"feature/search"}}},
                    created, HistoryShape::merge),
        GraphLesson(QStringLiteral("Master merged into the feature"),
                    QStringLiteral("The receiving branch is now feature/search. Its previous commit is the first parent. Follow the other line down to Update README on master. Lane colour or left/right position alone cannot identify the destination."),
                    {commit("merge", "Merge branch 'master' into feature/search", {"feature", "main"}),
                     feature, main, base},
                    {{"merge", {"feature/search"}}, {"main", {"master"}}}),
        GraphLesson(QStringLiteral("Fast-forward"),
                    QStringLiteral("Master has moved to the existing feature tip. There is no new merge dot because the old master commit was already an ancestor. This shape alone cannot prove a fast-forward took place. Squashed or rebased work can also leave a straight history."),
                    {feature, base}, {{"feature", {"master", "feature/search"}}}),
        GraphLesson(QStringLiteral("Several branches merged together"),
                    QStringLiteral("Three lines enter the top dot from below. One commit combined three parents. Follow each line down to find the previous master, search and export commits."),
                    {commit("merge", "Merge search and export into master", {"main", "feature", "export"}),
                     main, feature, commit("export", "Add export", {"base"}), base},
                    {{"merge", {"master"}}, {"feature", {"feature/search"}}, {"export", {"feature/export"}}}),
    };
}

}  // namespace

GraphLesson::GraphLesson(QString title, QString explanation, std::vector<CommitGraph::Commit> commits,
                         const CommitGraph::NamesByCommit& tips,
                         const CommitGraph::CreationsByCommit& creations,
                         std::optional<HistoryShape> illustration)
    : title(std::move(title)),
      explanation(std::move(explanation)),
      graph(std::move(commits), tips, tips, creations, false, std::nullopt, {}),
      illustration(illustration) {}

const std::vector<GraphLesson>& GraphLesson::all() {
    static const std::vector<GraphLesson> lessons = makeLessons();
    return lessons;
}

const GraphLesson* GraphLesson::illustrating(HistoryShape shape) {
    const auto& lessons = all();
    const auto found = std::find_if(lessons.begin(), lessons.end(),
                                    [&](const GraphLesson& lesson) { return lesson.illustration == shape; });
    return found == lessons.end() ? nullptr : &*found;
}
