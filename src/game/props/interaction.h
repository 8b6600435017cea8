// Targets that reward accurate stakes: jackpot boards pay coins when a stake
// sticks in them, event objects set off a scene. A hit flashes the object
// white and fades it back; a hit by a stake that carries a monster is a
// bonus: the jackpot sound, and the board glows white for good.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/math.h"
#include "platform/core/template.h"
#include "platform/render/material.h"

enum enum_InteractionType : int32_t {
    INTER_JACK_POT = 0, // pays nothing, sounds on bonus hits
    JACK_POT_25 = 1,
    JACK_POT_50 = 2,
    JACK_POT_100 = 3,
    EVENT_SHOW = 4, // the first hit creates the event object
};

class Interaction : public mv::Component {
public:
    enum_InteractionType en_InteractionType = INTER_JACK_POT;
    const mv::Material* m_Textures_ON = nullptr;
    const mv::Template* m_Event = nullptr;
    int32_t i_EventHitCount = 0;
    mv::Color m_CurentColor{0.0f, 0.0f, 0.0f, 0.0f};
    mv::Color m_Color_off{};
    bool b_LiteOn = false; // glowing for good after a bonus hit
    bool b_Fade = false;
    float f_FadeTime = 0.0f; // -0.1 at a hit, 1 when the fade is done
    mv::Color _emissionColor{};

    // A stake struck the object; b_BonusEvent when the stake was loaded.
    void SetActivate(bool b_BonusEvent);
    // This level's jackpot has been paid (a board pays once a level).
    bool Paid() const { return paid_; }

    static void Describe(mv::ClassBuilder<Interaction>& c);

protected:
    void OnStart() override;
    // once per frame: the flash fades back to the object's own colour
    void OnFrame() override;

private:
    bool paid_ = false; // the template is made anew with each level
    void InteractionHit(bool bNoFade);
    void Apply(mv::Color main, mv::Color emission);
    mv::MeshRenderer* Renderer() const;
};
