#pragma once

#include "support/FixtureRepository.h"

// A history of 961 commits on main, made at once with "git fast-import", with
// a side branch forked every 40 commits and merged back 12 later, so that
// lanes open and close across the ends of 300-commit pages.
FixtureRepository generatedHistory();

// `count` branches forked from the first commit of main, one commit each,
// then merged into main one after another: the newest rows of the history
// cross `count` lanes at once.
FixtureRepository parallelBranches(int count);
