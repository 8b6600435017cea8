// The shipped content in a world set up the way the runner sets one up:
// every class, the animation and material loaders, the project, the string
// tables, physics and navigation, a store in memory. Nothing is loaded until
// a test asks for a scene; error lines are kept.
#pragma once

#include "app/runner.h"
#include "game/register.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio_source.h"
#include "platform/content/content.h"
#include "platform/core/world.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

#include <memory>
#include <string>
#include <vector>

namespace mv {

class ShippedWorld {
public:
    World world;
    UiSystem ui{world};
    std::vector<std::string> errors; // every error line since the world was made
    std::unique_ptr<IEnginePrefs> prefs = MakeMemoryPrefs();
    AnimLibrary animations{DefaultContentDir()};
    MaterialLibrary materials{DefaultContentDir()};
    ContentLibrary content{DefaultContentDir(), Registered(world)};
    std::unique_ptr<PhysicsSystem> physics;
    std::unique_ptr<NavSystem> nav;
    Status status = Load();

    ShippedWorld() = default;
    ShippedWorld(const ShippedWorld&) = delete;
    ShippedWorld& operator=(const ShippedWorld&) = delete;
    // The objects go before the systems they are registered with.
    ~ShippedWorld() { world.RemoveAllObjects(); }

private:
    const ComponentRegistry& Registered(World& w) {
        w.GetLogger().AddSink([this](const LogLine& line) {
            if (line.level == LogLevel::Error) {
                errors.push_back(line.text);
            }
        });
        RegisterUiClasses(w.Registry());
        RegisterPhysicsClasses(w.Registry());
        RegisterNavClasses(w.Registry());
        RegisterRenderClasses(w.Registry());
        RegisterAnimClasses(w.Registry());
        RegisterAudioClasses(w.Registry());
        RegisterGameClasses(w.Registry());
        return w.Registry();
    }
    Status Load() {
        world.SetPrefs(prefs.get());
        if (Status s = animations.LoadAll(); !s) {
            return s;
        }
        world.SetService<AnimLibrary>(&animations);
        content.AddAssetLoader(typeid(AnimMachine),
                               [this](const std::string& file, const Asset** asset) {
                                   const AnimMachine* machine = nullptr;
                                   Status s = animations.Load(file, &machine);
                                   *asset = machine;
                                   return s;
                               });
        content.AddAssetLoader(typeid(Material),
                               [this](const std::string& file, const Asset** asset) {
                                   const Material* material = nullptr;
                                   Status s = materials.Load(file, &material);
                                   *asset = material;
                                   return s;
                               });
        if (Status s = content.LoadProject(); !s) {
            return s;
        }
        if (Status s = ui.Strings().LoadDirectory(content.Directory() + "/strings"); !s) {
            return s;
        }
        content.Attach(world);
        PhysicsSettings settings;
        if (Status s = LoadPhysicsSettings(content.Directory() + "/physics.json", "physics.json",
                                           world, &settings);
            !s) {
            return s;
        }
        physics = std::make_unique<PhysicsSystem>(world, settings);
        nav = std::make_unique<NavSystem>(world);
        InstallMainCameraProjector(world);
        return Status::Ok();
    }
};

} // namespace mv
