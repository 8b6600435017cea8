// One running game per data directory. The game holds an exclusive lock on
// "<data dir>/marrowvale.lock" from start to exit, so a second instance on
// the same directory says so at start and leaves the store to the first
// rather than fighting it for every save. The lock goes with the process
// (a crash or kill -9 releases it); the file itself stays and is harmless.
#pragma once

#include "platform/core/status.h"

#include <memory>
#include <string>

namespace mv {

class DataDirLock {
public:
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Takes the lock on directory (which exists). Fails, naming the directory
    // and the holder's process id, when another process holds it. A directory
    // where no lock file can be made (read-only) gets no lock and *out stays
    // null: nothing can be saved there to fight over.
    static Status Acquire(const std::string& directory, std::unique_ptr<DataDirLock>* out);

private:
    explicit DataDirLock(int fd) : fd_(fd) {}
    int fd_;
};

} // namespace mv
