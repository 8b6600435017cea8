// The bot plays the whole catalogue twenty times in one process. Under the
// sanitizers (tools/sanitize.sh) any report fails it; in any build the heap
// must come back to the same size after every play, so nothing piles up
// across worlds (caches, statics, subscriptions left behind).
#include "app/runner.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MV_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MV_ASAN 1
#endif
#ifdef MV_ASAN
// from the sanitizer runtime (GCC ships no header for it)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes the program holds on the heap now.
size_t LiveHeapBytes() {
#ifdef MV_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

TEST(SoakTest, TwentyCataloguesInOneProcessWithFlatMemory) {
    constexpr int kPlays = 20;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mv_soak_" + std::to_string(::getpid()));
    std::vector<size_t> heap;
    for (int play = 0; play < kPlays; ++play) {
        std::filesystem::remove_all(dir);
        mv::RunOptions options;
        options.headless = true;
        options.autoplay = true;
        options.seed = static_cast<uint64_t>(play + 1);
        options.data_dir = (dir / "data").string();
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(mv::RunGame(options, out, err), 0) << "play " << play << ": " << err.str();
        ASSERT_NE(out.str().find("autoplay: won all"), std::string::npos) << "play " << play;
        heap.push_back(LiveHeapBytes());
    }
    std::filesystem::remove_all(dir);
    // The first plays fill what is made once per process (string tables of
    // the C library, the sanitizers' own); after them, flat.
    const size_t settled = heap[2];
    for (int play = 3; play < kPlays; ++play) {
        EXPECT_LT(heap[static_cast<size_t>(play)], settled + (size_t{1} << 20))
            << "play " << play << " holds " << heap[static_cast<size_t>(play)]
            << " heap bytes; play 2 held " << settled;
    }
    std::ostringstream line;
    for (size_t h : heap) {
        line << h / 1024 << " ";
    }
    std::cout << "live heap after each play (KiB): " << line.str() << "\n";
}

} // namespace
