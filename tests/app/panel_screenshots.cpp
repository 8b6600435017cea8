// Renders every panel the game opens, in every language, at the sizes asked,
// into PNG files: the shipped game is started headless-style at a fixed 60
// frames a second and steered through its own calls (a tap on the start
// surface, the kill notice, the task completed, the attack landed), and each
// picture is the renderer's own capture: the level in 3D with the panels
// over it, drawn by the panel drawer through the overlay hook, in a window
// under SDL's offscreen driver.
//
//   panel_screenshots OUT_DIR [WxH ...]
//
// Files: OUT_DIR/<lang>_<panel>_<W>x<H>.png for the panels start, hud, kill,
// complete and failed, and the side panels options, shop, chest, daily, rate,
// nowifi and quit, and languages_complete_<W>x<H>.png, the level-complete
// panel of every language but English side by side at half size.
#include "app/host.h"
#include "game/flow/level_handler.h"
#include "game/level/game_parameter.h"
#include "game/screens/consent_prompt.h"
#include "game/screens/game_bar_manager.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_gl.h"
#include "platform/window/window.h"

#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace mv {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Size {
    int width, height;
};

// The side panels, as the game's own buttons open them; the quit question,
// as the back key on the start panel opens it (no call: the key).
struct Side {
    const char* name;
    void (GameBarManager::*open)();
};
constexpr Side kSides[] = {
    {"options", &GameBarManager::SetOptions},
    {"shop", &GameBarManager::SetShop},
    {"chest", &GameBarManager::SetChestRoom},
    {"daily", &GameBarManager::SetDaylyBonus},
    {"rate", &GameBarManager::SetRateUs},
    {"nowifi", &GameBarManager::SetNoWiFi},
    {"quit", nullptr},
};

class Shooter {
public:
    Shooter(const UiArt& art, Renderer& renderer, std::string dir)
        : art_(art), renderer_(renderer), dir_(std::move(dir)) {}

    // The level-complete panels of every language but English, side by side
    // at half size, for the one picture that shows them all.
    std::vector<std::vector<uint8_t>> sheet;

    bool Run(const std::string& lang, Size size) {
        // a won level, a lost one, then each side panel opened from the start panel
        const int kSidePanels = static_cast<int>(std::size(kSides));
        for (int pass = 0; pass < 2 + kSidePanels; ++pass) {
            GameHost host;
            HostOptions options;
            options.width = size.width;
            options.height = size.height;
            options.first_scene = -1; // after the answers below
            if (Status s = host.Start(options); !s.ok()) {
                std::fprintf(stderr, "panel_screenshots: %s\n", s.message().c_str());
                return false;
            }
            World& world = host.GetWorld();
            if (pass > 0 && world.Prefs() != nullptr) {
                // a player who answered the first start's questions (no to both), so
                // the panels after the first picture are not under the consent prompt
                world.Prefs()->SetInt("Marrowvale_2_AdsConsent", 0);
                world.Prefs()->SetInt("Marrowvale_2_AnalyticsConsent", 0);
            }
            if (Status s = world.LoadSceneNow(0); !s.ok()) {
                std::fprintf(stderr, "panel_screenshots: %s\n", s.message().c_str());
                return false;
            }
            UiPanelDrawer drawer(world, art_);
            drawer.Attach();
            const auto frames = [&](int n) {
                for (int i = 0; i < n; ++i) {
                    host.Frame(kFrame);
                }
            };
            const auto shot = [&](const std::string& panel) {
                return Shot(world, drawer, lang, panel, size);
            };
            frames(90); // the loader's second, then the level scene
            if (LevelHandler::instace == nullptr || GameParameter::instace == nullptr ||
                GameBarManager::instance == nullptr) {
                std::fprintf(stderr, "panel_screenshots: the level scene did not start\n");
                return false;
            }
            (void)UiSystem::Current()->SetLanguage(lang);
            frames(1);
            if (pass == 0) {
                // a new player first meets the consent prompt; answered (no to both), the start
                // panel
                if (!shot("consent")) {
                    return false;
                }
                if (auto* prompt = world.FindComponent<Pnl_ConsentPrompt>()) {
                    prompt->Continue(); // what its button does
                }
                frames(2);
            }
            if (pass == 0 && !shot("start")) {
                return false;
            }
            if (pass >= 2) {
                const Side& side = kSides[pass - 2];
                if (side.open != nullptr) {
                    (GameBarManager::instance->*side.open)();
                } else {
                    world.GetInput().PushBack();
                }
                frames(45); // their opening tweens
                if (!shot(side.name)) {
                    return false;
                }
                continue;
            }
            // a finger on the tap surface starts the level
            const Vec2 centre{static_cast<float>(size.width) * 0.5f,
                              static_cast<float>(size.height) * 0.5f};
            world.GetInput().Push({PointerAction::Press, centre});
            world.GetInput().Push({PointerAction::Release, centre});
            frames(60);
            GameParameter& g = *GameParameter::instace;
            if (pass == 0) {
                if (!shot("hud")) {
                    return false;
                }
                GameBarManager::instance->SetKillNotify(2);
                frames(15);
                if (!shot("kill")) {
                    return false;
                }
                frames(120);
                g.i_EarnCoin += 120;
                g.bTaskComplite = true;
                frames(60 * 2 + 50); // the jingle's wait, then the payout under way
                if (!shot("complete")) {
                    return false;
                }
            } else {
                g.b_GameLose = true;
                frames(60 * 2 + 20);
                if (!shot("failed")) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    bool Shot(const World& world, const UiPanelDrawer& drawer, const std::string& lang,
              const std::string& panel, Size size) {
        Image image;
        if (Status s = renderer_.Capture(world, size.width, size.height, 1, &image); !s) {
            std::fprintf(stderr, "panel_screenshots: %s\n", s.message().c_str());
            return false;
        }
        const std::vector<uint8_t>& rgba = image.rgba;
        std::vector<uint8_t> rgb(rgba.size() / 4 * 3);
        for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
            rgb[j] = rgba[i];
            rgb[j + 1] = rgba[i + 1];
            rgb[j + 2] = rgba[i + 2];
        }
        if (panel == "complete" && lang != "EN") {
            sheet.push_back(rgb);
        }
        std::string name = lang;
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        const std::string path = dir_ + "/" + name + "_" + panel + "_" +
                                 std::to_string(size.width) + "x" + std::to_string(size.height) +
                                 ".png";
        if (stbi_write_png(path.c_str(), size.width, size.height, 3, rgb.data(), size.width * 3) ==
            0) {
            std::fprintf(stderr, "panel_screenshots: cannot write %s\n", path.c_str());
            return false;
        }
        std::printf("%s (%zu quads, %d draw call)\n", path.c_str(), drawer.LastQuadCount(),
                    drawer.LastDrawCalls());
        return true;
    }

    const UiArt& art_;
    Renderer& renderer_;
    std::string dir_;
};

} // namespace

// Half-size pictures side by side (each pixel the mean of a 2 x 2 block).
bool WriteSheet(const std::string& dir, Size size, const std::vector<std::vector<uint8_t>>& shots) {
    if (shots.empty()) {
        return true;
    }
    const int w = size.width / 2;
    const int h = size.height / 2;
    const int sheet_w = w * static_cast<int>(shots.size());
    std::vector<uint8_t> out(static_cast<size_t>(sheet_w) * static_cast<size_t>(h) * 3U);
    for (size_t k = 0; k < shots.size(); ++k) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy) {
                        for (int dx = 0; dx < 2; ++dx) {
                            sum += shots[k][(static_cast<size_t>(2 * y + dy) *
                                                 static_cast<size_t>(size.width) +
                                             static_cast<size_t>(2 * x + dx)) *
                                                3U +
                                            static_cast<size_t>(c)];
                        }
                    }
                    out[(static_cast<size_t>(y) * static_cast<size_t>(sheet_w) +
                         k * static_cast<size_t>(w) + static_cast<size_t>(x)) *
                            3U +
                        static_cast<size_t>(c)] = static_cast<uint8_t>(sum / 4);
                }
            }
        }
    }
    const std::string path = dir + "/languages_complete_" + std::to_string(size.width) + "x" +
                             std::to_string(size.height) + ".png";
    if (stbi_write_png(path.c_str(), sheet_w, h, 3, out.data(), sheet_w * 3) == 0) {
        std::fprintf(stderr, "panel_screenshots: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

} // namespace mv

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: panel_screenshots OUT_DIR [WxH ...]\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::filesystem::create_directories(dir);
    std::vector<mv::Size> sizes;
    for (int i = 2; i < argc; ++i) {
        mv::Size s{};
        if (std::sscanf(argv[i], "%dx%d", &s.width, &s.height) != 2 || s.width < 64 ||
            s.height < 64 || s.width > 8192 || s.height > 8192) {
            std::fprintf(stderr, "panel_screenshots: bad size \"%s\" (WxH, 64 to 8192)\n", argv[i]);
            return 2;
        }
        sizes.push_back(s);
    }
    if (sizes.empty()) {
        sizes = {{1280, 720}, {720, 1280}};
    }
    mv::UiArt art;
    {
        // the string tables as the game loads them, for the glyphs they need
        mv::World world;
        mv::UiSystem ui(world);
        const mv::Status s = ui.Strings().LoadDirectory(MV_CONTENT_DIR "/strings");
        const mv::Status a = s.ok() ? art.Load(MV_CONTENT_DIR, &ui.Strings()) : s;
        if (!a.ok()) {
            std::fprintf(stderr, "panel_screenshots: %s\n", a.message().c_str());
            return 1;
        }
    }
    const std::vector<std::string> langs = {"EN", "DE", "ES", "FR", "IT", "NL", "PT"};
    std::string error;
    mv::WindowOptions window_options;
    window_options.width = 64;
    window_options.height = 64;
    const std::unique_ptr<mv::Window> window = mv::Window::Open(window_options, &error);
    std::unique_ptr<mv::Renderer> renderer =
        window ? mv::Renderer::Create(window->Gles(), MV_CONTENT_DIR, &error) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "panel_screenshots: %s\n", error.c_str());
        return 1;
    }
    for (const mv::Size size : sizes) {
        mv::Shooter shooter(art, *renderer, dir);
        for (const std::string& lang : langs) {
            if (!shooter.Run(lang, size)) {
                return 1;
            }
        }
        if (!mv::WriteSheet(dir, size, shooter.sheet)) {
            return 1;
        }
    }
    return 0;
}
