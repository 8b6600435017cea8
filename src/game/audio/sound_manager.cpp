/*
 * Plays effects and stings on rotating channels and level themes on one music channel, and keeps a
 * log of what was requested in the current frame. A request goes from the sfx functions to the
 * single SoundManager, which looks up the clip, works out volume and pitch, replays it on the next
 * channel and passes the result to Note. OnStart has to run before effects can sound, as it counts
 * the channels and turns the pitch variation into a fraction. Volumes come from GameParameter: the
 * effects volume is read at start, the music volume is polled every frame.
 */
#include "game/audio/sound_manager.h"

#include "game/level/game_parameter.h"
#include "game/level/session.h"
#include "game/profile/profile.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

SoundManager* SoundManager::instance = nullptr;
bool SoundManager::b_SoundManager = false;

namespace {

struct NamedSound {
    const char* name;
    enumSoundType id;
};
constexpr NamedSound kSoundNames[] = {MV_SOUND_TYPE_NAMES};

// The entry of a clip list at an identifier, or null outside it.
const std::string* ClipAt(const std::vector<std::string>& clips, int32_t id) {
    if (id < 0 || static_cast<size_t>(id) >= clips.size()) {
        return nullptr;
    }
    return &clips[static_cast<size_t>(id)];
}

// Plays clip on the channel at *index and moves the index on, wrapping.
// False when there is no such channel.
bool PlayOnChannel(std::vector<mv::AudioSource*>& channels, int32_t count, int32_t* index,
                   const std::string& clip, float volume, float pitch) {
    // The count is checked as well as the vector's size, because the effects count is taken once
    // at start and the vector is public and may change later.
    if (count <= 0 || *index < 0 || *index >= count ||
        static_cast<size_t>(*index) >= channels.size()) {
        *index = 0;
        return false;
    }
    mv::AudioSource* channel = channels[static_cast<size_t>(*index)];
    // A null entry plays nothing, but the index still moves on, so one empty slot does not block
    // the channels after it. With three channels the index runs 0, 1, 2, 0.
    if (channel != nullptr) {
        channel->Replay(clip, volume, pitch);
    }
    *index = *index + 1 == count ? 0 : *index + 1;
    return channel != nullptr;
}

} // namespace

// Searches by value and answers "?" for an identifier without a name, so the result is never null.
const char* SoundTypeName(int32_t id) {
    for (const NamedSound& s : kSoundNames) {
        if (s.id == id) {
            return s.name;
        }
    }
    return "?";
}

void SoundManager::Describe(mv::ClassBuilder<SoundManager>& c) {
    c.Enum("en_SoundType", &SoundManager::en_SoundType, {MV_SOUND_TYPE_NAMES})
        .Enum("en_MusicType", &SoundManager::en_MusicType,
              {{"MUSIC_NONE", MUSIC_NONE},
               {"MUSIC_TEMA_01", MUSIC_TEMA_01},
               {"MUSIC_TEMA_02", MUSIC_TEMA_02},
               {"MUSIC_TEMA_03", MUSIC_TEMA_03}})
        .Field("SoundClip", &SoundManager::SoundClip)
        .Names("sound clip")
        .Field("HorrorClip", &SoundManager::HorrorClip)
        .Names("sound clip")
        .Field("fRandomPitchPercent", &SoundManager::fRandomPitchPercent)
        .Field("a_SfxSound", &SoundManager::a_SfxSound)
        .Field("a_HorrorSound", &SoundManager::a_HorrorSound)
        .Field("m_LevelMusic", &SoundManager::m_LevelMusic)
        .Names("sound clip")
        .Field("m_LevelMusicSource", &SoundManager::m_LevelMusicSource);
}

void SoundManager::OnCreate() {
    // A second manager, such as one created when its scene loads again, removes its own object and
    // leaves the registered one alone. Returning here matters: going on would replace instance.
    if (b_SoundManager) {
        world().Destroy(&gameObject());
        return;
    }
    instance = this;
    world().KeepOnLoad(&gameObject());
    b_SoundManager = true;
}

void SoundManager::OnDestroy() {
    // A rejected duplicate also gets here when destroyed; the test keeps it from unregistering the
    // manager in use.
    if (instance == this) {
        instance = nullptr;
        b_SoundManager = false;
    }
}

void SoundManager::OnStart() {
    // The count must be set before ChangeSoundVolume, whose loop is bounded by it and would
    // otherwise reach no channel.
    i_SfxSoundNum = static_cast<int32_t>(a_SfxSound.size());
    if (const GameParameter* g = GameParameter::instace) {
        ChangeSoundVolume(g->fSoundVolume);
    }
    // Changes the field in place from percent to fraction, 10 becoming 0.1, so this must happen
    // once per object.
    fRandomPitchPercent /= 100.0f;
}

void SoundManager::OnFrame() {
    const GameParameter* g = GameParameter::instace;
    // Exact comparison is enough, since f_MusicVolume is a plain copy of the value it is compared
    // with.
    if (g == nullptr || g->fMusicVolume == f_MusicVolume) {
        return;
    }
    f_MusicVolume = g->fMusicVolume;
    if (m_LevelMusicSource != nullptr) {
        m_LevelMusicSource->SetVolume(f_MusicVolume);
    }
}

// Changes the effect channels at once, including those still sounding. Sting channels are not
// touched; they get fVolume with their next replay.
void SoundManager::ChangeSoundVolume(float fCurentVolume) {
    fVolume = fCurentVolume;
    for (int32_t i = 0; i < i_SfxSoundNum && static_cast<size_t>(i) < a_SfxSound.size(); ++i) {
        if (a_SfxSound[static_cast<size_t>(i)] != nullptr) {
            a_SfxSound[static_cast<size_t>(i)]->SetVolume(fCurentVolume);
        }
    }
}

// After start, the default variation of 0.1 gives a pitch between 0.9 and 1.1.
float SoundManager::RandomPitch() const {
    return 1.0f + mv::Rand().Range(-fRandomPitchPercent, fRandomPitchPercent);
}

std::string SoundManager::GetClip(int32_t en_CurentSound) const {
    const std::string* clip = ClipAt(SoundClip, en_CurentSound);
    return clip != nullptr ? *clip : std::string();
}

// The list is emptied by the first request of a new frame, not at the end of the old one, so old
// entries stay in requests_ through quiet frames.
void SoundManager::Note(SoundRequest request) {
    const int64_t frame = world().FrameCount();
    if (frame != requests_frame_) {
        requests_frame_ = frame;
        requests_.clear();
    }
    requests_.push_back(std::move(request));
}

// Compares frames because requests_ may be stale: after requests in frame 10 and none in frame 11,
// a call in frame 11 gets the empty list. The reference is good until the next Note, which may
// clear or grow the list.
const std::vector<SoundRequest>& SoundManager::FrameRequests() const {
    static const std::vector<SoundRequest> kNone;
    return requests_frame_ == world().FrameCount() ? requests_ : kNone;
}

bool SoundManager::Trace(mv::World& /*world*/, mv::TraceBlock& block) {
    const SoundManager* s = instance;
    if (s == nullptr) {
        return false;
    }
    block.Set("count", static_cast<int>(s->FrameRequests().size()));
    for (const SoundRequest& r : s->FrameRequests()) {
        mv::TraceBlock& entry = block.Append("requests");
        entry.Set("kind", r.kind);
        entry.Set("id", r.id);
        entry.Set("clip", r.clip);
        entry.Set("channel", r.channel);
        entry.Set("volume", r.volume);
    }
    return true;
}

void SoundManager::PlaySfxSound(int32_t iSound, float fSoundVolumeFit) {
    iCurentSound = iSound;
    const std::string* clip = ClipAt(SoundClip, iSound);
    if (clip == nullptr) {
        mv::Log("SoundManager: effect " + std::to_string(iSound) + " is outside the " +
                std::to_string(SoundClip.size()) + " effect clips: nothing plays");
        // A refused request is still noted, with an empty clip, so the log shows that it was asked
        // for.
        Note({"sfx", iSound, "", 0.0f, 1.0f});
        return;
    }
    // The fit scales the shared volume: 0.8 with a fit of 0.5 plays at 0.4.
    const float volume = fVolume * fSoundVolumeFit;
    const float pitch = RandomPitch();
    // Read before playing, because PlayOnChannel moves the index on.
    const int32_t channel = i_LastSfxSound;
    const bool played =
        PlayOnChannel(a_SfxSound, i_SfxSoundNum, &i_LastSfxSound, *clip, volume, pitch);
    Note({"sfx", iSound, *clip, volume, pitch, played ? channel : -1});
}

void SoundManager::PlayHorrorSound(int32_t en_CurentSound) {
    // Without sting channels nothing happens at all, not even the spider or the flicker.
    if (a_HorrorSound.empty()) {
        return;
    }
    iCurentSound = en_CurentSound;
    // The two rolls are independent, so both effects come together about one time in ten (1/3 x
    // 3/10). They precede the clip lookup, so a sting outside the list can still set them off.
    if (mv::Rand().Range(0.0f, 30.0f) < 10.0f) {
        level::LaunchSpider();
    }
    if (mv::Rand().Range(0.0f, 50.0f) < 15.0f) {
        level::FlickerFlashlight();
    }
    const std::string* clip = ClipAt(HorrorClip, en_CurentSound);
    if (clip == nullptr) {
        mv::Log("SoundManager: sting " + std::to_string(en_CurentSound) + " is outside the " +
                std::to_string(HorrorClip.size()) + " sting clips: nothing plays");
        Note({"horror", en_CurentSound, "", 0.0f, 1.0f});
        return;
    }
    const float pitch = RandomPitch();
    const int32_t channel = i_LastHorrorSound;
    const bool played = PlayOnChannel(a_HorrorSound, static_cast<int32_t>(a_HorrorSound.size()),
                                      &i_LastHorrorSound, *clip, fVolume, pitch);
    Note({"horror", en_CurentSound, *clip, fVolume, pitch, played ? channel : -1});
}

bool SoundManager::MusicPlaying() const {
    return m_LevelMusicSource != nullptr && m_LevelMusicSource->IsPlaying();
}

// Callers must have checked m_LevelMusicSource and applied the volume; the note reports
// f_MusicVolume as they left it.
void SoundManager::StartMusic(const std::string& clip) {
    m_LevelMusicSource->Stop();
    m_LevelMusicSource->SetClip(clip);
    m_LevelMusicSource->SetLoop(true);
    m_LevelMusicSource->Play();
    Note({"music", -1, clip, f_MusicVolume, 1.0f});
}

// Unlike PlayMusic, this restarts the channel even if it is already playing, and it steps through
// the list in order.
void SoundManager::PlayMusicList(bool b_Play) {
    if (m_LevelMusicSource == nullptr) {
        return;
    }
    if (!b_Play) {
        m_LevelMusicSource->Pause();
        m_LevelMusicSource->Stop();
        return;
    }
    if (const GameParameter* g = GameParameter::instace) {
        f_MusicVolume = g->fMusicVolume;
        m_LevelMusicSource->SetVolume(f_MusicVolume);
    }
    if (m_LevelMusic.empty()) {
        return;
    }
    // The index is a public field, so it is brought back into range before use.
    if (iCurentMusic < 0 || static_cast<size_t>(iCurentMusic) >= m_LevelMusic.size()) {
        iCurentMusic = 0;
    }
    StartMusic(m_LevelMusic[static_cast<size_t>(iCurentMusic)]);
    // Moves on after starting, so iCurentMusic names the theme for the next call: three themes
    // give 0, 1, 2, 0.
    iCurentMusic =
        static_cast<size_t>(iCurentMusic) + 1 == m_LevelMusic.size() ? 0 : iCurentMusic + 1;
}

void SoundManager::PlayMusic(bool b_Play) {
    if (m_LevelMusicSource == nullptr) {
        return;
    }
    if (!b_Play) {
        m_LevelMusicSource->Stop();
        return;
    }
    if (const GameParameter* g = GameParameter::instace) {
        f_MusicVolume = g->fMusicVolume;
        m_LevelMusicSource->SetVolume(f_MusicVolume);
    }
    // A channel already playing keeps its theme but has just been given the current volume. The
    // empty test also protects the random pick below, which needs at least one entry.
    if (m_LevelMusic.empty() || m_LevelMusicSource->IsPlaying()) {
        return;
    }
    const int pick = mv::Rand().Range(static_cast<int>(m_LevelMusic.size()));
    StartMusic(m_LevelMusic[static_cast<size_t>(pick)]);
}

// Reads the saved profile once; a volume changed later is not followed from here.
void SetMenuSoundVolume::OnStart() {
    if (mv::UiSystem* ui = mv::UiSystem::Current()) {
        ui->SetSoundVolume(static_cast<float>(ProFile::str_ProFileData.OPTONS_dSoundVol));
    }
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
    const int pick = mv::Rand().Range(static_cast<int>(list.size()));
    Play(list[static_cast<size_t>(pick)], volume_fit);
}

void PlayHorror(int32_t id) {
    if (SoundManager* s = SoundManager::instance) {
        s->PlayHorrorSound(id);
    }
}

void PlayMusicList(bool b_Play) {
    if (SoundManager* s = SoundManager::instance) {
        s->PlayMusicList(b_Play);
    }
}

// The source plays even without a sound manager; just the note is skipped then. A null source is
// neither played nor noted. The request keeps the kind pointer itself, so pass a string literal or
// text that lives as long.
void PlayOn(mv::AudioSource* source, const char* kind, int32_t id, const std::string& clip,
            float volume, float pitch) {
    if (source == nullptr) {
        return;
    }
    source->Replay(clip, volume, pitch);
    if (SoundManager* s = SoundManager::instance) {
        s->Note({kind, id, clip, volume, pitch});
    }
}

} // namespace sfx
