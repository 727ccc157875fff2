// Every file of every target's corpus, run through its target: the seeds (real documents
// and their damaged kin) and what fuzzing found, including every input that once crashed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fuzz/FuzzTarget.h"

namespace {

namespace fs = std::filesystem;

TEST(FuzzCorpus, EveryParserTakesEveryKeptInputWithoutFault) {
    const fs::path root = fs::path(ZS_SOURCE_DIR) / "tests" / "fuzz" / "corpus";
    ASSERT_GE(fuzzing::FuzzTargets().size(), 8u);
    for (const fuzzing::FuzzTarget& target : fuzzing::FuzzTargets()) {
        SCOPED_TRACE(target.Name);
        const fs::path folder = root / target.Name;
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        int files = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(target.Run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0) << entry.path();
            ++files;
        }
        EXPECT_GT(files, 0) << "a target without a corpus";
    }
}

} // namespace
