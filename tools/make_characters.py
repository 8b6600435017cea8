#!/usr/bin/env python3
"""Writes the small characters of the levels into content/ as JSON.

The caged child and the crazy doll share one body plan (pelvis, spine, head,
two-part arms and legs, each bone a kinematic body with a collider and a
joint, so either can go limp), drawn in the unit shapes the renderer knows.
The child is a little over a metre tall with a big head, hair, eyes, a
bright shirt and shorts; the doll is half that, porcelain white in a dark red
dress, stiff, its head cocked. The child's clips (a frightened idle, a
trembling crouch with its arms over its head, a cheering hop and a dance)
and its animation machine are written here too. Deterministic:

    python3 tools/make_characters.py [CONTENT_DIR]
"""
import json
import os
import sys

BONE_LAYER = "BodyParts"  # stakes pass through, the player walks through

# a little darker than they would be in daylight: the flashlight is strong at
# arm's length and washes pale colours out
CHILD_MATERIALS = {
    "child_skin": {"color": [0.7, 0.5, 0.4, 1]},
    "child_shirt": {"color": [0.72, 0.46, 0.06, 1]},
    "child_pants": {"color": [0.2, 0.26, 0.45, 1]},
    "child_hair": {"color": [0.2, 0.11, 0.05, 1]},
    "child_eye": {"color": [0.04, 0.03, 0.03, 1]},
    "child_shoe": {"color": [0.55, 0.12, 0.1, 1]},
}
DOLL_MATERIALS = {
    "doll_porcelain": {"color": [0.93, 0.9, 0.86, 1]},
    "doll_dress": {"color": [0.45, 0.05, 0.08, 1]},
    "doll_hair": {"color": [0.08, 0.05, 0.04, 1]},
    "doll_eye": {"color": [0.0, 0.0, 0.0, 1], "emission": [0.25, 0.0, 0.0]},
}


def mesh(name, shape, material, position, scale, rotation=None):
    o = {
        "name": name,
        "position": position,
        "scale": scale,
        "components": [
            {"type": "MeshRenderer", "fields": {"mesh": shape, "material": "materials/%s.json" % material}}
        ],
    }
    if rotation:
        o["rotation"] = rotation
    return o


def bone(name, position, collider, skins, joint=None, children=(), rotation=None):
    comps = [{"type": "RigidBody", "fields": {"mass": 1, "isKinematic": True}}, collider]
    if joint:
        comps.append(joint)
    o = {"name": name, "tag": "BodyParts", "layer": BONE_LAYER, "position": position, "components": comps}
    if rotation:
        o["rotation"] = rotation
    o["children"] = list(skins) + list(children)
    return o


def capsule(radius, height, center):
    return {"type": "CapsuleCollider",
            "fields": {"radius": radius, "height": height, "direction": "Y", "center": center}}


def cone(to, s1, s2, twist):
    return {"type": "ConeTwistJoint",
            "fields": {"connectedBody": "Skeleton/" + to, "axis": [0, 1, 0],
                       "swingSpan1": s1, "swingSpan2": s2, "twistSpan": twist}}


def hinge(to, lo, hi):
    return {"type": "HingeJoint",
            "fields": {"connectedBody": "Skeleton/" + to, "axis": [1, 0, 0],
                       "useLimits": True, "minAngle": lo, "maxAngle": hi}}


def r(v, k):
    return [round(x * k, 4) for x in v]


def skeleton(k, look, pose=None):
    """The bones at size k (1: the child), skinned with look's materials.

    pose: bone name -> Euler degrees held in the template (a doll's stiff pose).
    """
    pose = pose or {}
    m = look

    def arm(side):
        sx = -1 if side == "L" else 1
        upper = "Pelvis/Spine/UpperArm_" + side
        hand = [mesh("Hand", "SPHERE", m["skin"], r([0, -0.2, 0], k), r([0.075, 0.075, 0.075], k))]
        lower = bone("LowerArm_" + side, r([0, -0.2, 0], k), capsule(0.035 * k, 0.18 * k, r([0, -0.09, 0], k)),
                     [mesh("Skin", "CAPSULE", m["skin"], r([0, -0.09, 0], k), r([0.065, 0.09, 0.065], k))] + hand,
                     hinge(upper, -140, 5), rotation=pose.get("LowerArm_" + side))
        return bone("UpperArm_" + side, r([0.16 * sx, 0.28, 0], k), capsule(0.04 * k, 0.2 * k, r([0, -0.1, 0], k)),
                    [mesh("Skin", "CAPSULE", m["sleeve"], r([0, -0.1, 0], k), r([0.08, 0.1, 0.08], k))],
                    cone("Pelvis/Spine", 80, 80, 30), [lower], rotation=pose.get("UpperArm_" + side))

    def leg(side):
        sx = -1 if side == "L" else 1
        thigh = "Pelvis/Thigh_" + side
        shoe = [mesh("Shoe", "CUBE", m["shoe"], r([0, -0.2, 0.025], k), r([0.09, 0.06, 0.15], k))]
        shin = bone("Shin_" + side, r([0, -0.23, 0], k), capsule(0.045 * k, 0.2 * k, r([0, -0.1, 0], k)),
                    [mesh("Skin", "CAPSULE", m["shin"], r([0, -0.1, 0], k), r([0.085, 0.1, 0.085], k))] + shoe,
                    hinge(thigh, -5, 130), rotation=pose.get("Shin_" + side))
        return bone("Thigh_" + side, r([0.065 * sx, -0.04, 0], k), capsule(0.05 * k, 0.23 * k, r([0, -0.115, 0], k)),
                    [mesh("Skin", "CAPSULE", m["thigh"], r([0, -0.115, 0], k), r([0.1, 0.115, 0.1], k))],
                    cone("Pelvis", 60, 30, 15), [shin], rotation=pose.get("Thigh_" + side))

    face = [
        mesh("Skin", "SPHERE", m["skin"], r([0, 0.15, 0], k), r([0.3, 0.3, 0.29], k)),
        mesh("Hair", "SPHERE", m["hair"], r([0, 0.2, -0.025], k), r([0.32, 0.24, 0.31], k)),
        mesh("Eye_L", "SPHERE", m["eye"], r([-0.055, 0.155, 0.13], k), r([m["eye_size"]] * 3, k)),
        mesh("Eye_R", "SPHERE", m["eye"], r([0.055, 0.155, 0.13], k), r([m["eye_size"]] * 3, k)),
    ] + m.get("head_extra", lambda k: [])(k)
    head = bone("Head", r([0, 0.32, 0], k), {"type": "SphereCollider", "fields": {"radius": 0.15 * k, "center": r([0, 0.15, 0], k)}},
                face, cone("Pelvis/Spine", 35, 35, 40), rotation=pose.get("Head"))
    spine = bone("Spine", r([0, 0.05, 0], k), capsule(0.12 * k, 0.32 * k, r([0, 0.16, 0], k)),
                 [mesh("Skin", "CAPSULE", m["shirt"], r([0, 0.16, 0], k), r([0.25, 0.16, 0.19], k))],
                 cone("Pelvis", 25, 20, 20), [head, arm("L"), arm("R")], rotation=pose.get("Spine"))
    pelvis = bone("Pelvis", r([0, 0.5, 0], k),
                  {"type": "BoxCollider", "fields": {"size": r([0.24, 0.13, 0.15], k)}},
                  m["hips"](k), None, [spine, leg("L"), leg("R")], rotation=pose.get("Pelvis"))
    return pelvis


def child_template():
    look = {
        "skin": "child_skin", "shirt": "child_shirt", "sleeve": "child_shirt", "hair": "child_hair",
        "eye": "child_eye", "eye_size": 0.045, "shoe": "child_shoe", "thigh": "child_pants", "shin": "child_skin",
        "hips": lambda k: [mesh("Skin", "SPHERE", "child_pants", r([0, -0.01, 0], k), r([0.26, 0.17, 0.18], k))],
    }
    return {
        "name": "Child",
        "layer": "Zone",
        "components": [
            # the player this near sets off a cry (and the crouch while caged)
            {"type": "SphereCollider", "fields": {"radius": 4.0, "isTrigger": True}},
            {"type": "Npc_Children", "fields": {
                "m_RagdollHandler": "Skeleton",
                "s_VictoryAnimList": ["t_Cheer", "t_Victory"],
                "en_\u0421rySound": ["KIDS_SCREAM_01", "KIDS_SCREAM_02", "KIDS_SCREAM_03"],
                "en_JoySound": ["BOY_JOY_01", "BOY_JOY_02", "BOY_JOY_03"],
                "a_SfxCrySound": "Voice"}},
        ],
        "children": [
            {"name": "Voice", "position": [0, 1.0, 0], "components": [
                {"type": "AudioSource", "fields": {"spatial": True, "minDistance": 2, "maxDistance": 20}}]},
            {"name": "Skeleton", "components": [
                {"type": "Animator", "fields": {"controller": "anim/machines/child.json"}},
                {"type": "AnimationHandler"},
                {"type": "RagdollHandler", "fields": {"PelvisPhysicsBody": "Skeleton/Pelvis"}},
            ], "children": [skeleton(1.0, look)]},
        ],
    }


def doll_template():
    k = 0.55

    def bow(k):
        return [mesh("Bow", "CUBE", "doll_dress", r([0, 0.3, -0.06], k), r([0.2, 0.07, 0.05], k), [0, 0, 8])]

    look = {
        "skin": "doll_porcelain", "shirt": "doll_dress", "sleeve": "doll_dress", "hair": "doll_hair",
        "eye": "doll_eye", "eye_size": 0.07, "shoe": "doll_hair", "thigh": "doll_porcelain", "shin": "doll_porcelain",
        "hips": lambda k: [mesh("Skirt", "CYLINDER", "doll_dress", r([0, -0.04, 0], k), r([0.36, 0.09, 0.32], k))],
        "head_extra": bow,
    }
    # stiff: arms held out a little, legs apart, the head cocked to one side
    pose = {"UpperArm_L": [-25, 0, -12], "UpperArm_R": [-25, 0, 12], "LowerArm_L": [-10, 0, 0],
            "LowerArm_R": [-10, 0, 0], "Head": [6, 0, 22], "Thigh_L": [0, 0, -4], "Thigh_R": [0, 0, 4]}
    return {
        "name": "CrazyDoll",
        "components": [{"type": "CrazyDoll", "fields": {"f_CrazyRadius": 8}}],
        "children": [
            {"name": "Skeleton", "components": [
                {"type": "RagdollHandler", "fields": {"PelvisPhysicsBody": "Skeleton/Pelvis"}},
            ], "children": [skeleton(k, look, pose)]},
        ],
    }


# ---- the child's clips: bone -> [[t, x, y, z], ...] (Euler degrees)
P, S, H = "Pelvis", "Pelvis/Spine", "Pelvis/Spine/Head"
UAL, LAL = "Pelvis/Spine/UpperArm_L", "Pelvis/Spine/UpperArm_L/LowerArm_L"
UAR, LAR = "Pelvis/Spine/UpperArm_R", "Pelvis/Spine/UpperArm_R/LowerArm_R"
TL, SL, TR, SR = "Pelvis/Thigh_L", "Pelvis/Thigh_L/Shin_L", "Pelvis/Thigh_R", "Pelvis/Thigh_R/Shin_R"


def clip(length, loop, rotations, offsets=None):
    tracks = []
    for b, keys in rotations.items():
        t = {"bone": b, "keys": keys}
        if offsets and b in offsets:
            t["offsets"] = offsets[b]
        tracks.append(t)
    return {"length": length, "loop": loop, "tracks": tracks}


def idle():
    # hugging itself, shoulders up, looking about for what is coming
    return clip(2.4, True, {
        P: [[0, 0, 0, 0], [1.2, 0, 0, 2], [2.4, 0, 0, 0]],
        S: [[0, 12, -6, 0], [1.2, 14, 6, 0], [2.4, 12, -6, 0]],
        H: [[0, 10, 0, 0], [0.6, 8, 32, 0], [1.0, 8, 32, 0], [1.5, 10, -28, 3], [2.0, 10, -28, 3], [2.4, 10, 0, 0]],
        UAL: [[0, -38, 0, 32], [1.2, -42, 0, 34], [2.4, -38, 0, 32]],
        LAL: [[0, -105, 0, 0]],
        UAR: [[0, -38, 0, -32], [1.2, -42, 0, -34], [2.4, -38, 0, -32]],
        LAR: [[0, -105, 0, 0]],
        TL: [[0, 0, 0, 2]], SL: [[0, 0, 0, 0]], TR: [[0, 0, 0, -2]], SR: [[0, 0, 0, 0]],
    }, {P: [[0, 0, 0, 0]]})


def cower():
    # down on its heels, arms over its head, shaking
    shake = [[t / 16.0, 36 + (2 if i % 2 else -2), 0, (3 if i % 2 else -3)] for i, t in enumerate(range(0, 9))]
    return clip(0.5, True, {
        P: [[0, 0, 0, 0]],
        S: shake,
        H: [[0, 28, 0, 0], [0.25, 30, 4, 0], [0.5, 28, 0, 0]],
        UAL: [[0, -150, 0, 22], [0.25, -146, 0, 24], [0.5, -150, 0, 22]],
        LAL: [[0, -75, 0, 0]],
        UAR: [[0, -150, 0, -22], [0.25, -146, 0, -24], [0.5, -150, 0, -22]],
        LAR: [[0, -75, 0, 0]],
        TL: [[0, -70, 0, 4]], SL: [[0, 108, 0, 0]],
        TR: [[0, -70, 0, -4]], SR: [[0, 108, 0, 0]],
    }, {P: [[0, 0, -0.2, 0.02]]})


def cheer():
    # two hops with both arms thrown up
    return clip(1.2, False, {
        P: [[0, 0, 0, 0]],
        S: [[0, 6, 0, 0], [0.3, -8, 0, 0], [1.2, -4, 0, 0]],
        H: [[0, 0, 0, 0], [0.3, -22, 0, 0], [1.2, -15, 0, 0]],
        UAL: [[0, -20, 0, -60], [0.3, -10, 0, -165], [0.55, -10, 0, -140], [0.8, -10, 0, -170], [1.2, -10, 0, -150]],
        LAL: [[0, -30, 0, 0], [0.3, -5, 0, 0]],
        UAR: [[0, -20, 0, 60], [0.3, -10, 0, 165], [0.55, -10, 0, 140], [0.8, -10, 0, 170], [1.2, -10, 0, 150]],
        LAR: [[0, -30, 0, 0], [0.3, -5, 0, 0]],
        TL: [[0, -30, 0, 0], [0.2, 0, 0, 0], [0.45, -25, 0, 0], [0.6, 0, 0, 0], [0.9, -10, 0, 0], [1.2, 0, 0, 0]],
        SL: [[0, 55, 0, 0], [0.2, 0, 0, 0], [0.45, 45, 0, 0], [0.6, 0, 0, 0], [0.9, 20, 0, 0], [1.2, 0, 0, 0]],
        TR: [[0, -30, 0, 0], [0.2, 0, 0, 0], [0.45, -25, 0, 0], [0.6, 0, 0, 0], [0.9, -10, 0, 0], [1.2, 0, 0, 0]],
        SR: [[0, 55, 0, 0], [0.2, 0, 0, 0], [0.45, 45, 0, 0], [0.6, 0, 0, 0], [0.9, 20, 0, 0], [1.2, 0, 0, 0]],
    }, {P: [[0, 0, -0.1, 0], [0.3, 0, 0.16, 0], [0.45, 0, -0.06, 0], [0.7, 0, 0.12, 0], [0.9, 0, -0.02, 0],
            [1.2, 0, 0, 0]]})


def dance():
    # a bouncing twist, arms waving over the head in turn
    bounce = [[i * 0.15, 0, 0.07 if i % 2 else 0.0, 0] for i in range(9)]
    return clip(1.2, True, {
        P: [[0, 0, 18, 4], [0.6, 0, -18, -4], [1.2, 0, 18, 4]],
        S: [[0, 0, -8, -8], [0.6, 0, 8, 8], [1.2, 0, -8, -8]],
        H: [[0, -10, 0, 10], [0.3, -6, 0, 0], [0.6, -10, 0, -10], [0.9, -6, 0, 0], [1.2, -10, 0, 10]],
        UAL: [[0, -20, 0, -165], [0.6, 20, 0, -120], [1.2, -20, 0, -165]],
        LAL: [[0, -20, 0, 0], [0.6, -60, 0, 0], [1.2, -20, 0, 0]],
        UAR: [[0, 20, 0, 120], [0.6, -20, 0, 165], [1.2, 20, 0, 120]],
        LAR: [[0, -60, 0, 0], [0.6, -20, 0, 0], [1.2, -60, 0, 0]],
        TL: [[0, -25, 0, 0], [0.3, 0, 0, 0], [0.6, 0, 0, 0], [0.9, 0, 0, 0], [1.2, -25, 0, 0]],
        SL: [[0, 40, 0, 0], [0.3, 0, 0, 0], [0.9, 0, 0, 0], [1.2, 40, 0, 0]],
        TR: [[0, 0, 0, 0], [0.3, 0, 0, 0], [0.6, -25, 0, 0], [0.9, 0, 0, 0], [1.2, 0, 0, 0]],
        SR: [[0, 0, 0, 0], [0.3, 0, 0, 0], [0.6, 40, 0, 0], [0.9, 0, 0, 0], [1.2, 0, 0, 0]],
    }, {P: bounce})


def machine():
    return {
        "parameters": [
            {"name": "b_Cower", "type": "bool"},
            {"name": "t_Cheer", "type": "trigger"},
            {"name": "t_Victory", "type": "trigger"},
            {"name": "b_Dance", "type": "bool"},
        ],
        "states": [
            {"name": "idle", "clip": "anim/clips/child_idle.json", "speed": 1},
            {"name": "cower", "clip": "anim/clips/child_cower.json", "speed": 1},
            {"name": "cheer", "clip": "anim/clips/child_cheer.json", "speed": 1},
            {"name": "dance", "clip": "anim/clips/child_dance.json", "speed": 1},
        ],
        "default": "idle",
        "transitions": [
            {"from": "any", "to": "cheer", "when": [{"param": "t_Cheer"}], "fade": 0.2},
            {"from": "any", "to": "dance", "when": [{"param": "t_Victory"}], "fade": 0.3},
            {"from": "any", "to": "dance", "when": [{"param": "b_Dance", "is": True}], "fade": 0.3},
            {"from": "cheer", "to": "dance", "exit_time": 1.0, "fade": 0.25},
            {"from": "idle", "to": "cower", "when": [{"param": "b_Cower", "is": True}], "fade": 0.25},
        ],
    }


def write(root, path, doc):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
    for name, mat in {**CHILD_MATERIALS, **DOLL_MATERIALS}.items():
        write(root, "materials/%s.json" % name, mat)
    write(root, "templates/characters/child.json", child_template())
    write(root, "templates/props/crazy_doll.json", doll_template())
    for name, make in (("idle", idle), ("cower", cower), ("cheer", cheer), ("dance", dance)):
        write(root, "anim/clips/child_%s.json" % name, make())
    write(root, "anim/machines/child.json", machine())


if __name__ == "__main__":
    main()
