#!/usr/bin/env python3
"""Lays out the greybox stone circle: the hub with its plates, puzzle box and base tower, the four
portal sets to the yellow, green, blue and red islands, the bridge with its gates and the end island
with the lock, the end tower, the symbol displays and the end portal. Writes
assets/scenes/Chapter5.json, one object a line.

Usage: make_chapter5.py [assets folder]"""
import json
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
        comps=g.mesh(MAT) + [lerp_of(id_, DARK, GLOW),
                             {"type": "Ornament", "_colorLerp": ref(id_, "MeshColorLerp"),
                              "_particles": ref(id_ + "Sparks", "ParticleSystem")}])
    sparks(id_ + "Sparks", id_)
    return id_


def sparks(id_, parent):
    obj(id_, parent=parent, comps=[{"type": "ParticleSystem", "playOnAwake": False, "looping": False}])


def zone(id_, pos, size, tag="Player", parent=None, own_tag=None):
    """A zone the script switches on; it starts off."""
    obj(id_, parent=parent, pos=pos, tag=own_tag,
        comps=[{"type": "BoxCollider", "isTrigger": True, "size": size, "enabled": False},
               {"type": "ActionTrigger", "TriggerTag": tag}])
    return id_


def plate(id_, pos):
    objects.extend(g.plate(id_, add(pos, [0, 0.05, 0])))
    return id_


def target(id_, pos, rot=(10, 0, 0), parent=None):
    return obj(id_, parent=parent, pos=pos, rot=list(rot))


def floor(id_, pos, size, tag="GroundRock"):
    box(id_, [pos[0], -0.5, pos[2]], [size[0], 1, size[1]], tag=tag, material="GreyboxFloor")


PORTAL_VIEWS = []


def portal(id_, pos, rot, pair, portals):
    """A portal whose frame has a material of its own: a portal's view is set on its material."""
    view = "PortalView" + id_[0].upper() + id_[1:]
    PORTAL_VIEWS.append(view)
    objects.extend(g.portal(id_, pair, portals, pos, rot, view))
    return view


def portal_set(id_, hub_pos, hub_rot, hub_front, island_pos, island_rot):
    first, second = id_ + "Hub", id_ + "Island"
    # Back to its first cycle after a reload, the island side leads out to the hub side again.
    views = portal(first, hub_pos, hub_rot, second, id_), portal(second, island_pos, island_rot, first, id_)
    obj(id_, comps=[{"type": "LinkedPortals", "_cycles": 1, "_firstPortal": [ref(first, "Portal")],
                     "_secondPortal": ref(second, "Portal"), "_neutralOutPortal": ref(first, "Portal")},
                    {"type": "PortalTextureSetup", "cameraA": ref(first + "Cam", "Camera"),
                     "cameraB": ref(second + "Cam", "Camera"),
                     "cameraMatA": g.material(views[0]), "cameraMatB": g.material(views[1])}])
    # The zones before each side, clear of the surfaces.
    fwd_hub = add(hub_pos, [hub_front * 3, 1.5, 0])
    fwd_island = add(island_pos, [0, 1.5, 3])
    zone(id_ + "StartZone", fwd_hub, [8, 3, 8])
    zone(id_ + "IslandZone", fwd_island, [8, 3, 8])
    target(id_ + "LookAt", add(hub_pos, [hub_front * 6, 2, 0]), (10, -90 * hub_front, 0))


def tower(id_, pos, tiers, kinds):
    """A tower of `tiers` tiers of four puzzles before it, one row a tier."""
    rows = []
    for t in range(tiers):
        row = [f"{id_}T{t + 1}P{i}" for i in range(4)]
        for i, pid in enumerate(row):
            prefab(pid, TOWERS.prefab(pid, kinds[(t * 4 + i) % len(kinds)]),
                   pos=[pos[0] + (i - 1.5) * 4, 0, pos[2] - 5 - 4 * t], rot=[0, 0, 0])
        rows.append(row)
    target(id_ + "View", add(pos, [0, 4, -14]))
    objects.extend(g.tower(id_, pos, rows, [-5, -1.5][2 - tiers:], id_ + "View"))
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
# The bridge runs from the hub's north edge onto the end island, its gates as wide as it and more.
floor("bridgeFloor", [0, 0, 35.5], [6, 31])
floor("endFloor", END, [40, 40])
for name, at in (("yellow", YELLOW), ("green", GREEN), ("blue", BLUE), ("red", RED)):
    floor(name + "Floor", at, [36, 36])
# Rails round every floor, open where the bridge joins; the bridge's own run between the hub's rail and
# the end island's.
objects.extend(g.rails("hub", [0, 0], [44, 44], [("N", -3, 3)]))
objects.extend(g.rails("bridge", [0, 36], [6, 27], [("N", -3, 3), ("S", -3, 3)]))
objects.extend(g.rails("end", [END[0], END[2]], [40, 40], [("S", -3, 3)]))
for name, at in (("yellow", YELLOW), ("green", GREEN), ("blue", BLUE), ("red", RED)):
    objects.extend(g.rails(name, [at[0], at[2]], [36, 36]))

# A crystal box that falls off an island shatters here.
obj("fallZone", "FallZone", pos=[0, -20, 40], tag="CrystalBoxDestroyCollider",
    comps=[{"type": "BoxCollider", "isTrigger": True, "size": [400, 2, 400]}])
obj("simpleRain", "SimpleRain")
obj("complexRain", "ComplexRain", pos=RED, active=False)

# ---- portal sets: hub sides on the west and east edges, island sides at the island centres ---------

portal_set("yellow", [-18, 0, -6], [0, -90, 0], 1, add(YELLOW, [0, 0, -14]), [0, 180, 0])
portal_set("green", [-18, 0, 6], [0, -90, 0], 1, add(GREEN, [0, 0, -14]), [0, 180, 0])
portal_set("blue", [18, 0, -6], [0, 90, 0], -1, add(BLUE, [0, 0, -14]), [0, 180, 0])
portal_set("red", [18, 0, 6], [0, 90, 0], -1, add(RED, [0, 0, -14]), [0, 180, 0])

# ---- hub: four plates, the box with the push stones, the base tower, the pattern hint ---------------

for n, at in enumerate(([-12, 0, -10], [12, 0, -10], [-12, 0, -16], [12, 0, -16]), start=1):
    plate(f"plate{n}", at)
# The push stones stand hidden behind the box until the four plates open it.
BOARD = "ButtonsDiagonal4"
stones = g.buttons("buttons", BOARD, [0, 0, -2])
stones[0]["active"] = False
stones[0]["components"][1]["puzzleButtonsHelper"] = ref("buttonsHint", "PuzzleButtonsHelper")
objects.extend(stones)
target("puzzleBoxView", [3, 2.5, -6], (20, 0, 0))
objects.extend(g.puzzle_box("puzzleBox", [3.2, 0, -1], "buttons", "puzzleBoxView"))


def buttons_hint(id_, pos):
    """A slab that shows the stones' pattern once the red island lights it: a peg grows out of the slab
    at each stone the pattern presses."""
    code = g.prefab_component(BOARD, "PuzzleButtons")["code"]
    side = int(round(len(code) ** 0.5))
    step = 0.5
    pegs = [i for i, pressed in enumerate(code) if pressed]
    obj(id_, "ButtonsHint", pos=pos,
        comps=[{"type": "PuzzleButtonsHelper", "buttons": [ref(f"{id_}Peg{i}", "Transform") for i in pegs],
                "code": code}])
    box(id_ + "Slab", [0, 1.6, 0.1], [side * step + 0.3, side * step + 0.3, 0.1], parent=id_, material="GreyboxWall")
    for i in range(len(code)):
        x, y = (i % side - (side - 1) / 2) * step, 1.6 + ((side - 1) / 2 - i // side) * step
        box(f"{id_}Cell{i}", [x, y, 0.04], [step * 0.8, step * 0.8, 0.02], parent=id_, collider=False,
            material="GreyboxSteps")
        if code[i]:
            obj(f"{id_}Peg{i}", parent=id_, pos=[x, y, 0], scale=[0, 0, 0],
                comps=[{"type": "UIScale", "_transform": ref(f"{id_}Peg{i}", "Transform"), "_from": [0, 0, 0],
                        "_to": [1, 1, 1], "_duration": 0.3}])
            box(f"{id_}Peg{i}Mesh", [0, 0, -0.08], [step * 0.6, step * 0.6, 0.16], parent=f"{id_}Peg{i}",
                collider=False, material="GreyboxGlow")


buttons_hint("buttonsHint", [-4.5, 0, -2.5])
ornament("buttonsOrnament", [-4.5, 3.4, -2.5])
target("buttonsOrnamentLookAt", [-4.5, 2.5, -7.5], (8, 0, 0))
tower("baseTower", [0, 0, 14], 2, ["Lines3", "Lines4", "OneLine4", "FlashLine4"])

# ---- bridge gates -----------------------------------------------------------------------------------

for n, z in enumerate((28, 34, 40), start=1):
    target(f"gate{n}View", [0, 3, z - 8], (8, 0, 0))
    objects.extend(g.gate(f"gate{n}", [0, 2, z], 6.6, f"gate{n}View"))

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
# The lock's code, one number a puzzle of the tower: a stone each, its digit copied onto it as the lock
# draws its code; the digit's plate is what lights.
def code_numbers(id_, places):
    obj(id_, "CodeNumbers", pos=add(BLUE, [-7, 0, 16]),
        comps=[{"type": "PuzzleSlotsHint", "parents": [ref(p, "Transform") for p in places],
                "numbers": [ref(f"{id_}Digit{d}", "Transform") for d in range(1, 9)]}])
    for d in range(1, 9):
        digit = f"{id_}Digit{d}"
        obj(digit, f"Digit{d}", parent=id_, active=False)
        box(digit + "Plate", [0, 0, 0], [1.2, 1.8, 0.08], parent=digit, collider=False)
        # Digit d is a column of d bars, which reads as the number.
        for b in range(d):
            box(f"{digit}Bar{b}", [0, -0.63 + 0.18 * b, -0.06], [0.8, 0.1, 0.04], parent=digit, collider=False,
                material="GreyboxWall")


for n in range(1, 5):
    at = add(BLUE, [-10 + 2.2 * (n - 1), 3, 12])
    obj(f"blueNumber{n}", pos=at,
        comps=[lerp_of(f"blueNumber{n}Stone", DARK, GLOW),
               {"type": "Ornament", "_colorLerp": ref(f"blueNumber{n}", "MeshColorLerp"),
                "_particles": ref(f"blueNumber{n}Sparks", "ParticleSystem")}])
    box(f"blueNumber{n}Stone", [0, 0, 0.1], [1.6, 2.2, 0.1], parent=f"blueNumber{n}", collider=False,
        material="GreyboxWall")
    sparks(f"blueNumber{n}Sparks", f"blueNumber{n}")
    target(f"blueNumber{n}LookAt", add(at, [0, -1, -6]))
    obj(f"blueNumber{n}Mesh", parent=f"blueNumber{n}", pos=[0, 0, 0],
        comps=[{"type": "ColorLerpMeshSetter", "_targetColorLerp": ref(f"blueNumber{n}", "MeshColorLerp")}])
code_numbers("endSlotsCode", [f"blueNumber{n}Mesh" for n in range(1, 5)])

# ---- red island: the sequence --------------------------------------------------------------------

# Two stations, stones 1 and 2 on the first and 3 on the second, pressed in the order 2, 3, 1; far
# enough apart that a player who steps into one stands clear of the other's zone.
RED_STATIONS = [("redStationA", [1, 2]), ("redStationB", [3])]
for n, (station, ids) in enumerate(RED_STATIONS):
    objects.extend(g.sequence_station(station, station, add(RED, [-3 + 6 * n, 0, 6]), "redSequence", ids))
objects.extend(g.sequence_linker("redSequence", "RedSequence", add(RED, [0, 0, 6]), [2, 3, 1], RED_STATIONS))

# ---- end island: lock, end tower, symbol displays, end portal and zone -----------------------------

# The lock draws its code at every start; the blue island's numbers show it.
objects.extend(g.slots("endSlots", add(END, [0, 0, -14])))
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
# The end portal opens onto the way out, its view its own; its set is never opened, so its teleporter
# stays still while the end zone in its surface ends the chapter.
obj("endPortalSet", comps=[{"type": "LinkedPortals", "_cycles": 1, "_firstPortal": [ref("endPortal", "Portal")],
                            "_secondPortal": ref("endPortal", "Portal"), "_neutralOutPortal": ref("endPortal", "Portal")},
                           {"type": "PortalTextureSetup", "cameraA": ref("endPortalCam", "Camera"),
                            "cameraB": ref("endPortalCam", "Camera"),
                            "cameraMatA": g.material("PortalViewEndPortal"),
                            "cameraMatB": g.material("PortalViewEndPortal")}])
portal("endPortal", add(END, [0, 0, 18]), [0, 0, 0], "endPortal", "endPortalSet")
zone("endZone", add(END, [0, 1.5, 18]), [3, 3, 1])
target("outro", add(END, [0, 3, 10]), (5, 0, 0))

# ---- art pieces: in the hub's north-west corner, on the red island past the stations, and on the end
# island's west side by the bridge's landing ---------------------------------------------------------

CHAPTER5_ART = [[-15, 0, 16], add(RED, [12, 0, 10]), add(END, [-14, 0, -12])]
objects.extend(g.art_boards("art", 5, CHAPTER5_ART))

# ---- checkpoints and the script -------------------------------------------------------------------

CHECKPOINTS = [[0, 0.92, -12], add(YELLOW, [0, 0.92, -10]), add(GREEN, [0, 0.92, -10]),
               add(BLUE, [0, 0.92, -10]), add(RED, [0, 0.92, -10]), add(END, [0, 0.92, -18])]
for i, at in enumerate(CHECKPOINTS):
    obj(f"checkpoint{i}", pos=at)

level = {"type": "Level4", "LEVEL_ID": "level_stonehenge", "_levelCompletedAchievement": 5,
         "_levelExpertAchievement": 13, "_levelGeniusAchievement": 20, "ArtPieces": len(CHAPTER5_ART),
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
    "_puzzleBox": ref("puzzleBox", "PuzzleBox"), "_puzzleButtons": ref("buttons", "PuzzleButtons"),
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
    "_redSequenceLinker": ref("redSequence", "PuzzleSequenceLinker"),
    "_buttonsOrnament": ref("buttonsOrnament", "Ornament"),
    "_buttonsOrnamentLookAt": ref("buttonsOrnamentLookAt", "Transform"),
    "_buttonsHint": ref("buttonsHint", "PuzzleButtonsHelper"),
    "_endPuzzleSlots": ref("endSlots", "PuzzleSlots"), "_endTarnel": ref("endTower", "Tarnel"),
    "_lookAtAOrnaments": ref("lookAtAOrnaments", "Transform"), "_lookAtPortal": ref("lookAtPortal", "Transform"),
    "_groundOrnament": ref("groundOrnament", "Ornament"), "_endPortal": ref("endPortal", "Portal"),
    "_endLevelTrigger": ref("endZone", "ActionTrigger"),
    "cameraOutroTarget": ref("outro", "Transform"),
})
obj("level", "Level", comps=[level])
prefab("player", "prefabs/Player.json", pos=CHECKPOINTS[0], overrides=g.PLAYER_OVERRIDES)


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else g.ASSETS
    g.write(os.path.join(assets, "scenes", "Chapter5.json"), objects)
    # Each portal's frame has a material of its own: a portal's view is set on its material.
    for view in PORTAL_VIEWS:
        with open(os.path.join(assets, "materials", view + ".json"), "w") as f:
            f.write(json.dumps({"shader": "PortalSurface", "properties": {"_Color": [1, 1, 1, 1]}}, indent=2) + "\n")
    g.write_art_cards([len(CHAPTER5_ART)], first=5)


if __name__ == "__main__":
    main()
