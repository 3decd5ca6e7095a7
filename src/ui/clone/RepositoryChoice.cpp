/*
 * Builds the clone sheet's GitHub repository entries from full names. It first counts how many
 * full names share each short name, ignoring letter case. It then labels each entry with its short
 * name, or with its full name when that short name is shared. Finally it sorts the entries by
 * short name in localized order, with the full name breaking ties.
 */
#include "ui/clone/RepositoryChoice.h"

#include <QString>
#include <algorithm>
#include <map>

#include "platform/LocalizedOrder.h"
#include "platform/Text.h"

namespace {

std::string shortName(const std::string& fullName) {
    const auto pieces = Text::split(fullName, '/');
    return pieces.empty() ? fullName : std::string(pieces.back());
}

std::string lowercased(const std::string& text) {
    return QString::fromStdString(text).toLower().toStdString();
}

}  // namespace

std::vector<RepositoryChoice> RepositoryChoice::choices(const std::vector<std::string>& fullNames) {
    std::map<std::string, int> namesakes;
    // For example, "a/Tools" and "b/tools" both count under "tools", which gives 2, so both rows
    // show their full names.
    for (const auto& fullName : fullNames) ++namesakes[lowercased(shortName(fullName))];

    std::vector<RepositoryChoice> entries;
    entries.reserve(fullNames.size());
    for (const auto& fullName : fullNames) {
        std::string name = shortName(fullName);
        const bool unique = namesakes[lowercased(name)] == 1;
        entries.push_back({fullName, name, unique ? name : fullName});
    }
    // Short names equal apart from letter case stay together, in the order of
    // their full names.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        const auto order = Text::localizedStandardOrder(a.name, b.name);
        if (order != 0) return order < 0;
        return Text::localizedStandardLess(a.id, b.id);
    });
    return entries;
}
