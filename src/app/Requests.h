#pragma once

#include <QUuid>
#include <optional>
#include <string>

#include "git/model/Repository.h"
#include "git/model/CommitGraph.h"

// Asks the commit graph to reveal one commit. Every request has an identity
// of its own, so asking twice for the same commit acts twice.
class BranchTipRequest {
public:
    explicit BranchTipRequest(std::string commitID)
        : commitID_(std::move(commitID)), id_(QUuid::createUuid()) {}

    const std::string& commitID() const { return commitID_; }
    const QUuid& id() const { return id_; }

    friend bool operator==(const BranchTipRequest&, const BranchTipRequest&) = default;

private:
    std::string commitID_;
    QUuid id_;
};

// Opens the history window: a search over the whole history without a path,
// else the history of that file from `revision`. Its identity is that of the
// window, so a new request opens a fresh one.
class HistoryRequest {
public:
    HistoryRequest(Repository repository, std::optional<std::string> path,
                   std::string revision = "HEAD")
        : path(std::move(path)), revision(std::move(revision)), id_(QUuid::createUuid()),
          repository_(std::move(repository)) {}

    const QUuid& id() const { return id_; }
    const Repository& repository() const { return repository_; }

    std::optional<std::string> path;
    std::string revision;

private:
    QUuid id_;
    Repository repository_;
};

// The commit a revert or a new tag is about. Its identity is the commit, so a
// revert and a tag of the same commit share it.
struct CommitTarget {
    Repository repository;
    CommitGraph::Commit commit;

    const std::string& id() const { return commit.id; }
};
