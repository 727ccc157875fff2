#pragma once
// Whole files as bytes, for tests that damage or inspect what the game wrote.
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace testing_support
