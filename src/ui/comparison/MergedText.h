#pragma once

#include <string>
#include <string_view>

// The merged text of a conflicted file as the resolver checks and writes it.
namespace MergedText {

// Whether a line of `text` is a conflict marker: it begins with "<<<<<<< " or
// ">>>>>>> ", or is exactly "=======". Lines are cut at line feeds and a
// carriage return that ends a line is not part of it, so a file with CRLF
// line endings is judged like the same file with LF.
bool hasConflictMarkers(std::string_view text);

// `edited`, whose lines end in bare line feeds (as an editor hands them
// back), in the form of the file it replaces: with CRLF when most lines of
// `original` end that way, and ending in a line ending exactly when
// `original` does. An empty `original` or `edited` keeps `edited` as typed.
std::string inFileForm(std::string_view edited, std::string_view original);

}  // namespace MergedText
