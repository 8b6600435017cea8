/*
 * Turns a stake's hit into a flash, a payment or a spawned event. SetActivate is the entry: it
 * passes the hit to InteractionHit for the visual part, then pays according to the board's type.
 * OnFrame carries the flash on from there, using the progress and flags that InteractionHit left.
 * Two separate flags keep the glow and the payment from happening twice.
 */
#include "game/props/interaction.h"

#include "game/audio/sound_manager.h"
#include "game/level/session.h"
#include "game/profile/profile.h"
#include "game/props/breakables.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {

constexpr float kFadeRate = 5.0f;    // the flash fades back in 1/5 s
constexpr float kFlashHold = -0.1f;  // fade progress at a hit: white holds for 0.02 s
constexpr int32_t kReportedPins = 5; // bonus hits of a profile that analytics hears of
const mv::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const mv::Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};

mv::Color Mix(mv::Color a, mv::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

} // namespace

void Interaction::Describe(mv::ClassBuilder<Interaction>& c) {
    c.Enum("en_InteractionType", &Interaction::en_InteractionType,
           {{"INTER_JACK_POT", INTER_JACK_POT},
            {"JACK_POT_25", JACK_POT_25},
            {"JACK_POT_50", JACK_POT_50},
            {"JACK_POT_100", JACK_POT_100},
            {"EVENT_SHOW", EVENT_SHOW}})
        .Field("m_Textures_ON", &Interaction::m_Textures_ON)
        .Field("m_Event", &Interaction::m_Event);
}

mv::MeshRenderer* Interaction::Renderer() const {
    return gameObject().GetComponent<mv::MeshRenderer>();
}

void Interaction::OnStart() {
    if (const mv::MeshRenderer* r = Renderer(); r != nullptr && r->CurrentMaterial() != nullptr) {
        // Read before a hit can paint the material white, since this is the colour the fade
        // returns to.
        m_Color_off = r->CurrentMaterial()->color;
        _emissionColor = r->CurrentMaterial()->emission;
    }
}

void Interaction::Apply(mv::Color main, mv::Color emission) {
    m_CurentColor = main;
    _emissionColor = emission;
    if (mv::MeshRenderer* r = Renderer()) {
        mv::Material& own = r->OwnMaterial();
        own.color = main;
        own.emission = emission;
    }
}

// Event objects return before the sound and the payment. INTER_JACK_POT takes the same path as the
// paying boards, with 0 coins. The bonus sound does not depend on paid_, so it plays on later
// bonus hits too.
void Interaction::SetActivate(bool b_BonusEvent) {
    InteractionHit(b_BonusEvent);
    int32_t coins = 0;
    switch (en_InteractionType) {
    case INTER_JACK_POT: break;
    case JACK_POT_25: coins = 25; break;
    case JACK_POT_50: coins = 50; break;
    case JACK_POT_100: coins = 100; break;
    case EVENT_SHOW: return;
    }
    if (b_BonusEvent) {
        sfx::Play(STAKE_JACK_POT_01);
    }
    // a board pays its jackpot once a level: the stakes after the first
    // still stick and flash it, for nothing
    if (!paid_) {
        paid_ = true;
        ++PropsTally::jackpots;
        level::EarnCoins(coins);
    }
}

void Interaction::InteractionHit(bool bNoFade) {
    if (en_InteractionType == EVENT_SHOW) {
        mv::LogVerbose("EVENT_SHOW");
        // The count rises only when an event template is set, and it keeps later hits from
        // creating a second event.
        if (m_Event != nullptr && i_EventHitCount == 0) {
            i_EventHitCount = 1;
            world().Instantiate(*m_Event, transform().Position(), mv::Quat::Identity(),
                                gameObject().Parent());
        }
        return;
    }
    if (b_LiteOn) {
        return;
    }
    b_Fade = true;
    // A bonus hit sets both flags, but OnFrame stops at b_LiteOn, so the white stays. A plain hit
    // during a fade starts again from full white.
    b_LiteOn = bNoFade;
    Apply(kWhite, kWhite);
    f_FadeTime = kFlashHold;
    if (bNoFade) {
        // only the profile's first five bonus hits are reported
        if (level::BoardPinned() <= kReportedPins) {
            level::ReportBoardPinned();
        }
    }
}

void Interaction::OnFrame() {
    if (!b_Fade || b_LiteOn) {
        return;
    }
    // At 60 frames a second each frame adds about 0.083, so progress goes from -0.1 to -0.017,
    // still white, then to 0.067, where the fade begins. From hit to finish takes 0.22 s.
    f_FadeTime += kFadeRate * world().DeltaTime();
    if (f_FadeTime <= 0.0f) {
        return;
    }
    if (f_FadeTime > 1.0f) {
        // Clamping before the last Apply makes the board end on exactly its own colour.
        f_FadeTime = 1.0f;
        b_Fade = false;
    }
    Apply(Mix(kWhite, m_Color_off, f_FadeTime), Mix(kWhite, kBlack, f_FadeTime));
}
