#pragma once

#include <string>

#include "git/operations/ConflictReading.h"
#include "support/FixtureRepository.h"

// A repository stopped in the middle of conflicts, made by running git
// directly, with the context the resolver is given for it.
struct ConflictFixture {
    FixtureRepository fixture;
    Git::ConflictContext context;
};

// "feature" merged into "main" with `git merge`, which stops with these
// conflicts (ours is main, theirs feature):
//   shared      text "1\n2\n3\n" → "1\n2\nmain\n" / "1\n2\nfeature\n"
//   tool.sh     executable; "echo main" / "echo feature" (see toolScript)
//   gone        "gone on main\n" / deleted
//   kept        deleted / "kept by feature\n"
//   image.bin   content with a 0 byte on each side
//   latin1.txt  content that is not UTF-8 on each side
//   "caf\xE9"   a name that is not UTF-8; "main\n" / "feature\n"
//   link        symbolic link to "main-target" / "feature-target"
//   sub         submodule at mainSubmodule / featureSubmodule (not checked out)
ConflictFixture pendingMerge();

// A stash restored with `git stash apply` onto a commit it conflicts with
// (ours is main, theirs the stash):
//   shared      "1\n2\nmain\n" / "1\n2\nstash\n"
//   tool.sh     executable; "echo main" / "echo stash"
//   gone        "gone on main\n" / deleted
ConflictFixture stashRestoreConflict();

// A merge stopped on one conflict: `path` committed as "base\n", changed to
// "feature\n" on a new branch "feature" that also adds "feature.txt", and to
// "main\n" on main, then feature merged into main. feature.txt is left staged.
void mergeStoppedOnConflict(const FixtureRepository& fixture, const std::string& path);

// A clean merge under way: "feature", which adds feature.txt, merged with
// `git merge --no-commit` into main, which has a commit of its own since they
// parted. What the merge brings in is staged.
void mergeStoppedBeforeCommit(const FixtureRepository& fixture);

// Puts back git's record of the merge that the merge commit at HEAD made,
// as a merge whose last step was cut short leaves it: MERGE_HEAD (HEAD's
// second parent), MERGE_MSG holding `message`, MERGE_MODE and AUTO_MERGE.
void restoreMergeRecord(const FixtureRepository& fixture, const std::string& message);

// The repository of stashRestoreConflict() before the restore: the stash
// "On main: Work in progress" (stash@{0}) conflicts with the commit on main.
FixtureRepository stashToRestore();

// The content of tool.sh on the side named `side`.
inline std::string toolScript(const std::string& side) { return "#!/bin/sh\necho " + side + "\n"; }

inline const std::string mainSubmodule(40, '3');
inline const std::string featureSubmodule(40, '2');
