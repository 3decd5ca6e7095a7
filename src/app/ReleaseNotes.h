#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The notes of one release, read from a text file shipped in the bundle's
// resources ("ReleaseNotes/<version>-<build>.txt").
struct ReleaseNotes {
    struct Group {
        std::string heading;
        std::vector<std::string> items;

        friend bool operator==(const Group&, const Group&) = default;
    };

    std::string version;
    std::int64_t build = 0;
    std::vector<Group> groups;

    // The version, "-" and the build in decimal: leading zeros of the file
    // name are gone, so two files can share an identity.
    std::string id() const;

    // Version and build from a notes file's name without its ".txt": split at
    // the last "-", the rest must be a whole number. Nothing otherwise.
    static std::optional<ReleaseNotes> fromName(std::string_view name);

    // The groups of a notes text: "# " opens a group, every other non-empty
    // line is an item of the last one ("Changes" when none was opened yet).
    static std::vector<Group> parseGroups(std::string_view text);

    // The usable notes files of `folder`, highest build first. Files that are
    // misnamed, unreadable or not UTF-8 are left out; a missing folder gives
    // none.
    static std::vector<ReleaseNotes> read(const std::filesystem::path& folder);

    // read() on the bundle's Contents/Resources/ReleaseNotes.
    static std::vector<ReleaseNotes> bundled();

    friend bool operator==(const ReleaseNotes&, const ReleaseNotes&) = default;
};

// The installed version text that heads the about sheet and the contact
// form's diagnostics.
namespace InstalledRelease {

// "Version <short version> (build <build>)", a line feed, "Release date: "
// and the release date as 07-Mar-25; "Unknown" for each value that is
// missing or malformed.
std::string description(const std::map<std::string, std::string>& information);

// The same from the bundle's information keys, read anew on every call.
std::string description();

}  // namespace InstalledRelease
