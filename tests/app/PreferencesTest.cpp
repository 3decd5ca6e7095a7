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
    const std::vector<std::vector<std::string>> lists = {
        {"/home/me/one"}, {"/a", "/b, c", "/a"}, {"", "\"quoted\"", "C:\\work"}};
    for (const auto& list : lists) {
        const QString file = iniFile();
        SettingsPreferences(file).setStringList("repositories", list);
        EXPECT_EQ(SettingsPreferences(file).stringList("repositories"), list);
    }
    const QString file = iniFile();
    SettingsPreferences(file).setString("activeRepository", "/home/me/one");
    EXPECT_EQ(SettingsPreferences(file).string("activeRepository"), "/home/me/one");
    EXPECT_EQ(SettingsPreferences(file).stringList("missing"), std::nullopt);
}

}  // namespace
