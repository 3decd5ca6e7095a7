#include "app/ReleaseNotes.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>

#include "app/BundleInformation.h"
#include "platform/Bundle.h"
#include "platform/Text.h"

std::string ReleaseNotes::id() const { return version + "-" + std::to_string(build); }

std::optional<ReleaseNotes> ReleaseNotes::fromName(std::string_view name) {
    const std::size_t dash = name.rfind('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto build = Text::wholeNumber(name.substr(dash + 1));
    if (!build) return std::nullopt;
    return ReleaseNotes{.version = std::string(name.substr(0, dash)), .build = *build};
}

std::vector<ReleaseNotes::Group> ReleaseNotes::parseGroups(std::string_view text) {
    std::vector<Group> groups;
    for (const std::string_view line : Text::lines(text)) {
        if (line.empty()) continue;
        if (line.starts_with("# ")) {
            groups.push_back({.heading = std::string(line.substr(2))});
            continue;
        }
        if (groups.empty()) groups.push_back({.heading = "Changes"});
        groups.back().items.emplace_back(line);
    }
    return groups;
}

namespace {

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

std::vector<ReleaseNotes> ReleaseNotes::read(const std::filesystem::path& folder) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().extension() == ".txt" && entry->is_regular_file(error)) {
            files.push_back(entry->path());
        }
    }
    // Listing order is the file system's: sort so equal builds keep one order.
    std::sort(files.begin(), files.end());

    std::vector<ReleaseNotes> releases;
    for (const auto& path : files) {
        auto release = fromName(path.stem().string());
        if (!release) continue;
        auto text = readFile(path);
        if (!text || !Text::isValidUtf8(*text)) continue;
        std::string_view content(*text);
        if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);  // a byte-order mark
        release->groups = parseGroups(content);
        releases.push_back(std::move(*release));
    }
    std::stable_sort(releases.begin(), releases.end(),
                     [](const ReleaseNotes& a, const ReleaseNotes& b) { return a.build > b.build; });
    return releases;
}

std::vector<ReleaseNotes> ReleaseNotes::bundled() {
    const auto bundle = Bundle::folder();
    if (!bundle) return {};
    return read(*bundle / "Contents" / "Resources" / "ReleaseNotes");
}

namespace InstalledRelease {

namespace {

constexpr std::string_view unknown = "Unknown";

// A "yyyy-MM-dd" day written as "dd-MMM-yy" with English month names, whatever
// the user's language; nothing unless it names a real calendar day.
std::optional<std::string> releaseDate(std::string_view text) {
    static constexpr std::array<std::string_view, 12> months = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto digits = [&](std::size_t from, std::size_t count) -> std::optional<int> {
        const std::string_view part = text.substr(from, count);
        if (!std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return static_cast<int>(*Text::wholeNumber(part));
    };
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto year = digits(0, 4);
    const auto month = digits(5, 2);
    const auto day = digits(8, 2);
    if (!year || !month || !day) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(*year),
                                           std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok()) return std::nullopt;
    const auto twoDigits = [](int value) {
        return std::string(1, char('0' + value / 10 % 10)) + char('0' + value % 10);
    };
    return twoDigits(*day) + "-" + std::string(months[*month - 1]) + "-" + twoDigits(*year % 100);
}

std::string valueOrUnknown(const std::map<std::string, std::string>& information, const char* key) {
    const auto found = information.find(key);
    return found == information.end() ? std::string(unknown) : found->second;
}

}  // namespace

std::string description(const std::map<std::string, std::string>& information) {
    const auto date = information.find("TarnwickReleaseDate");
    std::optional<std::string> dateText;
    if (date != information.end()) dateText = releaseDate(date->second);
    return "Version " + valueOrUnknown(information, "CFBundleShortVersionString") + " (build " +
           valueOrUnknown(information, "CFBundleVersion") + ")\nRelease date: " +
           dateText.value_or(std::string(unknown));
}

std::string description() { return description(BundleInformation::textValues()); }

}  // namespace InstalledRelease
