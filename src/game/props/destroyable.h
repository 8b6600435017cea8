// A prop that breaks when a stake hits it: an effect and a debris set take
// its place, a breaking sound plays, and an explosive one throws the bodies
// around it (and may kill monsters outright).
#pragma once

#include "game/audio/sound_manager.h"
#include "platform/core/class_info.h"
#include "platform/core/template.h"

#include <vector>

class Destroyable : public mv::Component {
public:
    const mv::Template* m_ExplosionFx = nullptr;
    const mv::Template* m_DebrisPref = nullptr;
    bool b_PhysicExplosion = false;
    bool b_KilAll = false;         // the blast kills every monster whose bone it reaches
    float fExplosionRadius = 5.0f; // units
    float fExplosionForce = 5.0f;
    // The first entry starts a run of consecutive identifiers, one per entry.
    std::vector<enumSoundType> en_DestroySound;

    void SetDestroy();

    static void Describe(mv::ClassBuilder<Destroyable>& c);

private:
    bool destroyed_ = false;
};
