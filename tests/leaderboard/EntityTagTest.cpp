// Entity tags of the game's files and the If-None-Match test behind a 304.
#include <gtest/gtest.h>

#include "server/EntityTag.h"

namespace {

using leaderboard::EntityTag;

// Checks that For gives equal bytes equal quoted tags and different bytes different ones, even for
// empty content against a single zero byte, and that Matches finds such a tag in an If-None-Match
// header.
TEST(EntityTagTest, StrongTagsOfTheBytes) {
    const std::string tag = EntityTag::For("abc");
    EXPECT_EQ(tag.front(), '"');
    EXPECT_EQ(tag.back(), '"');
    EXPECT_EQ(tag, EntityTag::For("abc"));
    EXPECT_NE(tag, EntityTag::For("abd"));
    EXPECT_NE(EntityTag::For(""), EntityTag::For(std::string(1, '\0')));
}

TEST(EntityTagTest, IfNoneMatchNamesTheTag) {
    const std::string tag = "\"1234abcd\"";
    const struct {
        const char* header;
        bool matches;
    } cases[] = {
        {"\"1234abcd\"", true},
        {"W/\"1234abcd\"", true},  // If-None-Match compares weakly
        {"\"other\", \"1234abcd\"", true},
        {"\"other\",W/\"1234abcd\"", true},
        {"*", true},
        {" * ", true},
        {"", false},
        {"\"other\"", false},
        {"1234abcd", false},  // not quoted: not a tag
        {"\"1234abcd", false},
        {"\"1234abc\"", false},
        {"\"1234abcd\"\"", true},
        {"\"x\" junk \"1234abcd\"", false},
    };
    // A match counts as soon as it is reached, so a stray quote after it does no harm, while junk
    // before it ends the search without one.
    for (const auto& c : cases) EXPECT_EQ(EntityTag::Matches(c.header, tag), c.matches) << c.header;
}

} // namespace
