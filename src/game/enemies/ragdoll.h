// Ragdolls: the bones of a body, each with a rigid body and a collider.
// Alive, the bones are kinematic and follow the animation; at death the body
// falls limp. The hider takes dead bodies out of the player's way: near the
// player a limp body freezes, its bones go back into the skeleton, its
// colliders switch off and it sinks into the ground.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

#include <vector>

class RagdollHandler : public mv::Component {
public:
    // Bones a stake carries away leave this tree and may be removed before
    // it (or it before them): every link to a bone or a stake is a handle.
    std::vector<mv::Handle<mv::Collider>> rigColliders; // every active one on the root and below
    std::vector<mv::Handle<mv::RigidBody>> rigPhysicsBodies; // every active one there: the bones
    mv::Handle<mv::RigidBody> PelvisPhysicsBody;             // root of the bone chain
    mv::SphereCollider* m_SoundEventCollider = nullptr;      // on exactly while limp
    bool b_Landing = false;
    bool b_RagDollFree = false; // limp and free: the hider may take it
    mv::Vec3 v_ExplosionPosition{};
    float f_ExplosionRadius = 0.0f;
    float f_ExplosionPower = 0.0f;
    float f_ExplosionUpPower = 0.0f;
    mv::ObjectHandle m_Parent; // the root's parent at start
    mv::ObjectHandle m_Stake;  // the stake that killed the character
    mv::Handle<mv::RigidBody> m_PinBody;
    int32_t i_PinBody = -1;

    // Limp (true) or kinematic (false), every bone at velocity (units/s).
    void SetRagdoll_State(bool b_RegDol, mv::Vec3 v_Velosity);
    void Ragdoll_Hide();
    void SetExplParam(mv::Vec3 v_ExplPosition, float f_ExplRadius, float f_ExplPower,
                      float f_ExplUpPower);
    void SetRagdoll_Explosion();
    void ReturnParent();

    static void Describe(mv::ClassBuilder<RagdollHandler>& c);

protected:
    // before the first frame: gathers the bones and makes them kinematic
    void OnCreate() override;
    void OnTriggerEnter(mv::Collider& other) override;

private:
    bool gathered_ = false;
    void Gather();
    friend class Npc_NavMesh;
};

class RagdollHider : public mv::Component {
public:
    RagdollHandler* m_RagdollHandler = nullptr; // the nearest on itself or above
    bool b_Hide = false;
    mv::Vec3 v_CurrentTarget{};
    mv::Vec3 v_CurrentPos{};
    float f_ToTargetDist = 0.0f;
    float f_Time = 0.5f;

    static void Describe(mv::ClassBuilder<RagdollHider>& c);

protected:
    void OnCreate() override;
    // once per frame: hides a free body the player comes near, then sinks it
    void OnFrame() override;
};
