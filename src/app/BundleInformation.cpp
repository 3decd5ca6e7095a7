#include "app/BundleInformation.h"

#include <QFile>
#include <QXmlStreamReader>
#include <optional>

#include "platform/Bundle.h"

namespace BundleInformation {

std::map<std::string, std::string> parseTextValues(const QByteArray& propertyList) {
    QXmlStreamReader reader(propertyList);
    if (!reader.readNextStartElement() || reader.name() != u"plist") return {};
    if (!reader.readNextStartElement() || reader.name() != u"dict") return {};

    std::map<std::string, std::string> values;
    std::optional<std::string> key;
    while (reader.readNextStartElement()) {
        if (reader.name() == u"key") {
            key = reader.readElementText().toStdString();
        } else if (key && reader.name() == u"string") {
            values.insert_or_assign(*key, reader.readElementText().toStdString());
            key.reset();
        } else {
            // A value of another type: its key counts as not text.
            key.reset();
            reader.skipCurrentElement();
        }
    }
    if (reader.hasError()) return {};
    return values;
}

std::map<std::string, std::string> textValues() {
    const auto bundle = Bundle::folder();
    if (!bundle) return {};
    QFile file(QString::fromStdString((*bundle / "Contents" / "Info.plist").string()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return parseTextValues(file.readAll());
}

}  // namespace BundleInformation
