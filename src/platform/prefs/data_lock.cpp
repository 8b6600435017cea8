/*
 * Takes an exclusive flock on a file in the data directory and keeps the descriptor open for as
 * long as the lock object lives. The file also carries the holder's process id, which an instance
 * that is refused reads for its message.
 */
#include "platform/prefs/data_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace mv {

DataDirLock::~DataDirLock() { ::close(fd_); } // closing releases the lock

Status DataDirLock::Acquire(const std::string& directory, std::unique_ptr<DataDirLock>* out) {
    // An older lock in *out must go first: flock treats a second open of the file as a rival, even
    // within one process.
    out->reset();
    const std::string path = directory + "/marrowvale.lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        if (errno == EACCES || errno == EROFS || errno == EPERM) {
            return Status::Ok();
        }
        return Status::Error("cannot make the lock file " + path + ": " + std::strerror(errno));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved because pread and close may change errno.
        const int error = errno;
        char holder[32] = {};
        const ssize_t n = ::pread(fd, holder, sizeof holder - 1, 0);
        ::close(fd);
        if (error != EWOULDBLOCK) {
            return Status::Error("cannot lock " + path + ": " + std::strerror(error));
        }
        std::string who = n > 0 ? std::string(holder, static_cast<size_t>(n)) : std::string();
        while (!who.empty() && (who.back() == '\n' || who.back() == ' ')) {
            who.pop_back();
        }
        return Status::Error("another marrowvale is already running on " + directory +
                             (who.empty() ? "" : " (process " + who + ")") +
                             "; quit it first, or give this one its own --data-dir");
    }
    // The holder's process id, for the message a second instance prints.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Truncated first, since writing 99 over 12345 would otherwise leave digits of the old id
    // behind.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // the lock holds without the id; the message just cannot name us
    }
    *out = std::unique_ptr<DataDirLock>(new DataDirLock(fd));
    return Status::Ok();
}

} // namespace mv
