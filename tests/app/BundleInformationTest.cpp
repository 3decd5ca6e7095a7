#include <gtest/gtest.h>

#include <QByteArray>
#include <fstream>

#include "app/BundleInformation.h"
#include "app/TarnwickApp.h"
#include "platform/Bundle.h"
#include "support/TestEnvironment.h"

namespace {

QByteArray propertyList(const std::string& entries) {
    return QByteArray::fromStdString(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n" +
        entries + "</dict>\n</plist>\n");
}

struct ParseCase {
    const char* name;
    QByteArray list;
    std::map<std::string, std::string> expected;
};

class BundleInformationParse : public testing::TestWithParam<ParseCase> {};

TEST_P(BundleInformationParse, KeepsTopLevelTextValuesOnly) {
    EXPECT_EQ(BundleInformation::parseTextValues(GetParam().list), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BundleInformationParse,
    testing::Values(
        ParseCase{"TextValues",
                  propertyList("<key>CFBundleDisplayName</key><string>Tarnwick</string>\n"
                               "<key>CFBundleShortVersionString</key><string>1.2</string>\n"
                               "<key>TarnwickReleaseFeed</key><string></string>\n"),
                  {{"CFBundleDisplayName", "Tarnwick"},
                   {"CFBundleShortVersionString", "1.2"},
                   {"TarnwickReleaseFeed", ""}}},
        ParseCase{"EntitiesDecoded",
                  propertyList("<key>Name</key><string>A &amp; B &lt;C&gt; café</string>"),
                  {{"Name", "A & B <C> café"}}},
        ParseCase{"OtherTypesLeftOut",
                  propertyList("<key>CFBundleVersion</key><integer>12</integer>\n"
                               "<key>Flag</key><true/>\n"
                               "<key>List</key><array><string>x</string></array>\n"
                               "<key>Nested</key><dict><key>Inner</key><string>y</string></dict>\n"
                               "<key>After</key><string>z</string>\n"),
                  {{"After", "z"}}},
        ParseCase{"NotWellFormed",
                  QByteArray("<plist><dict><key>A</key><string>x</string></plist>"), {}},
        ParseCase{"NotAPropertyList", QByteArray("<dict><key>A</key><string>x</string></dict>"),
                  {}},
        ParseCase{"Empty", QByteArray(), {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TitleCase {
    const char* name;
    std::string entries;  // of the bundle's list; "-" for no list at all
    const char* expected;
};

class WindowTitle : public testing::TestWithParam<TitleCase> {
protected:
    void TearDown() override { Bundle::setFolder(std::nullopt); }
};

TEST_P(WindowTitle, ComesFromTheBundleKeys) {
    const auto bundle = TestEnvironment::makeFolder("Tarnwick.app");
    std::filesystem::create_directories(bundle / "Contents");
    if (GetParam().entries != "-") {
        const QByteArray list = propertyList(GetParam().entries);
        std::ofstream(bundle / "Contents" / "Info.plist", std::ios::binary)
            .write(list.constData(), list.size());
    }
    Bundle::setFolder(bundle);

    EXPECT_EQ(TarnwickApp::windowTitle().toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowTitle,
    testing::Values(
        TitleCase{"NameAndVersion",
                  "<key>CFBundleDisplayName</key><string>Tarnwick Beta</string>"
                  "<key>CFBundleShortVersionString</key><string>1.2</string>",
                  "Tarnwick Beta v1.2"},
        TitleCase{"NoName", "<key>CFBundleShortVersionString</key><string>1.2</string>",
                  "Tarnwick v1.2"},
        TitleCase{"NameNotText",
                  "<key>CFBundleDisplayName</key><integer>3</integer>"
                  "<key>CFBundleShortVersionString</key><string>1.2</string>",
                  "Tarnwick v1.2"},
        TitleCase{"VersionNotText",
                  "<key>CFBundleDisplayName</key><string>Tarnwick</string>"
                  "<key>CFBundleShortVersionString</key><real>1.2</real>",
                  "Tarnwick"},
        TitleCase{"NeitherKey", "<key>CFBundleVersion</key><string>7</string>", "Tarnwick"},
        TitleCase{"NoList", "-", "Tarnwick"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
