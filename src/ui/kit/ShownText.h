#pragma once

#include <QString>
#include <string_view>

// Names, paths and git's messages as a person should see them: control
// characters, C1 controls and bidirectional controls written as escapes
// ("\n", "\u0085", "\u202E"), so that a name never poses as another nor
// reorders the text around it. Only what is shown goes through these;
// searches, filters and git calls keep the text as it is.
//
//   label->setText(shownName(branch.name));
//   error->setText(shownMessage(failure));

// A branch, tag, remote, stash or repository name, or a path: one line.
QString shownName(std::string_view name);

// A message of one or more lines: git's errors and the app's own failures
// (whose names are escaped already, so backslashes stay as they are), commit
// subjects and messages, stash messages, tag annotations. Line breaks, tabs
// and backslashes stay as they are.
QString shownMessage(std::string_view message);
