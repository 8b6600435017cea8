// A template (a prefab): an object tree from a content file that the world
// can instantiate any number of times.
#pragma once

#include <string>

namespace mv {

class GameObject;
class World;

class Template {
public:
    Template() = default;
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;
    virtual ~Template() = default;

    // The root object's name.
    virtual const std::string& Name() const = 0;
    // The content file it came from, relative to the content directory.
    virtual const std::string& File() const = 0;

private:
    friend class World;
    // Called by World::Instantiate inside a build batch: creates the tree
    // under parent, sets every field and resolves every reference, and
    // returns the root. Never fails: templates are checked when loaded.
    virtual GameObject* Build(World& world, GameObject* parent) const = 0;
};

} // namespace mv
