/*
 * Builds a running game's services around one World and takes them down in a safe order for its
 * objects. Start is a chain in which later steps lean on earlier ones: the world and its
 * preferences, then the class registry, the asset loaders and sound, the project, the language,
 * physics and navigation, and last the first scene. A step that fails ends the chain with a
 * status, leaving a partly built host that the destructor can still handle. Most services are
 * owned here and lent to the world as plain pointers.
 */
#include "app/host.h"

#include "app/runner.h"
#include "game/register.h"
#include "platform/ads/ad_view.h"
#include "platform/ads/ads_settings.h"
#include "platform/particles/particles.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/services/locale.h"
#include "platform/ui/ui.h"

#include <filesystem>

namespace mv {

// Components get their quit call and are removed while the services they use still exist. After
// this body the members go in reverse order of declaration, audio first and the world last. The
// null tests cover a host that never started or failed before sound was up.
GameHost::~GameHost() {
    if (world_) {
        Quit();
        world_->RemoveAllObjects();
        if (audio_.system) {
            (void)audio_.system->StopRecording();
        }
    }
}

void GameHost::Quit() {
    if (world_) {
        world_->NotifyQuit();
    }
}

// Meant to run once per host. The order of the steps matters, so check what a step reads before
// moving it.
Status GameHost::Start(const HostOptions& options) {
    world_ = std::make_unique<World>(WorldConfig{.seed = options.seed});
    World& world = *world_;
    // The sink goes in right after the world is made so that errors from the steps below reach it.
    if (options.log_sink) {
        world.GetLogger().AddSink(options.log_sink);
    }
    if (options.prefs_file.empty()) {
        prefs_ = MakeMemoryPrefs();
    } else {
        std::string error;
        // Returns null on failure, with the reason in error; the callback passes the store's own
        // later messages to the log.
        prefs_ = OpenSqlitePrefs(
            options.prefs_file, [](const std::string& line) { LogError(line); }, &error);
        if (!prefs_) {
            return Status::Error(error);
        }
    }
    world.SetPrefs(prefs_.get());
    haptics_ = options.headless ? MakeLoggedHaptics() : MakeControllerHaptics();
    world.SetService<IHaptics>(haptics_.get());
    shell_ =
        options.headless ? MakeHeadlessShell(world.GetInput()) : MakeDesktopShell(world.GetInput());
    world.SetService<IShell>(shell_.get());
    world.GetInput().SetScreenSize(options.width, options.height);
    world.GetInput().SetResolutions({ScreenResolution{options.width, options.height, 60}});

    ui_ = std::make_unique<UiSystem>(world);
    UiSystem* ui = ui_.get();
    // Set before the player's language is chosen further down, so the widget toolkit is ready to
    // follow it.
    world.SetLanguageSink([ui](std::string_view code) { (void)ui->SetLanguage(code); });
    RegisterUiClasses(world.Registry());
    // Engine classes first: game classes may refer to them by type.
    RegisterPhysicsClasses(world.Registry());
    RegisterNavClasses(world.Registry());
    RegisterRenderClasses(world.Registry());
    RegisterParticleClasses(world.Registry());
    RegisterAnimClasses(world.Registry());
    RegisterAudioClasses(world.Registry());
    RegisterAdsClasses(world.Registry());
    RegisterGameClasses(world.Registry());
    AddUiTraceBlock(world.Registry());

    const std::string content_dir =
        options.content_dir.empty() ? DefaultContentDir() : options.content_dir;
    // Put before most start-up errors, so a message names the content directory it came from.
    const std::string where = "content " + content_dir + ": ";
    // Takes the registry after the classes above have been registered in it.
    content_ = std::make_unique<ContentLibrary>(content_dir, world.Registry());
    // Asset loaders first: scenes and templates name their assets.
    animations_ = std::make_unique<AnimLibrary>(content_dir);
    if (Status s = animations_->LoadAll(); !s) {
        return Status::Error(where + s.message());
    }
    world.SetService<AnimLibrary>(animations_.get());
    AnimLibrary* animations = animations_.get();
    // Loaders are found by asset type. The lambda keeps a plain pointer, which holds as long as
    // animations_ is not replaced.
    content_->AddAssetLoader(typeid(AnimMachine),
                             [animations](const std::string& file, const Asset** asset) {
                                 // A pointer to a derived pointer does not convert to const
                                 // Asset**, so the result passes through a local one; it stays
                                 // null unless Load sets it.
                                 const AnimMachine* machine = nullptr;
                                 Status s = animations->Load(file, &machine);
                                 *asset = machine;
                                 return s;
                             });
    materials_ = std::make_unique<MaterialLibrary>(content_dir);
    MaterialLibrary* materials = materials_.get();
    content_->AddAssetLoader(typeid(Material),
                             [materials](const std::string& file, const Asset** asset) {
                                 const Material* material = nullptr;
                                 Status s = materials->Load(file, &material);
                                 *asset = material;
                                 return s;
                             });
    // The ad SDK is there in every run; it starts only when the ad front
    // hands it a real key from the ad settings.
    ads_ = MakeMediationSdk(world);
    ContentLibrary* content = content_.get();
    content_->AddAssetLoader(
        typeid(AdsSettings), [this, content](const std::string& file, const Asset** asset) {
            // Each file is parsed once: a second request gets the stored object, so everything
            // naming that file shares one address.
            if (const auto it = ads_settings_.find(file); it != ads_settings_.end()) {
                *asset = it->second.get();
                return Status::Ok();
            }
            std::unique_ptr<AdsSettings> loaded;
            Status s = LoadAdsSettings(
                content->Directory(), file, {"house"},
                [content](const std::string& t, Status* st) { return content->GetTemplate(t, st); },
                &loaded);
            if (!s) {
                return s;
            }
            *asset = loaded.get();
            // The map takes ownership after the pointer has been handed out. Moving the unique_ptr
            // does not move the object, so that pointer stays good. A failed load is not stored
            // and would be tried again.
            ads_settings_[file] = std::move(loaded);
            return Status::Ok();
        });
    // Sound before the scenes: they name its clips, which are checked as they load.
    if (Status s =
            StartAudio(world, *ui_, content_dir, options.audio, options.record_audio, &audio_);
        !s) {
        return Status::Error(where + s.message());
    }
    const ClipLibrary* clips = audio_.clips.get();
    // Lets content loading reject an unknown clip name at start-up instead of when the sound is
    // due.
    content_->AddNameChecker("sound clip", [clips](const std::string& name) {
        return clips->Find(name) != nullptr
                   ? Status::Ok()
                   : Status::Error("no sound clip \"" + name + "\" under sounds/");
    });
    // Needs the classes, asset loaders and clip checker above, since project files may refer to
    // all of them.
    if (Status s = content_->LoadProject(); !s) {
        return Status::Error(where + s.message());
    }
    // A content tree without string tables runs with every key shown as itself.
    if (const std::string strings = content_dir + "/strings"; std::filesystem::exists(strings)) {
        if (Status s = ui_->Strings().LoadDirectory(strings); !s) {
            return Status::Error(where + s.message());
        }
    }
    // The player's language: the command line's, else the first of the
    // system's preferred ones that has a table, else English.
    world.SetPlayerLanguage(!options.language.empty()
                                ? options.language
                                : PickLanguage(SystemLocales(), ui_->Strings().Languages(), "EN"));
    content_->Attach(world);
    PhysicsSettings physics_settings;
    if (Status s = LoadPhysicsSettings(content_dir + "/physics.json", "physics.json", world,
                                       &physics_settings);
        !s) {
        return Status::Error(where + s.message());
    }
    physics_ = std::make_unique<PhysicsSystem>(world, physics_settings);
    NavSettings nav_settings;
    if (Status s =
            LoadNavSettings(content_dir + "/navigation.json", "navigation.json", &nav_settings);
        !s) {
        return Status::Error(where + s.message());
    }
    nav_ = std::make_unique<NavSystem>(world, nav_settings);
    analytics_ = StartAnalyticsServices(world, options.prefs_file, content_dir);
    InstallMainCameraProjector(world);
    // Last, because the scene's objects may use any service set up above. A negative index leaves
    // the world without a scene.
    if (options.first_scene >= 0) {
        if (Status s = world.LoadSceneNow(options.first_scene); !s) {
            return Status::Error("scene " + std::to_string(options.first_scene) + ": " +
                                 s.message());
        }
    }
    return Status::Ok();
}

} // namespace mv
