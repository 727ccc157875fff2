// The desktop's files for the player: a backup lands whole under its name in the folder
// (replacing the last one), is read back from there, and a missing or oversized file is
// told plainly instead of read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/desktop/FolderFileTransfer.h"
#include "tests/support/TempDirectory.h"

using desktop::FolderFileTransfer;
using testing_support::TempDirectory;

namespace {

// What one Pick reported. `called` stays false until the callback runs, which tells "never
// answered" apart from "answered without text".
struct Picked {
    bool called = false;
    std::optional<std::string> text;
    std::string why;
};

// The callback writes into the local `p` by reference, so this helper relies on Pick calling back
// before it returns.
Picked pick(FolderFileTransfer& files, const std::string& name) {
    Picked p;
    files.Pick(name, [&p](std::optional<std::string> text, std::string why) {
        p.called = true;
        p.text = std::move(text);
        p.why = std::move(why);
    });
    return p;
}

} // namespace

TEST(FolderFileTransfer, OffersReplaceTheFileWholeAndPicksReadItBack) {
    TempDirectory dir;
    FolderFileTransfer files(dir.Path());
    const std::string name = "Zorvek's Sphere backup.json";
    std::string where;
    // `where` carries the full path after a success and the reason after a failure, hence its use
    // as the failure message.
    ASSERT_TRUE(files.Offer(name, "first", where)) << where;
    EXPECT_EQ(where, dir.File(name));
    ASSERT_TRUE(files.Offer(name, "second", where)) << where;
    EXPECT_FALSE(std::filesystem::exists(dir.File(name + ".part"))) << "no half-written file is left beside it";
    const Picked p = pick(files, name);
    ASSERT_TRUE(p.called);
    EXPECT_EQ(p.text, std::optional<std::string>("second"));

    // A missing file still gets its callback, with no text and a reason naming the full path.
    const Picked missing = pick(files, "none.json");
    ASSERT_TRUE(missing.called);
    EXPECT_FALSE(missing.text);
    EXPECT_EQ(missing.why, "There is no file " + dir.File("none.json") + ".");

    FolderFileTransfer nowhere(dir.File("no such folder"));
    EXPECT_FALSE(nowhere.Offer(name, "text", where));
    EXPECT_NE(where.find("could not be written"), std::string::npos) << where;
}

TEST(FolderFileTransfer, AFileBeyondTheBoundIsReadNoFurtherThanJustPastIt) {
    TempDirectory dir;
    {
        // The inner scope closes the stream, so every byte is on disk before the pick.
        std::ofstream big(dir.File("big.json"), std::ios::binary);
        const std::string chunk(1 << 20, 'x');
        // Division rounds down, so the two extra 1 MiB chunks put the file more than 1 MiB past
        // MostBytes. Reading it whole would therefore break the 64 KiB allowance checked below.
        for (long long n = 0; n < FolderFileTransfer::MostBytes / (1 << 20) + 2; ++n) big << chunk;
    }
    FolderFileTransfer files(dir.Path());
    const Picked p = pick(files, "big.json");
    ASSERT_TRUE(p.text);
    // The text arrives longer than the bound, so its size alone shows the file was too big.
    EXPECT_GT(static_cast<long long>(p.text->size()), FolderFileTransfer::MostBytes);
    EXPECT_LE(static_cast<long long>(p.text->size()), FolderFileTransfer::MostBytes + (1 << 16));
}
