#pragma once
// Small POSIX file chores shared by the stores that keep their own files.
#include <string>
#include <string_view>

namespace engine {

// Writes all of `text` to `fd`, retrying short and interrupted writes. False with errno
// set when the file refuses it.
bool WriteAll(int fd, std::string_view text);

// Local time as "YYYYMMDD-HHMMSS", for the names of files moved aside.
std::string FileTimestamp();

} // namespace engine
