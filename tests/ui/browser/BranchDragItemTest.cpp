/*
 * Tests the drag payload of BranchDragItem: encoded() writes a repository path and a ref as
 * compact JSON, mimeData() puts that JSON under one custom format, and decoded() and items() read
 * it back. Exactly one object whose two fields are strings decodes; extra keys are ignored, and
 * any other shape yields nothing. A ref that is not UTF-8 gives an empty encoding and no mime
 * data.
 */
#include <gtest/gtest.h>

#include <QMimeData>
#include <memory>

#include "ui/browser/BranchDragItem.h"

namespace {

// The format that mimeData() writes and items() reads; the cases below put raw bytes under it to
// test the decoder through items() as well.
const QString type = QStringLiteral("local.tarnwick.branch");

TEST(BranchDragItem, TravelsAsCompactJsonUnderItsOwnTypeOnly) {
    const BranchDragItem item{"/Users/ana/src/shop", "refs/remotes/origin/feature/login"};
    // Keys come repository first and with no whitespace, so the whole string is compared byte for
    // byte.
    EXPECT_EQ(item.encoded(),
              R"({"repository":"/Users/ana/src/shop","ref":"refs/remotes/origin/feature/login"})");
    const std::unique_ptr<QMimeData> data(item.mimeData());
    ASSERT_TRUE(data);
    // Only this one format is set, with no plain-text copy that other drop targets would accept.
    EXPECT_EQ(data->formats(), QStringList{type});
    EXPECT_EQ(BranchDragItem::items(*data), std::vector<BranchDragItem>{item});

    // Quotes, backslashes and non-ASCII survive the round trip.
    const BranchDragItem odd{"/tmp/a \"b\"\\c", "refs/heads/caf\xC3\xA9"};
    EXPECT_EQ(BranchDragItem::decoded(*odd.encoded()), odd);
}

TEST(BranchDragItem, DecodesOneObjectWithTwoStringsAndIgnoresAnythingElse) {
    const BranchDragItem item{"/r", "refs/heads/main"};
    struct Case {
        const char* json;
        bool decodes;
    };
    // Each case is a raw payload and whether it decodes; items() must agree, giving one item or
    // none.
    const std::vector<Case> cases{
        {R"({"repository":"/r","ref":"refs/heads/main"})", true},
        {R"( { "ref" : "refs/heads/main" , "repository" : "/r" } )", true},
        {R"({"repository":"/r","ref":"refs/heads/main","count":3})", true},
        {R"({"repository":"/r"})", false},
        {R"({"repository":"/r","ref":7})", false},
        {R"({"repository":null,"ref":"refs/heads/main"})", false},
        {R"([{"repository":"/r","ref":"refs/heads/main"}])", false},
        // Two items in one payload.
        {R"({"repository":"/r","ref":"refs/heads/main"}{"repository":"/r","ref":"refs/heads/x"})",
         false},
        {R"([{"repository":"/r","ref":"refs/heads/main"},{"repository":"/r","ref":"refs/heads/x"}])",
         false},
        {R"({"repository":"/r","ref":"refs/heads/main")", false},
        {"", false},
        {"refs/heads/main", false},
        {"{\"repository\":\"/r\",\"ref\":\"refs/heads/\xFF\"}", false},
    };
    for (const auto& c : cases) {
        const auto decoded = BranchDragItem::decoded(c.json);
        EXPECT_EQ(decoded.has_value(), c.decodes) << c.json;
        if (c.decodes) EXPECT_EQ(decoded, item) << c.json;

        QMimeData data;
        data.setData(type, QByteArray(c.json));
        EXPECT_EQ(BranchDragItem::items(data).size(), c.decodes ? 1u : 0u) << c.json;
    }
    // No items at all: nothing under the type, or the JSON under another one.
    QMimeData none;
    // setText stores the JSON as plain text, not under the type, so items() finds nothing.
    none.setText(QString::fromUtf8(*item.encoded()));
    EXPECT_TRUE(BranchDragItem::items(none).empty());
}

TEST(BranchDragItem, AReferenceThatIsNotUtf8CannotBeCarried) {
    // JSON holds text, and a look-alike text would name another branch.
    const BranchDragItem item{"/r", "refs/heads/caf\xE9"};
    EXPECT_FALSE(item.encoded());
    EXPECT_EQ(item.mimeData(), nullptr);
}

}  // namespace
