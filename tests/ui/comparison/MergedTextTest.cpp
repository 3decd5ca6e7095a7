#include <gtest/gtest.h>

#include <string>

#include "ui/comparison/MergedText.h"

namespace {

TEST(MergedTextTest, FindsConflictMarkerLines) {
    const struct {
        std::string text;
        bool markers;
    } cases[] = {
        {"a\n<<<<<<< HEAD\nb\n", true},
        {"a\n>>>>>>> feature\n", true},
        {"a\n=======\nb\n", true},
        {"a\n=======", true},  // the last line needs no line feed
        {"a\n<<<<<<<HEAD\n", false},
        {"a\n======= \n", false},
        {"a\n =======\n", false},
        {"a\nx =======\n", false},
        {"", false},
        // CRLF files: the carriage return ends the line, it is not part of it.
        {"a\r\n<<<<<<< HEAD\r\nb\r\n=======\r\nc\r\n>>>>>>> feature\r\n", true},
        {"a\r\n=======\r\nb\r\n", true},
        {"a\r\n=======\r", true},
        {"a\r\n======= \r\nb\r\n", false},
        {"a\r\nb\r\n", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MergedText::hasConflictMarkers(c.text), c.markers) << testing::PrintToString(c.text);
    }
}

TEST(MergedTextTest, WritesEditedTextInTheFilesLineEndingsAndFinalNewline) {
    const std::string nbspAndLineSeparator = "a\xC2\xA0" "b\xE2\x80\xA8" "c";
    const struct {
        std::string edited;
        std::string original;
        std::string written;
    } cases[] = {
        {"a\nb\n", "x\ny\n", "a\nb\n"},
        {"a\nb\n", "x\r\ny\r\n", "a\r\nb\r\n"},
        // The final line ending follows the file, both ways.
        {"a\nb", "x\r\ny\r\n", "a\r\nb\r\n"},
        {"a\nb\n", "x\r\ny", "a\r\nb"},
        {"a\nb\n", "x\ny", "a\nb"},
        // A file with both endings keeps the one most of its lines use.
        {"a\nb\n", "x\r\ny\r\nz\n", "a\r\nb\r\n"},
        {"a\nb\n", "x\ny\nz\r\n", "a\nb\n"},
        // Characters an editor would rewrite pass through unchanged.
        {nbspAndLineSeparator + "\n", "x\r\n", nbspAndLineSeparator + "\r\n"},
        {"\n", "x\r\n", "\r\n"},
        // Nothing to follow, or nothing to write.
        {"a\nb\n", "", "a\nb\n"},
        {"", "x\r\n", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MergedText::inFileForm(c.edited, c.original), c.written)
            << testing::PrintToString(c.edited) << " over " << testing::PrintToString(c.original);
    }
}

}  // namespace
