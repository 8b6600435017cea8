/*
 * Plays effects and horror sounds, each on its own set of audio channels used in rotation. The
 * first SoundManager created becomes instance, and the sfx functions go through it, doing nothing
 * while there is none. Each play looks up a clip by id, then passes it to PlayOn with the current
 * volume and a slightly random pitch.
 */
#include "game/audio/sound_manager.h"

#include "game/flow/game_parameter.h"
#include "game/screens/game_bar_manager.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

SoundManager* SoundManager::instance = nullptr;
// Set and cleared together with instance.
bool SoundManager::b_SoundManager = false;

namespace {

struct NamedSound {
    const char* name;
    enumSoundType id;
};
constexpr NamedSound kSoundNames[] = {MV_SOUND_TYPE_NAMES};

// Plays clip on the channel at *index and moves the index on, wrapping.
void PlayOn(std::vector<mv::AudioSource*>& channels, int32_t count, int32_t* index,
            const std::string& clip, float volume, float pitch) {
    // With 3 channels the index runs 0, 1, 2 and back to 0, so a new sound takes over the channel
    // used longest ago. An index out of range is reset and that one call plays nothing.
    if (count <= 0 || *index < 0 || *index >= count ||
        static_cast<size_t>(*index) >= channels.size()) {
        *index = 0;
        return;
    }
    // An empty slot plays nothing, but the index still moves past it.
    if (mv::AudioSource* channel = channels[static_cast<size_t>(*index)]) {
        channel->Replay(clip, volume, pitch);
    }
    *index = *index + 1 == count ? 0 : *index + 1;
}

} // namespace

const char* SoundTypeName(int32_t id) {
    for (const NamedSound& s : kSoundNames) {
        if (s.id == id) {
            return s.name;
        }
    }
    return "?";
}

void SoundManager::Describe(mv::ClassBuilder<SoundManager>& c) {
    c.Field("SoundClip", &SoundManager::SoundClip)
        .Field("HorrorClip", &SoundManager::HorrorClip)
        .Field("fRandomPitchPercent", &SoundManager::fRandomPitchPercent)
        .Field("a_SfxSound", &SoundManager::a_SfxSound)
        .Field("a_HorrorSound", &SoundManager::a_HorrorSound);
}

void SoundManager::OnCreate() {
    // A second manager removes its own object and leaves instance with the first.
    if (b_SoundManager) {
        world().Destroy(&gameObject());
        return;
    }
    instance = this;
    world().KeepOnLoad(&gameObject());
    b_SoundManager = true;
}

void SoundManager::OnDestroy() {
    // The duplicate destroyed in OnCreate gets here too and must not clear the entry of the first
    // manager.
    if (instance == this) {
        instance = nullptr;
        b_SoundManager = false;
    }
}

void SoundManager::OnStart() {
    i_SfxSoundNum = static_cast<int32_t>(a_SfxSound.size());
    if (const GameParameter* g = GameParameter::instace) {
        ChangeSoundVolume(g->fSoundVolume);
    }
    // Turns a percentage into a fraction: 10 becomes 0.1, and RandomPitch then gives 0.9 to 1.1.
    // Running this twice would shrink the spread again.
    fRandomPitchPercent /= 100.0f;
}

void SoundManager::ChangeSoundVolume(float fCurentVolume) {
    fVolume = fCurentVolume;
    // Only the effect channels change at once; horror channels get the new fVolume the next time
    // they play.
    for (int32_t i = 0; i < i_SfxSoundNum && static_cast<size_t>(i) < a_SfxSound.size(); ++i) {
        if (a_SfxSound[static_cast<size_t>(i)] != nullptr) {
            a_SfxSound[static_cast<size_t>(i)]->SetVolume(fCurentVolume);
        }
    }
}

float SoundManager::RandomPitch() const {
    return 1.0f + mv::Rand().Range(-fRandomPitchPercent, fRandomPitchPercent);
}

// The id is an index into SoundClip, and one outside the list gives an empty name.
std::string SoundManager::GetClip(int32_t en_CurentSound) const {
    if (en_CurentSound < 0 || static_cast<size_t>(en_CurentSound) >= SoundClip.size()) {
        return {};
    }
    return SoundClip[static_cast<size_t>(en_CurentSound)];
}

void SoundManager::PlaySfxSound(int32_t iSound, float fSoundVolumeFit) {
    iCurentSound = iSound;
    PlayOn(a_SfxSound, i_SfxSoundNum, &i_LastSfxSound, GetClip(iSound), fVolume * fSoundVolumeFit,
           RandomPitch());
}

void SoundManager::PlayHorrorSound(int32_t en_CurentSound) {
    if (a_HorrorSound.empty()) {
        return;
    }
    iCurentSound = en_CurentSound;
    // 10 out of 30 is a chance of one in three. The draw comes before the clip lookup, so it does
    // not depend on the id.
    if (mv::Rand().Range(0.0f, 30.0f) < 10.0f) {
        if (GameBarManager* panels = GameBarManager::instance) {
            panels->SpiderLaunch();
        }
    }
    const std::string clip =
        en_CurentSound >= 0 && static_cast<size_t>(en_CurentSound) < HorrorClip.size()
            ? HorrorClip[static_cast<size_t>(en_CurentSound)]
            : std::string();
    PlayOn(a_HorrorSound, static_cast<int32_t>(a_HorrorSound.size()), &i_LastHorrorSound, clip,
           fVolume, RandomPitch());
}

namespace sfx {

void Play(int32_t id, float volume_fit) {
    if (SoundManager* s = SoundManager::instance) {
        s->PlaySfxSound(id, volume_fit);
    }
}

void PlayOneOf(const std::vector<enumSoundType>& list, float volume_fit) {
    if (list.empty()) {
        return;
    }
    // The pick is used directly as an index, which is why an empty list has to return before this.
    const int pick = mv::Rand().Range(static_cast<int>(list.size()));
    Play(list[static_cast<size_t>(pick)], volume_fit);
}

// The id counts into HorrorClip, a separate list from the SoundClip that Play uses.
void PlayHorror(int32_t id) {
    if (SoundManager* s = SoundManager::instance) {
        s->PlayHorrorSound(id);
    }
}

} // namespace sfx
