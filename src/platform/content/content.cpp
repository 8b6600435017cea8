// project.json:
//   { "layers": ["Default", "", "", "", "", "UI", ...],   up to 32 names by index
//     "tags":   ["Player", "Npc", ...],                    "Untagged" is always there
//     "scenes": ["scenes/preload.json", "scenes/level.json"] }   by build index
#include "platform/content/content.h"

#include "platform/content/proto.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace mv {
namespace {
using json = nlohmann::json;

// Content names files relative to the content directory; never outside it.
bool SafeRelativePath(const std::string& file) {
    // Backslashes are refused outright, so the loop below needs to split on only one separator.
    if (file.empty() || file.front() == '/' || file.find('\\') != std::string::npos) {
        return false;
    }
    std::string_view rest = file;
    // Checks the path piece by piece: "scenes/a.json" gives "scenes" and "a.json". An empty piece,
    // as in "a//b.json", is refused, while dots inside a longer name are allowed because whole
    // pieces are compared.
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    // ".json" is five characters, so the size test refuses a bare ".json" and accepts "a.json".
    return file.size() > 5 && file.ends_with(".json");
}
} // namespace

ContentLibrary::ContentLibrary(std::string directory, const ComponentRegistry& registry)
    : directory_(std::move(directory)), registry_(registry) {
    // Gives the library usable tags and layers before any project is loaded.
    tags_ = {"Untagged"};
    layers_[0] = "Default";
}

ContentLibrary::~ContentLibrary() = default;

Status ContentLibrary::ReadJsonFile(const std::string& file, std::string* text) const {
    if (!SafeRelativePath(file)) {
        return Status::Error(file + ": not a .json file path inside the content directory");
    }
    const std::string full = directory_ + "/" + file;
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        return Status::Error(file + ": cannot be read (looked for " + full + ")");
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *text = buffer.str();
    return Status::Ok();
}

bool ContentLibrary::HasTag(const std::string& tag) const {
    for (const std::string& t : tags_) {
        if (t == tag) {
            return true;
        }
    }
    return false;
}

int ContentLibrary::LayerIndex(const std::string& name) const {
    // Unused layer slots hold empty names, so without this check an empty name would match the
    // first unused slot.
    if (name.empty()) {
        return -1;
    }
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Creates one instance per class on first request and keeps it for the library's lifetime, so the
// returned reference stays valid as more classes are added.
const Component& ContentLibrary::Sample(const ClassInfo& cls) {
    auto& slot = samples_[&cls];
    if (!slot) {
        slot = cls.make();
    }
    return *slot;
}

// Works in two stages: layers and tags are checked into locals, then swapped in while the scenes
// are parsed. The new scene list replaces the old one only after the last scene has parsed.
Status ContentLibrary::LoadProject() {
    const std::string file = "project.json";
    std::string text;
    if (Status s = ReadJsonFile(file, &text); !s) {
        return s;
    }
    // With exceptions turned off, a syntax error yields a discarded value, which is tested next.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        return Status::Error(file + ": not a JSON object");
    }
    for (const auto& [key, value] : doc.items()) {
        if (key != "layers" && key != "tags" && key != "scenes") {
            return Status::Error(file + ": /: unknown key \"" + key + "\"");
        }
    }
    std::array<std::string, kLayerCount> layers;
    layers[0] = "Default";
    if (doc.contains("layers")) {
        const json& list = doc.at("layers");
        // The size limit keeps the writes to the fixed-size array below in range.
        if (!list.is_array() || list.size() > static_cast<size_t>(kLayerCount)) {
            return Status::Error(file + ": /layers: expected a list of at most 32 layer names");
        }
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_string()) {
                return Status::Error(file + ": /layers/" + std::to_string(i) + ": expected a name");
            }
            const std::string name = list[i].get<std::string>();
            // Compares with the earlier names only, and skips empty ones, since many slots may be
            // unnamed. In ["Default", "", "", "UI"] the two blanks pass and "UI" gets index 3.
            for (size_t k = 0; k < i && !name.empty(); ++k) {
                if (layers[k] == name) {
                    return Status::Error(file + ": /layers/" + std::to_string(i) + ": layer \"" +
                                         name + "\" is declared twice");
                }
            }
            layers[i] = name;
        }
    }
    std::vector<std::string> tags = {"Untagged"};
    if (doc.contains("tags")) {
        const json& list = doc.at("tags");
        if (!list.is_array()) {
            return Status::Error(file + ": /tags: expected a list of tags");
        }
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_string() || list[i].get<std::string>().empty()) {
                return Status::Error(file + ": /tags/" + std::to_string(i) + ": expected a tag");
            }
            // "Untagged" is already first in the list, so naming it in the file is allowed but
            // adds nothing.
            if (list[i].get<std::string>() != "Untagged") {
                tags.push_back(list[i].get<std::string>());
            }
        }
    }
    if (!doc.contains("scenes") || !doc.at("scenes").is_array() || doc.at("scenes").empty()) {
        return Status::Error(file + ": /scenes: expected a list of scene files");
    }
    // Scenes are read with the new tags and layers; on failure the old state stays.
    std::swap(layers_, layers);
    // After the swaps the locals hold the previous layers and tags, which is what lets the failure
    // path restore them by swapping again.
    std::swap(tags_, tags);
    std::vector<std::unique_ptr<ProtoTree>> scenes;
    const json& list = doc.at("scenes");
    for (size_t i = 0; i < list.size(); ++i) {
        Status s = Status::Ok();
        if (!list[i].is_string()) {
            s = Status::Error(file + ": /scenes/" + std::to_string(i) + ": expected a scene file");
        } else {
            auto tree = std::make_unique<ProtoTree>();
            const std::string scene_file = list[i].get<std::string>();
            std::string scene_text;
            s = ReadJsonFile(scene_file, &scene_text);
            // Parsing is skipped when the read failed, so the read error is the one returned.
            if (s) {
                s = ParseProtoTree(*this, scene_file, scene_text, true, tree.get());
            }
            scenes.push_back(std::move(tree));
        }
        if (!s) {
            std::swap(layers_, layers);
            std::swap(tags_, tags);
            // Templates cached during this attempt were checked against the tags and layers just
            // withdrawn, so they cannot be kept.
            templates_.clear();
            return s;
        }
    }
    scenes_ = std::move(scenes);
    return Status::Ok();
}

// Passes on the layer names as they are now, so LoadProject must have succeeded first for the
// project's own names to reach the world.
void ContentLibrary::Attach(World& world) {
    for (int i = 0; i < kLayerCount; ++i) {
        world.SetLayerName(i, layers_[static_cast<size_t>(i)]);
    }
    world.SetSceneSource(this);
}

// Parsing a template can come back here for the templates it uses; loading_ is the stack of files
// in progress. Only finished templates enter templates_, so a failed one is read again on the next
// request.
Status ContentLibrary::LoadTemplateFile(const std::string& file, const ContentTemplate** out) {
    if (const auto it = templates_.find(file); it != templates_.end()) {
        *out = it->second.get();
        return Status::Ok();
    }
    // If a.json uses b.json and b.json uses a.json, the second request for a.json finds it on the
    // stack and reports "a.json -> b.json -> a.json" instead of recursing without end.
    for (const std::string& f : loading_) {
        if (f == file) {
            std::string chain;
            for (const std::string& g : loading_) {
                chain += g + " -> ";
            }
            return Status::Error(file + ": template contains itself (" + chain + file + ")");
        }
    }
    std::string text;
    if (Status s = ReadJsonFile(file, &text); !s) {
        return s;
    }
    loading_.push_back(file);
    ProtoTree tree;
    Status s = ParseProtoTree(*this, file, text, false, &tree);
    // Popped before the status is looked at, so a failed parse leaves no entry that would later
    // look like a cycle.
    loading_.pop_back();
    if (!s) {
        return s;
    }
    auto templ = std::make_unique<ContentTemplate>(std::move(tree));
    *out = templ.get();
    templates_[file] = std::move(templ);
    return Status::Ok();
}

// The status pointer is optional; a null result signals failure either way.
const Template* ContentLibrary::GetTemplate(const std::string& file, Status* status) {
    const ContentTemplate* t = nullptr;
    Status s = LoadTemplateFile(file, &t);
    if (status != nullptr) {
        *status = s;
    }
    return s ? t : nullptr;
}

void ContentLibrary::AddAssetLoader(std::type_index type, AssetLoader loader) {
    asset_loaders_[type] = std::move(loader);
}

// Picks the loader by the field's asset type and checks the path first, so a loader is called only
// with a relative .json path.
Status ContentLibrary::LoadAsset(const FieldInfo& field, const std::string& file,
                                 const Asset** out) {
    const auto it = asset_loaders_.find(field.asset_type);
    if (it == asset_loaders_.end()) {
        return Status::Error(file + ": nothing loads " + field.wanted_class + " files");
    }
    if (!SafeRelativePath(file)) {
        return Status::Error(file + ": not a .json file path inside the content directory");
    }
    return it->second(file, out);
}

Status ContentLibrary::BuildScene(World& world, int index) {
    // Before a project has loaded there are no scenes, so every index ends here.
    if (index < 0 || index >= SceneCount()) {
        return Status::Error("no scene " + std::to_string(index));
    }
    BuildProtoTree(*scenes_[static_cast<size_t>(index)], world, nullptr);
    return Status::Ok();
}

} // namespace mv
