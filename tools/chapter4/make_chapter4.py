#!/usr/bin/env python3
"""Writes assets/scenes/Chapter4.json, the gorge as a greybox, from the area plan below.

The path runs along +z over one floor with a gap at the bridge. Puzzles face the player coming
from -z; their trigger zones lie in front of them. Run from the repository root:
    python3 tools/chapter4/make_chapter4.py
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "chapters"))
import greybox as g  # noqa: E402

OUT = os.path.join(g.ASSETS, "scenes", "Chapter4.json")

objects = []
TOWERS = g.TowerLayouts("Chapter4")
ref, mesh = g.ref, g.mesh


def obj(oid, name=None, pos=None, rot=None, scale=None, parent=None, comps=None, tag=None, layer=None,
        active=True, prefab=None, overrides=None):
    """Adds an object; positions are kept to millimetres and angles to hundredths of a degree."""
    pos = [round(v, 3) for v in pos] if pos is not None else None
    rot = [round(v, 2) for v in rot] if rot is not None else None
    if prefab:
        o = g.prefab(oid, prefab, pos, rot, parent, name, overrides, active)
    else:
        o = g.obj(oid, name or oid, pos, rot, scale, parent, comps, tag, layer, active)
    objects.append(o)
    return oid


def box(oid, pos, scale, material="GreyboxWall", collider=True, parent=None, extra=None, **kw):
    comps = mesh(material) + ([{"type": "BoxCollider"}] if collider else []) + (extra or [])
    return obj(oid, pos=pos, scale=scale, parent=parent, comps=comps, **kw)


def look_at(eye, target):
    """Euler angles (pitch, yaw, 0) that point +z from eye at target."""
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [pitch, yaw, 0]


def view(oid, eye, target):
    return obj(oid, pos=eye, rot=look_at(eye, target))


# Walls, gates and scenery that a beam must not pass are on the beam layer.
BEAM = 14


def puzzle_prefab(oid, prefab, pos, yaw=0, parent=None, overrides=None):
    return obj(oid, name=oid, prefab=f"prefabs/puzzles/{prefab}.json", pos=pos, rot=[0, yaw, 0], parent=parent,
               overrides=overrides)


def add(parts):
    objects.extend(parts)


def part(oid, parts):
    return next(o for o in parts if o["id"] == oid)


def falling(parts, oid):
    """The panel drops away when the puzzle is solved: a body under the root carries the board and
    everything drawn on it, with a collider of the board's size so that it falls and lands; the zone,
    the ray target and the camera target stay with the root."""
    body = f"{oid}Body"
    part(oid, parts)["components"][-1]["_rigidbody"] = ref(body, "Rigidbody")
    for o in parts:
        if o.get("parent") == oid and o["id"] not in (f"{oid}Screen", f"{oid}Cam"):
            o["parent"] = body
    display = part(f"{oid}Display", parts)["transform"]
    at = parts.index(part(oid, parts)) + 1
    return parts[:at] + [{"id": body, "name": "Body", "parent": oid, "components": [
        {"type": "BoxCollider", "center": display["position"], "size": display["scale"]},
        {"type": "Rigidbody", "mass": 4, "isKinematic": True}]}] + parts[at:]


def stones_board(oid, pos, code=None, fall=False, pattern=None):
    """Push stones on the greybox board, pressed through their squares; code sets the pattern and pattern
    names the board that shows it."""
    parts = g.buttons(oid, "ButtonsDiagonal4", pos, pattern=pattern)
    if code is not None:
        part(oid, parts)["components"][-1]["code"] = code
    return add(falling(parts, oid) if fall else parts)


def tower(oid, pos, tiers, steps, active=True):
    """A tower rising out of the ground: body under the root (local z up), puzzles on four sides."""
    fields = {"type": "Tarnel", "model": ref(f"{oid}Body", "Transform"), "modelBase": ref(f"{oid}Base", "Transform"),
              "effectPivot": ref(f"{oid}Glow", "Transform"), "effectMesh": ref(f"{oid}GlowMesh", "MeshRenderer"),
              "dust": ref(f"{oid}Dust", "ParticleSystem"),
              "completionCameraTarget": ref(f"{oid}View", "Transform"), "tierSteps": steps}
    # Far enough out that the zones before neighbouring panels do not meet at the corners.
    sides = [([0, -1.6], 0), ([1.6, 0], -90), ([0, 1.6], 180), ([-1.6, 0], 90)]
    obj(oid, pos=pos, rot=[-90, 0, 0], active=active, comps=[fields])
    obj(f"{oid}Base", parent=oid)
    obj(f"{oid}Body", parent=oid)
    obj(f"{oid}Dust", "Dust", parent=oid, comps=[{"type": "ParticleSystem", "playOnAwake": False}])
    # Undoes the root's turn so that everything on the body stands upright.
    obj(f"{oid}Up", parent=f"{oid}Body", rot=[90, 0, 0])
    box(f"{oid}Mesh", [0, 2, 0], [3, 10, 3], "GreyboxRamp", parent=f"{oid}Up", layer=BEAM)
    obj(f"{oid}Glow", "Glow", parent=f"{oid}Up")
    obj(f"{oid}GlowMesh", "GlowMesh", pos=[0, 2, 0], scale=[3.2, 10.2, 3.2], parent=f"{oid}Glow",
        comps=[{"type": "MeshFilter", "mesh": "primitive:Box"},
               {"type": "MeshRenderer", "enabled": False, "materials": [g.material("GreyboxGlow")]}])
    for t, puzzles in enumerate(tiers):
        refs = []
        for k, (prefab, kind) in enumerate(puzzles):
            (x, z), yaw = sides[k]
            pid = f"{oid}T{t + 1}P{k}"
            obj(pid, name=pid, prefab=TOWERS.prefab(pid, prefab), pos=[x, -steps[t], z], rot=[0, yaw, 0],
                parent=f"{oid}Up")
            refs.append(ref(pid, kind))
        fields[f"tier{t + 1}Puzzles"] = refs
    view(f"{oid}View", [pos[0] + 4, 5, pos[2] - 9], [pos[0], 2, pos[2]])
    return oid


def catcher(oid, name, pos, standing=False, fired=False):
    """A catcher the player turns in its close-up; a fired one rises and shoots when the script says
    and only then, aimed as it stands, so its zone is off and it offers no close-up that could turn its
    beam away."""
    overrides = {"LaserCatcher": {"_activeOnAwake": False}}
    if standing:
        overrides["LaserCatcher"]["_moveHeight"] = 0
    if fired:
        overrides["BoxCollider"] = {"enabled": False}
    return obj(oid, name=name, prefab="prefabs/lasers/LaserCatcher.json", pos=pos, rot=[0, 0, 0],
               overrides=overrides)


def source(oid, name, pos):
    """A lit base whose beam comes from a shooter of its own: it relays nothing and is never turned, so
    its zone is off and no close-up opens on it."""
    return obj(oid, name=name, prefab="prefabs/lasers/LaserCatcher.json", pos=pos, rot=[0, 0, 0],
               overrides={"LaserCatcher": {"_activeOnAwake": True, "_connectedLasers": []},
                          "BoxCollider": {"enabled": False}})


def shooter(oid, pos, rot):
    return obj(oid, prefab="prefabs/lasers/LaserShooter.json", pos=pos, rot=rot)


def gate(oid, z, look_from, width=4):
    """A gate filling the opening of a wall across the gorge."""
    add(g.cross_wall(f"{oid}Wall", z, width, layer=BEAM))
    box(oid, [0, 1.5, z], [width, 3, 0.4], g.GATE, layer=BEAM,
        extra=[{"type": "Gate", "cameraTarget": ref(f"{oid}View", "Transform")}])
    view(f"{oid}View", look_from, [0, 1.5, z])
    return oid


def moving(oid, pos, scale, start, end, parent=None, extra=None):
    box(oid, pos, scale, "GreyboxWood", parent=parent,
        extra=[{"type": "MovingObject", "_myTransform": ref(oid, "Transform"),
                "_fromTransform": ref(f"{oid}From", "Transform"), "_toTransform": ref(f"{oid}To", "Transform"),
                "_myParticles": ref(f"{oid}Dust", "ParticleSystem")}]
        + (extra or []))
    obj(f"{oid}Dust", "Dust", parent=oid, comps=[{"type": "ParticleSystem", "playOnAwake": False}])
    obj(f"{oid}From", pos=start)
    obj(f"{oid}To", pos=end)
    return oid


# ---- Scene basics: a walled gorge along +z, with the abyss between z 82 and 88 ----
objects.append(g.render_settings((0.32, 0.34, 0.4, 1), (0.5, 0.62, 0.78, 1)))
objects.append(g.sun(20, (1, 0.95, 0.86, 1)))
obj("manager", "PuzzleManager", comps=[g.puzzle_manager()])
box("floorA", [0, -0.5, 38.5], [40, 1, 87], "GreyboxFloor", tag="GroundRock")
box("floorB", [0, -0.5, 106], [40, 1, 36], "GreyboxFloor", tag="GroundRock")
for side in (-1, 1):
    box(f"wall{side}", [side * 20, 2, 59.5], [0.5, 4, 129], layer=BEAM)
box("wallBack", [0, 2, -5], [40, 4, 0.5], layer=BEAM)
box("wallEnd", [0, 2, 124], [40, 4, 0.5], layer=BEAM)

# ---- 1. Cave: the memory lines loop their pattern on a display, the push stones take it ----
flash = dict(g.prefab_component("FlashLine4", "PuzzleFlashLine"))
puzzle_prefab("caveFL", "FlashLine4", [-3, 0, 10],
              overrides={"PuzzleFlashLine": {"_onlyDisplay": True}, "BoxCollider": {"enabled": False}})
pattern = sorted({c for seq in flash["_sequences"] for seg in seq["Segments"] for c in seg["Sequence"]})
stones_board("caveButtons", [3, 0, 10], [i in pattern for i in range(16)], fall=True)
box("caveCrystal", [0, 2.5, 14], [0.8, 0.8, 0.8], "GreyboxGlow", collider=False, extra=[
    {"type": "MeshColorLerp", "_renderer": ref("caveCrystal", "MeshRenderer"), "_materialProperty": "_Color",
     "_from": [0.6, 0.6, 0.7, 1], "_to": [1, 1, 1, 1], "_duration": 1}])
gate("caveGate", 16, [0, 2.2, 11])

# ---- 2. Animated gate with its two puzzles ----
puzzle_prefab("gatePuzzle1", "OneLine4", [-3, 0, 21])
puzzle_prefab("gatePuzzle2", "Lines4", [3, 0, 21])
box("gateStonePulse", [-0.8, 3.4, 25], [0.6, 0.6, 0.6], "GreyboxGlow", collider=False, extra=[
    {"type": "MeshColorLerp", "_renderer": ref("gateStonePulse", "MeshRenderer"), "_materialProperty": "_Color",
     "_from": [0.4, 0.4, 0.5, 1], "_to": [1, 1, 1, 1], "_duration": 1, "_pulse": True}])
box("gateStoneKey", [0.8, 3.4, 25], [0.6, 0.6, 0.6], "GreyboxGlow", collider=False, extra=[
    {"type": "MeshColorLerp", "_renderer": ref("gateStoneKey", "MeshRenderer"), "_materialProperty": "_Color",
     "_from": [0.3, 0.3, 0.3, 1], "_to": [1, 0.9, 0.6, 1], "_duration": 1}])
add(g.cross_wall("animatedGateWall", 25, 4, layer=BEAM))
# It sinks into the floor as the door of the tutorial does.
box("animatedGate", [0, 1.5, 25], [4, 3, 0.5], "GreyboxWall", layer=BEAM, extra=[
    {"type": "Animator", "controller": "animations/TutorialDoor.json"},
    {"type": "AnimatedGate", "_myRenderer": ref("animatedGate", "MeshRenderer"),
     "_myAnimator": ref("animatedGate", "Animator"),
     "_symbolColorLerp": ref("gateStoneKey", "MeshColorLerp"), "_materialColorProperties": ["_Color"],
     "_colorModifiers": [1], "_colorTransitions": [[1, 1, 1, 1], [0.4, 0.8, 1, 1]],
     "_colorTransitionDurations": [0.6, 0.6], "_colorTransitionDelays": [0.2, 0],
     "_lookDuration": 2, "cameraTarget": ref("animatedGateView", "Transform")}])
view("animatedGateView", [0, 2.2, 20], [0, 1.5, 25])

# ---- 3. Gate tower, the laser generator, three catchers and the stones ----
add(g.plate("gateTrigger", [0, 0.05, 29], completion_target="gateTowerView", activation_target="gateTowerView"))
tower("gateTower", [0, 0, 36], [
    [("Lines3", "PuzzleLines"), ("Lines4", "PuzzleLines"), ("OneLine4", "PuzzleOneLine"), ("Lines5", "PuzzleLines")],
    [("OneLine5", "PuzzleOneLine"), ("FlashLine4", "PuzzleFlashLine"), ("Lines4", "PuzzleLines"),
     ("FlashLine5", "PuzzleFlashLine")]], [-6, -3])
# The generator: a lit base and its beam along +z into the first catcher.
source("laserBase", "LaserGenerator", [-10, 0, 42])
shooter("laser", [-10, 1.2, 42.6], [0, 0, 0])
catcher("catcher1", "Catcher1", [-10, 0, 48])
catcher("catcher2", "Catcher2", [0, 0, 48])
# The last catcher is switched on without rising: it stands from the start.
catcher("catcher3", "Catcher3", [10, 0, 48], standing=True)
view("lookGenerator", [-6, 3, 36], [-10, 1, 42])
view("lookCatcher1", [-6, 3, 43], [-10, 1, 48])
view("lookCatcher2", [3, 3, 43], [0, 1, 48])
view("lookCatcher3", [6, 3, 43], [10, 1, 48])
view("lookStones", [0, 3, 45], [0, 1.5, 52])
# The stones fill the opening of the wall behind the catchers until the third catcher lifts them.
add(g.cross_wall("stonesWall", 52, 12, layer=BEAM))
obj("stones", "Stones", pos=[0, 0, 52], comps=[{"type": "Animator", "controller": "animations/GorgeStones.json"}])
for i, x in enumerate((-4, 0, 4)):
    box(f"stone{i}", [x, 1.5, 0], [4, 3, 1.2], "GreyboxBox", parent="stones", layer=BEAM)

# ---- 4. Gate 3: wheels, push stones and a memory line; a relay fires at the third ----
add(g.slots("gate3Lock", [-4, 0, 57], code="3725"))
# The code is shown on a board by gate 3.
add(g.code_display("gate3LockCode", [-9, 0, 62]))
view("gate3CodeView", [-9, 2, 58.5], [-9, 1.5, 62])
GATE3_STONES = [i in (0, 5, 10, 15, 3, 12) for i in range(16)]
stones_board("gate3Buttons", [4, 0, 57], GATE3_STONES, pattern="gate3Pattern")
# The stones to press show on the gate's wall, between the stones and the memory line.
add(g.stones_pattern("gate3Pattern", "ButtonsDiagonal4", [6.5, 0, 62.7], code=GATE3_STONES))
puzzle_prefab("gate3FL", "FlashLine5", [9, 0, 57])
catcher("gate3Relay", "Gate3Relay", [-14, 0, 56], fired=True)
catcher("gate3Catcher", "Gate3Catcher", [-14, 0, 61], fired=True)
gate("gate3", 63, [0, 2.2, 58])
view("lookRelay", [-10, 3, 52], [-14, 1, 56])
view("lookGate3Catcher", [-10, 3, 57], [-14, 1, 61])

# ---- 5. Bridge tower, the sequence that builds the bridge, the abyss ----
tower("bridgeTower", [0, 0, 70], [[("Lines3", "PuzzleLines"), ("OneLine4", "PuzzleOneLine"),
                                   ("Lines4", "PuzzleLines"), ("FlashLine4", "PuzzleFlashLine")]], [-6])
BRIDGE_SEQUENCE = [("bridgeSeqA", [1, 2]), ("bridgeSeqB", [3])]
add(g.sequence_linker("bridgeSeq", "BridgeSequence", [0, 0, 77], [2, 3, 1], BRIDGE_SEQUENCE))
for (sid, ids), x in zip(BRIDGE_SEQUENCE, (-3, 3)):
    add(g.sequence_station(sid, sid, [x, 0, 77], "bridgeSeq", ids))
# Lower parts rise out of the gap, the upper part slides in over them; rails keep to the bridge.
moving("bridgeLow0", [0, -4, 86.5], [6, 0.5, 3], [0, -4, 86.5], [0, -0.25, 86.5])
moving("bridgeLow1", [0, -4, 83.5], [6, 0.5, 3], [0, -4, 83.5], [0, -0.25, 83.5])
moving("bridgeUp", [-12, 0.1, 85], [6, 0.2, 6], [-12, 0.1, 85], [0, 0.1, 85],
       extra=[{"type": "Animator", "controller": "animations/GorgeBridgeIdle.json"}])
for side in (-1, 1):
    box(f"bridgeRail{side}", [side * 3.25, 1.3, 85], [0.5, 2, 6.4], layer=BEAM)
# Either rim of the abyss is railed but for the bridge's width, the rails standing on the floors (each
# floor given short of its rim by a rail's thickness) so that the bridge slides in between them.
add(g.rails("abyssNear", [0, 38.5], [40, 86], [("N", -3, 3)], sides="N", layer=BEAM))
add(g.rails("abyssFar", [0, 106], [40, 35], [("S", -3, 3)], sides="S", layer=BEAM))
obj("bridgeBlock", "BridgeCollider", pos=[0, 1.5, 81.8], comps=[{"type": "BoxCollider", "size": [40, 3, 0.4]}])
view("lookBridge", [6, 4, 78], [0, 0, 85])
puzzle_prefab("abyssOneLine", "OneLine5", [0, 0, 92])
tower("abyssTower1", [-6, 0, 97], [[("Lines3", "PuzzleLines"), ("OneLine4", "PuzzleOneLine")]], [-6])
tower("abyssTower2", [6, 0, 97], [[("Lines4", "PuzzleLines"), ("Lines3", "PuzzleLines")]], [-6])
tower("abyssCenter", [0, 0, 100], [], [], active=False)
# The lit bases stand by the side walls, their zones clear of the towers' panels.
for i, (x, z) in enumerate(((-17, 95), (-17, 99), (17, 95), (17, 99), (-17, 102.5))):
    source(f"abyssBase{i}", f"AbyssBase{i}", [x, 0, z])
    shooter(f"abyssLaser{i}", [x, 2.2, z], [-90, 0, 0])
    view(f"abyssView{i}", [x * 0.5, 4, z - 8], [x, 2, z])
add(g.cross_wall("abyssDoorWall", 104, 12, layer=BEAM))
moving("abyssDoorL", [-3, 1.5, 104], [6, 3, 0.5], [-3, 1.5, 104], [-9, 1.5, 104])
moving("abyssDoorR", [3, 1.5, 104], [6, 3, 0.5], [3, 1.5, 104], [9, 1.5, 104])
obj("abyssDoor", "AbyssDoor", pos=[0, 0, 104], comps=[
    {"type": "SlidingDoor", "_slidingParts": [ref("abyssDoorL", "MovingObject"), ref("abyssDoorR", "MovingObject")],
     "_lookTarget": ref("abyssDoorView", "Transform"), "_openDuration": 3, "_lookDuration": 4}])
view("abyssDoorView", [0, 2.5, 98], [0, 1.5, 104])

# ---- Final door: a sliding puzzle, its fingers, the final gate and the end zone ----
add(falling(g.slide("finalPuzzle", "SlideCorner4", [0, 0, 108]), "finalPuzzle"))
obj("fingers", "Fingers", parent="finalPuzzleBody", pos=[0, 1.6, -0.15], comps=[{"type": "CanvasGroup"}])
for i, (start, end) in enumerate((([0.3, 0, 0], [-0.3, 0, 0]), ([0, -0.3, 0], [0, 0.3, 0]), ([0, 0, 0], [0, 0, 0]))):
    fid = f"finger{i + 1}"
    obj(fid, f"FingerTutorial{i + 1}", parent="fingers", active=False, comps=[
        {"type": "CanvasGroup"},
        {"type": "UITransform", "_transform": ref(fid, "Transform"), "_from": start, "_to": end, "_duration": 1},
        {"type": "UIAlpha", "_canvasGroup": ref(fid, "CanvasGroup"), "_duration": 0.3},
        {"type": "UIState", "_gameObject": ref(f"{fid}Tap"), "_duration": 1}])
    box(f"{fid}Tap", [0, 0, -0.05], [0.08, 0.08, 0.02], "GreyboxGlow", collider=False, parent=fid)
gate("finalGate", 111, [0, 2.2, 106])
obj("endZone", "EndZone", pos=[0, 1, 115], comps=[
    {"type": "BoxCollider", "isTrigger": True, "size": [10, 2, 2]}, {"type": "ActionTrigger", "TriggerTag": "Player"}])

# ---- Art pieces off the way: in the cave, beside the gate tower and on the far side of the abyss ----
CHAPTER4_ART = [[-12, 0, 4], [15, 0, 30], [-10, 0, 89]]
add(g.art_boards("art", 4, CHAPTER4_ART))

# ---- Hints, checkpoints and the level script ----
# Each hint looks at what its step needs: the cave's stones, the three catchers, the pattern of gate 3's
# stones and the lock's code.
add(g.hints("hint", ["caveButtonsCam", "lookCatcher1", "lookCatcher2", "lookCatcher3", "gate3PatternCam",
                     "gate3CodeView"]))
checkpoints = [(0, 18), (0, 31), (0, 50), (0, 60), (0, 74), (0, 66), (-6, 92), (6, 92), (3, 102.5)]
for i, (x, z) in enumerate(checkpoints):
    obj(f"checkpoint{i}", f"Checkpoint{i}", pos=[x, 0.92, z])
view("outro", [0, 6, 108], [0, 2, 120])

level = {"type": "Level3", "LEVEL_ID": "level4", "ArtPieces": len(CHAPTER4_ART),
         "_levelCompletedAchievement": 4, "_levelExpertAchievement": 12,
         "_levelGeniusAchievement": 19,
         "cameraOutroTarget": ref("outro", "Transform"),
         "_bloomCrepuscularMSAA": ref("player.camera", "BloomCrepuscularMSAA"),
         "hints": [ref(f"hint{i}", "HintBase") for i in range(6)],
         "playerCheckpoints": [ref(f"checkpoint{i}", "Transform") for i in range(9)],
         "caveCrystalWhite": ref("caveCrystal", "MeshColorLerp"), "caveCrystalGate": ref("caveGate", "Gate"),
         "caveFLPuzzles": [ref("caveFL", "PuzzleFlashLine")], "caveButtonsPuzzle": ref("caveButtons", "PuzzleButtons"),
         "animatedGateStonePulse": ref("gateStonePulse", "MeshColorLerp"),
         "animatedGateStoneKey": ref("gateStoneKey", "MeshColorLerp"),
         "animatedGate": ref("animatedGate", "AnimatedGate"),
         "animatedGatePuzzle1": ref("gatePuzzle1", "PuzzleOneLine"), "animatedGatePuzzle2": ref("gatePuzzle2", "PuzzleLines"),
         "gateTarnel1": ref("gateTower", "Tarnel"), "gateTarnel1Trigger": ref("gateTrigger", "Trigger"),
         "gateLaserBase": ref("laserBase", "LaserCatcher"), "gateLaser": ref("laser", "LaserShooter"),
         "gateLaserCatchers": [ref(f"catcher{i}", "LaserCatcher") for i in (1, 2, 3)],
         "lookAtLaserGenerator": ref("lookGenerator", "Transform"),
         "lookAtLaserCatcher1": ref("lookCatcher1", "Transform"), "lookAtLaserCatcher2": ref("lookCatcher2", "Transform"),
         "lookAtLaserCatcher3": ref("lookCatcher3", "Transform"), "lookAtStones": ref("lookStones", "Transform"),
         "stonesAnimator": ref("stones", "Animator"),
         "stoneColliders": [ref(f"stone{i}", "BoxCollider") for i in range(3)],
         "puzzleSlotsGate3": ref("gate3Lock", "PuzzleSlots"), "puzzleButtonsGate3": ref("gate3Buttons", "PuzzleButtons"),
         "puzzleFLGate3": ref("gate3FL", "PuzzleFlashLine"), "gate3": ref("gate3", "Gate"),
         "lookAtGate3Catcher": ref("lookGate3Catcher", "Transform"), "lookAtLaserShoot": ref("lookRelay", "Transform"),
         "gate3LaserShooter": ref("gate3Relay", "LaserCatcher"), "gate3LaserCatcher": ref("gate3Catcher", "LaserCatcher"),
         "bridgeTarnel1": ref("bridgeTower", "Tarnel"), "puzzleSequenceBridge": ref("bridgeSeqA", "PuzzleSequence"),
         "bridgeLowerParts": [ref("bridgeLow0", "MovingObject"), ref("bridgeLow1", "MovingObject")],
         "bridgeUpperPart": ref("bridgeUp", "MovingObject"), "bridgeUpperPartAnimator": ref("bridgeUp", "Animator"),
         "bridgeCollider": ref("bridgeBlock"), "lookAtBridge": ref("lookBridge", "Transform"),
         "abyssPuzzleOneLine": ref("abyssOneLine", "PuzzleOneLine"),
         "abyssTarnel1": ref("abyssTower1", "Tarnel"), "abyssTarnel2": ref("abyssTower2", "Tarnel"),
         "abyssCenterTarnel": ref("abyssCenter", "Tarnel"),
         "abyssLasersBase": [ref(f"abyssBase{i}", "LaserCatcher") for i in range(5)],
         "abyssLasers": [ref(f"abyssLaser{i}", "LaserShooter") for i in range(5)],
         "abyssLasersCameraTransforms": [ref(f"abyssView{i}", "Transform") for i in range(5)],
         "abyssDoor": ref("abyssDoor", "SlidingDoor"),
         "finalDoorPuzzle": ref("finalPuzzle", "PuzzleSlide"), "finalDoor": ref("finalGate", "Gate"),
         "fingerTutorial1": ref("finger1"), "fingerTutorial2": ref("finger2"), "fingerTutorial3": ref("finger3"),
         "_endLevelTrigger": ref("endZone", "ActionTrigger")}
obj("level", "Level", comps=[level])
obj("player", prefab="prefabs/Player.json", pos=[0, 0.92, 2], overrides=g.PLAYER_OVERRIDES)

g.write(OUT, objects)
g.write_art_cards([len(CHAPTER4_ART)], first=4)
print(f"wrote {OUT}: {len(objects)} objects")
