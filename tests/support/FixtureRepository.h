#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "git/model/Repository.h"

// A repository made for one test in its own temporary folder by running git
// directly (not through the code under test). Every commit gets the next of a
// series of fixed dates, one minute apart, so histories are reproducible.
class FixtureRepository {
public:
    // `git init -b initialBranch` in a new folder named `name`.
    static FixtureRepository create(const std::string& initialBranch = "main",
                                    const std::string& name = "repo");
    // A bare repository, for use as a remote.
    static FixtureRepository createBare(const std::string& initialBranch = "main",
                                        const std::string& name = "remote.git");
    // A clone of `origin` (whose remote is "origin").
    static FixtureRepository cloneOf(const FixtureRepository& origin,
                                     const std::string& name = "clone");
    // A clone of `remote` after a work repository pushed all its branches
    // there: main with one commit "First" ("file" holding "1\n"), and what
    // `prepare` added to the work repository before the push.
    static FixtureRepository publishedClone(
        const FixtureRepository& remote,
        const std::function<void(const FixtureRepository& work)>& prepare = {});

    const std::filesystem::path& path() const { return path_; }
    Repository repository() const { return Repository{path_.string()}; }
    std::string url() const { return "file://" + path_.string(); }

    // Runs git in the repository; throws std::runtime_error with git's error
    // output when it fails. gitStatus returns the exit status instead.
    std::string git(const std::vector<std::string>& arguments, const std::string& input = {}) const;
    int gitStatus(const std::vector<std::string>& arguments, std::string* output = nullptr) const;

    void write(const std::string& relativePath, const std::string& bytes) const;
    std::string read(const std::string& relativePath) const;
    void remove(const std::string& relativePath) const;

    // Stages everything and commits; returns the new commit's full ID.
    std::string commit(const std::string& message) const;
    // Writes one file, then commit().
    std::string commitFile(const std::string& relativePath, const std::string& bytes,
                           const std::string& message) const;
    // `git merge --no-ff`; returns the merge commit's ID.
    std::string merge(const std::string& branch, const std::string& message) const;

    void checkout(const std::string& branch) const;
    void createBranch(const std::string& name, const std::string& from = "HEAD") const;
    void switchToNewBranch(const std::string& name) const;
    void addRemote(const std::string& name, const std::string& url) const;
    // Creates every reference of `references` (full names) at `target` with
    // one `git update-ref --stdin`, for repositories with thousands of them.
    void createReferences(const std::vector<std::string>& references,
                          const std::string& target) const;

    std::string head() const;  // full ID of HEAD
    std::string revParse(const std::string& revision) const;
    // The records of "ls-files -u -z", each whole.
    std::set<std::string> unmergedEntries() const;

private:
    explicit FixtureRepository(std::filesystem::path path);
    std::vector<std::string> nextDate() const;

    std::filesystem::path path_;
    std::shared_ptr<int> clock_;  // commits made so far, shared by copies
};
