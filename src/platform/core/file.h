// Reading a whole input file (content, a script) with a bound, so a
// directory, a device or a runaway file is one clear error rather than an
// empty read or a read without end.
#pragma once

#include "platform/core/status.h"

#include <cstddef>
#include <string>

namespace mv {

// 16 MB: far beyond any file the game ships or a person writes by hand.
constexpr size_t kMaxInputFileBytes = size_t{16} << 20;

// Reads path into *out when it is a regular file of at most max_bytes. On
// failure the status says why in a few words ("is a directory", "is larger
// than 16 MB", "does not exist"), without the path: callers name the file.
Status ReadRegularFile(const std::string& path, size_t max_bytes, std::string* out);

// A settings file the game may do without: when nothing is at path, Ok with
// *found false and *out untouched; otherwise as ReadRegularFile (at most
// kMaxInputFileBytes), a failure worded "NAME: cannot be read: why".
Status ReadOptionalFile(const std::string& path, const std::string& name, bool* found,
                        std::string* out);

} // namespace mv
