// An SQLite file system for tests that makes the disk misbehave the way a
// player's can: full (every write fails as ENOSPC does), or read-only (the
// store opens, but only for reading, and no journal can be made, as with an
// immutable file or a read-only folder, which a test running as root cannot
// otherwise get). Installed as the default while a FaultyDisk lives.
#pragma once

#include <sqlite3.h>

#include <cstring>

namespace mv::test {

enum class DiskFault { None, Full, ReadOnly };

class FaultyDisk {
public:
    explicit FaultyDisk(DiskFault fault = DiskFault::None) {
        Fault() = fault;
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "mv-faulty";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = real_;
        vfs_.xOpen = &Open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyDisk() {
        sqlite3_vfs_unregister(&vfs_);
        Fault() = DiskFault::None;
    }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    void Set(DiskFault fault) { Fault() = fault; }

private:
    // Our file wraps the real one, which lives right after it.
    struct File {
        sqlite3_file base;
        sqlite3_io_methods methods;
        sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    static DiskFault& Fault() {
        static DiskFault fault = DiskFault::None;
        return fault;
    }
    static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

    static int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        if (Fault() == DiskFault::Full) {
            return SQLITE_FULL;
        }
        sqlite3_file* real = Of(f)->Real();
        return real->pMethods->xWrite(real, data, amount, offset);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (Fault() == DiskFault::Full) {
            return SQLITE_FULL;
        }
        sqlite3_file* real = Of(f)->Real();
        return real->pMethods->xTruncate(real, size);
    }
    static int Close(sqlite3_file* f) {
        sqlite3_file* real = Of(f)->Real();
        return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags,
                    int* out_flags) {
        auto* real_vfs = static_cast<sqlite3_vfs*>(vfs->pAppData);
        File* file = Of(f);
        std::memset(file, 0, sizeof(File));
        if (Fault() == DiskFault::ReadOnly && (flags & SQLITE_OPEN_READWRITE) != 0) {
            if ((flags & SQLITE_OPEN_MAIN_DB) == 0) {
                return SQLITE_CANTOPEN; // no journal, wal or shm in a read-only folder
            }
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        const int rc = real_vfs->xOpen(real_vfs, name, file->Real(), flags, out_flags);
        if (rc != SQLITE_OK || file->Real()->pMethods == nullptr) {
            return rc;
        }
        file->methods = *file->Real()->pMethods;
        file->methods.xWrite = &Write;
        file->methods.xTruncate = &Truncate;
        file->methods.xClose = &Close;
        // every other call goes straight to the real file
        Forward(file->methods, *file->Real()->pMethods);
        file->base.pMethods = &file->methods;
        return rc;
    }

    // The methods not overridden take our file; they must reach the real one.
    static void Forward(sqlite3_io_methods& m, const sqlite3_io_methods& /*real*/) {
        m.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
            return Of(f)->Real()->pMethods->xRead(Of(f)->Real(), p, n, o);
        };
        m.xSync = [](sqlite3_file* f, int flags) {
            return Of(f)->Real()->pMethods->xSync(Of(f)->Real(), flags);
        };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return Of(f)->Real()->pMethods->xFileSize(Of(f)->Real(), size);
        };
        m.xLock = [](sqlite3_file* f, int lock) {
            return Of(f)->Real()->pMethods->xLock(Of(f)->Real(), lock);
        };
        m.xUnlock = [](sqlite3_file* f, int lock) {
            return Of(f)->Real()->pMethods->xUnlock(Of(f)->Real(), lock);
        };
        m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Of(f)->Real()->pMethods->xCheckReservedLock(Of(f)->Real(), out);
        };
        m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Of(f)->Real()->pMethods->xFileControl(Of(f)->Real(), op, arg);
        };
        m.xSectorSize = [](sqlite3_file* f) {
            return Of(f)->Real()->pMethods->xSectorSize(Of(f)->Real());
        };
        m.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Of(f)->Real()->pMethods->xDeviceCharacteristics(Of(f)->Real());
        };
        m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** p) {
            return Of(f)->Real()->pMethods->xShmMap(Of(f)->Real(), page, size, extend, p);
        };
        m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return Of(f)->Real()->pMethods->xShmLock(Of(f)->Real(), offset, n, flags);
        };
        m.xShmBarrier = [](sqlite3_file* f) {
            Of(f)->Real()->pMethods->xShmBarrier(Of(f)->Real());
        };
        m.xShmUnmap = [](sqlite3_file* f, int del) {
            return Of(f)->Real()->pMethods->xShmUnmap(Of(f)->Real(), del);
        };
        m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
            return Of(f)->Real()->pMethods->xFetch(Of(f)->Real(), o, n, p);
        };
        m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
            return Of(f)->Real()->pMethods->xUnfetch(Of(f)->Real(), o, p);
        };
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};

} // namespace mv::test
