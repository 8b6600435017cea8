/*
 * Loads a whole regular file into a string under a byte limit and turns each failure into a short
 * phrase. ReadOptionalFile checks whether there is something at the path, then leaves the work to
 * ReadRegularFile and puts the caller's name before its message. The output string is assigned
 * only after a complete read, so a failed call leaves it untouched.
 */
#include "platform/core/file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mv {
namespace {

// Whole multiples of 2^20 print in MB (16777216 gives "16 MB"); other sizes print exactly, so a
// limit is never shown rounded.
std::string SizeText(size_t bytes) {
    if (bytes % (size_t{1} << 20) == 0) {
        return std::to_string(bytes >> 20) + " MB";
    }
    return std::to_string(bytes) + " bytes";
}

std::string Reason(int error) {
    switch (error) {
    case ENOENT: return "does not exist";
    case EACCES: return "may not be read (permission denied)";
    case EISDIR: return "is a directory, not a file";
    default: return std::string("cannot be read: ") + std::strerror(error);
    }
}

} // namespace

Status ReadOptionalFile(const std::string& path, const std::string& name, bool* found,
                        std::string* out) {
    struct stat st {};
    *found = ::stat(path.c_str(), &st) == 0;
    if (!*found) {
        return Status::Ok();
    }
    if (Status s = ReadRegularFile(path, kMaxInputFileBytes, out); !s) {
        return Status::Error(name + ": cannot be read: " + s.message());
    }
    return Status::Ok();
}

Status ReadRegularFile(const std::string& path, size_t max_bytes, std::string* out) {
    // O_NONBLOCK: opening a FIFO nobody writes to must not hang the game
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return Status::Error(Reason(errno));
    }
    struct stat st {};
    Status result = Status::Ok();
    // Asks the open descriptor rather than the path, so the file checked is the one that gets
    // read.
    if (::fstat(fd, &st) != 0) {
        result = Status::Error(Reason(errno));
    } else if (S_ISDIR(st.st_mode)) {
        result = Status::Error(Reason(EISDIR));
    } else if (!S_ISREG(st.st_mode)) {
        result = Status::Error("is not a regular file");
    } else if (static_cast<uint64_t>(st.st_size) > max_bytes) {
        result = Status::Error("is larger than " + SizeText(max_bytes));
    }
    std::string text;
    if (result) {
        text.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        // the file may grow while it is read: never past the bound
        while (result) {
            // A full buffer does not prove the end of the file; only a read of 0 does. The buffer
            // may reach one byte past the limit: with a limit of 10, a tenth byte followed by a 0
            // read passes, while an eleventh byte ends the loop and fails below.
            if (done == text.size()) {
                if (text.size() >= max_bytes + 1) {
                    break;
                }
                text.resize(std::min(max_bytes + 1, text.size() + 4096));
            }
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                result = Status::Error(Reason(errno));
            } else if (n == 0) {
                break;
            } else {
                done += static_cast<size_t>(n);
            }
        }
        // Cuts off the unread tail of the last growth, or of a file that shrank after fstat.
        text.resize(done);
        if (result && done > max_bytes) {
            result = Status::Error("is larger than " + SizeText(max_bytes));
        }
    }
    ::close(fd);
    if (result) {
        *out = std::move(text);
    }
    return result;
}

} // namespace mv
