#pragma once

#include <QByteArray>
#include <string>

// A property list holding `entries` (key and value elements) in its top-level dictionary.
inline QByteArray propertyList(const std::string& entries) {
    return QByteArray::fromStdString(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n" +
        entries + "</dict>\n</plist>\n");
}
