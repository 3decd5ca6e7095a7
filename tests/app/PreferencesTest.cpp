#include <QSettings>
#include <QStringList>
#include <gtest/gtest.h>

#include "app/Preferences.h"
#include "support/TestEnvironment.h"

namespace {

QString iniFile() {
    return QString::fromStdString((TestEnvironment::makeFolder("preferences") / "t.ini").string());
}

// QSettings reads "/" and "\" as group separators; keys that differ only there
// must still name different values, also once written to disk and read back.
TEST(SettingsPreferences, KeysEndingInPathsStayDistinct) {
    const QStringList keys = {
        "stashConflict:/a",  "stashConflict:/a/",   "stashConflict:a",     "stashConflict://a",
        "stashConflict:\\a", "stashConflict:%2Fa",  "stashConflict:/a b",  "stashConflict:/ä/ü",
        "stashConflict:/a/b", "stashConflict:/a\\b", "stashConflict:%252Fa", "stashConflict:"};
    const QString file = iniFile();
    {
        SettingsPreferences preferences(file);
        for (int i = 0; i < keys.size(); ++i) preferences.setValue(keys[i], i);
    }
    SettingsPreferences preferences(file);
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(preferences.value(keys[i]).toInt(), i) << keys[i].toStdString();

    preferences.remove("stashConflict:/a/");
    EXPECT_FALSE(preferences.value("stashConflict:/a/").isValid());
    EXPECT_EQ(preferences.value("stashConflict:/a").toInt(), 0);
    EXPECT_EQ(preferences.value("stashConflict:/a/b").toInt(), 8);
}

// An INI file writes a one-entry list exactly like text; it must still read
// back as that list.
TEST(SettingsPreferences, ListsOfTextSurviveTheFile) {
    // Paths on disk need not be UTF-8: those lists go through as bytes.
    const std::vector<std::vector<std::string>> lists = {
        {"/home/me/one"},
        {"/a", "/b, c", "/a"},
        {"", "\"quoted\"", "C:\\work"},
        {"/home/me/caf\xe9"},
        {"/home/me/\xff\xfe, \x80", "/home/me/ok", "@ByteArray(/x)", "/caf\xc3"},
    };
    for (const auto& list : lists) {
        const QString file = iniFile();
        SettingsPreferences(file).setStringList("repositories", list);
        EXPECT_EQ(SettingsPreferences(file).stringList("repositories"), list);
    }
    const QString file = iniFile();
    for (const std::string text : {"/home/me/one", "/home/me/caf\xe9"}) {
        SettingsPreferences(file).setString("activeRepository", text);
        EXPECT_EQ(SettingsPreferences(file).string("activeRepository"), text);
    }
    EXPECT_EQ(SettingsPreferences(file).stringList("missing"), std::nullopt);
}

// Entries written before paths could be bytes read as they always did.
TEST(SettingsPreferences, EntriesWrittenAsTextReadAsBefore) {
    const QString file = iniFile();
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue("repositories", QStringList{"/a", "/b/\u00e4"});
        settings.setValue("one", QStringList{"/a"});
        settings.setValue("activeRepository", QString("/b/\u00e4"));
    }
    const SettingsPreferences preferences(file);
    EXPECT_EQ(preferences.stringList("repositories"),
              (std::vector<std::string>{"/a", "/b/\u00e4"}));
    EXPECT_EQ(preferences.stringList("one"), std::vector<std::string>{"/a"});
    EXPECT_EQ(preferences.string("activeRepository"), "/b/\u00e4");
}

}  // namespace
