/*
 * Implements FixtureRepository by running /usr/bin/git through runProcess. Every command run with
 * git() or gitStatus() gets author and committer dates from nextDate, which advances a counter
 * held through a shared_ptr, so copies and clones draw from one series. The factories name a
 * folder under TestEnvironment and run init or clone from its parent with runGit, which passes no
 * dates. The file helpers work in binary on paths relative to the repository, and the commit
 * helpers are built on git() and head().
 */
#include "support/FixtureRepository.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/Process.h"
#include "support/TestEnvironment.h"

namespace {

// Strips every trailing \n and \r, so "abc\r\n" gives "abc" and rev-parse output compares equal to
// a bare ID.
std::string trimmedLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// Only names the path: create and createBare make the folder, and git clone makes it for cloneOf.
std::filesystem::path freshFolder(const std::string& name) {
    return TestEnvironment::makeFolder("fixture") / name;
}

// Runs without fixed dates, from a folder given by the caller, because init and clone run before
// the repository exists; throws with git's error output.
void runGit(const std::vector<std::string>& arguments, const std::filesystem::path& folder) {
    std::vector<std::string> command{"/usr/bin/git"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result = runProcess(command, folder);
    if (result.status != 0) throw std::runtime_error("git failed: " + result.error);
}

}  // namespace

// A new series starts at 0; copies share clock_, so their commits continue the same series.
FixtureRepository::FixtureRepository(std::filesystem::path path)
    : path_(std::move(path)), clock_(std::make_shared<int>(0)) {}

FixtureRepository FixtureRepository::create(const std::string& initialBranch,
                                            const std::string& name) {
    const auto path = freshFolder(name);
    std::filesystem::create_directories(path);
    runGit({"init", "-q", "-b", initialBranch, path.string()}, path.parent_path());
    return FixtureRepository(path);
}

FixtureRepository FixtureRepository::createBare(const std::string& initialBranch,
                                                const std::string& name) {
    const auto path = freshFolder(name);
    std::filesystem::create_directories(path);
    runGit({"init", "-q", "--bare", "-b", initialBranch, path.string()}, path.parent_path());
    return FixtureRepository(path);
}

FixtureRepository FixtureRepository::cloneOf(const FixtureRepository& origin,
                                             const std::string& name) {
    const auto path = freshFolder(name);
    runGit({"clone", "-q", origin.path().string(), path.string()}, path.parent_path());
    FixtureRepository clone(path);
    // The clone continues origin's series: after three git commands in origin, the clone's first
    // command is dated firstCommitTime + 180.
    clone.clock_ = origin.clock_;
    return clone;
}

FixtureRepository FixtureRepository::publishedClone(
    const FixtureRepository& remote, const std::function<void(const FixtureRepository&)>& prepare) {
    const auto work = create("main", "work");
    work.commitFile("file", "1\n", "First");
    if (prepare) prepare(work);
    work.git({"push", "-q", "--all", remote.path().string()});
    return cloneOf(remote);
}

std::vector<std::string> FixtureRepository::nextDate() const {
    // The counter advances on every command, not only on commits: in a fresh fixture, commitFile's
    // add takes slot 0 and its commit slot 1, dated firstCommitTime + 60.
    const long long time = TestEnvironment::firstCommitTime + 60LL * (*clock_)++;
    // "@<seconds> +0000" is git's raw date form, in UTC.
    const std::string date = "@" + std::to_string(time) + " +0000";
    return {"GIT_AUTHOR_DATE=" + date, "GIT_COMMITTER_DATE=" + date};
}

int FixtureRepository::gitStatus(const std::vector<std::string>& arguments,
                                 std::string* output) const {
    std::vector<std::string> command{"/usr/bin/git"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // Only the exit status and standard output come back; the error output is dropped.
    const auto result = runProcess(command, path_, {}, nextDate());
    if (output) *output = result.output;
    return result.status;
}

std::string FixtureRepository::git(const std::vector<std::string>& arguments,
                                   const std::string& input) const {
    std::vector<std::string> command{"/usr/bin/git"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result = runProcess(command, path_, input, nextDate());
    if (result.status != 0) {
        std::string line;
        for (const auto& a : arguments) line += " " + a;
        throw std::runtime_error("git" + line + " failed (" + std::to_string(result.status) +
                                 "): " + result.error);
    }
    return result.output;
}

void FixtureRepository::write(const std::string& relativePath, const std::string& bytes) const {
    const auto file = path_ / relativePath;
    std::filesystem::create_directories(file.parent_path());
    // Binary and trunc write the bytes exactly, 0 bytes and \r included, over any earlier content;
    // parent folders are made first, so nested paths work.
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << bytes;
    if (!stream) throw std::runtime_error("cannot write " + file.string());
}

std::string FixtureRepository::read(const std::string& relativePath) const {
    std::ifstream stream(path_ / relativePath, std::ios::binary);
    if (!stream) throw std::runtime_error("cannot read " + relativePath);
    // Reads the whole file as raw bytes.
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void FixtureRepository::remove(const std::string& relativePath) const {
    // remove_all deletes folders with their contents and does nothing when the path is absent.
    std::filesystem::remove_all(path_ / relativePath);
}

std::string FixtureRepository::commit(const std::string& message) const {
    git({"add", "-A"});
    // add -A also stages deletions; --allow-empty lets a commit with no changes succeed.
    git({"commit", "-q", "--allow-empty", "-m", message});
    return head();
}

std::string FixtureRepository::commitFile(const std::string& relativePath, const std::string& bytes,
                                          const std::string& message) const {
    write(relativePath, bytes);
    return commit(message);
}

std::string FixtureRepository::merge(const std::string& branch, const std::string& message) const {
    // --no-ff makes a merge commit even where a fast-forward would do, so head() is that commit.
    git({"merge", "-q", "--no-ff", "-m", message, branch});
    return head();
}

void FixtureRepository::checkout(const std::string& branch) const {
    git({"checkout", "-q", branch});
}

void FixtureRepository::createBranch(const std::string& name, const std::string& from) const {
    git({"branch", name, from});
}

void FixtureRepository::switchToNewBranch(const std::string& name) const {
    git({"checkout", "-q", "-b", name});
}

void FixtureRepository::addRemote(const std::string& name, const std::string& url) const {
    git({"remote", "add", name, url});
}

void FixtureRepository::createReferences(const std::vector<std::string>& references,
                                         const std::string& target) const {
    std::string commands;
    for (const auto& reference : references) commands += "create " + reference + " " + target + "\n";
    // update-ref --stdin applies all the "create" lines as one transaction, which fails if any of
    // the references already exists.
    git({"update-ref", "--stdin"}, commands);
}

std::string FixtureRepository::head() const { return revParse("HEAD"); }

std::string FixtureRepository::revParse(const std::string& revision) const {
    // --verify -q accepts exactly one valid object; any other revision fails quietly, and git()
    // throws.
    return trimmedLine(git({"rev-parse", "--verify", "-q", revision}));
}

std::set<std::string> FixtureRepository::unmergedEntries() const {
    // Each record is "mode object stage\tpath" ended by a 0 byte; a conflicted path has one record
    // per stage, kept apart because their stages differ, and the set sorts them.
    const auto output = git({"ls-files", "-u", "-z"});
    std::set<std::string> entries;
    std::size_t start = 0;
    while (start < output.size()) {
        const auto end = output.find('\0', start);
        entries.insert(output.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}
