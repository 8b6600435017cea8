// The level catalogue of the level scene, the component on every level
// template's root, and the two keep-alive components.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/template.h"
#include "platform/nav/surface.h"

#include <vector>

class Player_NavMesh;
class Waypoint_Union;

// The ordered list of level templates. A new profile starts at index 1 (its
// saved next level), so index 0 plays only for a profile pointed at it; after
// a win the levels cycle through 1 to N-1.
class PlayGroundHandler : public mv::Component {
public:
    static PlayGroundHandler* instace;

    std::vector<const mv::Template*> m_PlayGroundList;

    // The template at the index, or null past the end of the list.
    const mv::Template* GetPlayGround(int iPlayGroundId) const;
    // A uniformly drawn index from 0 to length - 1; 0 for an empty list.
    int GetRandomPlayGroundId(bool b_Random) const;
    // The index the level flow loads for a wanted one: the index itself when
    // it is in the catalogue; otherwise 0 for a catalogue of one template and
    // a wrap into 1 .. N-1 for a longer one. -1 for an empty catalogue.
    int ValidIndex(int iPlayGroundId) const;

    static void Describe(mv::ClassBuilder<PlayGroundHandler>& c);
    static void ResetStatics() { instace = nullptr; }

protected:
    void OnCreate() override { instace = this; }
    void OnDestroy() override;
};

// On the root of every level template.
class PlayGround : public mv::Component {
public:
    float f_FlashlightRange = 50.0f;
    float f_FlashlightIntensity = 1.2f;
    mv::NavMeshSurface* n_Surface = nullptr;    // the level's walkable surface
    Player_NavMesh* m_Player_NavMesh = nullptr; // the level flow reaches the player only here
    Waypoint_Union* m_Waypoint_Union = nullptr;
    std::vector<mv::ObjectHandle> m_NpcList;

    // Called by the level flow just before it destroys the level object.
    void DeleteNavMeshSurface();

    static void Describe(mv::ClassBuilder<PlayGround>& c);

protected:
    // the level's first frame
    void OnStart() override;
};

// Keeps its object across scene loads; no check for duplicates.
class DontDestroy : public mv::Component {
protected:
    void OnCreate() override;
};

// Only the first object in the whole run that carries one survives; every
// later one, on whatever object, destroys its object when created.
class DontDestroyOnLoadThis : public mv::Component {
public:
    static bool b_GlobalObject;
    static void ResetStatics() { b_GlobalObject = false; }

protected:
    void OnCreate() override;
};
