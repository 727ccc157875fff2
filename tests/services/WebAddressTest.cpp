/*
 * Runs WebAddress::Parse over a table of texts, comparing the origin and path of those it accepts
 * and requiring a reason for those it refuses.
 */
#include "platform/services/WebAddress.h"

#include <gtest/gtest.h>

#include <string>

using engine::WebAddress;

TEST(WebAddress, ReadsHostPortAndPathInOnePassAndRefusesWhatIsNotAnAddress) {
    struct Case {
        std::string text;
        bool read;
        const char* origin;
        // A null pointer leaves the path unchecked, as for the very long one.
        const char* path;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", true, "http://127.0.0.1:8080", ""},
        {"HTTPS://Ads.Example/c.json?v=2", true, "https://Ads.Example", "/c.json?v=2"},
        {"http://[::1]:9/", true, "http://[::1]:9", "/"},
        {"redis://cache-1.internal/3", true, "redis://cache-1.internal", "/3"},
        {"127.0.0.1:8080", false, "", ""},
        {"http://", false, "", ""},
        {"http://user@host", false, "", ""},
        {"http://host:0", false, "", ""},
        {"http://host:65536", false, "", ""},
        {"http://host:123456", false, "", ""},
        {"http://host:", false, "", ""},
        {"http://[::1", false, "", ""},
        {"http://host/a b", false, "", ""},
        {"http://host/a#b", false, "", ""},
        {"http://host?x", false, "", ""},
        // A regular expression recursed once per character of these.
        {"http://" + std::string(30000, 'a'), false, "", ""},
        {"http://a/" + std::string(WebAddress::MaxLength, 'p'), false, "", ""},
        {"http://a/" + std::string(WebAddress::MaxLength - 9, 'p'), true, "http://a", nullptr},
    };
    for (const Case& c : cases) {
        std::string why;
        auto address = WebAddress::Parse(c.text, &why);
        ASSERT_EQ(address.has_value(), c.read) << c.text.substr(0, 80);
        if (address) {
            EXPECT_EQ(address->Origin(), c.origin) << c.text.substr(0, 80);
            if (c.path) {
                EXPECT_EQ(address->Path, c.path) << c.text;
            }
        } else {
            EXPECT_FALSE(why.empty()) << c.text.substr(0, 80);
        }
    }
    std::string why;
    EXPECT_FALSE(WebAddress::Parse("http://" + std::string(30000, 'a'), &why));
    EXPECT_EQ(why, "it is 30007 characters long, more than the 2048 an address may have");
    // BareHost drops the brackets that Origin keeps around an IPv6 host.
    EXPECT_EQ(WebAddress::Parse("http://[fe80::1]:81")->BareHost(), "fe80::1");
}
