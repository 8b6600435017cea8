// A world with a physics system, and helpers to build small scenes in code.
#pragma once

#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mv::test {

// Records every contact and trigger entry its object receives; an optional
// reaction runs inside the callback.
class ContactListener : public Component {
public:
    std::vector<Collision> collisions;
    std::vector<Collider*> triggers;
    std::function<void(ContactListener&, const Collision&)> on_collision;
    std::function<void(ContactListener&, Collider&)> on_trigger;

protected:
    void OnCollisionEnter(const Collision& c) override {
        // Stored before the reaction runs, so a reaction that reads the list already finds the
        // current contact in it.
        collisions.push_back(c);
        if (on_collision) {
            on_collision(*this, c);
        }
    }
    void OnTriggerEnter(Collider& other) override {
        triggers.push_back(&other);
        if (on_trigger) {
            on_trigger(*this, other);
        }
    }
};

// Gives each test a fresh world with its own physics system. Tests place objects with Box, Sphere
// and Floor, then move time on with Steps.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        const char* names[] = {"Default", "UI", "HitSphere", "Level", "Npc", "BodyParts", "Stake"};
        // A name's place in the array is its layer index, so the bound of 7 must match the array's
        // length.
        for (int i = 0; i < 7; ++i) {
            world.SetLayerName(i, names[i]);
        }
    }

    // Without a body the box is a static collider. The batch stays open until the return, after
    // size and mass are set.
    GameObject* Box(const std::string& name, Vec3 position, Vec3 size, bool body = false,
                    float mass = 1.0f, GameObject* parent = nullptr) {
        GameObject* o = world.CreateObject(name, parent);
        o->transform().SetPosition(position);
        World::BuildBatch batch(world);
        auto* c = o->AddComponent<BoxCollider>();
        c->size = size;
        if (body) {
            o->AddComponent<RigidBody>()->mass = mass;
        }
        return o;
    }
    GameObject* Sphere(const std::string& name, Vec3 position, float radius, bool body = false) {
        GameObject* o = world.CreateObject(name);
        o->transform().SetPosition(position);
        World::BuildBatch batch(world);
        o->AddComponent<SphereCollider>()->radius = radius;
        if (body) {
            o->AddComponent<RigidBody>();
        }
        return o;
    }
    // Centred at -0.5 with height 1, so its top face is at y = 0, the level that the tests measure
    // heights from.
    GameObject* Floor() { return Box("Floor", {0, -0.5f, 0}, {20, 1, 20}); }
    // Advances n frames of 0.02 s, so 50 make one second.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            world.Frame(0.02f);
        }
    }

    World world;
    // Declared after the world it refers to, so it is built later and destroyed first.
    std::unique_ptr<PhysicsSystem> physics = std::make_unique<PhysicsSystem>(world);
};

} // namespace mv::test
