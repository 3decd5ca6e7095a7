// The side-by-side comparison of two versions: the text before the first NUL
// and the text after it.

#include <set>

#include "Highlights.h"
#include "git/model/Failure.h"
#include "platform/Unicode.h"

namespace {

// The lines of a version, each with its line feed.
std::vector<std::string_view> rawLines(std::string_view data) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < data.size();) {
        const auto feed = data.find('\n', start);
        const auto end = feed == std::string_view::npos ? data.size() : feed + 1;
        lines.push_back(data.substr(start, end - start));
        start = end;
    }
    return lines;
}

// Row lines of one side, in order, are that version's lines 1, 2, ..., each
// its raw line less at most one line ending.
void checkSide(const std::vector<FileComparison::Line>& side, std::string_view data) {
    const auto lines = rawLines(data);
    FUZZ_CHECK(side.size() == lines.size());
    for (std::size_t i = 0; i < side.size(); ++i) {
        FUZZ_CHECK(side[i].number == i + 1);
        const std::string_view raw = lines[i];
        // The text is a view of the line in the comparison's own bytes.
        FUZZ_CHECK(side[i].text.data() == raw.data());
        FUZZ_CHECK(raw.starts_with(side[i].text));
        const std::string_view ending = raw.substr(side[i].text.size());
        FUZZ_CHECK(ending.empty() || ending == "\n" || ending == "\r\n" || ending == "\r" ||
                   ending == "\v" || ending == "\f" || ending == "\u0085" || ending == "\u2028" ||
                   ending == "\u2029");
    }
}

// Every property of the comparison of `before` and `after`.
void checkComparison(const FileComparison& comparison, std::string_view before,
                     std::string_view after) {
    FUZZ_CHECK(comparison.beforeData == before && comparison.afterData == after);
    std::vector<FileComparison::Line> beforeSide;
    std::vector<FileComparison::Line> afterSide;
    std::set<std::size_t> changed;
    std::vector<std::size_t> starts;
    const auto& rows = comparison.rows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const FileComparison::Row row = rows[r];
        FUZZ_CHECK(row.before || row.after);
        FUZZ_CHECK(rows.changed(r) == row.changed);
        if (row.before) beforeSide.push_back(*row.before);
        if (row.after) afterSide.push_back(*row.after);
        if (row.changed) {
            changed.insert(r);
            if (r == 0 || !rows.changed(r - 1)) starts.push_back(r);
        } else {
            // An unchanged row pairs canonically equivalent lines.
            FUZZ_CHECK(row.before && row.after);
            FUZZ_CHECK(Text::canonicalComposition(row.before->text) ==
                       Text::canonicalComposition(row.after->text));
        }
        // Only a replaced line is marked, against a line that reads differently.
        const bool replaced = row.changed && row.before && row.after &&
                              Text::canonicalComposition(row.before->text) !=
                                  Text::canonicalComposition(row.after->text);
        for (const auto& line : {row.before, row.after}) {
            if (!line) continue;
            FUZZ_CHECK(replaced || line->highlights.empty());
            Fuzz::checkHighlights(line->highlights, line->text, 0);
        }
    }
    FUZZ_CHECK(comparison.changeStarts == starts);
    checkSide(beforeSide, comparison.beforeData);
    checkSide(afterSide, comparison.afterData);

    // Staging nothing gives the first version back byte for byte; staging
    // every change gives the second, up to canonical equivalence of the
    // lines left as they were.
    FUZZ_CHECK(comparison.content({}) == before);
    FUZZ_CHECK(Text::canonicalComposition(comparison.content(changed)) ==
               Text::canonicalComposition(after));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [before, after] = Fuzz::splitAtNul(Fuzz::bytes(data, size));
    std::optional<FileComparison> made;
    try {
        made.emplace(std::string(before), std::string(after));
    } catch (const Git::Failure&) {
        // Not UTF-8 text, or a zero byte in the second version.
        FUZZ_CHECK(!Fuzz::isText(before) || !Fuzz::isText(after) ||
                   after.find('\0') != std::string_view::npos);
        return 0;
    }
    checkComparison(*made, before, after);

    // A copy reads its own bytes, also once the original is gone.
    const FileComparison copy = *made;
    FUZZ_CHECK(copy == *made);
    made.reset();
    checkComparison(copy, before, after);
    return 0;
}
