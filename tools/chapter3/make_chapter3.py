#!/usr/bin/env python3
"""Writes the chapter 3 greybox scene, assets/scenes/Chapter3.json: the level script and every object it
wires, laid out on one floor from the entry plate in the south to the end zone in the far north-west.
Tower and line puzzles are instances of the shipped puzzle prefabs.

Usage: make_chapter3.py [assets folder]"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "chapters"))
import greybox as g  # noqa: E402

OBJECTS = []
TOWERS = None

WALL = "GreyboxWall"
BOX = "GreyboxBox"
GLOW = "GreyboxGlow"
WOOD = "GreyboxWood"
WATER = "GreyboxWater"
ref, mesh = g.ref, g.mesh


def add(id_, name, parent=None, pos=None, rot=None, scale=None, comps=None, **extra):
    OBJECTS.append(g.obj(id_, name, pos, rot, scale, parent, comps, **extra))
    return id_


def block(id_, name, pos, scale, material=WALL, parent=None, solid=True, **extra):
    OBJECTS.append(g.block(id_, name, pos, scale, material, parent, collider=solid, **extra))
    return id_


def target(id_, name, pos, rot, parent=None):
    return add(id_, name, parent, pos=pos, rot=rot)


def prefab(id_, path, pos, rot=None, parent=None, name=None, overrides=None):
    OBJECTS.append(g.prefab(id_, path, pos, rot, parent, name, overrides))
    return id_


def enterable(id_):
    """The parts every enterable puzzle needs: ray target, display with its exit marker, camera target,
    canvas with an exit button. Returns the kind's reference fields."""
    add(id_ + "Screen", "Screen", id_, pos=[0, 1.4, 0], comps=[{"type": "BoxCollider", "size": [1.2, 1.6, 0.1]}])
    add(id_ + "Display", "Display", id_)
    add(id_ + "ExitNode", "Exit", id_ + "Display", pos=[0.6, 2.0, 0])
    add(id_ + "ExitPivot", "Pivot", id_ + "ExitNode")
    target(id_ + "View", "CameraTarget", [0, 1.4, -1.6], [0, 0, 0], id_)
    add(id_ + "Canvas", "Canvas", id_, pos=[0, 1.4, -0.06], comps=[{"type": "CanvasGroup"}])
    add(id_ + "Exit", "ExitButton", id_ + "Canvas", rect={"sizeDelta": [40, 40]}, comps=[{"type": "Button"}])
    return {"displayCollider": ref(id_ + "Screen", "BoxCollider"), "puzzleDisplay": ref(id_ + "Display", "Transform"),
            "cameraTarget": ref(id_ + "View", "Transform"), "exitButton": ref(id_ + "Exit", "Button"),
            "myCanvasGroup": ref(id_ + "Canvas", "CanvasGroup")}


ZONE = {"type": "BoxCollider", "isTrigger": True, "size": [2.5, 3, 2.5], "center": [0, 1.5, -1.25]}


def station(id_, name, pos, linker, ids):
    """A sequence station with one stone per id, top to bottom."""
    root = add(id_, name, pos=pos)
    fields = enterable(id_)
    buttons = []
    for i, stone_id in enumerate(ids):
        s = "%sS%d" % (id_, i)
        block(s, "Stone%d" % stone_id, [0, 1.8 - 0.45 * i, 0], [0.4, 0.4, 0.1], parent=id_, solid=False)
        add(s + "b", "Press%d" % stone_id, id_ + "Canvas", rect={"sizeDelta": [40, 40]},
            comps=[{"type": "Button", "onClick": [{"target": ref(id_, "PuzzleSequence"), "method": "StoneButtonPressed",
                                                  "arg": ref(s + "b", "Button")}]}])
        buttons.append({"myTransform": ref(s, "Transform"), "myButton": ref(s + "b", "Button"),
                        "mySelection": ref(s + "b", "RectTransform")})
    find(root)["components"] = [ZONE, dict({
        "type": "PuzzleSequence", "puzzleType": 5, "puzzleSequenceLinker": ref(linker, "PuzzleSequenceLinker"),
        "normalColor": [0.55, 0.55, 0.5, 1], "pressedColor": [0.9, 0.85, 0.6, 1],
        "pressedEmmisiveColor": [0.8, 0.7, 0.3, 1], "buttonIDs": ids, "buttons": buttons}, **fields)]
    return id_


def find(id_):
    return next(o for o in OBJECTS if o["id"] == id_)


def linker(id_, name, sequence, stations):
    return add(id_, name, comps=[{"type": "PuzzleSequenceLinker", "_sequence": sequence,
                                  "_linkedPuzzles": [ref(s, "PuzzleSequence") for s in stations]}])


def puzzle_box(id_, name, pos, hidden, hidden_type, look):
    add(id_, name, pos=pos, comps=[{"type": "PuzzleBox", "hiddenPuzzle": ref(hidden, hidden_type),
                                    "openCameraTarget": ref(look, "Transform"), "inactiveMaterial": g.material(WALL),
                                    "activeMaterial": g.material(GLOW), "boxDoorHandle": ref(id_ + "Lid", "Transform")}])
    block(id_ + "Body", "Body", [0, 0.4, 0], [1.2, 0.8, 1.2], BOX, parent=id_)
    add(id_ + "Lid", "Lid", id_, pos=[0, 0.85, -0.6],
        comps=mesh(BOX, count=5))
    return id_


TIER_PREFABS = [["Lines3", "Lines4", "Lines5", "OneLine4"], ["OneLine5", "Lines4", "Lines3", "Lines5"]]
GRID_TYPE = {"Lines": "PuzzleLines", "OneLine": "PuzzleOneLine"}


def kind(name):
    return GRID_TYPE["OneLine" if name.startswith("OneLine") else "Lines"]


def tower(id_, name, x):
    """A tower at (x, 0, 0): tier-1 puzzles in a row to the south facing north, tier-2 to the north facing
    south."""
    tiers = []
    for tier in (0, 1):
        refs = []
        for i, p in enumerate(TIER_PREFABS[tier] if id_ == "t1" else TIER_PREFABS[1 - tier]):
            pid = "%sp%d%d" % (id_, tier + 1, i)
            px = x - 6 + 4 * i
            if tier == 0:
                prefab(pid, TOWERS.prefab(pid, p), [px, 0, -6], name="%sTier1_%d" % (name, i))
            else:
                prefab(pid, TOWERS.prefab(pid, p), [px, 0, 6], [0, 180, 0], name="%sTier2_%d" % (name, i))
            refs.append(ref(pid, kind(p)))
        tiers.append(refs)
    add(id_, name, pos=[x, 0, 0], comps=[{"type": "Tarnel", "model": ref(id_ + "Body", "Transform"),
                                            "modelBase": ref(id_ + "Base", "Transform"),
                                            "completionCameraTarget": ref(id_ + "Look", "Transform"),
                                            "dust": ref(id_ + "Dust", "ParticleSystem"), "height": 8,
                                            "tierSteps": [-4, 0], "tier1Puzzles": tiers[0], "tier2Puzzles": tiers[1]}])
    add(id_ + "Up", "Upright", id_, rot=[-90, 0, 0])
    block(id_ + "Body", "Body", [0, 0, 0], [2, 2, 8], WALL, parent=id_ + "Up")
    add(id_ + "Base", "Base", id_)
    add(id_ + "Dust", "Dust", id_, comps=[{"type": "ParticleSystem", "playOnAwake": False}])
    target(id_ + "Look", "CompletionCameraTarget", [0, 4, -14], [10, 0, 0], id_)


def main(assets):
    global TOWERS
    TOWERS = g.TowerLayouts("Chapter3", assets)
    OBJECTS.clear()
    OBJECTS.extend([g.render_settings(), g.sun(20)])
    block("floor", "Floor", [0, -0.5, 0], [90, 1, 90], "GreyboxFloor", tag="GroundRock")
    add("manager", "PuzzleManager", comps=[g.puzzle_manager(widths=3)])
    OBJECTS.append(g.player([0, 0.92, -34]))

    # Entry: the boxes' plate and the two first boxes with their sequences.
    add("plate", "GroundTriggerBoxes", pos=[0, 0.05, -28], scale=[2, 0.1, 2],
        comps=[mesh(WALL)[0], {"type": "MeshRenderer", "materials": [g.material(WALL), g.material(GLOW)]},
               {"type": "BoxCollider", "isTrigger": True, "size": [1, 4, 1], "center": [0, 1.5, 0]},
               {"type": "Trigger", "_triggerCollider": ref("plate", "BoxCollider")}])
    target("lookBoxes", "LookAtBoxes", [0, 3, -27], [20, 0, 0])
    for n, x in ((1, -4), (2, 4)):
        s = "fs%d" % n
        station(s, "FirstPuzzleSequence%d" % n, [x, 0, -20], "fl%d" % n, [1, 2, 3])
        linker("fl%d" % n, "FirstSequenceLinker%d" % n, [1, 2, 3], [s])
        puzzle_box("fb%d" % n, "FirstPuzzleBox%d" % n, [x, 0, -22], s, "PuzzleSequence", "lookBoxes")

    # The towers.
    tower("t1", "FirstTarnel", -14)
    tower("t2", "SecondTarnel", 14)

    # The linked boxes, their second sequences on one order, the hint marks and the wood gates.
    for n, x in ((1, -6), (2, 0), (3, 6)):
        s = "ss%d" % n
        station(s, "SecondPuzzleSequence%d" % n, [x, 0, 14], "sl", [n])
        target("sbLook%d" % n, "OpenCameraTarget%d" % n, [x, 2.5, 10], [25, 0, 0])
        puzzle_box("sb%d" % n, "SecondPuzzleBox%d" % n, [x, 0, 12], s, "PuzzleSequence", "sbLook%d" % n)
        add("place%d" % n, "HintPlace%d" % n, pos=[x + 0.45, 1.8, 13.9])
        block("mark%d" % n, "HintMark%d" % n, [0, 0, 0], [0.05, 0.1 * n, 0.02], GLOW, parent="place%d" % n,
              solid=False, active=False)
        add("wg%d" % n, "WoodGate%d" % n, pos=[x, 0, 18],
            comps=[{"type": "BoxCollider", "size": [3, 3, 0.3], "center": [0, 1.5, 0]},
                   {"type": "WoodGate", "_pivot": ref("wg%dPivot" % n, "Transform"), "_openedRotation": [90, 0, 0],
                    "_openDuration": 1, "_cameraTarget": ref("wgLook%d" % n, "Transform")}])
        add("wg%dPivot" % n, "Pivot", "wg%d" % n)
        block("wg%dLeaf" % n, "Leaf", [0, 1.5, 0], [3, 3, 0.3], WOOD, parent="wg%dPivot" % n, solid=False)
        target("wgLook%d" % n, "GateCameraTarget%d" % n, [x, 2.5, 13], [10, 0, 0])
    linker("sl", "SecondSequenceLinker", [1, 2, 3], ["ss1", "ss2", "ss3"])
    for i, (x, w) in enumerate(((-11.25, 7.5), (-3, 3), (3, 3), (11.25, 7.5))):
        block("gw%d" % i, "GateWall%d" % i, [x, 1.5, 18], [w, 3, 0.3])
    block("boxHint", "BoxHints1", [0, 2.2, -21], [0.3, 0.3, 0.3], GLOW, solid=False, active=False)

    # The code tower behind the gates, its code display for the entry wheels.
    add("code", "CodeTarnel", pos=[0, 0, 28],
        comps=[{"type": "RotatingTarnel", "_myPivot": ref("codePivot", "Transform"),
                "_lookTarget": ref("codeFace", "MeshRenderer"), "_lookTargetTransform": ref("codeFace", "Transform"),
                "_dustParticles": ref("codeDust", "ParticleSystem"), "model": ref("codeBody", "Transform"),
                "modelBase": ref("codeBase", "Transform"), "hideCameraTarget": ref("codeLook", "Transform"),
                "height": 6}])
    add("codeBody", "Body", "code")
    add("codePivot", "Pivot", "codeBody")
    block("codeColumn", "Column", [0, 3, 0], [1.6, 6, 1.6], WALL, parent="codePivot", solid=False)
    block("codeFace", "Face", [0, 4, -0.85], [1.2, 0.8, 0.05], GLOW, parent="codePivot", solid=False)
    add("codeHint", "CodeDisplay", "codeFace",
        comps=[{"type": "PuzzleSlotsHint", "_canSpinNumbers": True, "parents": [ref("codeDigit%d" % i, "Transform") for i in range(4)],
                "numbers": [ref("digit%d" % d, "Transform") for d in range(1, 11)]}])
    for i in range(4):
        add("codeDigit%d" % i, "Place%d" % i, "codeHint", pos=[-0.3 + 0.2 * i, 0, -0.6])
    for d in range(1, 11):
        block("digit%d" % d, "Digit%d" % d, [0, 0, 0], [0.1, 0.05 * d, 0.02], GLOW, solid=False, active=False)
    add("codeBase", "Base", "code")
    add("codeDust", "Dust", "code", comps=[{"type": "ParticleSystem", "playOnAwake": False}])
    target("codeLook", "HideCameraTarget", [0, 4, 20], [5, 0, 0], "code")

    # The entry wheels and the white gate to the east.
    add("slots", "EntryGateSlots", pos=[10, 0, -30])
    find("slots")["components"] = [ZONE, dict({
        "type": "PuzzleSlots", "puzzleType": 1, "hints": [ref("codeHint", "PuzzleSlotsHint")],
        "slots": [{"myTransform": ref("wheel%d" % i, "Transform"), "myTouch": ref("wheel%d" % i)} for i in range(4)]},
        **enterable("slots"))]
    for i in range(4):
        block("wheel%d" % i, "Wheel%d" % i, [-0.45 + 0.3 * i, 1.4, 0], [0.25, 0.4, 0.25], BOX, parent="slots", solid=False)
    add("whiteGate", "WhiteGate", pos=[16, 1.5, -30], scale=[0.3, 3, 4],
        comps=mesh(GLOW) + [{"type": "BoxCollider"}, {"type": "Gate", "cameraTarget": ref("whiteLook", "Transform")}])
    target("whiteLook", "WhiteGateCameraTarget", [11, 2.5, -30], [10, 90, 0])
    block("eastWallN", "EastWallNorth", [16, 1.5, -25], [0.3, 3, 6])
    block("eastWallS", "EastWallSouth", [16, 1.5, -35], [0.3, 3, 6])

    # Beyond the white gate: the teleport lines, the crystal, its plate and the portals.
    prefab("teleport", "prefabs/puzzles/Lines4.json", [22, 0, -30], name="PuzzleLinesTeleport")
    # The box lands on a stand at eye height, where a look straight ahead picks it up.
    block("crystalStand", "CrystalStand", [24, 0.65, -24], [1, 1.3, 1])
    add("crystalSpawn", "CrystalBoxSpawn", pos=[24, 2.2, -24])
    target("crystalLook", "CrystalBoxLookAt", [24, 2.5, -29], [15, 0, 0])
    add("spawnZone", "ActionTriggerSpawnCrystal", pos=[22, 0, -32],
        comps=[{"type": "BoxCollider", "isTrigger": True, "size": [4, 3, 3], "center": [0, 1.5, 0]}, {"type": "ActionTrigger"}])
    add("crystalPlate", "CrystalBoxTrigger", pos=[30, 0.05, -24], scale=[1.5, 0.1, 1.5],
        comps=[mesh(WALL)[0], {"type": "MeshRenderer", "materials": [g.material(WALL), g.material(GLOW)]},
               {"type": "BoxCollider", "isTrigger": True, "size": [1, 10, 1], "center": [0, 5, 0]},
               {"type": "Trigger", "triggerTag": "CrystalBox", "_triggerCollider": ref("crystalPlate", "BoxCollider"),
                "completionCameraTarget": ref("portalLook", "Transform")}], tag="CrystalBoxTrigger")
    target("portalLook", "PortalCameraTarget", [30, 2.5, -22], [10, 0, 0])
    add("water", "Water", pos=[34, 0.02, -32], scale=[4, 0.04, 4],
        comps=mesh(WATER) + [{"type": "BoxCollider", "isTrigger": True, "size": [1, 25, 1]}], tag="CrystalBoxDestroyCollider")

    # The portal pair: A behind the plate, B far off in the north-west before the end zone.
    add("portalAZone", "PortalATrigger", pos=[30, 0, -14],
        comps=[{"type": "BoxCollider", "isTrigger": True, "size": [6, 3, 6], "center": [0, 1.5, 0]}, {"type": "ActionTrigger"}])
    add("portalBZone", "PortalBTrigger", pos=[-34, 0, 30],
        comps=[{"type": "BoxCollider", "isTrigger": True, "size": [6, 3, 6], "center": [0, 1.5, 0]}, {"type": "ActionTrigger"}])
    block("portalBlock", "PortalACollider", [30, 1.5, -12.6], [3, 3, 0.3], GLOW)
    for side, other, pos in (("A", "B", [30, 0, -12]), ("B", "A", [-34, 0, 30])):
        p = "portal" + side
        add(p, "Portal" + side, pos=pos,
            comps=[{"type": "Portal", "pairPortal": ref("portal" + other, "Portal"),
                    "_myTeleporter": ref(p + "Teleporter", "PortalTeleporter"),
                    "_outPosition": ref(p + "Out", "Transform")}])
        block(p + "Frame", "Frame", [0, 1.5, 0.3], [2.6, 3, 0.2], GLOW, parent=p, solid=False)
        add(p + "Teleporter", "Teleporter", p, pos=[0, 0, 0.2],
            comps=[{"type": "BoxCollider", "isTrigger": True, "size": [2, 3, 0.4], "center": [0, 1.5, 0]},
                   {"type": "PortalTeleporter", "portals": ref("portals", "LinkedPortals"),
                    "reciever": ref("portal" + other + "Arrival", "Transform"),
                    "otherTeleport": ref("portal" + other + "Teleporter", "Transform")}])
        add(p + "Marker", "Marker", p + "Teleporter")
        add(p + "Arrival", "Arrival", p, pos=[0, 0.92, 1.5])
        add(p + "Out", "Out", p, pos=[0, 0, 1.5])
    add("portals", "LinkedPortals", comps=[{"type": "LinkedPortals", "_firstPortal": [ref("portalA", "Portal")],
                                            "_secondPortal": ref("portalB", "Portal")}])
    add("endZone", "EndLevelTrigger", pos=[-34, 0, 38],
        comps=[{"type": "BoxCollider", "isTrigger": True, "size": [6, 3, 4], "center": [0, 1.5, 0]}, {"type": "ActionTrigger"}])

    # Checkpoints and hints.
    target("cp0", "Checkpoint0", [-14, 0.92, -12], [0, 0, 0])
    target("cp1", "Checkpoint1", [14, 0.92, -12], [0, 0, 0])
    target("cp2", "Checkpoint2", [0, 0.92, 22], [0, 0, 0])
    for i in range(6):
        add("hint%d" % i, "Hint%d" % i, comps=[{"type": "HintBase", "_hintID": "level3_hint_%d" % i,
                                                "IsActiveWhenAvailable": True}])

    add("level", "Level2", comps=[{
        "type": "Level2", "LEVEL_ID": "level_maze",
        "_levelCompletedAchievement": 3, "_levelExpertAchievement": 11,
        "_levelGeniusAchievement": 18,
        "hints": [ref("hint%d" % i, "HintBase") for i in range(6)],
        "playerCheckpoints": [ref("cp%d" % i, "Transform") for i in range(3)],
        "_bloomCrepuscularMSAA": ref("player.camera", "BloomCrepuscularMSAA"),
        "lookAtBoxes": ref("lookBoxes", "Transform"), "groundTriggerBoxes": ref("plate", "Trigger"),
        "firstTarnel": ref("t1", "Tarnel"), "secondTarnel": ref("t2", "Tarnel"), "codeTarnel": ref("code", "RotatingTarnel"),
        "firstPuzzleBox1": ref("fb1", "PuzzleBox"), "firstPuzzleBox2": ref("fb2", "PuzzleBox"),
        "firstPuzzleSequence1": ref("fs1", "PuzzleSequence"), "firstPuzzleSequence2": ref("fs2", "PuzzleSequence"),
        "secondPuzzleSequence1": ref("ss1", "PuzzleSequence"), "secondPuzzleSequence2": ref("ss2", "PuzzleSequence"),
        "secondPuzzleSequence3": ref("ss3", "PuzzleSequence"),
        "secondPuzzleBox1": ref("sb1", "PuzzleBox"), "secondPuzzleBox2": ref("sb2", "PuzzleBox"),
        "secondPuzzleBox3": ref("sb3", "PuzzleBox"),
        "crystalBoxTrigger": ref("crystalPlate", "Trigger"), "crystalBoxSpawn": ref("crystalSpawn", "Transform"),
        "crystalBoxPrefab": "prefabs/world/CrystalBox.json", "crystalBoxLookAt": ref("crystalLook", "Transform"),
        "_woodGate1": ref("wg1", "WoodGate"), "_woodGate2": ref("wg2", "WoodGate"), "_woodGate3": ref("wg3", "WoodGate"),
        "_whiteGate": ref("whiteGate", "Gate"), "_actionTriggerSpawnCrystal": ref("spawnZone", "ActionTrigger"),
        "_entryGateSlots": ref("slots", "PuzzleSlots"), "_puzzleLinesTeleport": ref("teleport", "PuzzleLines"),
        "_boxHints1": ref("boxHint"), "_boxHints2": [ref("mark%d" % n) for n in (1, 2, 3)],
        "_secondBoxPuzzleHintPositions": [ref("place%d" % n, "Transform") for n in (1, 2, 3)],
        "_portal": ref("portals", "LinkedPortals"), "_portalATrigger": ref("portalAZone", "ActionTrigger"),
        "_portalBTrigger": ref("portalBZone", "ActionTrigger"), "_portalACollider": ref("portalBlock"),
        "_endLevelTrigger": ref("endZone", "ActionTrigger")}])

    out = os.path.join(assets, "scenes", "Chapter3.json")
    g.write(out, OBJECTS)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else g.ASSETS)
