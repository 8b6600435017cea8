/*
 * Builds the table of sound clips that the rest of the audio code looks up by name. LoadAll lists
 * the sounds folder, reads each file according to its extension into a local map, and swaps that
 * map in once every file has passed. WAV samples end up in memory, while an Ogg file leaves only
 * its path and header facts. Add puts clips into the same table without touching the disk.
 */
#include "platform/audio/clip.h"

#include "platform/audio/ogg_stream.h"
#include "platform/audio/wav.h"

#include <algorithm>
#include <filesystem>

namespace mv {

ClipLibrary::ClipLibrary(std::string directory) : directory_(std::move(directory)) {}

Status ClipLibrary::LoadAll() {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(directory_) / "sounds";
    std::error_code ec;
    if (!fs::exists(root, ec)) {
        return Status::Ok();
    }
    // Listing order is unspecified, so paths are collected and sorted first; the same bad file is
    // then reported on each run.
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.') {
            files.push_back(entry.path());
        }
    }
    if (ec) {
        return Status::Error("sounds/: cannot list: " + ec.message());
    }
    std::sort(files.begin(), files.end());
    std::map<std::string, AudioClip, std::less<>> loaded;
    for (const fs::path& file : files) {
        const std::string rel = "sounds/" + fs::relative(file, root).generic_string();
        const std::string ext = file.extension().string();
        AudioClip clip;
        // The name keeps subfolders and drops the extension: sounds/ui/tap.wav becomes "ui/tap".
        clip.name = fs::relative(file, root).replace_extension().generic_string();
        clip.path = file.string();
        if (ext == ".wav") {
            Pcm pcm;
            if (Status s = ReadWav(clip.path, &pcm); !s) {
                // ReadWav and OggStream::Open start their messages with the path they were given;
                // cutting that many characters lets rel stand in its place.
                return Status::Error(rel + s.message().substr(clip.path.size()));
            }
            clip.channels = pcm.channels;
            clip.rate = pcm.rate;
            clip.seconds = pcm.Seconds();
            clip.samples = std::move(pcm.samples);
        } else if (ext == ".ogg") {
            OggStream stream;
            if (Status s = stream.Open(clip.path); !s) {
                return Status::Error(rel + s.message().substr(clip.path.size()));
            }
            clip.streamed = true;
            clip.channels = stream.Channels();
            clip.rate = stream.Rate();
            clip.seconds = stream.Seconds();
        } else {
            return Status::Error(rel + ": not a sound clip (.wav or .ogg)");
        }
        // step.wav and step.ogg both give "step", so the second one sorted fails here.
        if (loaded.contains(clip.name)) {
            return Status::Error(rel + ": a second file for clip \"" + clip.name + "\"");
        }
        std::string name = clip.name;
        loaded.emplace(std::move(name), std::move(clip));
    }
    // Replaces the whole table, clips from Add included, so pointers from an earlier Find no
    // longer hold.
    clips_ = std::move(loaded);
    return Status::Ok();
}

void ClipLibrary::Add(AudioClip clip) {
    std::string name = clip.name;
    clips_.insert_or_assign(std::move(name), std::move(clip));
}

const AudioClip* ClipLibrary::Find(std::string_view name) const {
    const auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

size_t ClipLibrary::Bytes() const {
    size_t n = 0;
    for (const auto& [name, clip] : clips_) {
        n += clip.Bytes();
    }
    return n;
}

} // namespace mv
