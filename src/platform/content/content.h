// Content files: the project settings, scenes and templates, all JSON under
// one content directory. Loading checks everything before any object exists,
// so a bad file fails with one error naming the file and the JSON path, and
// nothing is half-instantiated.
#pragma once

#include "platform/core/status.h"
#include "platform/core/template.h"
#include "platform/core/world.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace mv {

class ContentTemplate;
struct ProtoTree;

class ContentLibrary : public ISceneSource {
public:
    ContentLibrary(std::string directory, const ComponentRegistry& registry);
    ~ContentLibrary() override;
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    // Reads project.json (layers, tags, the scenes of the build) and every
    // scene with every template they reach. On failure nothing is kept.
    Status LoadProject();
    // Gives the world the layer names and makes this its scene source.
    void Attach(World& world);

    // A template by its file path relative to the content directory
    // ("templates/stake.json"), loaded and checked on first use.
    // Null with *status filled when it does not load.
    const Template* GetTemplate(const std::string& file, Status* status);

    const std::vector<std::string>& Tags() const { return tags_; }
    const std::array<std::string, kLayerCount>& Layers() const { return layers_; }
    const std::string& Directory() const { return directory_; }

    // Loads (or finds loaded) an asset file of a field's asset type, through
    // the loader the owning kind registered for that type.
    using AssetLoader = std::function<Status(const std::string& file, const Asset** out)>;
    void AddAssetLoader(std::type_index type, AssetLoader loader);
    Status LoadAsset(const FieldInfo& field, const std::string& file, const Asset** out);
    // Checks a text field that names something (FieldInfo::names), through
    // the checker the owning kind registered for that kind of name; a kind
    // nobody checks passes.
    using NameChecker = std::function<Status(const std::string& name)>;
    void AddNameChecker(std::string what, NameChecker checker);
    Status CheckName(const FieldInfo& field, const std::string& name) const;

    // ISceneSource
    int SceneCount() const override { return static_cast<int>(scenes_.size()); }
    Status BuildScene(World& world, int index) override;

    // For the loader: whether a tag or layer is declared, a sample instance
    // of a class (to check component references against), and the templates
    // currently being loaded (to catch a template that contains itself).
    bool HasTag(const std::string& tag) const;
    int LayerIndex(const std::string& name) const;
    const Component& Sample(const ClassInfo& cls);
    const ComponentRegistry& Registry() const { return registry_; }
    Status LoadTemplateFile(const std::string& file, const ContentTemplate** out);

private:
    Status ReadJsonFile(const std::string& file, std::string* text) const;

    std::string directory_;
    const ComponentRegistry& registry_;
    std::vector<std::string> tags_;
    std::array<std::string, kLayerCount> layers_;
    std::vector<std::unique_ptr<ProtoTree>> scenes_;
    std::map<std::string, std::unique_ptr<ContentTemplate>> templates_;
    std::vector<std::string> loading_; // template files being loaded, outermost first
    std::map<const ClassInfo*, std::unique_ptr<Component>> samples_;
    std::map<std::type_index, AssetLoader> asset_loaders_;
    std::map<std::string, NameChecker> name_checkers_;
};

} // namespace mv
