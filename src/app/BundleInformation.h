#pragma once

#include <QByteArray>
#include <map>
#include <string>

// The information list of the application bundle (Contents/Info.plist): the
// build's name, version and release keys.
namespace BundleInformation {

// The text values of an XML property list's top-level dictionary. Keys whose
// value is of another type (a number, a flag, an array ...) are left out; a
// list that is not well-formed XML gives none.
std::map<std::string, std::string> parseTextValues(const QByteArray& propertyList);

// The text values of the bundle's information list, read anew on every call;
// empty when there is no bundle or the list cannot be read.
std::map<std::string, std::string> textValues();

}  // namespace BundleInformation
