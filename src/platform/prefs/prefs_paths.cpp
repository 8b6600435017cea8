/*
 * Picks the data directory for the preferences and names the database file in it.
 * PrefsDirectoryPath only chooses a path, while PrefsDirectory also creates it on disk. Both
 * return "" on failure, with the reason in error unless that is null. Check for "" before calling
 * PrefsFilePath, which would turn it into "/prefs.sqlite" at the root.
 */
#include "platform/prefs/prefs.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace mv {
namespace {

void SetError(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
}

} // namespace

std::string PrefsDirectoryPath(const std::string& data_dir_override, std::string* error) {
    std::string dir;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The override is used exactly as given, with no marrowvale folder appended.
    if (!data_dir_override.empty()) {
        dir = data_dir_override;
    } else if (xdg && xdg[0] == '/') {
        // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
        dir = std::string(xdg) + "/marrowvale";
    } else if (home && home[0] != '\0') {
        dir = std::string(home) + "/.local/share/marrowvale";
    } else {
        SetError(error, "no data directory: neither XDG_DATA_HOME nor HOME is set; pass "
                        "--data-dir DIR");
        return "";
    }
    return dir;
}

std::string PrefsDirectory(const std::string& data_dir_override, std::string* error) {
    const std::string dir = PrefsDirectoryPath(data_dir_override, error);
    if (dir.empty()) {
        return "";
    }
    // An existing directory is not an error here, so repeated calls are fine.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        SetError(error, "cannot create data directory " + dir + ": " + ec.message());
        return "";
    }
    if (!std::filesystem::is_directory(dir, ec)) {
        SetError(error, "data directory " + dir + " is not a directory");
        return "";
    }
    return dir;
}

std::string PrefsFilePath(const std::string& directory) {
    // Avoids a doubled slash: "/data/" and "/data" both give "/data/prefs.sqlite".
    if (!directory.empty() && directory.back() == '/') {
        return directory + "prefs.sqlite";
    }
    return directory + "/prefs.sqlite";
}

} // namespace mv
