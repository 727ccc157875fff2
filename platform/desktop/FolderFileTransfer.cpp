/*
 * Reads and writes a player's files in one folder, a whole text at a time. An offered text goes to
 * a ".part" file beside its target and is renamed over it once synced; a pick hands what it read
 * to its callback before returning. Failures come back as sentences in an out string.
 */
#include "platform/desktop/FolderFileTransfer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/services/FileWrites.h"

namespace desktop {

std::optional<std::string> ReadWholeFile(const std::string& path, long long mostBytes, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = errno == ENOENT ? "There is no file " + path + "."
                              : "The file " + path + " could not be opened (" + std::strerror(errno) + ").";
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    // A short last block makes read() fail while gcount() still counts its bytes: a 70000-byte
    // file gives 65536, then 4464 on a failed read, and the next pass gets 0 and ends.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Read one byte past the bound, so a file just over it is told apart.
        if (static_cast<long long>(text.size()) > mostBytes) break;
    }
    if (in.bad()) {
        why = "The file " + path + " could not be read.";
        return std::nullopt;
    }
    return text;
}

bool ReplaceFile(const std::string& path, std::string_view text, std::string& why) {
    const std::string temporary = path + ".part";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = "The file " + path + " could not be written (" + std::strerror(errno) + ").";
        return false;
    }
    // Synced before the rename, so the real name is not given to data still waiting to reach the
    // disk.
    const bool written = engine::WriteAll(fd, text) && ::fsync(fd) == 0;
    // close() may change errno, so the write's own error is kept for the message.
    const int savedErrno = errno;
    ::close(fd);
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        why = "The file " + path + " could not be written (" + std::strerror(written ? errno : savedErrno) + ").";
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string FolderFileTransfer::PathOf(const std::string& name) const {
    if (folder_.empty()) return name;
    return folder_.back() == '/' ? folder_ + name : folder_ + "/" + name;
}

// `where` holds the path on success and the reason on failure.
bool FolderFileTransfer::Offer(const std::string& name, std::string_view text, std::string& where) {
    const std::string path = PathOf(name);
    if (!ReplaceFile(path, text, where)) return false;
    where = path;
    return true;
}

void FolderFileTransfer::Pick(const std::string& name, Picked done) {
    std::string why;
    std::optional<std::string> text = ReadWholeFile(PathOf(name), MostBytes, why);
    done(std::move(text), why);
}

} // namespace desktop
