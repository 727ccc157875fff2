/*
 * Pins down how GamePrefs maps its accessors to stored keys: the key text, the stored type and the
 * value read when a key is absent. catalogue() wraps typed getters and setters behind one Value
 * variant, so two loops can check the rows alike. The first reads from an empty store; the second
 * writes one sample per fresh store and inspects what arrived. The other tests cover unsuffixed
 * keys, indices outside a family and the sphere without a tutorial. Tests attach a store through
 * PlayerPrefs::SetStore before calling an accessor and detach it afterwards.
 */
#include "platform/services/PlayerPrefs.h"
#include "tests/support/LogCapture.h"
#include "ui/GamePrefs.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <limits>
#include <variant>

using engine::PlayerPrefs;
using engine::PreferencesStore;
using testing_support::LogCapture;

namespace {

using Value = std::variant<int32_t, float, std::string>;
// Flag and Int both travel as int32_t, so the variant's index cannot tell them apart; Kind decides
// which sample is written and whether the extra 1 and 0 checks run.
enum class Kind { Flag, Int, Float, String };

struct Row {
    std::string key;  // written out in full: the text installed games hold
    Kind kind;
    Value defaultValue;
    std::function<Value()> get;
    std::function<void(const Value&)> set;  // a flag receives 1 or 0
};

// Used in failure messages. to_string prints six decimals, so 0.1f and the next float both come
// out as 0.100000; the bit pattern shows the difference that same() found.
std::string describe(const Value& v) {
    if (auto i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    if (auto f = std::get_if<float>(&v)) return std::to_string(*f) + " (bits " + std::to_string(std::bit_cast<uint32_t>(*f)) + ")";
    return "\"" + std::get<std::string>(v) + "\"";
}

// The index is compared first because std::get<float>(b) throws when b holds another type. Floats
// are compared by their bits, which is stricter than ==: 0.0f and -0.0f count as different, while
// a NaN equals a NaN with the same bits.
bool same(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (auto f = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

Row flag(std::string key, int32_t def, std::function<int32_t()> get, std::function<void(bool)> set) {
    return {std::move(key), Kind::Flag, def, [get] { return Value(get()); },
            [set](const Value& v) { set(std::get<int32_t>(v) != 0); }};
}
Row integer(std::string key, int32_t def, std::function<int32_t()> get, std::function<void(int32_t)> set) {
    return {std::move(key), Kind::Int, def, [get] { return Value(get()); },
            [set](const Value& v) { set(std::get<int32_t>(v)); }};
}
Row real(std::string key, float def, std::function<float()> get, std::function<void(float)> set) {
    return {std::move(key), Kind::Float, def, [get] { return Value(get()); },
            [set](const Value& v) { set(std::get<float>(v)); }};
}
// The setter gets a view into the Value's own string, valid only while that Value lives, so a
// setter that keeps the text needs its own copy.
Row text(std::string key, std::function<std::string()> get, std::function<void(std::string_view)> set) {
    return {std::move(key), Kind::String, std::string(), [get] { return Value(get()); },
            [set](const Value& v) { set(std::get<std::string>(v)); }};
}

constexpr float MaxFloat = 3.4028235e38f;
constexpr int32_t MaxInt = 2147483647;

std::vector<Row> catalogue() {
    using G = GamePrefs;
    std::vector<Row> rows;
    rows.push_back(integer("LastAssembledType", 0, G::LastAssembledType, G::SetLastAssembledType));
    const char* tutorial[] = {"Tutorial0", "Tutorial1"};
    for (int i = 0; i < 2; ++i)
        rows.push_back(flag(tutorial[i], 0, [i] { return G::Tutorial(i); }, [i](bool v) { G::SetTutorial(i, v); }));
    const char* regular[] = {"Regular0", "Regular1", "Regular2"};
    const char* regularPlus[] = {"Regular+0", "Regular+1", "Regular+2"};
    const char* solves[] = {"RegularSolves0", "RegularSolves1", "RegularSolves2"};
    const char* glow[] = {"Glow0", "Glow1", "Glow2"};
    const char* newPlayer[] = {"NewPlayerSent0", "NewPlayerSent1", "NewPlayerSent2"};
    // Index 2 breaks the pattern of the families above: its key carries no number. Writing
    // BestTime2 here would fail the key check, since SetBestTime(2, ...) stores under BestTime.
    const char* bestTime[] = {"BestTime0", "BestTime1", "BestTime"};
    const char* bestMoves[] = {"BestMoves0", "BestMoves1", "BestMoves"};
    for (int i = 0; i < 3; ++i) {
        rows.push_back(flag(regular[i], 0, [i] { return G::Regular(i); }, [i](bool v) { G::SetRegular(i, v); }));
        rows.push_back(flag(regularPlus[i], 0, [i] { return G::RegularPlus(i); }, [i](bool v) { G::SetRegularPlus(i, v); }));
        rows.push_back(integer(solves[i], 0, [i] { return G::RegularSolves(i); }, [i](int32_t v) { G::SetRegularSolves(i, v); }));
        rows.push_back(flag(glow[i], 0, [i] { return G::Glow(i); }, [i](bool v) { G::SetGlow(i, v); }));
        rows.push_back(flag(newPlayer[i], 0, [i] { return G::NewPlayerSent(i); }, [i](bool v) { G::SetNewPlayerSent(i, v); }));
        rows.push_back(real(bestTime[i], MaxFloat, [i] { return G::BestTime(i); }, [i](float v) { G::SetBestTime(i, v); }));
        rows.push_back(integer(bestMoves[i], MaxInt, [i] { return G::BestMoves(i); }, [i](int32_t v) { G::SetBestMoves(i, v); }));
    }
    rows.push_back(flag("Gamemaster", 0, G::Gamemaster, G::SetGamemaster));
    rows.push_back(integer("LastSphere", 0, G::LastSphere, G::SetLastSphere));
    rows.push_back(real("PlaysessionStartTime", 0.0f, G::PlaysessionStartTime, G::SetPlaysessionStartTime));
    rows.push_back(real("PlaysessionTime", 0.0f, G::PlaysessionTime, G::SetPlaysessionTime));
    rows.push_back(flag("BeatPreviousSphere", 0, G::BeatPreviousSphere, G::SetBeatPreviousSphere));
    const char* saved[] = {"SavedSphere1", "SavedSphere2", "SavedSphere3"};
    for (int type = 1; type <= 3; ++type)
        rows.push_back(text(saved[type - 1], [type] { return G::SavedSphere(type); },
                            [type](std::string_view v) { G::SetSavedSphere(type, v); }));
    rows.push_back(flag("ProModeOn", 0, G::ProModeOn, G::SetProModeOn));
    rows.push_back(flag("TimerOn", 1, G::TimerOn, G::SetTimerOn));
    rows.push_back(flag("SoundOn", 1, G::SoundOn, G::SetSoundOn));
    rows.push_back(flag("MusicOn", 1, G::MusicOn, G::SetMusicOn));
    rows.push_back(text("UserID", G::UserID, G::SetUserID));
    rows.push_back(flag("Rated", 0, G::Rated, G::SetRated));
    rows.push_back(integer("LevelsCompleted", 0, G::LevelsCompleted, G::SetLevelsCompleted));
    return rows;
}

class GamePrefsTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::SetStore(&store); }
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }
    PreferencesStore store;
};

} // namespace

TEST_F(GamePrefsTest, FreshInstallReadsEveryDefault) {
    auto rows = catalogue();
    // The assembled type, 2 tutorials, 3 times 7 rows from the loop, 5 rows up to
    // BeatPreviousSphere, 3 saved spheres and 7 closing rows make 39. A new row in the catalogue
    // needs a new total here.
    EXPECT_EQ(rows.size(), 39u);
    for (const auto& row : rows) {
        EXPECT_TRUE(same(row.get(), row.defaultValue)) << row.key << " reads " << describe(row.get());
    }
    EXPECT_TRUE(store.Keys().empty()) << "reading stores nothing";
    EXPECT_EQ(GamePrefs::NoBestTime, MaxFloat);
    EXPECT_EQ(GamePrefs::NoBestMoves, MaxInt);
}

// Uses TEST instead of the fixture because a row needs a store of its own: only then can Keys() be
// compared with a list of exactly one key, which also catches a setter that writes a neighbour's
// key.
TEST(GamePrefsCatalogue, EachFamilyWritesOnlyItsOwnKeyWithItsType) {
    for (const auto& row : catalogue()) {
        SCOPED_TRACE(row.key);
        PreferencesStore store;
        PlayerPrefs::SetStore(&store);
        Value sample;
        switch (row.kind) {
            case Kind::Flag: sample = int32_t{1}; break;
            // Within every counter's range: a best of more moves than a game counts (9999)
            // reads as none.
            case Kind::Int: sample = int32_t{1234}; break;
            // 0.1 has no exact binary form, so the bitwise comparison in same() notices a store
            // that loses precision.
            case Kind::Float: sample = 0.1f; break;
            case Kind::String: sample = std::string("{\"Rotations\":1}"); break;
        }
        row.set(sample);
        EXPECT_EQ(store.Keys(), std::vector<std::string>{row.key});
        EXPECT_TRUE(same(row.get(), sample)) << describe(row.get());

        // The value sits under the key with the catalogue's type and no other.
        const int32_t noInt = -777;
        const float noFloat = -777.0f;
        const std::string noText = "absent";
        // The typed reads pass fallbacks that differ from the samples, so getting a fallback back
        // means the key holds nothing of that type. For a Float row only GetFloat may return
        // something else.
        EXPECT_EQ(store.GetInt(row.key, noInt) != noInt, row.kind == Kind::Flag || row.kind == Kind::Int);
        EXPECT_EQ(store.GetFloat(row.key, noFloat) != noFloat, row.kind == Kind::Float);
        EXPECT_EQ(store.GetString(row.key, noText) != noText, row.kind == Kind::String);

        if (row.kind == Kind::Flag) {
            EXPECT_EQ(store.GetInt(row.key), 1);
            // Turning a flag off must store a 0, not remove the key: with the key gone, the read
            // below would give -777.
            row.set(int32_t{0});
            EXPECT_EQ(store.GetInt(row.key, noInt), 0);
        }
        // The store is local to the loop body, so it is detached before it goes out of scope.
        PlayerPrefs::SetStore(nullptr);
    }
}

TEST_F(GamePrefsTest, EightColourBestsHaveNoSuffix) {
    GamePrefs::SetBestTime(2, 75.5f);
    GamePrefs::SetBestMoves(2, 120);
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"BestMoves", "BestTime"}));
    EXPECT_TRUE(GamePrefs::HasBestTime(2));
    EXPECT_TRUE(GamePrefs::HasBestMoves(2));
    EXPECT_FALSE(GamePrefs::HasBestTime(0));
    EXPECT_FALSE(GamePrefs::HasBestMoves(1));
    EXPECT_EQ(GamePrefs::BestTimeKey(0), "BestTime0");
    EXPECT_EQ(GamePrefs::BestMovesKey(1), "BestMoves1");
}

// Six setters get an index outside their range, such as 0 and 4 for the saved spheres 1 to 3, and
// must log one error apiece without storing. The getters come after the errors are counted and
// answer with the default.
TEST_F(GamePrefsTest, IndicesOutsideAFamilyStoreNothing) {
    LogCapture log;
    GamePrefs::SetSavedSphere(0, "{}");
    GamePrefs::SetSavedSphere(4, "{}");
    GamePrefs::SetRegular(-1, true);
    GamePrefs::SetGlow(3, true);
    GamePrefs::SetBestTime(3, 1.0f);
    GamePrefs::SetBestMoves(-1, 1);
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_EQ(log.Errors().size(), 6u) << log.All();
    EXPECT_EQ(GamePrefs::SavedSphere(0), "");
    EXPECT_EQ(GamePrefs::BestTime(3), GamePrefs::NoBestTime);
    EXPECT_EQ(GamePrefs::BestMoves(5), GamePrefs::NoBestMoves);
    EXPECT_FALSE(GamePrefs::HasBestTime(7));
}

// Unlike the indices above, 2 is accepted here: reading gives 1, as if the tutorial were done, and
// writing is dropped without an error. For 0 and 1 the stored flag decides, so finishing tutorial
// 0 leaves tutorial 1 pending.
TEST_F(GamePrefsTest, TheEightColourSphereHasNoTutorialSoItIsNeverPending) {
    LogCapture log;
    EXPECT_EQ(GamePrefs::Tutorial(2), 1);
    EXPECT_FALSE(GamePrefs::TutorialPending(2));
    GamePrefs::SetTutorial(2, false);
    EXPECT_FALSE(GamePrefs::TutorialPending(2));
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_TRUE(log.Errors().empty()) << log.All();
    EXPECT_TRUE(GamePrefs::TutorialPending(0));
    GamePrefs::SetTutorial(0, true);
    EXPECT_FALSE(GamePrefs::TutorialPending(0));
    EXPECT_TRUE(GamePrefs::TutorialPending(1));
}
