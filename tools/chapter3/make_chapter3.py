#!/usr/bin/env python3
"""Writes the chapter 3 greybox scene, assets/scenes/Chapter3.json: the level script and every object it
wires. A walled hall holds the entry plate, the first boxes, both towers and the linked boxes; the wood
gates close off the code tower's court to the north, the white gate the crystal yard to the east, and
the end zone waits in a walled court of its own that only the portal pair reaches. Tower and line
puzzles are instances of the shipped puzzle prefabs.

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


def plate(id_, name, pos, completion=None, tag=None, fields=None):
    objs = g.plate(id_, pos, completion_target=completion)
    objs[0]["name"] = name
    if tag:
        objs[0]["tag"] = tag
    objs[0]["components"][-1].update(fields or {})
    OBJECTS.extend(objs)


def puzzle_box(id_, name, pos, hidden, look):
    OBJECTS.extend(g.puzzle_box(id_, pos, hidden, look, inactive=WALL, active=GLOW, size=1.2, name=name))
    return id_


TIER_PREFABS = [["Lines3", "Lines4", "Lines5", "OneLine4"], ["OneLine5", "Lines4", "Lines3", "Lines5"]]
GRID_TYPE = {"Lines": "PuzzleLines", "OneLine": "PuzzleOneLine"}


def kind(name):
    return GRID_TYPE["OneLine" if name.startswith("OneLine") else "Lines"]


def tower(n, x):
    """Tower n at (x, 0, 0): its tier-1 puzzles in a row to the south facing north, tier 2 to the north
    facing south. Returns the tower's id."""
    tid = "tower%d" % n
    layouts = TIER_PREFABS if n == 1 else TIER_PREFABS[::-1]
    tiers = []
    for tier, (z, rot) in enumerate(((-6, None), (6, [0, 180, 0]))):
        ids = []
        for i, layout in enumerate(layouts[tier]):
            pid = "%s%s%d" % (tid, "ab"[tier], i)
            prefab(pid, TOWERS.prefab(pid, layout), [x - 6 + 4 * i, 0, z], rot, name=pid)
            ids.append(pid)
        tiers.append(ids)
    target(tid + "Cam", "Tower%dCam" % n, [x, 5, -13], [15, 0, 0])
    OBJECTS.extend(g.tower(tid, [x, 0, 0], tiers, [-5, -1.5], tid + "Cam"))
    return tid


def walls(prefix, runs, height=4):
    """Wall runs, each from one floor point to another along x or z."""
    for i, ((x0, z0), (x1, z1)) in enumerate(runs):
        block("%s%d" % (prefix, i), "%s%d" % (prefix, i), [(x0 + x1) / 2, height / 2, (z0 + z1) / 2],
              [max(abs(x1 - x0), 0.5), height, max(abs(z1 - z0), 0.5)])


# Art pieces: in the hall's south-west corner, behind the second tower and in the code tower's court.
CHAPTER3_ART = [[-22, 0, -36], [20, 0, 12], [-20, 0, 30]]


def main(assets):
    global TOWERS
    TOWERS = g.TowerLayouts("Chapter3", assets)
    OBJECTS.clear()
    OBJECTS.extend([g.render_settings(), g.sun(20)])
    block("floor", "Floor", [5, -0.5, 3], [100, 1, 100], "GreyboxFloor", tag="GroundRock")
    add("manager", "PuzzleManager", comps=[g.puzzle_manager(widths=3)])
    OBJECTS.append(g.player([0, 0.92, -36]))

    # The hall, its north side the wood gates' wall with a lintel over their openings, its east side the
    # white gate's; the code tower's court north of it.
    walls("hallWall", [((-26, -40), (48, -40)), ((-26, -40), (-26, 36)), ((-26, 36), (26, 36)), ((26, 18), (26, 36)),
                       ((26, -40), (26, -32)), ((26, -28), (26, 18)), ((-26, 18), (-7.5, 18)),
                       ((-4.5, 18), (-1.5, 18)), ((1.5, 18), (4.5, 18)), ((7.5, 18), (26, 18))])
    for n, x in ((1, -6), (2, 0), (3, 6)):
        block("lintel%d" % n, "Lintel%d" % n, [x, 3.5, 18], [3, 1, 0.5])

    # Entry: the boxes' plate and the two first boxes, each with its sequence in front of it.
    plate("plate", "GroundTriggerBoxes", [0, 0.05, -30])
    target("lookBoxes", "LookAtBoxes", [0, 3, -28], [15, 0, 0])
    for n, x in ((1, -4), (2, 4)):
        s = "fs%d" % n
        OBJECTS.extend(g.sequence_station(s, "FirstPuzzleSequence%d" % n, [x, 0, -22], "fl%d" % n, [1, 2, 3]))
        OBJECTS.extend(g.sequence_linker("fl%d" % n, "FirstSequenceLinker%d" % n, None, [1, 2, 3], [(s, [1, 2, 3])]))
        puzzle_box("fb%d" % n, "FirstPuzzleBox%d" % n, [x, 0, -19.5], s, "lookBoxes")
    # The first stones go top to bottom: three glowing bars of rising length between the stations.
    add("boxHint", "BoxHints1", pos=[0, 1.6, -22], active=False)
    for i in range(3):
        block("boxHint%d" % i, "Bar%d" % i, [0, 0.3 - 0.3 * i, 0], [0.1 * (i + 1), 0.08, 0.05], GLOW,
              parent="boxHint", solid=False)

    tower(1, -14)
    tower(2, 14)

    # The linked boxes with the second sequences before them, the hint marks on the stations' faces and
    # the wood gates behind.
    for n, x in ((1, -6), (2, 0), (3, 6)):
        s = "ss%d" % n
        OBJECTS.extend(g.sequence_station(s, "SecondPuzzleSequence%d" % n, [x, 0, 13], "sl", [n]))
        target("sbLook%d" % n, "OpenCameraTarget%d" % n, [x, 2.5, 9], [20, 0, 0])
        puzzle_box("sb%d" % n, "SecondPuzzleBox%d" % n, [x, 0, 15.5], s, "sbLook%d" % n)
        add("place%d" % n, "HintPlace%d" % n, pos=[x + 0.45, 1.6, 12.85])
        block("mark%d" % n, "HintMark%d" % n, [0, 0, 0], [0.05, 0.1 * n, 0.02], GLOW, parent="place%d" % n,
              solid=False, active=False)
        add("wg%d" % n, "WoodGate%d" % n, pos=[x, 0, 18],
            comps=[{"type": "BoxCollider", "size": [3, 3, 0.5], "center": [0, 1.5, 0]},
                   {"type": "WoodGate", "_pivot": ref("wg%dPivot" % n, "Transform"), "_openedRotation": [90, 0, 0],
                    "_openDuration": 1, "_cameraTarget": ref("wgLook%d" % n, "Transform")}])
        add("wg%dPivot" % n, "Pivot", "wg%d" % n)
        block("wg%dLeaf" % n, "Leaf", [0, 1.5, 0], [3, 3, 0.3], WOOD, parent="wg%dPivot" % n, solid=False)
        target("wgLook%d" % n, "GateCameraTarget%d" % n, [x, 2.5, 11], [10, 0, 0])
    # The hint marks are the order's numbers: seated on the stations' faces by id before the chapter
    # changes the first ids.
    OBJECTS.extend(g.sequence_linker("sl", "SecondSequenceLinker", None, [1, 2, 3], [("ss%d" % n, [n]) for n in (1, 2, 3)],
                                     numbers=["mark%d" % n for n in (1, 2, 3)],
                                     places=["place%d" % n for n in (1, 2, 3)]))

    # The code tower in its court, showing the entry wheels' code on its face.
    add("code", "CodeTarnel", pos=[0, 0, 28],
        comps=[{"type": "RotatingTarnel", "_myPivot": ref("codePivot", "Transform"),
                "_lookTarget": ref("entrySlotsCodeSlab", "MeshRenderer"),
                "_lookTargetTransform": ref("entrySlotsCodeSlab", "Transform"),
                "_dustParticles": ref("codeDust", "ParticleSystem"), "model": ref("codeBody", "Transform"),
                "modelBase": ref("codeBase", "Transform"), "hideCameraTarget": ref("codeLook", "Transform"),
                "_myAudio": ref("code", "SoundSource"), "hideDust": ref("codeHideDust", "ParticleSystem"),
                "height": 6}, {"type": "SoundSource", "clip": "sounds/buzz.ogg", "output": "Sound"}])
    add("codeHideDust", "HideDust", "code", comps=[{"type": "ParticleSystem", "playOnAwake": False}])
    add("codeBody", "Body", "code")
    add("codePivot", "Pivot", "codeBody")
    block("codeColumn", "Column", [0, 3, 0], [1.6, 6, 1.6], WALL, parent="codePivot")
    OBJECTS.extend(g.code_display("entrySlotsCode", [0, 2.5, -0.95], parent="codePivot", spin=True))
    add("codeBase", "Base", "code")
    add("codeDust", "Dust", "code", comps=[{"type": "ParticleSystem", "playOnAwake": False}])
    target("codeLook", "HideCameraTarget", [0, 4, -9], [5, 0, 0], "code")

    # The entry wheels by the east wall, and the white gate in it.
    OBJECTS.extend(g.slots("entrySlots", [12, 0, -30]))
    add("whiteGate", "WhiteGate", pos=[26, 2, -30], scale=[0.5, 4, 4],
        comps=mesh(g.GATE) + [{"type": "BoxCollider"}, {"type": "Gate", "cameraTarget": ref("whiteLook", "Transform")}])
    target("whiteLook", "WhiteGateCameraTarget", [20, 2.5, -30], [10, 90, 0])

    # The crystal yard beyond the white gate: the teleport lines, the crystal, its plate, the water and
    # portal A in an alcove of the north wall, shut off until the portals open.
    walls("yardWall", [((48, -40), (48, -8)), ((26, -8), (38.5, -8)), ((41.5, -8), (48, -8)),
                       ((38.5, -8), (38.5, -5)), ((41.5, -8), (41.5, -5)), ((38.5, -5), (41.5, -5))])
    prefab("teleport", "prefabs/puzzles/Lines4.json", [36, 0, -30], [0, 90, 0], name="PuzzleLinesTeleport")
    # The box lands on a stand at eye height, where a look straight ahead picks it up.
    block("crystalStand", "CrystalStand", [36, 0.65, -21], [1, 1.3, 1])
    add("crystalSpawn", "CrystalBoxSpawn", pos=[36, 2.2, -21])
    target("crystalLook", "CrystalBoxLookAt", [36, 2.5, -26], [15, 0, 0])
    add("spawnZone", "ActionTriggerSpawnCrystal", pos=[30, 0, -30],
        comps=[{"type": "BoxCollider", "isTrigger": True, "size": [4, 3, 4], "center": [0, 1.5, 0]},
               {"type": "ActionTrigger"}])
    plate("crystalPlate", "CrystalBoxTrigger", [42, 0.05, -21], "portalLook", tag="CrystalBoxTrigger",
          fields={"triggerTag": "CrystalBox"})
    target("portalLook", "PortalCameraTarget", [40, 2.5, -16], [10, 0, 0])
    add("water", "Water", pos=[44, 0.02, -34], scale=[4, 0.04, 4],
        comps=mesh(WATER) + [{"type": "BoxCollider", "isTrigger": True, "size": [1, 25, 1]}],
        tag="CrystalBoxDestroyCollider")

    # The portal pair: A in the yard's alcove, B in the end court, its end zone at the far side.
    OBJECTS.extend(g.portal_pair("portal", ([40, 0, -7], None), ([-37, 0, 22], [0, 180, 0])))
    block("portalBlock", "PortalACollider", [40, 2, -8.3], [3, 4, 0.3], GLOW)
    # Zone A takes in the alcove: stepping out of a zone closes the pair.
    add("portalAZone", "PortalATrigger", pos=[40, 0, -10],
        comps=[{"type": "BoxCollider", "isTrigger": True, "size": [6, 3, 10], "center": [0, 1.5, 0]},
               {"type": "ActionTrigger"}])
    add("portalBZone", "PortalBTrigger", pos=[-37, 0, 25],
        comps=[{"type": "BoxCollider", "isTrigger": True, "size": [6, 3, 6], "center": [0, 1.5, 0]},
               {"type": "ActionTrigger"}])
    walls("endWall", [((-44, 19), (-30, 19)), ((-44, 19), (-44, 46)), ((-30, 19), (-30, 46)), ((-44, 46), (-30, 46))])
    target("outro", "OutroTarget", [-37, 3, 36], [5, 0, 0])
    add("endZone", "EndLevelTrigger", pos=[-37, 0, 40],
        comps=[{"type": "BoxCollider", "isTrigger": True, "size": [6, 3, 4], "center": [0, 1.5, 0]},
               {"type": "ActionTrigger"}])

    # Checkpoints, art pieces and hints: looks at the first boxes, each tower and the linked boxes.
    target("cp0", "Checkpoint0", [-14, 0.92, -12], [0, 0, 0])
    target("cp1", "Checkpoint1", [14, 0.92, -12], [0, 0, 0])
    target("cp2", "Checkpoint2", [0, 0.92, 22], [0, 0, 0])
    OBJECTS.extend(g.art_boards("art", 3, CHAPTER3_ART))
    OBJECTS.extend(g.hints("level3_hint", ["lookBoxes", "tower1Cam", "tower2Cam", "sbLook1", "sbLook2", "sbLook3"]))

    add("level", "Level2", comps=[{
        "type": "Level2", "LEVEL_ID": "level_maze", "ArtPieces": len(CHAPTER3_ART),
        "cameraOutroTarget": ref("outro", "Transform"),
        "_levelCompletedAchievement": 3, "_levelExpertAchievement": 11,
        "_levelGeniusAchievement": 18,
        "hints": [ref("level3_hint%d" % i, "HintBase") for i in range(6)],
        "playerCheckpoints": [ref("cp%d" % i, "Transform") for i in range(3)],
        "_bloomCrepuscularMSAA": ref("player.camera", "BloomCrepuscularMSAA"),
        "lookAtBoxes": ref("lookBoxes", "Transform"), "groundTriggerBoxes": ref("plate", "Trigger"),
        "firstTarnel": ref("tower1", "Tarnel"), "secondTarnel": ref("tower2", "Tarnel"),
        "codeTarnel": ref("code", "RotatingTarnel"),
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
        "_entryGateSlots": ref("entrySlots", "PuzzleSlots"), "_puzzleLinesTeleport": ref("teleport", "PuzzleLines"),
        "_boxHints1": ref("boxHint"), "_boxHints2": [ref("mark%d" % n) for n in (1, 2, 3)],
        "_secondBoxPuzzleHintPositions": [ref("place%d" % n, "Transform") for n in (1, 2, 3)],
        "_portal": ref("portal", "LinkedPortals"), "_portalATrigger": ref("portalAZone", "ActionTrigger"),
        "_portalBTrigger": ref("portalBZone", "ActionTrigger"), "_portalACollider": ref("portalBlock"),
        "_endLevelTrigger": ref("endZone", "ActionTrigger")}])

    out = os.path.join(assets, "scenes", "Chapter3.json")
    g.write(out, OBJECTS)
    g.write_art_cards([len(CHAPTER3_ART)], first=3)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else g.ASSETS)
