/*
 * Checks that the support form's endpoint comes only from a setting that names a bare host,
 * optionally with a port or a bracketed IPv6 address, and that ContactSubmission::endpoint gives
 * no endpoint for anything else.
 */
#include <gmock/gmock.h>

#include "ui/support/contact/ContactSubmission.h"

namespace {

struct EndpointCase {
    std::optional<std::string> host;  // none: no key
    std::optional<std::string> expected;
};

class SupportEndpoint : public testing::TestWithParam<EndpointCase> {};

// The setting names a host; anything that would send the form elsewhere
// leaves the form without an endpoint.
TEST_P(SupportEndpoint, IsTheHostOnly) {
    // Every case carries the same version entry, so the host key is the only thing that differs
    // between cases.
    std::map<std::string, std::string> information{{"CFBundleVersion", "1"}};
    if (GetParam().host) information["TarnwickSupportHost"] = *GetParam().host;
    EXPECT_EQ(ContactSubmission::endpoint(information), GetParam().expected);
}

// An absent key and an empty host both give no endpoint, and so does any host that carries user
// info, a path, a query, a fragment or a space.
INSTANTIATE_TEST_SUITE_P(
    Hosts, SupportEndpoint,
    testing::Values(EndpointCase{std::nullopt, std::nullopt}, EndpointCase{"", std::nullopt},
                    EndpointCase{"support.example.com", "https://support.example.com/contactSupport"},
                    EndpointCase{"support.example.com:8443", "https://support.example.com:8443/contactSupport"},
                    EndpointCase{"[::1]:8443", "https://[::1]:8443/contactSupport"},
                    EndpointCase{"evil.example@support.example.com", std::nullopt},
                    EndpointCase{"support.example.com/other", std::nullopt},
                    EndpointCase{"support.example.com?to=", std::nullopt},
                    EndpointCase{"support.example.com#", std::nullopt},
                    EndpointCase{"support example.com", std::nullopt}));

}  // namespace
