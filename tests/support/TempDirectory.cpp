/*
 * Makes a uniquely named folder under the system's temporary directory and removes it with its
 * contents on destruction.
 */
#include "tests/support/TempDirectory.h"

#include <filesystem>
#include <stdexcept>
#include <stdlib.h>
#include <vector>

namespace testing_support {

TempDirectory::TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zs-test-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    // mkdtemp fills in the X's in place, so it needs a writable, null-terminated copy.
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("could not create a temporary folder");
    path_ = buf.data();
}

TempDirectory::~TempDirectory() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDirectory::File(const std::string& name) const {
    return (std::filesystem::path(path_) / name).string();
}

} // namespace testing_support
