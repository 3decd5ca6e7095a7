#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Two versions of one file aligned line by line for a side-by-side view, with
// the characters that differ marked on each pair of replaced lines. Built once
// from the raw bytes of both versions and never changed afterwards.
struct FileComparison {
    // A span of text counted in UTF-16 code units, so it maps straight onto
    // QString positions.
    struct Range {
        std::size_t location = 0;
        std::size_t length = 0;

        friend bool operator==(const Range&, const Range&) = default;
    };

    struct Line {
        std::size_t number = 0;         // position in its own version, from 1
        std::string text;               // without its line ending
        std::vector<Range> highlights;  // ascending, disjoint, never touching

        friend bool operator==(const Line&, const Line&) = default;
    };

    // Row i is drawn as row i of both panes. An unchanged row has both lines;
    // a changed one a removed line, an inserted line, or one of each.
    struct Row {
        std::optional<Line> before;
        std::optional<Line> after;
        bool changed = false;

        friend bool operator==(const Row&, const Row&) = default;
    };

    // Throws Git::Failure when either version holds a zero byte or is not
    // valid UTF-8 (the before version is checked first).
    FileComparison(std::string beforeData, std::string afterData, bool allowsLineStaging = false);

    std::vector<Row> rows;
    // Index of every changed row that is the first row or follows an unchanged one.
    std::vector<std::size_t> changeStarts;
    std::string beforeData;
    std::string afterData;
    // Only the comparison of a working change whose lines can be staged sets it.
    bool allowsLineStaging = false;

    // The file that results from staging the changed rows listed in
    // `staging`: they take their after line, every other row its before line,
    // each line with its own bytes and line ending. Defined with line staging.
    std::string content(const std::set<std::size_t>& staging) const;

    friend bool operator==(const FileComparison&, const FileComparison&) = default;

    // Highlights for a unified diff, given its lines without their line feeds:
    // line index to ranges within the whole line, the sign included. Lines
    // without highlights have no entry.
    static std::map<std::size_t, std::vector<Range>> patchHighlights(
        std::span<const std::string_view> lines);

    // The positions a shortest edit script removes from `before` and inserts
    // from `after`, both ascending, from Myers' greedy forward search; the tie
    // between an insertion and a removal goes to the removal.
    struct EditScript {
        std::vector<std::size_t> removed;
        std::vector<std::size_t> inserted;

        friend bool operator==(const EditScript&, const EditScript&) = default;
    };
    // Past this many edits the search stops: what it has traced so far is kept
    // and the rest, less its common end, becomes one replaced block. Two whole
    // 2048-character middles of a highlighted line never get this far, and the
    // search over two 20,000-line versions stays well under a second.
    static constexpr std::size_t editDistanceBound = 4096;
    static EditScript sequenceDifference(std::span<const std::uint32_t> before,
                                         std::span<const std::uint32_t> after,
                                         std::size_t bound = editDistanceBound);

private:
    // The character comparisons of one file or patch share this much work,
    // counted in squared edits, so that a rewrite of many long lines cannot
    // stall; a comparison of ordinary size never uses it up.
    static constexpr std::uint64_t highlightBudget = std::uint64_t{1} << 26;

    // Marks the characters that differ between a removed and an inserted
    // line, taking the work it does from `budget`.
    static void highlightEdits(Line& before, Line& after, std::uint64_t& budget);
};
