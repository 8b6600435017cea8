// `marrowvale prefs ...`: looks at and edits the preferences store from a shell.
#pragma once

#include "platform/prefs/prefs.h"

#include <ostream>
#include <string>
#include <vector>

namespace mv {

// args are the words after `marrowvale prefs`. Output goes to out; each error is one
// line on err (a store that has to be moved aside logs its own line there too).
// Returns 0 on success, 2 for a bad command line or value, 1 when the store cannot be
// opened or saved, or when dump finds no store (it creates none).
// layout, when given, is every key the saved format has, with its type: set
// refuses another key or another type, naming the key and the type, unless
// --force is given (a developer who means it). Without a layout any key goes.
int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const std::vector<PrefKeySpec>* layout = nullptr);

} // namespace mv
