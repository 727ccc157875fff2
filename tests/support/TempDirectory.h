#pragma once
// A fresh folder for one test, removed with everything in it when the test ends.
#include <string>

namespace testing_support {

class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& Path() const { return path_; }
    // Path of a name inside the folder.
    std::string File(const std::string& name) const;

private:
    std::string path_;
};

} // namespace testing_support
