#include "app/PublishedRelease.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/Url.h"

namespace {

using Json = nlohmann::json;

// The texts of the entry's failures, which the failure alert shows as its detail.
const std::string notAnObject = "The release feed’s answer is not a JSON object.";
std::string missingValue(std::string_view key) {
    return "The release feed’s answer has no “" + std::string(key) + "” value.";
}
std::string notText(std::string_view key) {
    return "The release feed’s “" + std::string(key) + "” value is not text.";
}
std::string notWholeNumber(std::string_view key) {
    return "The release feed’s “" + std::string(key) + "” value is not a whole number.";
}
const std::string unusableEntry = "The release feed’s entry is not usable.";

const Json& member(const Json& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end()) throw std::runtime_error(missingValue(key));
    return *found;
}

std::string textMember(const Json& object, std::string_view key) {
    const Json& value = member(object, key);
    if (!value.is_string()) throw std::runtime_error(notText(key));
    return value.get<std::string>();
}

std::int64_t wholeNumberMember(const Json& object, std::string_view key) {
    const Json& value = member(object, key);
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    throw std::runtime_error(notWholeNumber(key));
}

bool isInstallerName(std::string_view name) {
    constexpr std::string_view prefix = "Tarnwick-";
    constexpr std::string_view suffix = ".dmg";
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix))
        return false;
    const auto middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    return std::all_of(middle.begin(), middle.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-';
    });
}

}  // namespace

PublishedRelease PublishedRelease::decode(std::string_view body) {
    const Json entry = Json::parse(body, nullptr, false);
    if (!entry.is_object()) throw std::runtime_error(notAnObject);
    return {.version = textMember(entry, "version"),
            .build = wholeNumberMember(entry, "build"),
            .installer = textMember(entry, "installer")};
}

std::string PublishedRelease::download(std::string_view relativeTo) const {
    const auto feed = Url::parse(relativeTo);
    if (build <= 0 || version.empty() || !isInstallerName(installer) || !feed || !feed->scheme ||
        !feed->host || feed->host->empty())
        throw std::runtime_error(unusableEntry);
    std::string address = *feed->scheme + "://";
    if (feed->userInfo) address += *feed->userInfo + "@";
    address += *feed->host;
    if (feed->port) address += ":" + *feed->port;
    // The feed's folder: its path without the last component.
    std::string_view path = feed->path;
    while (path.ends_with('/')) path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    address += slash == std::string_view::npos ? std::string_view("/") : path.substr(0, slash + 1);
    return address + installer;
}
