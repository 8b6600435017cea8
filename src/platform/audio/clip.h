// Sound clips: the files under content/sounds/, loaded and checked at
// start-up. A clip is named by its file's stem ("step_01" for
// sounds/step_01.wav). Effects are 16-bit PCM WAV held in memory; music is
// Ogg Vorbis, of which only the header is read here: it is streamed while it
// plays.
#pragma once

#include "platform/core/status.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

struct AudioClip {
    std::string name;
    std::string path; // the file
    bool streamed = false;
    int channels = 1;
    int rate = 22050;
    double seconds = 0.0;
    std::vector<int16_t> samples; // WAV only; interleaved
    size_t Bytes() const { return samples.size() * sizeof(int16_t); }
};

class ClipLibrary {
public:
    // directory: the content directory; clips come from its sounds/ folder.
    explicit ClipLibrary(std::string directory);

    // Loads every .wav and .ogg file under sounds/. The first bad file (not
    // audio, truncated, an unsupported format, another extension, a name
    // given twice) fails with one error naming it; nothing is kept then.
    // A content tree without sounds/ has no clips.
    Status LoadAll();
    // Adds a clip made in memory (tests, tools).
    void Add(AudioClip clip);
    // Null for an unknown name.
    const AudioClip* Find(std::string_view name) const;
    size_t Count() const { return clips_.size(); }
    // Memory held by decoded samples (streamed clips hold none).
    size_t Bytes() const;

private:
    std::string directory_;
    std::map<std::string, AudioClip, std::less<>> clips_;
};

} // namespace mv
