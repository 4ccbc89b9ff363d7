#!/usr/bin/env python3
"""Lays out the greybox stone circle: the hub with its plates, puzzle box and base tower, the four
portal sets to the yellow, green, blue and red islands, the bridge with its gates and the end island
with the lock, the end tower, the symbol displays and the end portal. Writes
assets/scenes/Chapter5.json, one object a line.

Usage: make_chapter5.py [assets folder]"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "chapters"))
import greybox as g  # noqa: E402

MAT = "GreyboxBox"
objects = []
TOWERS = g.TowerLayouts("Chapter5")
ref = g.ref


def obj(id_, name=None, parent=None, pos=None, rot=None, scale=None, comps=None, tag=None, active=True, layer=None):
    objects.append(g.obj(id_, name or id_, pos, rot, scale, parent, comps, tag, layer, active))
    return id_


def prefab(id_, path, parent=None, pos=None, rot=None, overrides=None, active=True):
    objects.append(g.prefab(id_, path, pos, rot, parent, id_, overrides, active))
    return id_


def box(id_, pos, scale, parent=None, collider=True, tag=None, material=MAT, count=1):
    comps = g.mesh(material, count=count) + ([{"type": "BoxCollider"}] if collider else [])
    return obj(id_, parent=parent, pos=pos, scale=scale, comps=comps, tag=tag)


def add(v, w):
    return [v[0] + w[0], v[1] + w[1], v[2] + w[2]]


def lerp_of(id_, frm, to, duration=1.0):
    return g.colour_lerp(id_, frm, to, duration, material_index=0)


DARK = [0.2, 0.2, 0.22, 1]
GLOW = [1.0, 0.85, 0.4, 1]


def ornament(id_, pos, parent=None, scale=(0.6, 0.6, 0.1)):
    obj(id_, parent=parent, pos=pos, scale=list(scale),
        comps=g.mesh(MAT) + [lerp_of(id_, DARK, GLOW), {"type": "Ornament", "_colorLerp": ref(id_, "MeshColorLerp")}])
    return id_


def zone(id_, pos, size, tag="Player", parent=None, own_tag=None):
    """A zone the script switches on; it starts off."""
    obj(id_, parent=parent, pos=pos, tag=own_tag,
        comps=[{"type": "BoxCollider", "isTrigger": True, "size": size, "enabled": False},
               {"type": "ActionTrigger", "TriggerTag": tag}])
    return id_


def plate(id_, pos, tag="Player"):
    obj(id_, pos=pos, scale=[1.6, 0.2, 1.6],
        comps=g.mesh(MAT, count=2) + [
               {"type": "BoxCollider", "isTrigger": True, "size": [1, 8, 1], "center": [0, 4, 0]},
               {"type": "Trigger", "triggerTag": tag, "_triggerCollider": ref(id_, "BoxCollider"),
                "targetTransition": ref(id_ + "Down", "Transform")}])
    obj(id_ + "Down", pos=add(pos, [0, -0.15, 0]))
    return id_


def target(id_, pos, rot=(10, 0, 0), parent=None):
    return obj(id_, parent=parent, pos=pos, rot=list(rot))


def floor(id_, pos, size, tag="GroundRock"):
    box(id_, [pos[0], -0.5, pos[2]], [size[0], 1, size[1]], tag=tag, material="GreyboxFloor")


def portal(id_, pos, rot, pair, portals):
    """A portal facing along its local z, with its camera, its out position before it and its
    teleporter in its surface."""
    obj(id_, pos=pos, rot=rot,
        comps=[{"type": "Portal", "portalCamera": ref(id_ + "Cam", "Camera"), "pairPortal": ref(pair, "Portal"),
                "_outPosition": ref(id_ + "Out", "Transform"), "_myTeleporter": ref(id_ + "Tp", "PortalTeleporter"),
                "_readyEffectGO": ref(id_ + "Ready")}])
    box(id_ + "Frame", [0, 1.5, 0], [2.4, 3, 0.2], parent=id_, collider=False)
    obj(id_ + "Cam", parent=id_, tag="Portal Camera", comps=[{"type": "Camera", "enabled": False}])
    obj(id_ + "Out", parent=id_, pos=[0, 0.92, 2])
    obj(id_ + "Ready", parent=id_, active=False)
    obj(id_ + "Tp", parent=id_, pos=[0, 1.5, 0],
        comps=[{"type": "BoxCollider", "isTrigger": True, "size": [2, 3, 0.6]},
               {"type": "PortalTeleporter", "portals": ref(portals, "LinkedPortals"),
                "reciever": ref(pair + "Out", "Transform"), "otherTeleport": ref(pair + "Tp", "Transform")}])


def portal_set(id_, hub_pos, hub_rot, hub_front, island_pos, island_rot):
    first, second = id_ + "Hub", id_ + "Island"
    obj(id_, comps=[{"type": "LinkedPortals", "_cycles": 1, "_firstPortal": [ref(first, "Portal")],
                     "_secondPortal": ref(second, "Portal")}])
    portal(first, hub_pos, hub_rot, second, id_)
    portal(second, island_pos, island_rot, first, id_)
    # The zones before each side, clear of the surfaces.
    fwd_hub = add(hub_pos, [hub_front * 3, 1.5, 0])
    fwd_island = add(island_pos, [0, 1.5, 3])
    zone(id_ + "StartZone", fwd_hub, [8, 3, 8])
    zone(id_ + "IslandZone", fwd_island, [8, 3, 8])
    target(id_ + "LookAt", add(hub_pos, [0, 2, -6]))


def tower(id_, pos, tiers, kinds):
    """A tower of `tiers` tiers of four puzzles before it, one row a tier."""
    puzzles = {}
    for t in range(tiers):
        row = []
        for i in range(4):
            pid = f"{id_}T{t + 1}P{i}"
            prefab(pid, TOWERS.prefab(pid, kinds[(t * 4 + i) % len(kinds)]),
                   pos=[pos[0] + (i - 1.5) * 4, 0, pos[2] - 5 - 4 * t], rot=[0, 0, 0])
            row.append(ref(pid + ".puzzle", "PuzzleBase"))
        puzzles[f"tier{t + 1}Puzzles"] = row
    steps = [-6, -3, 0][:tiers] + ([0] if tiers == 2 else [])
    obj(id_, pos=pos, comps=[dict({"type": "Tarnel", "model": ref(id_ + "Body", "Transform"),
                                   "modelBase": ref(id_ + "Base", "Transform"),
                                   "completionCameraTarget": ref(id_ + "View", "Transform"),
                                   "height": 9, "tierSteps": steps}, **puzzles)])
    box(id_ + "Body", [0, 4.5, 0], [2, 9, 2], parent=id_, collider=False)
    obj(id_ + "Base", parent=id_)
    target(id_ + "View", [0, 4, -14], parent=id_)
    return id_


# ---- scenery ---------------------------------------------------------------------------------------

objects.append(g.render_settings((0.3, 0.32, 0.38, 1), (0.45, 0.5, 0.6, 1)))
objects.append(g.sun(30, (0.9, 0.9, 0.95, 1), 0.8))
obj("managers", "Managers", comps=[
    g.puzzle_manager(),
    {"type": "PortalManager", "_portalsData": [{"LinkedPortals": ref(s, "LinkedPortals")}
                                               for s in ("yellow", "green", "blue", "red")]}])

HUB = [0, 0, 0]
YELLOW = [-80, 0, 0]
GREEN = [-80, 0, 80]
BLUE = [80, 0, 0]
RED = [80, 0, 80]
END = [0, 0, 70]
floor("hubFloor", HUB, [44, 44])
floor("bridgeFloor", [0, 0, 33], [6, 24])
floor("endFloor", END, [40, 40])
for name, at in (("yellow", YELLOW), ("green", GREEN), ("blue", BLUE), ("red", RED)):
    floor(name + "Floor", at, [36, 36])

# A crystal box that falls off an island shatters here.
obj("fallZone", "FallZone", pos=[0, -20, 40], tag="CrystalBoxDestroyCollider",
    comps=[{"type": "BoxCollider", "isTrigger": True, "size": [400, 2, 400]}])
obj("simpleRain", "SimpleRain")
obj("complexRain", "ComplexRain", pos=RED, active=False)

# ---- portal sets: hub sides on the west and east edges, island sides at the island centres ---------

portal_set("yellow", [-18, 0, -6], [0, 90, 0], 1, add(YELLOW, [0, 0, -14]), [0, 0, 0])
portal_set("green", [-18, 0, 6], [0, 90, 0], 1, add(GREEN, [0, 0, -14]), [0, 0, 0])
portal_set("blue", [18, 0, -6], [0, -90, 0], -1, add(BLUE, [0, 0, -14]), [0, 0, 0])
portal_set("red", [18, 0, 6], [0, -90, 0], -1, add(RED, [0, 0, -14]), [0, 0, 0])

# ---- hub: four plates, the box with the push stones, the base tower, the pattern hint ---------------

for n, at in enumerate(([-12, 0, -10], [12, 0, -10], [-12, 0, -16], [12, 0, -16]), start=1):
    plate(f"plate{n}", at)
prefab("buttons", "prefabs/puzzles/ButtonsDiagonal4.json", pos=[0, 1.2, -2], active=True,
       overrides={"PuzzleButtons": {"puzzleButtonsHelper": ref("buttonsHint", "PuzzleButtonsHelper")}})
obj("puzzleBox", "PuzzleBox", pos=[0, 0, -2],
    comps=g.mesh(MAT, count=5) + [
           {"type": "PuzzleBox", "hiddenPuzzle": ref("buttons.board", "PuzzleBase"),
            "boxDoorHandle": ref("puzzleBoxLid", "Transform"),
            "openCameraTarget": ref("puzzleBoxView", "Transform")}])
box("puzzleBoxLid", [0, 0.6, 0], [1, 0.1, 1], parent="puzzleBox", collider=False, count=5)
target("puzzleBoxView", [0, 2.5, -6])
obj("buttonsHint", "ButtonsHint", pos=[0, 3, 12],
    comps=[{"type": "PuzzleButtonsHelper", "buttons": [ref(f"hintStone{i}", "Transform") for i in range(4)],
            "code": [True, False, False, False]}])
for i in range(4):
    obj(f"hintStone{i}", parent="buttonsHint", pos=[i * 0.4 - 0.6, 0, 0], scale=[0, 0, 0])
ornament("buttonsOrnament", [0, 4, 12])
target("buttonsOrnamentLookAt", [0, 3, 4])
tower("baseTower", [0, 0, 14], 2, ["Lines3", "Lines4", "OneLine4", "FlashLine4"])

# ---- bridge gates -----------------------------------------------------------------------------------

for n, z in enumerate((26, 32, 38), start=1):
    obj(f"gate{n}", pos=[0, 1.5, z],
        comps=g.mesh(MAT) + [
               {"type": "BoxCollider", "size": [6, 3, 0.3]},
               {"type": "Gate", "cameraTarget": ref(f"gate{n}View", "Transform")}])
    target(f"gate{n}View", [0, 3, z - 8])

# ---- yellow island: the spawn plate, the crystal zones, the key planes and the key -----------------

plate("spawnPlate", add(YELLOW, [0, 0, -6]))
target("crystalBoxSpawn", add(YELLOW, [0, 1, -2]))
target("crystalBoxLookAt", add(YELLOW, [0, 3, -10]))
ornament("yellowBoxPlane", add(YELLOW, [0, 0.1, -6]))
# The right plane lies west of x = -75, the left one east of it.
RIGHT = add(YELLOW, [-8, 0, 8])
LEFT = add(YELLOW, [8, 0, 8])
zone("crystalRight", add(RIGHT, [0, 1, -4]), [4, 2, 2], tag="CrystalBox")
zone("crystalLeft", add(LEFT, [0, 1, -4]), [4, 2, 2], tag="CrystalBox")
# A box set down on a key plane stays there.
zone("planeRight", add(RIGHT, [0, 1, 0]), [2, 2, 2], tag="CrystalBox", own_tag="CrystalBoxTrigger")
zone("planeLeft", add(LEFT, [0, 1, 0]), [2, 2, 2], tag="CrystalBox", own_tag="CrystalBoxTrigger")
ornament("yellowRightPlane", add(RIGHT, [0, 0.05, 0]), scale=(2, 0.1, 2))
ornament("yellowLeftPlane", add(LEFT, [0, 0.05, 0]), scale=(2, 0.1, 2))
target("crystalBoxSpawnRight", add(RIGHT, [0, 0.6, 0]))
target("crystalBoxSpawnLeft", add(LEFT, [0, 0.6, 0]))
ornament("yellowPortalPlane", add(YELLOW, [0, 2, 14]))
obj("keySymbol", "KeySymbol", pos=add(YELLOW, [0, 3.5, 14]), active=False,
    comps=g.mesh(MAT) + [
           lerp_of("keySymbol", DARK, [1, 0.9, 0, 1])])
target("keyLookAt", add(YELLOW, [0, 3, 6]))

# ---- green island: its tower and the green box's spawn ---------------------------------------------

tower("greenTower", add(GREEN, [0, 0, 10]), 2, ["Lines3", "OneLine4", "Lines4", "FlashLine4"])
target("greenCrystalBoxSpawn", add(GREEN, [6, 1, -4]))
target("greenCrystalBoxLookAt", add(GREEN, [6, 3, -10]))

# ---- blue island: its tower and the four numbers ---------------------------------------------------

tower("blueTower", add(BLUE, [0, 0, 10]), 1, ["Lines4", "Lines3", "FlashLine4", "OneLine4"])
for n in range(1, 5):
    at = add(BLUE, [(n - 2.5) * 3, 5, 14])
    ornament(f"blueNumber{n}", at)
    target(f"blueNumber{n}LookAt", add(at, [0, -1, -6]))
    obj(f"blueNumber{n}Mesh", parent=f"blueNumber{n}",
        comps=[{"type": "ColorLerpMeshSetter", "_targetColorLerp": ref(f"blueNumber{n}", "MeshColorLerp")}])

# ---- red island: the sequence --------------------------------------------------------------------

prefab("redSequence", "prefabs/puzzles/SequenceStations.json", pos=add(RED, [0, 0, 6]))

# ---- end island: lock, end tower, symbol displays, end portal and zone -----------------------------

prefab("endSlots", "prefabs/puzzles/SlotsCode3725.json", pos=add(END, [0, 1.4, -14]),
       overrides={"PuzzleSlots": {"code": ""}})
tower("endTower", add(END, [0, 0, 4]), 2, ["OneLine4", "Lines3", "Lines4", "FlashLine4"])
SYMBOLS = ("Yellow", "Green", "Blue", "Red")
for i, colour in enumerate(SYMBOLS):
    at = add(END, [(i - 1.5) * 4, 0, 12])
    prefab(f"symbol{colour}", "prefabs/puzzles/SymbolStone.json", pos=at,
           overrides={"PuzzleSymbol": {"_correctSymbolID": [4, 2, 5, 1][i]}})
    ornament(f"symbol{colour}Ornament", add(at, [0, 3.2, 0.3]))
target("lookAtAOrnaments", add(END, [0, 3, 2]))
target("lookAtPortal", add(END, [0, 3, 8]))
ornament("groundOrnament", add(END, [0, 0.05, 16]), scale=(3, 0.1, 3))
obj("endPortal", pos=add(END, [0, 0, 18]),
    comps=[{"type": "Portal", "portalCamera": ref("endPortalCam", "Camera"), "pairPortal": ref("endPortal", "Portal")}])
box("endPortalFrame", [0, 1.5, 0], [2.4, 3, 0.2], parent="endPortal", collider=False)
obj("endPortalCam", parent="endPortal", tag="Portal Camera", comps=[{"type": "Camera", "enabled": False}])
zone("endZone", add(END, [0, 1.5, 18]), [3, 3, 1])

# ---- checkpoints and the script -------------------------------------------------------------------

CHECKPOINTS = [[0, 0.92, -12], add(YELLOW, [0, 0.92, -10]), add(GREEN, [0, 0.92, -10]),
               add(BLUE, [0, 0.92, -10]), add(RED, [0, 0.92, -10]), add(END, [0, 0.92, -18])]
for i, at in enumerate(CHECKPOINTS):
    obj(f"checkpoint{i}", pos=at)

level = {"type": "Level4", "LEVEL_ID": "level_stonehenge", "_levelCompletedAchievement": 5,
         "_levelExpertAchievement": 13, "_levelGeniusAchievement": 20, "ArtPieces": 0,
         "_bloomCrepuscularMSAA": ref("player.camera", "BloomCrepuscularMSAA"),
         "playerCheckpoints": [ref(f"checkpoint{i}", "Transform") for i in range(len(CHECKPOINTS))],
         "_simpleRain": ref("simpleRain"), "_complexRain": ref("complexRain")}
for s in ("yellow", "green", "blue", "red"):
    level[f"_{s}Portal"] = ref(s, "LinkedPortals")
    level[f"_{s}PortalStartTrigger"] = ref(s + "StartZone", "ActionTrigger")
    level[f"_{s}PortalIslandTrigger"] = ref(s + "IslandZone", "ActionTrigger")
    if s != "yellow":
        level[f"_{s}PortalLookAt"] = ref(s + "LookAt", "Transform")
for n in range(1, 5):
    level[f"_triggerPuzzleBox{n}"] = ref(f"plate{n}", "Trigger")
    level[f"_blueNumber{n}"] = ref(f"blueNumber{n}", "Ornament")
    level[f"_blueNumber{n}LookAt"] = ref(f"blueNumber{n}LookAt", "Transform")
    level[f"_blueNumber{n}MeshSetter"] = ref(f"blueNumber{n}Mesh", "ColorLerpMeshSetter")
for n in range(1, 4):
    level[f"_bridgeGate{n}"] = ref(f"gate{n}", "Gate")
for colour in SYMBOLS:
    level[f"_symbol{colour}"] = ref(f"symbol{colour}.puzzle", "PuzzleSymbol")
    level[f"_symbol{colour}Ornament"] = ref(f"symbol{colour}Ornament", "Ornament")
level.update({
    "_puzzleBox": ref("puzzleBox", "PuzzleBox"), "_puzzleButtons": ref("buttons.board", "PuzzleButtons"),
    "_baseTarnel": ref("baseTower", "Tarnel"),
    "_yellowBoxPlane": ref("yellowBoxPlane", "Ornament"), "_yellowLeftPlane": ref("yellowLeftPlane", "Ornament"),
    "_yellowRightPlane": ref("yellowRightPlane", "Ornament"),
    "_yellowPortalPlane": ref("yellowPortalPlane", "Ornament"),
    "_yellowPortalSymbol": ref("keySymbol", "MeshColorLerp"),
    "_crystalBoxSpawn": ref("crystalBoxSpawn", "Transform"),
    "_crystalBoxSpawnRight": ref("crystalBoxSpawnRight", "Transform"),
    "_crystalBoxSpawnLeft": ref("crystalBoxSpawnLeft", "Transform"),
    "_crystalBoxPrefab": "prefabs/world/CrystalBox.json",
    "_crystalBoxLookAt": ref("crystalBoxLookAt", "Transform"), "_keyLookAt": ref("keyLookAt", "Transform"),
    "_spawnBoxTrigger": ref("spawnPlate", "Trigger"),
    "_crystalLeftTrigger": ref("crystalLeft", "ActionTrigger"),
    "_crystalRightTrigger": ref("crystalRight", "ActionTrigger"),
    "_planeLeftTrigger": ref("planeLeft", "ActionTrigger"), "_planeRightTrigger": ref("planeRight", "ActionTrigger"),
    "_greenTarnel": ref("greenTower", "Tarnel"),
    "_greenCrystalBoxLookAt": ref("greenCrystalBoxLookAt", "Transform"),
    "_greenCrystalBoxSpawn": ref("greenCrystalBoxSpawn", "Transform"),
    "_blueTarnel": ref("blueTower", "Tarnel"),
    "_redSequenceLinker": ref("redSequence.seq", "PuzzleSequenceLinker"),
    "_buttonsOrnament": ref("buttonsOrnament", "Ornament"),
    "_buttonsOrnamentLookAt": ref("buttonsOrnamentLookAt", "Transform"),
    "_buttonsHint": ref("buttonsHint", "PuzzleButtonsHelper"),
    "_endPuzzleSlots": ref("endSlots.lock", "PuzzleSlots"), "_endTarnel": ref("endTower", "Tarnel"),
    "_lookAtAOrnaments": ref("lookAtAOrnaments", "Transform"), "_lookAtPortal": ref("lookAtPortal", "Transform"),
    "_groundOrnament": ref("groundOrnament", "Ornament"), "_endPortal": ref("endPortal", "Portal"),
    "_endLevelTrigger": ref("endZone", "ActionTrigger"),
})
obj("level", "Level", comps=[level])
prefab("player", "prefabs/Player.json", pos=CHECKPOINTS[0], overrides=g.PLAYER_OVERRIDES)


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else g.ASSETS
    g.write(os.path.join(assets, "scenes", "Chapter5.json"), objects)


if __name__ == "__main__":
    main()
