#pragma once

#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSettings;

// The user's preferences: the application's settings store, or an in-memory
// store for tests. Main thread only.
class Preferences {
public:
    virtual ~Preferences() = default;

    // An invalid QVariant when the key is missing.
    virtual QVariant value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;

    // The value as an array of text; none when missing or of another type.
    // Text that is not valid UTF-8 (a path can be any bytes) is stored as
    // bytes and read back byte for byte.
    std::optional<std::vector<std::string>> stringList(const QString& key) const;
    // The value as text, the same way; none when missing or of another type.
    std::optional<std::string> string(const QString& key) const;

    void setStringList(const QString& key, const std::vector<std::string>& list);
    void setString(const QString& key, const std::string& text);

protected:
    // Whether the store keeps every value as text, so that a one-entry array
    // reads back as plain text (INI files).
    virtual bool storesValuesAsText() const { return false; }
};

// The application's standard store (QSettings). QSettings splits keys at "/"
// and "\"; these are escaped so that keys ending in a path or an address stay
// distinct for distinct paths.
class SettingsPreferences final : public Preferences {
public:
    // The application's standard settings.
    SettingsPreferences();
    // An INI file, for tests.
    explicit SettingsPreferences(const QString& iniFile);
    ~SettingsPreferences() override;

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    // The key as QSettings stores it.
    static QString storedKey(const QString& key);

protected:
    bool storesValuesAsText() const override;

private:
    std::unique_ptr<QSettings> settings_;
};

// Values kept in memory for the life of the object.
class MemoryPreferences final : public Preferences {
public:
    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    const std::map<QString, QVariant>& values() const { return values_; }

private:
    std::map<QString, QVariant> values_;
};
