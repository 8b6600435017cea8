// Scare props that cannot be fought. The clown ghost emerges with a sting,
// fades in, glides at the player and fades away once within 1.5 units; it
// does no harm. The crazy doll sits stiff until the player, near enough,
// looks at it, and then collapses limp, once.
#pragma once

#include "game/audio/sound_manager.h"
#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/trace.h"

#include <vector>

namespace mv {
class MeshRenderer;
}
class RagdollHandler;

class ClownGhost : public mv::Component {
public:
    // The ghost's body; every mesh of the ghost fades with it, each from its
    // own colour.
    mv::MeshRenderer* m_GhostMesh = nullptr;
    mv::Color m_CurentColor{};
    mv::Color m_Color_off{};
    mv::Color m_Color_On{};
    bool b_FadeIn = false;
    bool b_FadeOut = false;
    float f_FadeTime = 0.0f; // 0 invisible to 1 visible
    bool b_HuntToPlayer = false;
    mv::Vec3 v_CurentPos{};
    std::vector<enumHorrorSound> enHorrorSound;

    static void Describe(mv::ClassBuilder<ClownGhost>& c);
    static float GetDistanceFromTo(mv::Vec3 from, mv::Vec3 to) { return mv::Distance(from, to); }

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    void ApplyFade();
    struct Part {
        mv::MeshRenderer* renderer;
        mv::Color on;
    };
    std::vector<Part> parts_;
};

class CrazyDoll : public mv::Component {
public:
    float f_CrazyRadius = 8.0f; // units
    bool b_Wait = true;         // still standing
    RagdollHandler* m_RagdollHandler = nullptr;

    static void Describe(mv::ClassBuilder<CrazyDoll>& c);
    static float GetDistanceFromTo(mv::Vec3 from, mv::Vec3 to) { return mv::Distance(from, to); }
    // Whether the doll lies within the player's view cone: the cosine between
    // the player's facing and the way to the doll above fCurentFieldOfView.
    bool CanPlayerSeeEnemy(float fCurentFieldOfView) const;

protected:
    void OnStart() override;
    void OnFrame() override;
};

// What the level's captives and scare props did, for the trace's "scares"
// block: children freed, ghosts that emerged, dolls that collapsed.
struct ScaresTally {
    static int32_t children_freed;
    static int32_t ghosts_seen;
    static int32_t dolls_collapsed;
    static void ResetStatics();
    static bool Trace(mv::World& world, mv::TraceBlock& block);
};
