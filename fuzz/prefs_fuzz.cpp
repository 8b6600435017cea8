// The profile store opening a mutated file: read-only as the prefs tool
// does, then read-write as the game does (which may move the file aside and
// start an empty store), every key read back, one set and saved.
#include "fuzz.h"
#include "platform/prefs/prefs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const char* shm = "/dev/shm";
        std::filesystem::path base =
            std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        base /= "mv-fuzz-prefs-" + std::to_string(::getpid());
        std::filesystem::create_directories(base);
        return base;
    }();
    return folder;
}

void Use(mv::IEnginePrefs& prefs) {
    for (const mv::PrefEntry& e : prefs.Entries()) {
        (void)prefs.GetString(e.key);
        (void)prefs.GetFloat(e.key);
        (void)prefs.GetInt(e.key);
    }
    prefs.SetInt("fuzz", 1);
    (void)prefs.Save();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& folder = Folder();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        std::filesystem::remove(e.path(), ec);
    }
    const std::string path = (folder / "prefs.sqlite").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string error;
    if (auto prefs = mv::OpenSqlitePrefsReadOnly(path, &error)) {
        Use(*prefs);
    }
    if (auto prefs = mv::OpenSqlitePrefs(path, nullptr, &error)) {
        Use(*prefs);
    }
    return 0;
}
