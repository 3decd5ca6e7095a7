#include "app/Preferences.h"

#include <QByteArray>
#include <QSettings>
#include <QStringList>
#include <algorithm>

#include "platform/Text.h"

namespace {

// Text that is not valid UTF-8 (a path on disk may be any bytes) is stored as
// bytes; valid text as text, as it always was.
QVariant storedText(const std::string& text) {
    if (Text::isValidUtf8(text)) return QString::fromStdString(text);
    return QByteArray::fromStdString(text);
}

std::optional<std::string> readText(const QVariant& stored) {
    switch (stored.typeId()) {
    case QMetaType::QString:
        return stored.toString().toStdString();
    case QMetaType::QByteArray:
        return stored.toByteArray().toStdString();
    default:
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::vector<std::string>> Preferences::stringList(const QString& key) const {
    const QVariant stored = value(key);
    std::vector<std::string> list;
    switch (stored.typeId()) {
    case QMetaType::QStringList:
        for (const QString& entry : stored.toStringList()) list.push_back(entry.toStdString());
        return list;
    case QMetaType::QVariantList:
        for (const QVariant& entry : stored.toList()) {
            auto text = readText(entry);
            if (!text) return std::nullopt;
            list.push_back(std::move(*text));
        }
        return list;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        if (!storesValuesAsText()) return std::nullopt;
        return std::vector{*readText(stored)};
    default:
        return std::nullopt;
    }
}

std::optional<std::string> Preferences::string(const QString& key) const {
    return readText(value(key));
}

void Preferences::setStringList(const QString& key, const std::vector<std::string>& list) {
    if (std::all_of(list.begin(), list.end(), [](const auto& entry) { return Text::isValidUtf8(entry); })) {
        QStringList entries;
        entries.reserve(static_cast<qsizetype>(list.size()));
        for (const auto& entry : list) entries.append(QString::fromStdString(entry));
        return setValue(key, entries);
    }
    QVariantList entries;
    entries.reserve(static_cast<qsizetype>(list.size()));
    for (const auto& entry : list) entries.append(storedText(entry));
    setValue(key, entries);
}

void Preferences::setString(const QString& key, const std::string& text) {
    setValue(key, storedText(text));
}

SettingsPreferences::SettingsPreferences() : settings_(std::make_unique<QSettings>()) {}

SettingsPreferences::SettingsPreferences(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

SettingsPreferences::~SettingsPreferences() = default;

QString SettingsPreferences::storedKey(const QString& key) {
    QString stored;
    stored.reserve(key.size());
    for (const QChar c : key) {
        if (c == u'%') stored += QStringLiteral("%25");
        else if (c == u'/') stored += QStringLiteral("%2F");
        else if (c == u'\\') stored += QStringLiteral("%5C");
        else stored += c;
    }
    return stored;
}

QVariant SettingsPreferences::value(const QString& key) const {
    return settings_->value(storedKey(key));
}

void SettingsPreferences::setValue(const QString& key, const QVariant& value) {
    settings_->setValue(storedKey(key), value);
}

void SettingsPreferences::remove(const QString& key) {
    settings_->remove(storedKey(key));
}

bool SettingsPreferences::storesValuesAsText() const {
#if defined(Q_OS_DARWIN) || defined(Q_OS_WIN)
    return settings_->format() != QSettings::NativeFormat;
#else
    return true;
#endif
}

QVariant MemoryPreferences::value(const QString& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? QVariant() : found->second;
}

void MemoryPreferences::setValue(const QString& key, const QVariant& value) {
    values_[key] = value;
}

void MemoryPreferences::remove(const QString& key) {
    values_.erase(key);
}
