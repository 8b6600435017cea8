// marrowvale: the game, its headless runner and the prefs tool.
#include "app/analytics_command.h"
#include "app/devtools/dev_overlay.h"
#include "app/options.h"
#include "app/prefs_command.h"
#include "app/runner.h"
#include "game/profile/profile.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // A subcommand counts only as the first argument. Its name is removed before the rest is
    // passed on, and its result becomes the exit code.
    if (!args.empty() && args.front() == "prefs") {
        args.erase(args.begin());
        const std::vector<mv::PrefKeySpec> layout = ProFile::StoredKeys();
        return mv::RunPrefsCommand(args, std::cout, std::cerr, &layout);
    }
    if (!args.empty() && args.front() == "analytics") {
        args.erase(args.begin());
        return mv::RunAnalyticsCommand(args, std::cout, std::cerr);
    }
    mv::RunOptions options;
    if (mv::Status s = mv::ParseRunOptions(args, &options); !s) {
        std::cerr << "marrowvale: " << s.message() << "\n" << mv::RunUsage();
        // Exit code 2 marks a bad command line, while help and version end with 0.
        return 2;
    }
    if (options.help) {
        std::cout << mv::RunUsage();
        return 0;
    }
    if (options.version) {
        std::cout << "marrowvale " << mv::GameVersion() << "\n";
        return 0;
    }
    // Must come before RunGame so that a --dev window finds a maker; it passes a function pointer
    // and starts no tools.
    mv::RegisterDevTools();
    return mv::RunGame(options, std::cout, std::cerr);
}
