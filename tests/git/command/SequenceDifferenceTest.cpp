/*
 * Checks FileComparison::sequenceDifference against a plain Myers search kept here, on seeded
 * random integer sequences, and checks the rows of a FileComparison against the same search run on
 * split text. The reference keeps each pass's table and walks it backwards, so its tie-breaks fix
 * the exact script expected. transforms and longestCommonSubsequence judge any script on their own
 * terms: it must be sorted, leave both sides equal, and be of minimal size. With a bound, a valid
 * script is always required, and the reference script only when the edit distance fits within the
 * bound.
 */
#include <algorithm>
#include <map>
#include <random>

#include <gmock/gmock.h>

#include "git/command/FileComparison.h"
#include "platform/Unicode.h"

using ::testing::ElementsAre;
using EditScript = FileComparison::EditScript;

namespace {

// Myers' greedy forward search exactly as written down, with a whole copy of
// the table saved on every pass: the reference the bounded implementation
// must match.
template <typename T, typename Equal>
EditScript reference(const std::vector<T>& a, const std::vector<T>& b, Equal equal) {
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    std::map<int, int> v{{1, 0}};
    std::vector<std::map<int, int>> trace;
    int length = 0;
    for (int d = 0;; ++d) {
        // The copy is taken before the pass changes it, so trace[d] holds the furthest points of
        // pass d - 1, which the walk back needs at step d.
        trace.push_back(v);
        bool done = false;
        for (int k = -d; k <= d && !done; k += 2) {
            // Moving down from diagonal k + 1 (an insertion) wins at the lower edge or when that
            // neighbour got further; on a tie the move right from k - 1 (a removal) wins, and the
            // tested code must choose alike.
            int x = (k == -d || (k != d && v.at(k - 1) < v.at(k + 1))) ? v.at(k + 1)
                                                                       : v.at(k - 1) + 1;
            int y = x - k;
            while (x < n && y < m && equal(a[x], b[y])) ++x, ++y;
            v[k] = x;
            done = x >= n && y >= m;
        }
        if (done) {
            length = d;
            break;
        }
    }
    EditScript script;
    int x = n;
    int y = m;
    // Each step back finds the diagonal the point came from, skips the shared snake, and records
    // b[py] as inserted if the step went down, else a[px] as removed; indices come out from the
    // end, hence the reversals. For a = {1}, b = {2}, length is 2: step 2 records inserted 0, step
    // 1 removed 0.
    for (int d = length; d >= 1; --d) {
        const auto& table = trace[d];
        const int k = x - y;
        const int previous =
            (k == -d || (k != d && table.at(k - 1) < table.at(k + 1))) ? k + 1 : k - 1;
        const int px = table.at(previous);
        const int py = px - previous;
        while (x > px && y > py) --x, --y;
        if (y != py) {
            script.inserted.push_back(py);
        } else {
            script.removed.push_back(px);
        }
        x = px;
        y = py;
    }
    std::reverse(script.removed.begin(), script.removed.end());
    std::reverse(script.inserted.begin(), script.inserted.end());
    return script;
}

// Quadratic table of common-subsequence lengths; a minimal script has |a| + |b| - 2·LCS edits, so
// a = {1, 2}, b = {2, 3} gives 2 + 2 - 2 = 2.
std::size_t longestCommonSubsequence(const std::vector<std::uint32_t>& a,
                                     const std::vector<std::uint32_t>& b) {
    std::vector<std::vector<std::size_t>> table(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            table[i][j] = a[i - 1] == b[j - 1] ? table[i - 1][j - 1] + 1
                                               : std::max(table[i - 1][j], table[i][j - 1]);
        }
    }
    return table[a.size()][b.size()];
}

// What a script keeps of each side must be the same sequence.
bool transforms(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                const EditScript& script) {
    const auto kept = [](const std::vector<std::uint32_t>& items,
                         const std::vector<std::size_t>& dropped) {
        std::vector<std::uint32_t> result;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!std::binary_search(dropped.begin(), dropped.end(), i)) result.push_back(items[i]);
        }
        return result;
    };
    // The sortedness checks run first, so kept only binary-searches sorted lists.
    return std::is_sorted(script.removed.begin(), script.removed.end()) &&
           std::is_sorted(script.inserted.begin(), script.inserted.end()) &&
           kept(a, script.removed) == kept(b, script.inserted);
}

std::vector<std::uint32_t> randomSequence(std::mt19937& random, std::size_t maxLength,
                                          std::uint32_t alphabet) {
    // Lengths run from 0 to maxLength inclusive, so empty sequences occur; alphabet must be at
    // least 1.
    std::vector<std::uint32_t> items(std::uniform_int_distribution<std::size_t>(0, maxLength)(random));
    for (auto& item : items) item = std::uniform_int_distribution<std::uint32_t>(0, alphabet - 1)(random);
    return items;
}

// A random edit of `base`: some items dropped, some replaced, some added.
std::vector<std::uint32_t> edited(std::mt19937& random, const std::vector<std::uint32_t>& base,
                                  double rate, std::uint32_t alphabet) {
    std::vector<std::uint32_t> result;
    std::uniform_real_distribution<double> chance(0, 1);
    std::uniform_int_distribution<std::uint32_t> item(0, alphabet - 1);
    for (const auto value : base) {
        const double roll = chance(random);
        // Below rate/3 the item is dropped, below 2·rate/3 replaced by a random item that may
        // equal it, otherwise kept, and above 1 - rate/3 a random item is also appended. With rate
        // 0.9 the cut points are 0.3, 0.6 and 0.7.
        if (roll < rate / 3) continue;
        result.push_back(roll < 2 * rate / 3 ? item(random) : value);
        if (roll > 1 - rate / 3) result.push_back(item(random));
    }
    return result;
}

}  // namespace

TEST(SequenceDifference, MatchesTheReferenceOnRandomPairs) {
    std::mt19937 random(20240611);
    const auto equal = [](std::uint32_t p, std::uint32_t q) { return p == q; };
    for (int round = 0; round < 6000; ++round) {
        std::vector<std::uint32_t> a;
        std::vector<std::uint32_t> b;
        // Every tenth round uses up to 300 items with edit rates 0.4 to 0.9; the rest use up to 12
        // items and alphabets of 1 to 4, where 1 makes all items equal, pairing independent
        // sequences on odd rounds and a light edit of a on even ones.
        if (round % 10 == 9) {
            // Longer pairs whose edit distance crosses the checkpoint stretches.
            const std::uint32_t alphabet = 2 + round % 5;
            a = randomSequence(random, 300, alphabet);
            b = edited(random, a, 0.4 + 0.1 * (round % 6), alphabet);
        } else {
            const std::uint32_t alphabet = 1 + round % 4;
            a = randomSequence(random, 12, alphabet);
            b = round % 2 ? randomSequence(random, 12, alphabet) : edited(random, a, 0.3, alphabet);
        }
        const EditScript expected = reference(a, b, equal);
        const EditScript actual = FileComparison::sequenceDifference(a, b);
        ASSERT_EQ(actual, expected) << "round " << round;
        ASSERT_TRUE(transforms(a, b, actual)) << "round " << round;
        ASSERT_EQ(actual.removed.size() + actual.inserted.size(),
                  a.size() + b.size() - 2 * longestCommonSubsequence(a, b))
            << "round " << round;
    }
}

TEST(SequenceDifference, PastTheBoundGivesAValidScript) {
    std::mt19937 random(7);
    const auto equal = [](std::uint32_t p, std::uint32_t q) { return p == q; };
    for (int round = 0; round < 2000; ++round) {
        const std::size_t bound = round % 12;
        const std::uint32_t alphabet = 2 + round % 6;
        const auto a = randomSequence(random, 40, alphabet);
        const auto b = edited(random, a, 0.5, alphabet);
        const EditScript expected = reference(a, b, equal);
        const EditScript actual = FileComparison::sequenceDifference(a, b, bound);
        ASSERT_TRUE(transforms(a, b, actual)) << "round " << round;
        // The reference script is minimal, so its size is the edit distance; only when that fits
        // the bound must the bounded search return the same script.
        if (expected.removed.size() + expected.inserted.size() <= bound) {
            ASSERT_EQ(actual, expected) << "round " << round;
        }
    }
}

TEST(SequenceDifference, PastTheBoundKeepsTheTracedStartAndTheCommonEnd) {
    // 1 2 3 | 4 5 6 7 8 | 9 against 1 2 3 | 14 15 16 17 18 | 9 needs 10 edits.
    const std::vector<std::uint32_t> a{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<std::uint32_t> b{1, 2, 3, 14, 15, 16, 17, 18, 9};
    // With a bound of 4 the shared start 1 2 3 and shared end 9 stay matched, and the middle is
    // removed and inserted whole, indices 3 to 7 on both sides.
    const EditScript script = FileComparison::sequenceDifference(a, b, 4);
    EXPECT_THAT(script.removed, ElementsAre(3, 4, 5, 6, 7));
    EXPECT_THAT(script.inserted, ElementsAre(3, 4, 5, 6, 7));

    // The search got as far as the insertion of 7 and 8 before the bound.
    const std::vector<std::uint32_t> c{1, 2, 3, 4, 5, 6};
    const std::vector<std::uint32_t> d{7, 8, 1, 2, 3, 9, 9, 9, 9, 9};
    // No shared end here: the expected script inserts d's 7 and 8, keeps 1 2 3, then removes 4 5 6
    // and inserts the five 9s.
    const EditScript partial = FileComparison::sequenceDifference(c, d, 4);
    EXPECT_THAT(partial.removed, ElementsAre(3, 4, 5));
    EXPECT_THAT(partial.inserted, ElementsAre(0, 1, 5, 6, 7, 8, 9));
}

TEST(SequenceDifference, RowsOfRandomFilesFollowTheReference) {
    // Lines drawn so that equal texts differ in bytes (composed and decomposed
    // letters) and equal-looking ones differ in their line endings.
    const std::vector<std::string> pieces{"a\n", "b\n", "a\r\n", "\u00E9\n", "e\u0301\n", "\n"};
    const std::vector<std::string> finals{"", "a", "b\r", "\u00E9"};
    std::mt19937 random(99);
    const auto version = [&] {
        std::string text;
        const auto count = std::uniform_int_distribution<int>(0, 10)(random);
        for (int i = 0; i < count; ++i) {
            text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
        }
        return text + finals[std::uniform_int_distribution<std::size_t>(0, finals.size() - 1)(random)];
    };
    // Each line keeps its newline, so "a\n" and "a\r\n" differ; an unterminated last piece is its
    // own line and an empty text has no lines.
    const auto splitLines = [](const std::string& text) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t feed = text.find('\n', start);
            const std::size_t end = feed == std::string::npos ? text.size() : feed + 1;
            lines.push_back(text.substr(start, end - start));
            start = end;
        }
        return lines;
    };
    const auto canonicallyEqual = [](const std::string& p, const std::string& q) {
        return Text::canonicalComposition(p) == Text::canonicalComposition(q);
    };
    for (int round = 0; round < 2000; ++round) {
        const std::string before = version();
        const std::string after = version();
        const EditScript expected = reference(splitLines(before), splitLines(after), canonicallyEqual);

        const FileComparison comparison(before, after);
        EditScript actual;
        // Changed rows are turned back into a script: numbers are 1-based, so subtracting 1 gives
        // the reference's indices, a row with both sides adds to both lists, and rows must come in
        // file order to match the ascending lists.
        for (const auto& row : comparison.rows) {
            if (!row.changed) continue;
            if (row.before) actual.removed.push_back(row.before->number - 1);
            if (row.after) actual.inserted.push_back(row.after->number - 1);
        }
        ASSERT_EQ(actual, expected) << "round " << round;
    }
}
