/*
 * Checks the tag commands: parsing git's tag list and ls-remote output, listing a real
 * repository's tags with their annotations and peeled commits, and creating annotated tags with
 * name checks. It also checks finding the tags that every push URL of a remote holds with the same
 * object. The parse tests feed hand-built text with a stub lookup. The others run git on fixture
 * repositories and compare against what git reports through rev-parse and tag --format.
 */
#include "git/command/Tags.h"

#include <functional>

#include <gmock/gmock.h>

#include "support/FixtureRepository.h"
#include "support/Failures.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Returns a pointer into tags, valid while that vector lives, or nullptr when no tag has the name.
const Git::Tag* find(const std::vector<Git::Tag>& tags, const std::string& name) {
    for (const auto& tag : tags) {
        if (tag.name == name) return &tag;
    }
    return nullptr;
}

// Drops only trailing newlines, so git's one-line answers compare as plain words.
std::string line(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

TEST(TagList, RecordsAndTargets) {
    // Forty-character ids made of one repeated letter keep the records readable: c is a commit, t
    // and u are tag objects, and r is a tag whose chain cannot be followed to a commit.
    const std::string c(40, 'c'), t(40, 't'), u(40, 'u'), r(40, 'e');
    // Records end in NUL and newline. Fields are separated by tabs: name, type, object id, the
    // type and id of the object an annotated tag points at, and then the message. Because the
    // message is the last field, it may hold tabs and blank lines.
    const std::string output =
        "light\tcommit\t" + c + "\t\t\t" + std::string("\0\n", 2) +
        "note\ttag\t" + t + "\tcommit\t" + c + "\tSubject\twith tab\n\nBody\n" +
        std::string("\0\n", 2) +
        "chain\ttag\t" + u + "\ttag\t" + t + "\tchain\n\n" + std::string("\0\n", 2) +
        "dangling\ttag\t" + r + "\ttag\t" + u + "\tx\n\n" + std::string("\0\n", 2) +
        "tree\ttag\t" + t + "\ttree\t" + u + "\tA tree\n\n" + std::string("\0\n", 2) +
        "short\tcommit\t" + c + std::string("\0\n", 2);

    std::vector<std::string> asked;
    // The lookup is called only when a tag points at another tag, and it gets the outer tag's own
    // id: chain (u) resolves to c, while dangling (r) gets nothing and so has no target.
    const auto tags = Git::parseTagList(output, [&](const std::string& id) {
        asked.push_back(id);
        return id == u ? std::optional<std::string>(c) : std::nullopt;
    });

    // The lightweight record, the tag of a commit, the tag of a tree and the short record never
    // trigger a lookup.
    EXPECT_THAT(asked, ElementsAre(u, r));
    // Fields read object id, annotation, name, target. A lightweight commit tag targets its own
    // id, the message loses its trailing newlines, a tree has no target, and the record with too
    // few fields is dropped.
    EXPECT_THAT(tags, ElementsAre(Git::Tag{c, "", "light", c},
                                  Git::Tag{t, "Subject\twith tab\n\nBody", "note", c},
                                  Git::Tag{u, "", "chain", c},
                                  Git::Tag{r, "x", "dangling", std::nullopt},
                                  Git::Tag{t, "A tree", "tree", std::nullopt}));
}

TEST(RemoteTags, ParsesLsRemoteLines) {
    const std::string output = "a1\trefs/tags/v1\n"
                               "b2\trefs/heads/main\n"
                               "\n"
                               "c3\trefs/tags/release/ä\n"
                               "d4\trefs/tags/v1\n"
                               "e5 refs/tags/no-tab\n";
    // Only refs/tags/ lines count, with that prefix removed. The branch line, the empty line and
    // the line using a space instead of a tab are skipped, and the second v1 line replaces the
    // first, so v1 maps to d4.
    EXPECT_THAT(Git::parseRemoteTags(output),
                ElementsAre(Pair("release/ä", "c3"), Pair("v1", "d4")));
}

TEST(Tags, KindsOfTags) {
    const auto fixture = FixtureRepository::create();
    const auto commit = fixture.commitFile("file", "x\n", "first");
    fixture.git({"tag", "light"});
    fixture.git({"tag", "-a", "-m", "Only a subject", "subject"});
    fixture.git({"tag", "-a", "-m", "Release 1\n\nWith\tdetails\n", "release/ünï"});
    fixture.git({"tag", "-a", "-m", "same", "same"});
    fixture.git({"tag", "-a", "-m", "Of a tag", "outer", "subject"});
    fixture.git({"tag", "-a", "-m", "Of a tree", "tree", "HEAD^{tree}"});
    // The tags cover a lightweight one, annotated ones with a subject only or a multi-line
    // message, a message equal to the name, a tag of a tag, and tags of a tree and a blob.
    fixture.git({"tag", "blob", "HEAD:file"});

    const auto tags = Git::tags(fixture.repository());

    std::vector<std::string> names;
    for (const auto& tag : tags) names.push_back(tag.name);
    // Names come out sorted whatever order they were created in.
    EXPECT_THAT(names,
                ElementsAre("blob", "light", "outer", "release/ünï", "same", "subject", "tree"));
    const auto expect = [&](const std::string& name, const std::string& annotation,
                            const std::optional<std::string>& target) {
        const auto* tag = find(tags, name);
        ASSERT_NE(tag, nullptr) << name;
        // objectID is what the ref itself holds: the tag object for annotated tags, the tagged
        // object for lightweight ones.
        EXPECT_EQ(tag->objectID, fixture.revParse("refs/tags/" + name)) << name;
        EXPECT_EQ(tag->annotation, annotation) << name;
        EXPECT_EQ(tag->target, target) << name;
    };
    expect("light", "", commit);
    expect("subject", "Only a subject", commit);
    expect("release/ünï", "Release 1\n\nWith\tdetails", commit);
    // A message identical to the tag's name reads as no annotation, the same form createTag stores
    // for an empty message.
    expect("same", "", commit);
    // A tag of a tag is followed through to the commit.
    expect("outer", "Of a tag", commit);
    // Tags of a tree or a blob lead to no commit, so they have no target.
    expect("tree", "Of a tree", std::nullopt);
    expect("blob", "", std::nullopt);
}

TEST(CreateTag, RefusesUnusableNames) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "x\n", "first");
    // The empty name gets the same message as a name starting with a dash.
    const std::string dash = "Enter a tag name such as v1.4. A leading dash is invalid.";
    const std::string spaces =
        "Tag names cannot contain spaces. Put the release description in the annotation.";
    // Any whitespace is refused with the spaces message, including a newline and a no-break space.
    // Other names git rejects as refs are quoted in the message, with a character such as U+202E
    // written out as an escape.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", dash},
        {"-v1", dash},
        {"- v1", dash},
        {"v 1", spaces},
        {"v\t1", spaces},
        {"v1\n", spaces},
        {"v\u00A01", spaces},
        {"a..b", "“a..b” is not a valid Git tag name. Try a name such as v1.4."},
        {"v1.lock", "“v1.lock” is not a valid Git tag name. Try a name such as v1.4."},
        {"ünï~1", "“ünï~1” is not a valid Git tag name. Try a name such as v1.4."},
        // The name reads as in the lists, never reordering the message.
        {"v1\u202E..1", "“v1\\u202E..1” is not a valid Git tag name. Try a name such as v1.4."},
    };
    for (const auto& [name, message] : cases) {
        EXPECT_EQ(failureOf([&] { Git::createTag(name, "note", "HEAD", fixture.repository()); }),
                  message)
            << name;
    }
    // None of the refused names left a tag behind.
    EXPECT_EQ(fixture.git({"tag", "--list"}), "");
}

TEST(CreateTag, MakesAnnotatedTags) {
    const auto fixture = FixtureRepository::create();
    const auto first = fixture.commitFile("file", "x\n", "first");
    fixture.commitFile("file", "y\n", "second");
    const auto repository = fixture.repository();

    // An empty message still makes an annotated tag; the contents check below shows git stored the
    // tag's name as its message.
    Git::createTag("v1.0", "", first, repository);
    Git::createTag("v1.1", " \n\t", first, repository);
    Git::createTag("release/größe", "# Größe\n\nDetails  \n", "HEAD", repository);

    EXPECT_EQ(line(fixture.git({"cat-file", "-t", "v1.0"})), "tag");
    EXPECT_EQ(fixture.git({"tag", "-l", "--format=%(contents)", "v1.0"}), "v1.0\n\n");
    // White space alone is no message either: git would store an empty one.
    EXPECT_EQ(fixture.git({"tag", "-l", "--format=%(contents)", "v1.1"}), "v1.1\n\n");
    // A line starting with # survives while trailing spaces are trimmed, and the parsed annotation
    // drops the final newline.
    EXPECT_EQ(fixture.git({"tag", "-l", "--format=%(contents)", "release/größe"}),
              "# Größe\n\nDetails\n\n");
    const auto tags = Git::tags(repository);
    EXPECT_EQ(*find(tags, "v1.0"),
              (Git::Tag{fixture.revParse("refs/tags/v1.0"), "", "v1.0", first}));
    EXPECT_EQ(find(tags, "release/größe")->annotation, "# Größe\n\nDetails");
    // "HEAD" was resolved to the second commit when the tag was made.
    EXPECT_EQ(find(tags, "release/größe")->target, fixture.head());

    // Reusing a name fails with git's message instead of moving the tag.
    EXPECT_THAT(failureOf([&] { Git::createTag("v1.0", "again", "HEAD", repository); }),
                ::testing::HasSubstr("already exists"));
}

TEST(PublishedTags, OnlyTagsEveryPushAddressHasWithTheSameObject) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "1\n", "first");
    // Four lightweight tags. one.git gets all of them, and two.git first gets only both and ä/ö.
    // Later two.git gets moved as well, after that tag was moved to the second commit.
    for (const char* name : {"both", "first-only", "moved", "ä/ö"}) fixture.git({"tag", name});
    const auto one = FixtureRepository::createBare("main", "one.git");
    const auto two = FixtureRepository::createBare("main", "two.git");
    fixture.git({"push", "-q", one.url(), "--tags"});
    fixture.git({"push", "-q", two.url(), "both", "ä/ö"});
    fixture.commitFile("file", "2\n", "second");
    fixture.git({"tag", "-f", "moved"});
    fixture.git({"push", "-q", two.url(), "moved"});

    fixture.addRemote("single", one.url());
    // With a single push URL, every tag there is listed with that remote's object, so moved still
    // shows its old commit.
    EXPECT_THAT(Git::publishedTags("single", fixture.repository()),
                ElementsAre(Pair("both", fixture.revParse("both")),
                            Pair("first-only", fixture.revParse("first-only")),
                            Pair("moved", fixture.revParse("moved~1")),
                            Pair("ä/ö", fixture.revParse("ä/ö"))));

    // The fetch URL leads nowhere and is never needed: only the push URLs are asked. A tag counts
    // only when both push URLs hold it with the same object, which leaves out first-only and
    // moved.
    fixture.addRemote("origin", "/nowhere/fetch-only.git");
    fixture.git({"remote", "set-url", "--add", "--push", "origin", one.url()});
    fixture.git({"remote", "set-url", "--add", "--push", "origin", two.url()});
    EXPECT_THAT(Git::publishedTags("origin", fixture.repository()),
                ElementsAre(Pair("both", fixture.revParse("both")),
                            Pair("ä/ö", fixture.revParse("ä/ö"))));

    EXPECT_THAT(failureOf([&] { Git::publishedTags("missing", fixture.repository()); }),
                ::testing::HasSubstr("No such remote"));
    // One unreachable push URL fails the whole query with git's message naming it.
    fixture.git({"remote", "set-url", "--add", "--push", "origin", "/nowhere/gone.git"});
    EXPECT_THAT(failureOf([&] { Git::publishedTags("origin", fixture.repository()); }),
                ::testing::HasSubstr("gone.git"));
}
