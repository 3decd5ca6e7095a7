/*
 * Makes throwaway bundle folders under the test root, optionally with an Info.plist built from
 * escaped entries, and installs each one as Bundle's folder until reset().
 */
#include "support/qt/TestBundle.h"

#include <fstream>

#include "platform/Bundle.h"
#include "support/TestEnvironment.h"
#include "support/qt/PropertyList.h"

namespace TestBundle {

std::string textEntry(std::string_view key, std::string_view value) {
    // Only &, < and > are escaped, so a<b becomes a&lt;b; quotes need no escape inside element
    // text.
    std::string escaped;
    for (const char c : value) {
        if (c == '&') escaped += "&amp;";
        else if (c == '<') escaped += "&lt;";
        else if (c == '>') escaped += "&gt;";
        else escaped += c;
    }
    return "<key>" + std::string(key) + "</key><string>" + escaped + "</string>\n";
}

std::filesystem::path make(const std::optional<std::string>& entries) {
    const auto bundle = TestEnvironment::makeFolder("Tarnwick.app");
    std::filesystem::create_directories(bundle / "Contents");
    // With no entries, Contents stays empty, giving a bundle without Info.plist.
    if (entries) {
        const QByteArray list = propertyList(*entries);
        std::ofstream(bundle / "Contents" / "Info.plist", std::ios::binary).write(list.constData(), list.size());
    }
    Bundle::setFolder(bundle);
    return bundle;
}

void reset() { Bundle::setFolder(std::nullopt); }

}  // namespace TestBundle
