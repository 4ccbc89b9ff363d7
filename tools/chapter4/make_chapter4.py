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


# A puzzle's trigger zone in front of its panel, as the grid prefabs have it.
ZONE = {"type": "BoxCollider", "isTrigger": True, "size": [3, 3, 3], "center": [0, 1.5, -1.5]}


def puzzle_prefab(oid, prefab, pos, yaw=0, parent=None):
    return obj(oid, prefab=f"prefabs/puzzles/{prefab}.json", pos=pos, rot=[0, yaw, 0], parent=parent)


def camera_target(oid, parent):
    return obj(oid, name="CameraTarget", parent=parent, pos=[0, 1.6, -1.2])


def stones_board(oid, pos, code, width=4, fall=False):
    """A push-stone board of width x width stones with its zone and, when it falls, a panel body."""
    buttons = [{"myTransform": ref(f"{oid}S{i + 1}", "Transform")} for i in range(width * width)]
    comp = {"type": "PuzzleButtons", "puzzleType": 2, "normalColor": [0.55, 0.52, 0.48, 1],
            "pressedColor": [0.9, 0.75, 0.35, 1], "pressedEmmisiveColor": [0.8, 0.6, 0.2, 1],
            "code": code, "buttons": buttons, "cameraTarget": ref(f"{oid}View", "Transform")}
    if fall:
        comp["_rigidbody"] = ref(f"{oid}Panel", "Rigidbody")
    obj(oid, pos=pos, comps=[ZONE, comp])
    camera_target(f"{oid}View", oid)
    box(f"{oid}Panel", [0, 1.3, 0.1], [1.3, 1.3, 0.1], parent=oid, collider=False,
        extra=[{"type": "Rigidbody", "mass": 4, "isKinematic": True}] if fall else None)
    step = 0.3
    for i in range(width * width):
        r, c = divmod(i, width)
        box(f"{oid}S{i + 1}", [(c - (width - 1) / 2) * step, 1.3 + ((width - 1) / 2 - r) * step, 0],
            [0.24, 0.24, 0.1], "GreyboxSteps", collider=False, parent=oid, name=str(i + 1))
    return oid


def code_display(oid, pos):
    """Four places for the code; digit d is shown as d upright bars, one template per digit."""
    obj(oid, "CodeDisplay", pos=pos, comps=[{"type": "PuzzleSlotsHint",
        "parents": [ref(f"{oid}P{i}", "Transform") for i in range(4)],
        "numbers": [ref(f"{oid}D{d}", "Transform") for d in range(1, 10)]}])
    box(f"{oid}Board", [0, 0, 0.08], [2.4, 0.6, 0.1], "GreyboxWood", collider=False, parent=oid)
    for i in range(4):
        obj(f"{oid}P{i}", parent=oid, pos=[-0.9 + 0.6 * i, 0, 0])
    for d in range(1, 10):
        obj(f"{oid}D{d}", f"Digit{d}", parent=oid, active=False)
        for b in range(d):
            box(f"{oid}D{d}B{b}", [(b - (d - 1) / 2) * 0.055, 0, 0], [0.03, 0.36, 0.03], "GreyboxGlow",
                collider=False, parent=f"{oid}D{d}")
    return oid


def lock(oid, pos, code, display=None):
    slots = [{"myTransform": ref(f"{oid}W{i}", "Transform")} for i in range(4)]
    fields = {"type": "PuzzleSlots", "puzzleType": 1, "code": code, "slots": slots,
              "cameraTarget": ref(f"{oid}View", "Transform")}
    if display:
        fields["hints"] = [ref(display, "PuzzleSlotsHint")]
    obj(oid, pos=pos, comps=[ZONE, fields])
    camera_target(f"{oid}View", oid)
    for i in range(4):
        box(f"{oid}W{i}", [-0.45 + 0.3 * i, 1.3, 0], [0.25, 0.4, 0.25], "GreyboxWood", collider=False,
            parent=oid)
    return oid


def tower(oid, pos, tiers, steps, active=True, yaw0=0):
    """A tower rising out of the ground: body under the root (local z up), puzzles on four sides."""
    fields = {"type": "Tarnel", "model": ref(f"{oid}Body", "Transform"), "modelBase": ref(f"{oid}Base", "Transform"),
              "completionCameraTarget": ref(f"{oid}View", "Transform"), "tierSteps": steps}
    sides = [([0, -1.2], 0), ([1.2, 0], -90), ([0, 1.2], 180), ([-1.2, 0], 90)]
    obj(oid, pos=pos, rot=[-90, 0, 0], active=active, comps=[fields])
    obj(f"{oid}Base", parent=oid)
    obj(f"{oid}Body", parent=oid)
    # Undoes the root's turn so that everything on the body stands upright.
    obj(f"{oid}Up", parent=f"{oid}Body", rot=[90, 0, 0])
    box(f"{oid}Mesh", [0, 2, 0], [2, 10, 2], "GreyboxRamp", parent=f"{oid}Up")
    for t, puzzles in enumerate(tiers):
        refs = []
        for k, (prefab, kind) in enumerate(puzzles):
            (x, z), yaw = sides[k]
            pid = f"{oid}T{t + 1}P{k}"
            obj(pid, prefab=TOWERS.prefab(pid, prefab), pos=[x, -steps[t], z], rot=[0, yaw, 0], parent=f"{oid}Up")
            refs.append(ref(pid, kind))
        fields[f"tier{t + 1}Puzzles"] = refs
    view(f"{oid}View", [pos[0] + 4, 5, pos[2] - 9], [pos[0], 2, pos[2]])
    return oid


def catcher(oid, pos, active_on_awake=False, yaw=0, lasers=None, standing=False):
    overrides = {"LaserCatcher": {"_activeOnAwake": active_on_awake}}
    if standing:
        overrides["LaserCatcher"]["_moveHeight"] = 0
    if lasers is not None:
        overrides["LaserCatcher"]["_connectedLasers"] = lasers
    return obj(oid, prefab="prefabs/lasers/LaserCatcher.json", pos=pos, rot=[0, yaw, 0], overrides=overrides)


def shooter(oid, pos, rot):
    return obj(oid, prefab="prefabs/lasers/LaserShooter.json", pos=pos, rot=rot)


def gate(oid, pos, scale, look_from):
    box(oid, pos, scale, "GreyboxGlow", extra=[{"type": "Gate", "cameraTarget": ref(f"{oid}View", "Transform")}])
    view(f"{oid}View", look_from, pos)
    return oid


def moving(oid, pos, scale, start, end, parent=None, extra=None):
    box(oid, pos, scale, "GreyboxWood", parent=parent,
        extra=[{"type": "MovingObject", "_myTransform": ref(oid, "Transform"),
                "_fromTransform": ref(f"{oid}From", "Transform"), "_toTransform": ref(f"{oid}To", "Transform")}]
        + (extra or []))
    obj(f"{oid}From", pos=start)
    obj(f"{oid}To", pos=end)
    return oid


# ---- Scene basics ----
objects.append(g.render_settings((0.32, 0.34, 0.4, 1), (0.5, 0.62, 0.78, 1)))
objects.append(g.sun(20, (1, 0.95, 0.86, 1)))
obj("manager", "PuzzleManager", comps=[g.puzzle_manager()])
box("floorA", [0, -0.5, 38.5], [40, 1, 87], "GreyboxFloor", tag="GroundRock")
box("floorB", [0, -0.5, 106], [40, 1, 36], "GreyboxFloor", tag="GroundRock")
for side in (-1, 1):
    box(f"wall{side}", [side * 20, 2, 60], [0.5, 4, 124], collider=True)

# ---- 1. Cave: the memory lines show the pattern that the push stones take ----
puzzle_prefab("caveFL", "FlashLine4", [-3, 0, 10])
flash = dict(g.prefab_component("FlashLine4", "PuzzleFlashLine"))
pattern = sorted({c for seq in flash["_sequences"] for seg in seq["Segments"] for c in seg["Sequence"]})
stones_board("caveButtons", [3, 0, 10], [i in pattern for i in range(16)], fall=True)
box("caveCrystal", [0, 2.5, 14], [0.8, 0.8, 0.8], "GreyboxGlow", collider=False, extra=[
    {"type": "MeshColorLerp", "_renderer": ref("caveCrystal", "MeshRenderer"), "_materialProperty": "_Color",
     "_from": [0.6, 0.6, 0.7, 1], "_to": [1, 1, 1, 1], "_duration": 1}])
gate("caveGate", [0, 1.5, 16], [12, 3, 0.4], [0, 2.2, 11])

# ---- 2. Animated gate with its two puzzles ----
puzzle_prefab("gatePuzzle1", "OneLine4", [-3, 0, 21])
puzzle_prefab("gatePuzzle2", "Lines4", [3, 0, 21])
box("gateStonePulse", [-0.8, 3.4, 25], [0.6, 0.6, 0.6], "GreyboxGlow", collider=False, extra=[
    {"type": "MeshColorLerp", "_renderer": ref("gateStonePulse", "MeshRenderer"), "_materialProperty": "_Color",
     "_from": [0.4, 0.4, 0.5, 1], "_to": [1, 1, 1, 1], "_duration": 1, "_pulse": True}])
box("gateStoneKey", [0.8, 3.4, 25], [0.6, 0.6, 0.6], "GreyboxGlow", collider=False, extra=[
    {"type": "MeshColorLerp", "_renderer": ref("gateStoneKey", "MeshRenderer"), "_materialProperty": "_Color",
     "_from": [0.3, 0.3, 0.3, 1], "_to": [1, 0.9, 0.6, 1], "_duration": 1}])
box("animatedGate", [0, 1.5, 25], [12, 3, 0.5], "GreyboxWall", extra=[
    {"type": "AnimatedGate", "_myRenderer": ref("animatedGate", "MeshRenderer"),
     "_symbolColorLerp": ref("gateStoneKey", "MeshColorLerp"), "_materialColorProperties": ["_Color"],
     "_colorModifiers": [1], "_colorTransitions": [[1, 1, 1, 1], [0.4, 0.8, 1, 1]],
     "_colorTransitionDurations": [0.6, 0.6], "_colorTransitionDelays": [0.2, 0],
     "_lookDuration": 2, "cameraTarget": ref("animatedGateView", "Transform")}])
view("animatedGateView", [0, 2.2, 20], [0, 1.5, 25])

# ---- 3. Gate tower, the laser generator, three catchers and the stones ----
obj("gateTrigger", "GateTowerTrigger", pos=[0, 0.05, 29], comps=[
    {"type": "BoxCollider", "isTrigger": True, "size": [2, 1, 2], "center": [0, 0.5, 0]},
    *mesh("GreyboxSonar"),
    {"type": "Trigger", "_triggerCollider": ref("gateTrigger", "BoxCollider"),
     "completionCameraTarget": ref("gateTowerView", "Transform")}])
tower("gateTower", [0, 0, 36], [
    [("Lines3", "PuzzleLines"), ("Lines4", "PuzzleLines"), ("OneLine4", "PuzzleOneLine"), ("Lines5", "PuzzleLines")],
    [("OneLine5", "PuzzleOneLine"), ("FlashLine4", "PuzzleFlashLine"), ("Lines4", "PuzzleLines"),
     ("FlashLine5", "PuzzleFlashLine")]], [-6, -3])
# The generator: a lit base and its beam along +z into the first catcher.
catcher("laserBase", [-10, 0, 42], active_on_awake=True, lasers=[])
shooter("laser", [-10, 1.2, 42.6], [0, 0, 0])
catcher("catcher1", [-10, 0, 48])
catcher("catcher2", [0, 0, 48])
# The last catcher is switched on without rising: it stands from the start.
catcher("catcher3", [10, 0, 48], standing=True)
view("lookGenerator", [-6, 3, 36], [-10, 1, 42])
view("lookCatcher1", [-6, 3, 43], [-10, 1, 48])
view("lookCatcher2", [3, 3, 43], [0, 1, 48])
view("lookCatcher3", [6, 3, 43], [10, 1, 48])
view("lookStones", [0, 3, 45], [0, 1.5, 52])
obj("stones", "Stones", pos=[0, 0, 52], comps=[{"type": "Animator", "controller": "animations/GorgeStones.json"}])
for i, x in enumerate((-4, 0, 4)):
    box(f"stone{i}", [x, 1.5, 0], [3.8, 3, 1.2], "GreyboxBox", parent="stones")

# ---- 4. Gate 3: wheels, push stones and a memory line; a relay fires at the third ----
# The code is shown on a board beside gate 3.
code_display("gate3Code", [-5, 2.4, 61])
lock("gate3Lock", [-5, 0, 57], "3725", display="gate3Code")
stones_board("gate3Buttons", [0, 0, 57], [i in (0, 5, 10, 15, 3, 12) for i in range(16)])
puzzle_prefab("gate3FL", "FlashLine5", [5, 0, 57])
catcher("gate3Relay", [-10, 0, 59])
catcher("gate3Catcher", [-10, 0, 66])
gate("gate3", [0, 1.5, 63], [12, 3, 0.5], [0, 2.2, 58])
view("lookRelay", [-6, 3, 55], [-10, 1, 59])
view("lookGate3Catcher", [-6, 3, 62], [-10, 1, 66])

# ---- 5. Bridge tower, the sequence that builds the bridge, the abyss ----
tower("bridgeTower", [0, 0, 72], [[("Lines3", "PuzzleLines"), ("OneLine4", "PuzzleOneLine"),
                                   ("Lines4", "PuzzleLines"), ("FlashLine4", "PuzzleFlashLine")]], [-6])
obj("bridgeSeq", prefab="prefabs/puzzles/SequenceStations.json", pos=[0, 0, 78])
# Lower parts rise out of the gap, the upper part slides in over them.
moving("bridgeLow0", [0, -4, 86.5], [6, 0.5, 3], [0, -4, 86.5], [0, -0.25, 86.5])
moving("bridgeLow1", [0, -4, 83.5], [6, 0.5, 3], [0, -4, 83.5], [0, -0.25, 83.5])
moving("bridgeUp", [-12, 0.1, 85], [6, 0.2, 6], [-12, 0.1, 85], [0, 0.1, 85],
       extra=[{"type": "Animator", "controller": "animations/GorgeBridgeIdle.json"}])
obj("bridgeBlock", "BridgeCollider", pos=[0, 1.5, 81.8], comps=[{"type": "BoxCollider", "size": [40, 3, 0.4]}])
view("lookBridge", [6, 4, 78], [0, 0, 85])
puzzle_prefab("abyssOneLine", "OneLine5", [0, 0, 92])
tower("abyssTower1", [-6, 0, 97], [[("Lines3", "PuzzleLines"), ("OneLine4", "PuzzleOneLine")]], [-6])
tower("abyssTower2", [6, 0, 97], [[("Lines4", "PuzzleLines"), ("Lines3", "PuzzleLines")]], [-6])
tower("abyssCenter", [0, 0, 100], [], [], active=False)
for i, (x, z) in enumerate(((-14, 95), (-14, 99), (14, 95), (14, 99), (-14, 104))):
    catcher(f"abyssBase{i}", [x, 0, z], active_on_awake=True, lasers=[])
    shooter(f"abyssLaser{i}", [x, 2.2, z], [-90, 0, 0])
    view(f"abyssView{i}", [x * 0.5, 4, z - 8], [x, 2, z])
moving("abyssDoorL", [-3, 1.5, 104], [6, 3, 0.5], [-3, 1.5, 104], [-9, 1.5, 104])
moving("abyssDoorR", [3, 1.5, 104], [6, 3, 0.5], [3, 1.5, 104], [9, 1.5, 104])
obj("abyssDoor", "AbyssDoor", pos=[0, 0, 104], comps=[
    {"type": "SlidingDoor", "_slidingParts": [ref("abyssDoorL", "MovingObject"), ref("abyssDoorR", "MovingObject")],
     "_lookTarget": ref("abyssDoorView", "Transform"), "_openDuration": 3, "_lookDuration": 4}])
view("abyssDoorView", [0, 2.5, 98], [0, 1.5, 104])

# ---- Final door: a sliding puzzle, its fingers, the final gate and the end zone ----
slide = dict(g.prefab_component("SlideCorner4", "PuzzleSlide"))
slide.update({"cameraTarget": ref("finalPuzzleView", "Transform"), "_rigidbody": ref("finalPuzzlePanel", "Rigidbody")})
obj("finalPuzzle", pos=[0, 0, 108], comps=[ZONE, slide])
camera_target("finalPuzzleView", "finalPuzzle")
box("finalPuzzlePanel", [0, 1.3, 0.1], [1.3, 1.3, 0.1], parent="finalPuzzle", collider=False,
    extra=[{"type": "Rigidbody", "mass": 4, "isKinematic": True}])
obj("fingers", "Fingers", parent="finalPuzzle", pos=[0, 1.3, -0.1], comps=[{"type": "CanvasGroup"}])
for i, (start, end) in enumerate((([0.3, 0, 0], [-0.3, 0, 0]), ([0, -0.3, 0], [0, 0.3, 0]), ([0, 0, 0], [0, 0, 0]))):
    fid = f"finger{i + 1}"
    obj(fid, f"FingerTutorial{i + 1}", parent="fingers", active=False, comps=[
        {"type": "CanvasGroup"},
        {"type": "UITransform", "_transform": ref(fid, "Transform"), "_from": start, "_to": end, "_duration": 1},
        {"type": "UIAlpha", "_canvasGroup": ref(fid, "CanvasGroup"), "_duration": 0.3},
        {"type": "UIState", "_gameObject": ref(f"{fid}Tap"), "_duration": 1}])
    box(f"{fid}Tap", [0, 0, -0.05], [0.08, 0.08, 0.02], "GreyboxGlow", collider=False, parent=fid)
gate("finalGate", [0, 1.5, 111], [12, 3, 0.5], [0, 2.2, 106])
obj("endZone", "EndZone", pos=[0, 1, 115], comps=[
    {"type": "BoxCollider", "isTrigger": True, "size": [10, 2, 2]}, {"type": "ActionTrigger", "TriggerTag": "Player"}])

# ---- Hints, checkpoints and the level script ----
for i in range(6):
    obj(f"hint{i}", f"Hint{i}", comps=[{"type": "HintBase", "_hintID": f"level4_hint_{i}", "IsActiveWhenAvailable": True}])
checkpoints = [(0, 18), (0, 31), (0, 50), (0, 62), (0, 67), (0, 76), (-6, 92), (6, 92), (0, 101)]
for i, (x, z) in enumerate(checkpoints):
    obj(f"checkpoint{i}", f"Checkpoint{i}", pos=[x, 0.92, z])
view("outro", [0, 6, 108], [0, 2, 120])

level = {"type": "Level3", "LEVEL_ID": "level4", "ArtPieces": 0,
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
         "bridgeTarnel1": ref("bridgeTower", "Tarnel"), "puzzleSequenceBridge": ref("bridgeSeq.a", "PuzzleSequence"),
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
print(f"wrote {OUT}: {len(objects)} objects")
