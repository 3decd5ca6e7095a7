#include <gtest/gtest.h>

#include <QByteArray>

#include "app/BundleInformation.h"
#include "support/qt/PropertyList.h"

namespace {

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

}  // namespace
