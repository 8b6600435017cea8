// project.json:
//   { "layers": ["Default", "", "", "", "", "UI", ...],   up to 32 names by index
//     "tags":   ["Player", "Npc", ...],                    "Untagged" is always there
//     "scenes": ["scenes/preload.json", "scenes/level.json"] }   by build index
#include "platform/content/content.h"

#include "platform/content/proto.h"

#include "platform/core/file.h"
#include "platform/json/json_reader.h"

namespace mv {
namespace {
using json = Json;

// Templates placed inside templates, file by file.
constexpr size_t kMaxTemplateNesting = 64;

// Content names files relative to the content directory; never outside it.
bool SafeRelativePath(const std::string& file) {
    // A leading slash would make the path absolute. A backslash is refused anywhere, because
    // Windows takes it as a separator while the loop below splits only at '/'.
    if (file.empty() || file.front() == '/' || file.find('\\') != std::string::npos) {
        return false;
    }
    std::string_view rest = file;
    // Checks the path part by part: "a/../b.json" stops at ".." and "a//b.json" at the empty part.
    // A trailing slash ends the loop without an empty part, and the suffix test below refuses it.
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    // The size test turns down the bare name ".json", which ends_with alone would accept.
    return file.size() > 5 && file.ends_with(".json");
}
} // namespace

// The registry is held by reference and must outlive the library. Until LoadProject succeeds, the
// only tag is "Untagged" and the only named layer is number 0.
ContentLibrary::ContentLibrary(std::string directory, const ComponentRegistry& registry)
    : directory_(std::move(directory)), registry_(registry) {
    tags_ = {"Untagged"};
    layers_[0] = "Default";
}

// Defined here because the header only forward-declares ProtoTree and ContentTemplate, and a
// unique_ptr needs the complete type to delete what it owns.
ContentLibrary::~ContentLibrary() = default;

// The path is checked before the directory is put in front of it, so a refused name never reaches
// the disk. Project, scene and template files are all read through here.
Status ContentLibrary::ReadJsonFile(const std::string& file, std::string* text) const {
    if (!SafeRelativePath(file)) {
        return Status::Error(file + ": not a .json file path inside the content directory");
    }
    const std::string full = directory_ + "/" + file;
    if (Status s = ReadRegularFile(full, kMaxInputFileBytes, text); !s) {
        return Status::Error(file + ": cannot be read: " + s.message() + " (looked for " + full +
                             ")");
    }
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

// Unused slots hold empty strings, so an empty name is turned away first; otherwise it would match
// the first unnamed slot. With "Default", "" and "UI" declared, "UI" gives 2 and "" gives -1.
int ContentLibrary::LayerIndex(const std::string& name) const {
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

// Makes the instance on first request and keeps it as long as the library lives. The reference
// stays good while samples_ grows, since the map holds only the owning pointer.
const Component& ContentLibrary::Sample(const ClassInfo& cls) {
    auto& slot = samples_[&cls];
    if (!slot) {
        slot = cls.make();
    }
    return *slot;
}

Status ContentLibrary::LoadProject() {
    const std::string file = "project.json";
    std::string text;
    if (Status s = ReadJsonFile(file, &text); !s) {
        return s;
    }
    json doc;
    if (Status s = ParseJson(file, text, JsonLimits{}, &doc); !s) {
        return s;
    }
    const JsonAt root(file, "", doc);
    if (Status s = root.ExpectKeys({"layers", "tags", "scenes"}); !s) {
        return s;
    }
    // Settings are gathered in locals, so every early return up to the swap leaves the library as
    // it was.
    std::array<std::string, kLayerCount> layers;
    layers[0] = "Default";
    if (root.Has("layers")) {
        const JsonAt list = root["layers"];
        if (!list.IsArray() || list.Size() > static_cast<size_t>(kLayerCount)) {
            return list.Error("expected a list of at most 32 layer names");
        }
        for (size_t i = 0; i < list.Size(); ++i) {
            std::string name;
            if (Status s = list[i].String(&name); !s) {
                return list[i].Error("expected a name, got " + DescribeJson(list[i].Value()));
            }
            // Compares with the earlier entries only. Empty names are exempt, so many slots may
            // stay unnamed, while "UI" at both 2 and 3 fails at 3.
            for (size_t k = 0; k < i && !name.empty(); ++k) {
                if (layers[k] == name) {
                    return list[i].Error("layer \"" + name + "\" is declared twice");
                }
            }
            layers[i] = name;
        }
    }
    std::vector<std::string> tags = {"Untagged"};
    if (root.Has("tags")) {
        const JsonAt list = root["tags"];
        if (!list.IsArray()) {
            return list.Error("expected a list of tags");
        }
        for (size_t i = 0; i < list.Size(); ++i) {
            std::string tag;
            if (Status s = list[i].NonEmptyString(&tag); !s) {
                return list[i].Error("expected a tag, got " + DescribeJson(list[i].Value()));
            }
            if (tag != "Untagged") {
                tags.push_back(tag);
            }
        }
    }
    if (!root.Has("scenes") || !root["scenes"].IsArray() || root["scenes"].Size() == 0) {
        return JsonError(file, "/scenes", "expected a list of scene files");
    }
    // Scenes are read with the new tags and layers; on failure the old state stays.
    std::swap(layers_, layers);
    // From here the locals hold the previous layers and tags, and the failure branch below swaps
    // them back. ParseProtoTree asks this library through HasTag and LayerIndex, so the members
    // must already be the new ones.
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
            if (s) {
                s = ParseProtoTree(*this, scene_file, scene_text, true, tree.get());
            }
            scenes.push_back(std::move(tree));
        }
        if (!s) {
            std::swap(layers_, layers);
            std::swap(tags_, tags);
            // Templates read in this attempt had their tags and layers checked against the
            // settings just rolled back, so they can't stay in the cache.
            templates_.clear();
            return s;
        }
    }
    // The scene list is replaced only once the last scene has parsed; one bad scene rejects the
    // whole new list.
    scenes_ = std::move(scenes);
    return Status::Ok();
}

// Call it after LoadProject, or the world gets just the constructor's layer names. The world is
// handed a pointer to this library, not a copy.
void ContentLibrary::Attach(World& world) {
    for (int i = 0; i < kLayerCount; ++i) {
        world.SetLayerName(i, layers_[static_cast<size_t>(i)]);
    }
    world.SetSceneSource(this);
}

Status ContentLibrary::LoadTemplateFile(const std::string& file, const ContentTemplate** out) {
    // Only successful loads are cached, so a file that failed is read again on the next request.
    if (const auto it = templates_.find(file); it != templates_.end()) {
        *out = it->second.get();
        return Status::Ok();
    }
    if (loading_.size() >= kMaxTemplateNesting) {
        return Status::Error(file + ": templates nested deeper than " +
                             std::to_string(kMaxTemplateNesting) + " files");
    }
    // A file being loaded isn't in templates_ yet, so a cycle ends here. If a.json places b.json
    // and b.json places a.json, loading_ holds both and the message shows "a.json -> b.json ->
    // a.json".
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
    // ParseProtoTree calls back into this method for nested templates, so the name has to be on
    // the list during the parse. It comes off before the status is tested; a name left behind
    // would make a later load look like a cycle.
    loading_.push_back(file);
    ProtoTree tree;
    Status s = ParseProtoTree(*this, file, text, false, &tree);
    loading_.pop_back();
    if (!s) {
        return s;
    }
    auto templ = std::make_unique<ContentTemplate>(std::move(tree));
    *out = templ.get();
    templates_[file] = std::move(templ);
    return Status::Ok();
}

const Template* ContentLibrary::GetTemplate(const std::string& file, Status* status) {
    const ContentTemplate* t = nullptr;
    Status s = LoadTemplateFile(file, &t);
    if (status != nullptr) {
        *status = s;
    }
    return s ? t : nullptr;
}

// Registering a type again replaces its earlier loader.
void ContentLibrary::AddAssetLoader(std::type_index type, AssetLoader loader) {
    asset_loaders_[type] = std::move(loader);
}

Status ContentLibrary::LoadAsset(const FieldInfo& field, const std::string& file,
                                 const Asset** out) {
    const auto it = asset_loaders_.find(field.asset_type);
    if (it == asset_loaders_.end()) {
        return Status::Error(file + ": nothing loads " + field.wanted_class + " files");
    }
    // The loader gets the path as the content wrote it, checked but not joined to the directory.
    if (!SafeRelativePath(file)) {
        return Status::Error(file + ": not a .json file path inside the content directory");
    }
    return it->second(file, out);
}

void ContentLibrary::AddNameChecker(std::string what, NameChecker checker) {
    name_checkers_[std::move(what)] = std::move(checker);
}

Status ContentLibrary::CheckName(const FieldInfo& field, const std::string& name) const {
    const auto it = name_checkers_.find(field.names);
    return it == name_checkers_.end() ? Status::Ok() : it->second(name);
}

// The scenes were checked when the project loaded, so the index is the only thing tested here.
// Before a successful LoadProject the count is 0 and every index fails.
Status ContentLibrary::BuildScene(World& world, int index) {
    if (index < 0 || index >= SceneCount()) {
        return Status::Error("no scene " + std::to_string(index));
    }
    BuildProtoTree(*scenes_[static_cast<size_t>(index)], world, nullptr);
    return Status::Ok();
}

} // namespace mv
