#include <gmock/gmock.h>

#include <fstream>

#include "app/ReleaseNotes.h"
#include "support/TestEnvironment.h"

namespace {

using Group = ReleaseNotes::Group;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(ReleaseNotes, VersionAndBuildFromTheFileName) {
    struct Case {
        std::string name;
        std::optional<std::string> id;  // none: the file is skipped
        std::string version;
    };
    const Case cases[] = {
        {"1.4-212", "1.4-212", "1.4"},
        {"2.0-beta-7", "2.0-beta-7", "2.0-beta"},
        {"2.0-+7", "2.0-7", "2.0"},
        {"2.0--7", "2.0--7", "2.0-"},
        {"1.0-007", "1.0-7", "1.0"},
        {"-5", "-5", ""},
        {"notes", std::nullopt, ""},
        {"2.0-seven", std::nullopt, ""},
        {"2.0-", std::nullopt, ""},
        {"2.0- 7", std::nullopt, ""},
        {"2.0-9223372036854775808", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const auto release = ReleaseNotes::fromName(c.name);
        ASSERT_EQ(release.has_value(), c.id.has_value()) << c.name;
        if (!release) continue;
        EXPECT_EQ(release->id(), *c.id) << c.name;
        EXPECT_EQ(release->version, c.version) << c.name;
        EXPECT_THAT(release->groups, IsEmpty());
    }
}

TEST(ReleaseNotes, GroupsOfANotesText) {
    const std::vector<std::pair<std::string, std::vector<Group>>> cases = {
        {"# Fixes\nOne\nTwo\n", {{"Fixes", {"One", "Two"}}}},
        {"Lead line\n# New\nThing", {{"Changes", {"Lead line"}}, {"New", {"Thing"}}}},
        {"#Fixes\n", {{"Changes", {"#Fixes"}}}},
        {"# \nItem", {{"", {"Item"}}}},
        {"# Empty\n# Full\nItem", {{"Empty", {}}, {"Full", {"Item"}}}},
        {"\r\n# A\r\n\r\n  indented \r\n\n", {{"A", {"  indented "}}}},
        {"# A\vx\fy\u0085z\u2028w\u2029v\ru", {{"A", {"x", "y", "z", "w", "v", "u"}}}},
        {"   \n", {{"Changes", {"   "}}}},
        {"\n\n\r\n", {}},
        {"", {}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ReleaseNotes::parseGroups(text), expected) << text;
    }
}

void write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ReleaseNotes, ReadsTheUsableFilesOfTheFolderHighestBuildFirst) {
    const auto folder = TestEnvironment::makeFolder("ReleaseNotes");
    write(folder / "1.4-9.txt", "# Fixes\nNine\n");
    write(folder / "1.4-10.txt", "\xEF\xBB\xBF# New\nTen\n");
    write(folder / "1.0-007.txt", "Seven with zeros");
    write(folder / "1.0-7.txt", "Seven");
    write(folder / "2.0-11.md", "# Wrong kind\n");
    write(folder / "notes.txt", "# No build\n");
    write(folder / "2.0-seven.txt", "# Build in words\n");
    write(folder / "2.0-12.txt", "# Not UTF-8\n\xC3\x28\n");
    std::filesystem::create_directory(folder / "2.0-13.txt");

    const auto releases = ReleaseNotes::read(folder);
    std::vector<std::string> ids;
    for (const auto& release : releases) ids.push_back(release.id());
    EXPECT_THAT(ids, ElementsAre("1.4-10", "1.4-9", "1.0-7", "1.0-7"));
    EXPECT_EQ(releases[0].groups, (std::vector<Group>{{"New", {"Ten"}}}));
    EXPECT_EQ(releases[1].groups, (std::vector<Group>{{"Fixes", {"Nine"}}}));

    EXPECT_THAT(ReleaseNotes::read(folder / "missing"), IsEmpty());
}

TEST(InstalledRelease, DescriptionFromTheInformationKeys) {
    using Information = std::map<std::string, std::string>;
    const std::vector<std::pair<Information, std::string>> cases = {
        {{{"CFBundleShortVersionString", "1.4"}, {"CFBundleVersion", "212"}, {"TarnwickReleaseDate", "2025-03-07"}},
         "Version 1.4 (build 212)\nRelease date: 07-Mar-25"},
        {{{"CFBundleShortVersionString", "1.4"}, {"TarnwickReleaseDate", "2000-12-31"}},
         "Version 1.4 (build Unknown)\nRelease date: 31-Dec-00"},
        {{{"CFBundleVersion", "212"}, {"TarnwickReleaseDate", "07/03/2025"}},
         "Version Unknown (build 212)\nRelease date: Unknown"},
        {{{"TarnwickReleaseDate", "2025-02-29"}}, "Version Unknown (build Unknown)\nRelease date: Unknown"},
        {{{"TarnwickReleaseDate", "2024-02-29"}}, "Version Unknown (build Unknown)\nRelease date: 29-Feb-24"},
        {{{"TarnwickReleaseDate", "2025-3-7"}}, "Version Unknown (build Unknown)\nRelease date: Unknown"},
        {{{"TarnwickReleaseDate", "2025-13-01"}}, "Version Unknown (build Unknown)\nRelease date: Unknown"},
        {{{"TarnwickReleaseDate", "+025-03-07"}}, "Version Unknown (build Unknown)\nRelease date: Unknown"},
        {{}, "Version Unknown (build Unknown)\nRelease date: Unknown"},
    };
    for (const auto& [information, expected] : cases) {
        EXPECT_EQ(InstalledRelease::description(information), expected);
    }
}

}  // namespace
