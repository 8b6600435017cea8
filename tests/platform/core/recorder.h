// A component that writes every hook it gets into a shared journal.
#pragma once

#include "platform/core/world.h"

#include <string>
#include <vector>

namespace mv::test {

struct Journal {
    std::vector<std::string> lines;
    void Clear() { lines.clear(); }
};

class Recorder : public Component {
public:
    Journal* journal = nullptr;
    std::string label = "r";

    void Write(const char* hook) const {
        if (journal != nullptr) {
            journal->lines.push_back(label + "." + hook);
        }
    }

protected:
    void OnCreate() override { Write("create"); }
    void OnEnable() override { Write("enable"); }
    void OnDisable() override { Write("disable"); }
    void OnStart() override { Write("start"); }
    void OnFrame() override { Write("frame"); }
    void OnLateFrame() override { Write("late"); }
    void OnPhysicsStep() override { Write("step"); }
    void OnDestroy() override { Write("destroy"); }
};

// A recorder on a new object; the object is made inactive first when asked,
// so the component's hooks wait for its activation.
inline Recorder* AddRecorder(World& world, Journal& journal, const std::string& label,
                             GameObject* parent = nullptr, bool active = true) {
    GameObject* o = world.CreateObject(label, parent);
    if (!active) {
        o->SetActive(false);
    }
    World::BuildBatch batch(world);
    auto* r = o->AddComponent<Recorder>();
    r->journal = &journal;
    r->label = label;
    return r;
}

} // namespace mv::test
