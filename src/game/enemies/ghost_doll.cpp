/*
 * Drives two scare props and counts what they did. The ghost runs on one fade value, f_FadeTime,
 * which ApplyFade turns into the alpha of its meshes; fading in, gliding at the player and fading
 * out are separate flags that can overlap within a frame. The doll waits until the player is near
 * and facing it, then goes limp for good. Both add to ScaresTally, static counters that outlast
 * the objects and go back to zero through ResetStatics.
 */
#include "game/enemies/ghost_doll.h"

#include "game/enemies/ragdoll.h"
#include "game/level/session.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/material.h"

#include <algorithm>

namespace {
constexpr float kFadeInRate = 3.0f;  // a third of a second to full
constexpr float kFadeOutRate = 2.0f; // half a second to nothing
constexpr float kGlideRate = 0.4f;   // of the remaining way a second
constexpr float kTurnRate = 5.0f;
constexpr float kNearPlayer = 1.5f; // units: the ghost fades away this close
constexpr float kDollView = 0.9f;   // cosine of about 25.8 degrees

// The horizontal look from `from` at `to`; identity when they stand on one spot.
mv::Quat FlatLook(mv::Vec3 from, mv::Vec3 to) {
    mv::Vec3 d = to - from;
    // Height is dropped so the ghost turns about the vertical and does not tilt towards a player
    // above or below.
    d.y = 0.0f;
    if (d.Length() < 1e-5f) {
        return mv::Quat::Identity();
    }
    return mv::Quat::LookRotation(d.Normalized());
}

// Does not clamp t; the ghost's OnFrame holds f_FadeTime within 0 to 1 before each use.
mv::Color Lerp(mv::Color a, mv::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
} // namespace

// ---- the tally

int32_t ScaresTally::children_freed = 0;
int32_t ScaresTally::ghosts_seen = 0;
int32_t ScaresTally::dolls_collapsed = 0;

void ScaresTally::ResetStatics() { children_freed = ghosts_seen = dolls_collapsed = 0; }

bool ScaresTally::Trace(mv::World& /*world*/, mv::TraceBlock& block) {
    block.Set("children_freed", children_freed);
    block.Set("ghosts_seen", ghosts_seen);
    block.Set("dolls_collapsed", dolls_collapsed);
    return true;
}

// ---- the ghost

void ClownGhost::Describe(mv::ClassBuilder<ClownGhost>& c) {
    c.Field("m_GhostMesh", &ClownGhost::m_GhostMesh)
        .Required() // nothing to fade without it
        .Enum("enHorrorSound", &ClownGhost::enHorrorSound,
              {{"HORROR_MONSTER_01", HORROR_MONSTER_01},
               {"HORROR_SURPRISE_01", HORROR_SURPRISE_01},
               {"HORROR_SURPRISE_02", HORROR_SURPRISE_02},
               {"HORROR_LAUGH_01", HORROR_LAUGH_01},
               {"HORROR_LAUGH_02", HORROR_LAUGH_02}});
}

void ClownGhost::OnStart() {
    // every part of the ghost fades with its body, from its own colour
    for (mv::MeshRenderer* r : gameObject().GetComponentsInChildren<mv::MeshRenderer>()) {
        // Colours must be read before the first ApplyFade below, which overwrites them with zero
        // alpha. A mesh without a material counts as opaque white.
        const mv::Material* m = r->CurrentMaterial();
        parts_.push_back({r, m != nullptr ? m->color : mv::Color{1, 1, 1, 1}});
    }
    if (m_GhostMesh != nullptr && m_GhostMesh->CurrentMaterial() != nullptr) {
        m_Color_On = m_GhostMesh->CurrentMaterial()->color;
    }
    m_Color_off = m_Color_On;
    m_Color_off.a = 0.0f;
    f_FadeTime = 0.0f;
    ApplyFade();
    v_CurentPos = transform().Position();
    b_FadeIn = true;
    b_HuntToPlayer = true;
    ++ScaresTally::ghosts_seen;
    // Faces the player at once on appearing; later turns are eased in OnFrame.
    if (const mv::GameObject* player = level::Player()) {
        transform().SetRotation(FlatLook(v_CurentPos, player->transform().Position()));
    }
    if (!enHorrorSound.empty()) {
        const int pick = mv::Rand().Range(static_cast<int>(enHorrorSound.size()));
        sfx::PlayHorror(enHorrorSound[static_cast<size_t>(pick)]);
    }
}

void ClownGhost::ApplyFade() {
    m_CurentColor = Lerp(m_Color_off, m_Color_On, f_FadeTime);
    for (Part& p : parts_) {
        // Works from the stored colour, not the current one, so repeated calls do not compound. A
        // part with alpha 0.8 shows 0.4 at f_FadeTime 0.5.
        mv::Color off = p.on;
        off.a = 0.0f;
        p.renderer->OwnMaterial().color = Lerp(off, p.on, f_FadeTime);
    }
}

void ClownGhost::OnFrame() {
    const float dt = world().DeltaTime();
    if (b_FadeIn) {
        f_FadeTime += kFadeInRate * dt;
        if (f_FadeTime > 1.0f) {
            f_FadeTime = 1.0f;
            b_FadeIn = false;
        }
        ApplyFade();
    }
    const mv::GameObject* player = level::Player();
    if (b_HuntToPlayer && player != nullptr) {
        const mv::Vec3 target = player->transform().Position();
        // Covers a share of the remaining way, so the ghost slows as it nears: about 4 units per
        // second at 10 units, 0.8 at 2. The clamp stops a very long frame from carrying it past
        // the player.
        v_CurentPos =
            v_CurentPos + (target - v_CurentPos) * std::clamp(kGlideRate * dt, 0.0f, 1.0f);
        transform().SetPosition(v_CurentPos);
        // Can come true while the fade-in still runs. Both rates then apply, a net gain of 1 per
        // second, so the ghost reaches full before it starts to vanish.
        if (GetDistanceFromTo(target, v_CurentPos) < kNearPlayer) {
            b_FadeOut = true;
        }
        transform().SetRotation(mv::Slerp(transform().Rotation(), FlatLook(v_CurentPos, target),
                                          std::clamp(dt * kTurnRate, 0.0f, 1.0f)));
    }
    if (b_FadeOut) {
        f_FadeTime -= kFadeOutRate * dt;
        if (f_FadeTime < 0.0f) {
            f_FadeTime = 0.0f;
            b_FadeOut = false;
            // Deactivates the ghost once its alpha has run out; the ApplyFade below still writes
            // the final zero.
            gameObject().SetActive(false);
        }
        ApplyFade();
    }
}

// ---- the doll

void CrazyDoll::Describe(mv::ClassBuilder<CrazyDoll>& c) {
    c.Field("f_CrazyRadius", &CrazyDoll::f_CrazyRadius)
        .Range(0.0, 1000.0)
        .Field("m_RagdollHandler", &CrazyDoll::m_RagdollHandler);
}

void CrazyDoll::OnStart() {
    if (m_RagdollHandler == nullptr) {
        m_RagdollHandler = gameObject().GetComponentInChildren<RagdollHandler>();
    }
}

// Compares directions in three dimensions, so a height difference counts towards the angle; what
// stands between the two is not tested. A doll on the player's very spot counts as seen, since
// there is no direction to normalise.
bool CrazyDoll::CanPlayerSeeEnemy(float fCurentFieldOfView) const {
    const mv::GameObject* player = level::Player();
    if (player == nullptr) {
        return false;
    }
    const mv::Vec3 to = transform().Position() - player->transform().Position();
    if (to.Length() < 1e-5f) {
        return true;
    }
    return mv::Dot(to.Normalized(), player->transform().Forward()) > fCurentFieldOfView;
}

void CrazyDoll::OnFrame() {
    if (!b_Wait) {
        return;
    }
    const mv::GameObject* player = level::Player();
    if (player == nullptr) {
        return;
    }
    if (GetDistanceFromTo(player->transform().Position(), transform().Position()) < f_CrazyRadius &&
        CanPlayerSeeEnemy(kDollView)) {
        // Cleared before anything else, so the collapse is counted and triggered once. A doll
        // without a ragdoll handler is still counted.
        b_Wait = false;
        ++ScaresTally::dolls_collapsed;
        if (m_RagdollHandler != nullptr) {
            m_RagdollHandler->SetRagdoll_State(true, mv::Vec3{});
        }
    }
}
