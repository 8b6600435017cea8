// `marrowvale analytics dump [--data-dir DIR]`: prints what the analytics
// queue holds, for a player or developer who wants to see what is kept.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace mv {

// args are the words after `marrowvale analytics`. Prints one JSON object
// per line: first {"queue", "client_id", "queued", "dropped"}, then each
// event oldest first {"seq", "service", "event_id", "time_us", "name",
// "params"}. Returns 0, 2 for a bad command line, 1 when the queue cannot be
// read (one line on err; a missing queue is "no analytics queue at ...").
int RunAnalyticsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace mv
