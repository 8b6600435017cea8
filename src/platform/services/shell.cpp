/*
 * Finds the current world's shell, holds the web address test that guards opening, and provides a
 * shell that works without a window. That shell keeps the full-screen flag itself, passes new
 * sizes to the Input it was given, and logs what it would have opened. The Input must outlive it.
 */
#include "platform/services/shell.h"

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

#include <string>

namespace mv {

IShell* Shell() {
    const World* world = World::Current();
    return world != nullptr ? world->Service<IShell>() : nullptr;
}

namespace {

class HeadlessShell final : public IShell {
public:
    explicit HeadlessShell(Input& input) : input_(input) {}
    bool IsDesktop() const override { return true; }
    bool FullScreen() const override { return full_screen_; }
    void SetResolution(int width, int height, bool full_screen) override {
        // Checked before any change, so a refused size leaves both the flag and the input's screen
        // as they were.
        if (width < 1 || height < 1) {
            Log("shell: refused the resolution " + std::to_string(width) + "x" +
                std::to_string(height));
            return;
        }
        full_screen_ = full_screen;
        input_.SetScreenSize(width, height);
        Log("shell: resolution " + std::to_string(width) + "x" + std::to_string(height) +
            (full_screen ? " full screen" : " windowed"));
    }
    std::string Version() const override { return MV_VERSION; }
    bool OpenUrl(const std::string& url) override {
        if (!IsWebAddress(url)) {
            return false;
        }
        Log("shell: open " + url);
        return true;
    }

private:
    Input& input_;
    bool full_screen_ = false;
};

} // namespace

bool IsWebAddress(const std::string& url) {
    if (url.starts_with("https://") || url.starts_with("http://")) {
        return true;
    }
    Log("shell: refused to open \"" + url + "\": not a web address");
    return false;
}

std::unique_ptr<IShell> MakeHeadlessShell(Input& input) {
    return std::make_unique<HeadlessShell>(input);
}

} // namespace mv
