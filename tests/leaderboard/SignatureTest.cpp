// The signing primitives against published answers, so client and service cannot agree
// on a wrong HMAC.
#include <gtest/gtest.h>

#include "platform/services/LeaderboardKeys.h"
#include "platform/services/LeaderboardSignature.h"

namespace {

using engine::LeaderboardSignature;

TEST(LeaderboardSignature, HmacSha256MatchesRfc4231) {
    struct Case {
        const char* name;
        std::string key;
        std::string data;
        const char* mac;
    };
    // The two keys take different paths through HMAC: the 4-byte one is padded with zeros to
    // SHA-256's 64-byte block, while the 131-byte one exceeds the block and is hashed first.
    const Case cases[] = {
        {"short key", "Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"key longer than a block", std::string(131, '\xaa'),
         "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Digests are compared as text, so upper-case hex would fail as well.
        EXPECT_EQ(LeaderboardSignature::HmacSha256Hex(c.key, c.data), c.mac);
    }
    EXPECT_EQ(LeaderboardSignature::Sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(LeaderboardSignature, EveryFieldChangesTheSignature) {
    const auto keys = engine::LeaderboardKeys::Generate();
    // Each comparison below changes one argument and keeps the others: method, path, timestamp by
    // one second, the nonce's last digit, then the body. If one of these were left out of the
    // signed text, its signature would equal this one.
    const std::string base = LeaderboardSignature::Sign(keys.SecretKey, "POST", "/v1/scores/save", keys.ApiKey,
                                                        1700000000, "00112233445566778899aabbccddeeff", "{}");
    // HMAC-SHA256 gives 32 bytes, written as 64 hex digits.
    EXPECT_EQ(base.size(), 64u);
    EXPECT_NE(base, LeaderboardSignature::Sign(keys.SecretKey, "GET", "/v1/scores/save", keys.ApiKey, 1700000000,
                                               "00112233445566778899aabbccddeeff", "{}"));
    EXPECT_NE(base, LeaderboardSignature::Sign(keys.SecretKey, "POST", "/v1/scores/rank", keys.ApiKey, 1700000000,
                                               "00112233445566778899aabbccddeeff", "{}"));
    EXPECT_NE(base, LeaderboardSignature::Sign(keys.SecretKey, "POST", "/v1/scores/save", keys.ApiKey, 1700000001,
                                               "00112233445566778899aabbccddeeff", "{}"));
    EXPECT_NE(base, LeaderboardSignature::Sign(keys.SecretKey, "POST", "/v1/scores/save", keys.ApiKey, 1700000000,
                                               "00112233445566778899aabbccddeefe", "{}"));
    // Both bodies are the same JSON value, yet must sign differently: the signature covers the
    // bytes, so a client has to send exactly the text it signed and not serialize it again.
    EXPECT_NE(base, LeaderboardSignature::Sign(keys.SecretKey, "POST", "/v1/scores/save", keys.ApiKey, 1700000000,
                                               "00112233445566778899aabbccddeeff", "{ }"));
    EXPECT_TRUE(LeaderboardSignature::IsWellFormedNonce(LeaderboardSignature::NewNonce()));
    // A nonce that came twice could not tell a new request from a repeated one.
    EXPECT_NE(LeaderboardSignature::NewNonce(), LeaderboardSignature::NewNonce());
    EXPECT_TRUE(engine::LeaderboardKeys::IsWellFormed(keys.ApiKey));
    EXPECT_NE(keys.ApiKey, keys.SecretKey);
}

} // namespace
