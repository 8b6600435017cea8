/*
 * Builds Dear ImGui windows on the current GL context and lets them watch and steer the running
 * game. Each loop has two halves: BeforeFrame stores the frame time and turns held keys into
 * movement, then DrawOverlay builds the windows and acts on their buttons at once. A camera or
 * monster switched on while drawing is therefore moved by the next BeforeFrame. MakeDevTools sets
 * ImGui up before it constructs the overlay, and the overlay's destructor takes ImGui down again,
 * so the GL context has to outlive the overlay.
 */
#include "app/devtools/dev_overlay.h"

#include "app/host.h"
#include "game/devtools/dev_tools.h"
#include "platform/anim/anim.h"
#include "platform/content/content.h"
#include "platform/core/world.h"
#include "platform/render/overlay.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_gl.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace mv {
namespace {

constexpr int kOverlayOrder = 200;
// Slots in the frame time ring: the mean divides by this and the graph plots this many points.
constexpr size_t kHistory = 120;
constexpr float kFlySpeed = 4.0f;     // units per second; Shift makes it 4 times
constexpr float kTurnSpeed = 90.0f;   // degrees per second
constexpr float kMonsterSpeed = 2.0f; // units per second

// Has two roles with different ownership: the caller holds it as IDevTools through a unique_ptr,
// while the overlay hook is given a plain pointer that the destructor must take back.
class DevOverlay : public IDevTools, public IOverlayDrawer {
public:
    DevOverlay(GameHost& host, const Renderer& renderer, const UiPanelDrawer& panels)
        : host_(host), renderer_(renderer), panels_(panels) {
        const std::string dir = host.Content().Directory() + "/templates/characters";
        std::error_code ec;
        // With the error_code overload, a directory that cannot be opened gives the end iterator,
        // so the picker is just empty instead of the constructor throwing.
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
            if (e.path().extension() == ".json") {
                monsters_.push_back("templates/characters/" + e.path().filename().string());
            }
        }
        // Directory order is unspecified. Sorting once here gives a steady list, and monster_ can
        // stay an index because the list does not change afterwards.
        std::sort(monsters_.begin(), monsters_.end());
    }
    // Unhooks first so that no draw can reach a half-destroyed overlay, then lets go of the
    // preview, camera and monster, which act on the host's world and so need the host still alive.
    // The two back ends shut down before DestroyContext because they keep their state in the ImGui
    // context.
    ~DevOverlay() override {
        RemoveOverlayDrawer(this);
        preview_.Close();
        free_.Stop();
        driven_.Release();
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    // Neither copied nor moved, as the overlay hook holds this object's address.
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;
    DevOverlay(DevOverlay&&) = delete;
    DevOverlay& operator=(DevOverlay&&) = delete;

    void BeforeFrame(float frame_time) override {
        // Writes, then steps, so next_ ends on the oldest sample: after slot 119 is written, next_
        // wraps to 0.
        frames_[next_] = frame_time * 1000.0f;
        next_ = (next_ + 1) % kHistory;
        const Uint8* keys = SDL_GetKeyboardState(nullptr);
        // Gives 1 or 0 for a held key, so subtracting opposite keys yields -1, 0 or 1, and holding
        // both cancels out.
        const auto key = [&](SDL_Scancode s) {
            return keys != nullptr && keys[s] != 0 ? 1.0f : 0.0f;
        };
        const ImGuiIO& io = ImGui::GetIO();
        // True while an ImGui field takes text, such as the time slider after a Ctrl+click; the
        // letters must not fly the camera or walk the monster then.
        const bool typing = io.WantTextInput;
        if (io.WantCaptureMouse) {
            host_.GetWorld().GetInput().DropQueued(); // the finger is on a tool, not the game
        }
        if (free_.Active() && !typing) {
            const float fast = key(SDL_SCANCODE_LSHIFT) > 0.0f ? 4.0f : 1.0f;
            const Vec3 move{key(SDL_SCANCODE_D) - key(SDL_SCANCODE_A),
                            key(SDL_SCANCODE_E) - key(SDL_SCANCODE_Q),
                            key(SDL_SCANCODE_W) - key(SDL_SCANCODE_S)};
            const Vec2 turn{key(SDL_SCANCODE_RIGHT) - key(SDL_SCANCODE_LEFT),
                            key(SDL_SCANCODE_UP) - key(SDL_SCANCODE_DOWN)};
            // move goes in as a speed beside frame_time, but turn is already this frame's angle: a
            // 0.1 s frame at 90 degrees per second turns 9 degrees.
            free_.Fly(move * (kFlySpeed * fast), turn * (kTurnSpeed * frame_time), frame_time);
        }
        // Can run alongside the free camera, as the two use different keys.
        if (driven_.Monster() != nullptr && !typing) {
            driven_.Drive({key(SDL_SCANCODE_L) - key(SDL_SCANCODE_J),
                           key(SDL_SCANCODE_I) - key(SDL_SCANCODE_K)},
                          kMonsterSpeed, frame_time);
        }
        // Not held back by typing, so a playing clip keeps its pace.
        preview_.Advance(frame_time);
    }

    // The back ends' NewFrame calls come first because they give ImGui its display size, time and
    // input. Render then closes the draw data that the last call sends to GL. The size arguments
    // go unused, as the SDL back end asks the window itself.
    void DrawOverlay(int /*width_px*/, int /*height_px*/) override {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        FrameWindow();
        LevelWindow();
        AnimationWindow();
        ControlWindow();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }

private:
    void FrameWindow() {
        // FirstUseEver with no ini file means each run starts from this place, and the window can
        // be dragged from there.
        ImGui::SetNextWindowPos({10, 170}, ImGuiCond_FirstUseEver);
        ImGui::Begin("Frame", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        // The newest sample sits just before next_. Adding kHistory first keeps the unsigned sum
        // from going below zero: next_ 0 gives slot 119.
        const float last = frames_[(next_ + kHistory - 1) % kHistory];
        float total = 0.0f;
        for (float f : frames_) {
            total += f;
        }
        const DrawStats& s = renderer_.LastStats();
        // With 120 frames of 20 ms the total is 2400, so the mean is 20 ms and the rate 1000 * 120
        // / 2400 = 50 fps. The test on total avoids dividing by zero before the first sample.
        ImGui::Text("frame %.2f ms (mean %.2f, %.0f fps)", static_cast<double>(last),
                    static_cast<double>(total / kHistory),
                    total > 0.0f ? 1000.0 * kHistory / static_cast<double>(total) : 0.0);
        // Unrolls the ring from oldest to newest so the graph reads left to right. Its scale is
        // fixed at 0 to 50 ms, which keeps its height comparable from frame to frame.
        std::array<float, kHistory> ordered{};
        for (size_t i = 0; i < kHistory; ++i) {
            ordered[i] = frames_[(next_ + i) % kHistory];
        }
        ImGui::PlotLines("##frames", ordered.data(), static_cast<int>(kHistory), 0, nullptr, 0.0f,
                         50.0f, {240, 40});
        ImGui::Text("scene: %d draw calls, %d shapes, %d lights%s, %.2f ms to build", s.draw_calls,
                    s.shapes, s.lights, s.shadow ? ", shadow" : "", s.build_ms);
        ImGui::Text("panels: %d draw call%s, %zu quads", panels_.LastDrawCalls(),
                    panels_.LastDrawCalls() == 1 ? "" : "s", panels_.LastQuadCount());
        ImGui::End();
    }

    // Also shows status_, the one result line that the Animation and Control windows write to as
    // well.
    void LevelWindow() {
        ImGui::SetNextWindowPos({10, 300}, ImGuiCond_FirstUseEver);
        ImGui::Begin("Level", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        if (ImGui::Button("Win")) {
            status_ = dev::FinishLevel(true) ? "won" : "no level in play";
        }
        ImGui::SameLine();
        if (ImGui::Button("Lose")) {
            status_ = dev::FinishLevel(false) ? "lost" : "no level in play";
        }
        ImGui::SameLine();
        ImGui::TextUnformatted(status_.c_str());
        const std::vector<std::string> names = dev::LevelNames();
        for (size_t i = 0; i < names.size(); ++i) {
            // ImGui tells items apart by their label, so the index in front keeps two levels of
            // the same name separate. The same index is what PlayLevel takes.
            const std::string label = std::to_string(i) + ": " + names[i];
            if (ImGui::Selectable(label.c_str(), false)) {
                status_ = dev::PlayLevel(static_cast<int>(i)) ? "picked " + names[i]
                                                              : "cannot load " + names[i];
            }
        }
        ImGui::End();
    }

    void AnimationWindow() {
        // Measured from the right edge: a display 1280 wide puts the window at x 860.
        ImGui::SetNextWindowPos({ImGui::GetIO().DisplaySize.x - 420.0f, 170.0f},
                                ImGuiCond_FirstUseEver);
        ImGui::Begin("Animation", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        const char* shown =
            monster_ >= 0 ? monsters_[static_cast<size_t>(monster_)].c_str() : "pick a template";
        if (ImGui::BeginCombo("template", shown)) {
            for (size_t i = 0; i < monsters_.size(); ++i) {
                if (ImGui::Selectable(monsters_[i].c_str(), static_cast<int>(i) == monster_)) {
                    // The pick is stored before loading, so the combo shows it even when the
                    // template cannot be browsed; the Level window's status line then says so.
                    monster_ = static_cast<int>(i);
                    Status st = Status::Ok();
                    const Template* t = host_.Content().GetTemplate(monsters_[i], &st);
                    if (t == nullptr || !preview_.Show(host_.GetWorld(), *t)) {
                        status_ = monsters_[i] + ": nothing to browse";
                    }
                }
            }
            ImGui::EndCombo();
        }
        if (preview_.Open()) {
            const AnimMachine* m = preview_.Machine();
            for (int i = 0; i < preview_.ClipCount(); ++i) {
                if (ImGui::Selectable(preview_.ClipName(i).c_str(), i == preview_.Selected())) {
                    preview_.Select(i);
                }
            }
            if (ImGui::Button(preview_.Playing() ? "Pause" : "Play")) {
                preview_.Playing() ? preview_.Pause() : preview_.Play();
            }
            ImGui::SameLine();
            float t = preview_.Time();
            if (ImGui::SliderFloat("time", &t, 0.0f, preview_.Length(), "%.2f s")) {
                // Pausing first keeps Advance from carrying the clip away from the time just
                // chosen.
                preview_.Pause();
                preview_.Scrub(t);
            }
            // param_names and param_types are read by the same index. TreePop belongs inside the
            // branch, since ImGui expects it only after an open node.
            if (m != nullptr && ImGui::TreeNode("parameters")) {
                for (size_t i = 0; i < m->param_names.size(); ++i) {
                    ImGui::Text("%s (%s)", m->param_names[i].c_str(),
                                m->param_types[i] == AnimParamType::Trigger ? "trigger" : "bool");
                }
                ImGui::TreePop();
            }
            if (ImGui::Button("Close")) {
                // Comes last in the block because the lines above still use the machine and clips
                // of the open preview. Resetting monster_ brings back the "pick a template"
                // prompt.
                preview_.Close();
                monster_ = -1;
            }
        }
        ImGui::End();
    }

    void ControlWindow() {
        ImGui::SetNextWindowPos({10, 450}, ImGuiCond_FirstUseEver);
        ImGui::Begin("Control", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        // Both boxes copy the real state on each draw, so a start that fails shows as an unticked
        // box in the next frame.
        bool flying = free_.Active();
        if (ImGui::Checkbox("free camera (WASD, QE, arrows, Shift)", &flying)) {
            flying ? (void)free_.Start(host_.GetWorld()) : free_.Stop();
        }
        bool driving = driven_.Monster() != nullptr;
        if (ImGui::Checkbox("drive the nearest monster (IJKL)", &driving)) {
            if (driving && !driven_.Take(host_.GetWorld())) {
                status_ = "no live monster";
            } else if (!driving) {
                driven_.Release();
            }
        }
        ImGui::End();
    }

    // Borrowed from the caller, so all three must outlive the tools.
    GameHost& host_;
    const Renderer& renderer_;
    const UiPanelDrawer& panels_;
    std::array<float, kHistory> frames_{};
    size_t next_ = 0;
    std::string status_;
    std::vector<std::string> monsters_;
    int monster_ = -1;
    dev::FreeCamera free_;
    dev::DrivenMonster driven_;
    dev::ClipPreview preview_;
};

} // namespace

// Tests the context and the GL kind before creating anything, so those two refusals leave no ImGui
// state behind.
std::unique_ptr<IDevTools> MakeDevTools(GameHost& host, const Renderer& renderer,
                                        const UiPanelDrawer& panels, bool gles) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    if (window == nullptr || context == nullptr) {
        std::fprintf(stderr, "marrowvale: --dev: no GL window to draw the developer tools in\n");
        return nullptr;
    }
    if (gles) {
        // Debian's Dear ImGui back end loads desktop GL for itself, so on an ES
        // context it would draw nothing at all
        std::fprintf(stderr, "marrowvale: --dev: the developer tools need a desktop GL context "
                             "(--gl desktop); running without them\n");
        return nullptr;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // nothing written beside the game
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window, context) ||
        !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        std::fprintf(stderr, "marrowvale: --dev: Dear ImGui does not start on this context\n");
        ImGui::DestroyContext();
        return nullptr;
    }
    auto tools = std::make_unique<DevOverlay>(host, renderer, panels);
    // Hooked in only once fully constructed, as the drawer may be called from here on.
    AddOverlayDrawer(tools.get(), kOverlayOrder);
    return tools;
}

void RegisterDevTools() { SetDevToolsMaker(&MakeDevTools); }

} // namespace mv
