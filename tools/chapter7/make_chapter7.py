#!/usr/bin/env python3
"""Writes assets/scenes/Chapter7.json, the planetarium as a greybox, and the boat's animation.

One long floor along +z: the landing, the lock and tower 1, the symbol gate, tower 2 and the bridge
stones, the second gate, the courtyard with its switches, puzzles and catchers, the stone puzzles,
tower 3 and the drawbridge, the tower puzzle and the teleporter, then the ring tower with the cannon,
the stars above, the maze and the crystal, and the outro boat. Run from the repository root:
    python3 tools/chapter7/make_chapter7.py
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "chapters"))
import greybox as g  # noqa: E402

ASSETS = os.path.join(HERE, "..", "..", "assets")
ref = g.ref
WIDTH = 60
# The layer that stops laser beams: every wall is on it, so that a beam ends at the wall before it
# instead of running through the rooms behind.
BEAM = 14


def view(oid, position, rotation=(15, 0, 0)):
    return g.marker(oid, oid, position, list(rotation))


def prefab(oid, path, position, rotation=None, overrides=None):
    return g.prefab(oid, path, position, rotation, name=oid, overrides=overrides)


def zone(oid, position, size, active=True, parent=None):
    return g.obj(oid, oid, position, parent=parent, active=active,
                 components=[{"type": "BoxCollider", "isTrigger": True, "size": size},
                             {"type": "ActionTrigger", "TriggerTag": "Player"}])


def particles(oid, parent, position=None, play=False):
    return g.obj(oid, "Particles", position, parent=parent,
                 components=[{"type": "ParticleSystem", "playOnAwake": play, "looping": play}])


def moving(oid, position, scale, end, material="GreyboxWood"):
    """A block that slides from where it stands to end, raising dust as it goes."""
    return [g.block(oid, oid, position, scale, material,
                    extra=[{"type": "MovingObject", "_myTransform": ref(oid, "Transform"),
                            "_fromTransform": ref(oid + "From", "Transform"),
                            "_toTransform": ref(oid + "To", "Transform"),
                            "_myParticles": ref(oid + "Dust", "ParticleSystem")}]),
            particles(oid + "Dust", oid), g.marker(oid + "From", "From", position), g.marker(oid + "To", "To", end)]


def sliding_gate(oid, z, look):
    objs = moving(oid + "L", [-3, 2, z], [6, 4, 0.5], [-9, 2, z]) + moving(oid + "R", [3, 2, z], [6, 4, 0.5], [9, 2, z])
    objs.append({"id": oid, "name": oid, "transform": {"position": [0, 0, z]}, "components": [
        {"type": "SlidingDoor", "_slidingParts": [ref(oid + "L", "MovingObject"), ref(oid + "R", "MovingObject")],
         "_lookTarget": ref(look, "Transform"), "_openDuration": 3, "_lookDuration": 4}]})
    objs.append(view(look, [0, 3, z - 8]))
    return objs


def cross_wall(oid, z, gap, height=4):
    """A wall across the whole width at z, open only between gap[0] and gap[1] (None: no opening)."""
    if gap is None:
        return [g.block(oid, oid, [0, height / 2, z], [WIDTH, height, 0.5], layer=BEAM)]
    left, right = -WIDTH / 2, WIDTH / 2
    return [g.block(oid + "W", oid + "West", [(left + gap[0]) / 2, height / 2, z], [gap[0] - left, height, 0.5],
                    layer=BEAM),
            g.block(oid + "E", oid + "East", [(gap[1] + right) / 2, height / 2, z], [right - gap[1], height, 0.5],
                    layer=BEAM)]


def side_walls(oid, x, z0, z1, height=4):
    """The two walls of a corridor between x = -x and x = +x from z0 to z1."""
    return [g.block(f"{oid}{side}", f"{oid}{side}", [sx, height / 2, (z0 + z1) / 2], [0.5, height, z1 - z0],
                    layer=BEAM)
            for side, sx in (("W", -x), ("E", x))]


def floor(oid, z0, z1, x0=None, x1=None, top=0, material="GreyboxFloor"):
    x0 = -WIDTH / 2 if x0 is None else x0
    x1 = WIDTH / 2 if x1 is None else x1
    return g.block(oid, oid, [(x0 + x1) / 2, top - 0.5, (z0 + z1) / 2], [x1 - x0, 1, z1 - z0], material,
                   tag="GroundRock")


def water(oid, z0, z1, x0, x1):
    return g.block(oid, oid, [(x0 + x1) / 2, 0.02, (z0 + z1) / 2], [x1 - x0, 0.02, z1 - z0], "GreyboxWater",
                   collider=False)


def sound(oid, clip, parent=None, position=None, loop=False, volume=1.0):
    return g.obj(oid, oid, position, parent=parent, components=[
        {"type": "SoundSource", "clip": f"sounds/{clip}.ogg", "loop": loop, "volume": volume, "output": "Sound"}])


def catcher(oid, position, yaw, colour, relay):
    """A laser catcher: a relay mixes its base colour into the beam it passes on and turns its head for
    the player; a target only waits for its colour, standing, and passes nothing on."""
    # Both sleep until their step: the relays rise with the first courtyard puzzle, each target wakes
    # at its turn.
    fields = {"_changesColor": True, "_baseColor": colour, "_activeOnAwake": False}
    if not relay:
        fields.update({"_connectedLasers": [], "_moveHeight": 0, "_activateConnectedLasersOnCatch": False})
    return prefab(oid, "prefabs/lasers/LaserCatcher.json", position, [0, yaw, 0],
                  overrides={"LaserCatcher": fields})


def one_tier_tower(o, towers, oid, x, z, layouts, panels_x, panels_z):
    """A tower of one tier with its four panels in a row before it (facing -z)."""
    puzzles = [f"{oid}p{k}" for k in range(4)]
    for pid, layout, px in zip(puzzles, layouts, [-7.5, -2.5, 2.5, 7.5]):
        o.append(g.lines(pid, layout, [panels_x + px, 0, panels_z], towers=towers))
    o.append(view(oid + "Cam", [x, 5, z - 10]))
    o += g.tower(oid, [x, 0, z], [puzzles], [-5], oid + "Cam")


def clip(name, length, keys, prop="localPosition.z"):
    with open(os.path.join(ASSETS, "animations", name + ".json"), "w") as f:
        json.dump({"length": length, "loop": False, "curves": [{"path": "", "property": prop, "keys": keys}]}, f)
        f.write("\n")


def controller(name, states, default):
    with open(os.path.join(ASSETS, "animations", name + ".json"), "w") as f:
        json.dump({"parameters": [], "defaultState": default,
                   "states": [{"name": n, "clip": f"animations/{c}.json", "loop": False} for n, c in states],
                   "transitions": []}, f)
        f.write("\n")


# Where the outro boat leaves the maze's shore and where it ends, in the end zone.
BOAT_OUT = (201.5, 216)


def write_boat_animations():
    # The intro boat waits off shore until its ride to the landing; the outro boat sets off as it shows.
    clip("planetarium_boat_moored", 0.1, [[0, -10], [0.1, -10]])
    clip("planetarium_boat_intro", 4, [[0, -10], [4, -3]])
    controller("PlanetariumBoat", [("Moored", "planetarium_boat_moored"), ("BoatIntro", "planetarium_boat_intro")],
               "Moored")
    clip("planetarium_boat_outro", 3.5, [[0, BOAT_OUT[0]], [0.5, BOAT_OUT[0]], [3.5, BOAT_OUT[1]]])
    controller("PlanetariumBoatOutro", [("BoatOutro", "planetarium_boat_outro")], "BoatOutro")


# The courtyard laser's colour and the relays' base colours, by the mixes they make (Colors values).
RED, ORANGE, GREEN, BLUE_GREEN, WHITE = 9, 11, 3, 4, 13
YELLOW_GREEN, BLUE_VIOLET, RED_ORANGE = 2, 6, 10


def landing(o, towers):
    """The boat, the shore with the lock and tower 1, and the symbol gate's hall behind the courtyard door."""
    o.append({"id": "boat", "name": "Boat", "transform": {"position": [0, 0, -10]},
              "components": [{"type": "Animator", "controller": "animations/PlanetariumBoat.json"}]})
    o.append(g.block("boatHull", "Hull", [0, -0.3, 0], [3, 0.4, 5], "GreyboxWood", parent="boat", collider=False))
    o.append(water("shoreWater", -16, -4, -WIDTH / 2, WIDTH / 2))
    o.append(zone("landing", [0, 1, -2], [20, 2, 2]))
    o += g.slots("lock", [0, 0, 2])
    o += g.code_display("lockCode", [-6, 0, -4], [0, 180, 0])
    one_tier_tower(o, towers, "tower1", 14, 14, ["Lines3", "Lines4", "Lines3Hook", "Lines4Hook"], 0, 8)
    o += cross_wall("wall1", 20, (-2, 2))
    o.append(view("courtyardDoorLook", [0, 3, 12]))
    # It swings back towards the shore, clear of the hall.
    door = g.door("courtyardDoor", [0, 0, 20], 4)
    door[0]["components"][1]["angle"] = [0, 100, 0]
    o += door
    # The gate's hall: three spots show the symbols that the displays must be set to.
    o.append({"id": "gateSymbols", "name": "GateSymbols", "components": [
        {"type": "SymbolSpawner", "_spawns": [ref(f"spot{i}", "Transform") for i in range(3)],
         "_symbolPrefabs": "prefabs/symbols/Symbols.json"}]})
    for i in range(3):
        sid = f"spot{i}"
        o.append(g.obj(sid, f"Spot{i}", [-4 + 4 * i, 2.8, 31.5], components=[
            {"type": "UIScale", "_transform": ref(sid, "Transform"), "_from": [0, 0, 0], "_to": [1, 1, 1],
             "_duration": 0.6}]))
    o.append(g.block("gateOrnament", "GateOrnament", [0, 4.2, 31.6], [8, 0.4, 0.2], "GreyboxWall", collider=False,
                     extra=[g.colour_lerp("gateOrnament", [0.2, 0.2, 0.25, 1], [1, 0.85, 0.45, 1]),
                            {"type": "Ornament", "_colorLerp": ref("gateOrnament", "MeshColorLerp"),
                             "_particles": ref("gateOrnamentGlow", "ParticleSystem")}]))
    o.append(particles("gateOrnamentGlow", "gateOrnament"))
    for i in range(3):
        o.append(prefab(f"display{i}", "prefabs/puzzles/SymbolStone.json", [-6 + 6 * i, 0, 26]))
    o.append(view("gateSymbolLook", [0, 3, 23]))
    o += cross_wall("wall2", 32, (-6, 6))
    o += sliding_gate("gate", 32, "gateLook")


def bridge_side(o, towers):
    """Tower 2 and the push stones; the bridge over the water to the second gate's stations, and the
    portal pair across the water beside it."""
    one_tier_tower(o, towers, "tower2", 16, 46, ["Lines4", "Lines5", "Lines4Hook", "Lines3"], 6, 38)
    o += g.buttons("bridgeStones", "ButtonsDiagonal4", [-14, 0, 42], pattern="bridgePattern")
    # Beside the stones, on the side away from the portal, the stones they want.
    o += g.stones_pattern("bridgePattern", "ButtonsDiagonal4", [-17.5, 0, 42])
    o.append(view("bridgePuzzleLook", [-14, 3, 36]))
    o.append(view("bridgeLook", [0, 4, 44]))
    o += cross_wall("wall3", 52, (-2, 2))
    o.append(g.block("bridgeBlock", "BridgeBlock", [0, 2, 52], [4, 4, 0.4], "GreyboxRed"))
    o += side_walls("bridgeRail", 2, 52, 58)
    o.append(water("bridgeWaterW", 52, 58, -WIDTH / 2, -2))
    o.append(water("bridgeWaterE", 52, 58, 2, WIDTH / 2))
    # The bridge's lights grow in once the block is gone.
    for i in range(3):
        lid = f"bridgeLight{i}"
        o.append(g.block(lid, f"BridgeLight{i}", [0, 0.05, 53 + 2 * i], [3, 0.05, 0.4], "GreyboxGlow", collider=False,
                         extra=[{"type": "UIScale", "_transform": ref(lid, "Transform"), "_from": [0, 0.05, 0.4],
                                 "_to": [3, 0.05, 0.4], "_duration": 0.8}]))
    o += cross_wall("wall3b", 58, (-2, 2))
    teleporter = {"player": ref("player", "Transform"), "teleportEffect": ref("bridgePortalFlash", "ParticleSystem")}
    o.append(prefab("bridgePortal", "prefabs/world/PortalPair.json", [-10, 0, 47], overrides={
        "LinkedPortals": {"_neutralOutPortal": ref("bridgePortal.b", "Portal")},
        "a-gate:PortalTeleporter": teleporter, "b-gate:PortalTeleporter": teleporter}))
    o.append(particles("bridgePortalFlash", None, [-10, 1, 53]))
    o.append(zone("bridgePortalStart", [-10, 1, 45], [3, 2, 3], active=False))
    o.append(zone("bridgePortalEnd", [-10, 1, 61], [3, 2, 3], active=False))
    # The second gate's order over two stations: stones 1 and 2 on the left one, stone 3 on the right.
    stations = [("gate2SeqA", [1, 2]), ("gate2SeqB", [3])]
    for (sid, ids), x in zip(stations, (-2, 2)):
        o += g.sequence_station(sid, sid, [x, 0, 64], "gate2Seq", ids)
    o += g.sequence_linker("gate2Seq", "Gate2Sequence", [0, 0, 64], [2, 3, 1], stations)
    o += cross_wall("wall4", 70, (-6, 6))
    o += sliding_gate("gate2", 70, "gate2Look")


def courtyard(o):
    """The switches wake two puzzles; they wake the relays, and the red laser reaches each coloured
    catcher through the relays that the player turns: orange makes red-orange for the right one, green
    then blue-green make yellow-green for the left one, blue-green alone blue-violet for the middle one.
    A stone before each catcher sinks at its turn."""
    o.append(prefab("switches", "prefabs/puzzles/FloorSwitches.json", [0, 0, 74]))
    o.append(g.lines("courtyard1", "Lines4", [-14, 0, 76]))
    o.append(g.lines("courtyard2", "Lines5", [14, 0, 76]))
    o.append(view("courtyardPuzzlesLook", [0, 4, 71]))
    o.append(view("lasersLook", [0, 6, 76]))
    o.append(view("stonesLook", [0, 4, 84]))
    o.append(view("bridgePart1Look", [0, 5, 92]))
    o.append(view("bridgePart2Look", [0, 5, 93]))
    o.append(view("bridgeMiddleLook", [0, 5, 94]))
    o.append(prefab("courtyardLaser", "prefabs/lasers/LaserShooter.json", [16, 1.2, 86], [0, -90, 0],
                    overrides={"LaserShooter": {"_laserColor": RED}}))
    relays = [("relayHub", [6, 0, 86], 0, WHITE), ("relayOrange", [10, 0, 80], 0, ORANGE),
              ("relayBlueGreen", [0, 0, 80], 0, BLUE_GREEN), ("relayGreen", [-6, 0, 86], -146.3, GREEN),
              ("relayBlueGreen2", [-10, 0, 80], 0, BLUE_GREEN)]
    for rid, at, yaw, colour in relays:
        o.append(catcher(rid, at, yaw, colour, True))
    for side, x, colour in (("Right", 10, RED_ORANGE), ("Middle", 0, BLUE_VIOLET), ("Left", -10, YELLOW_GREEN)):
        o.append(catcher(f"catcher{side}", [x, 0, 97], 180, colour, False))
        o += moving(f"stone{side}", [x, 1.5, 93.5], [2.4, 3, 1], [x, -1.6, 93.5], "GreyboxSteps")
    o.append(prefab("stonePuzzle1", "prefabs/puzzles/RotatingStones.json", [-22, 0, 92]))
    o.append(prefab("stonePuzzle2", "prefabs/puzzles/RotatingStones.json", [22, 0, 92]))
    for i, x in enumerate((-22, 22)):
        hid = f"stoneHint{i}"
        o.append(g.block(hid, f"StoneHint{i}", [x, 0.03, 90], [3, 0.05, 3], "GreyboxGlow", collider=False,
                         extra=[g.colour_lerp(hid, [0.2, 0.2, 0.2, 1], [1, 0.85, 0.45, 1])]))


def lightning_bridge(o):
    """Two lightning parts from either side of the chasm and a middle between them: each part is a
    floor that comes with its catcher, the middle comes with both stone puzzles, and the wall at the
    end of part 1 goes as it reaches across. A fall lands in the chasm, whose step leads back."""
    o += cross_wall("wall5", 100, (-2, 2))
    o += side_walls("chasmRail", 2, 100, 114, 8)
    o.append(floor("chasmBottom", 100, 114, -2, 2, top=-1.6, material="GreyboxWater"))
    o.append(floor("chasmStep", 100, 100.8, -2, 2, top=-0.8, material="GreyboxSteps"))
    o.append({"id": "lightningBridge", "name": "LightningBridge", "components": [
        {"type": "LightningBridge", "_part1": ref("bridgePart1"), "_collider1": ref("bridgePart1Span", "Transform"),
         "_collider1Wall": ref("bridgePart1Wall"), "_part1PS1": ref("bridgePart1Bolts", "ParticleSystem"),
         "_part1PS2": ref("bridgePart1Sparks", "ParticleSystem"), "_part2": ref("bridgePart2"),
         "_collider2": ref("bridgePart2Span", "Transform"), "_part2PS1": ref("bridgePart2Bolts", "ParticleSystem"),
         "_part2PS2": ref("bridgePart2Sparks", "ParticleSystem"), "_middle": [ref("bridgeMiddle")]}]})
    for part, z0, z1 in (("bridgePart1", 100, 104), ("bridgePart2", 110, 114), ("bridgeMiddle", 104, 110)):
        o.append(g.obj(part, part, active=False))
        o.append(g.block(part + "Floor", "Floor", [0, -0.1, (z0 + z1) / 2], [4, 0.2, z1 - z0], "GreyboxGlow",
                         parent=part))
        if part != "bridgeMiddle":
            o.append(g.marker(part + "Span", "Span", [0, 0, (z0 + z1) / 2], parent=part))
            o.append(particles(part + "Bolts", part, [0, 0.5, (z0 + z1) / 2], True))
            o.append(particles(part + "Sparks", part, [0, 0.5, (z0 + z1) / 2], True))
    o.append(g.block("bridgePart1Wall", "Part1Wall", [0, 2, 104], [4, 4, 0.3], "GreyboxGlow", parent="bridgePart1"))
    o += cross_wall("wall6", 114, (-2, 2))


def island(o, towers):
    """Tower 3 sinks to lower the drawbridge; behind it the tower puzzle and the teleporter."""
    one_tier_tower(o, towers, "tower3", 18, 128, ["Lines3Hook", "Lines4", "Lines5", "Lines5Hook"], 10, 120)
    o.append(view("drawBridgeLook", [0, 4, 126]))
    o += cross_wall("wall7", 134, (-3, 3))
    o += g.door("drawBridge", [0, 0, 134], 6)
    o.append(particles("drawBridgeDust", None, [0, 0.2, 134]))
    for i, x in enumerate((-3.6, 3.6)):
        o += moving(f"chain{i}", [x, 3.5, 133.6], [0.2, 3, 0.2], [x, 0.6, 133.6], "GreyboxSteps")
    # The tower puzzle fills the way into the teleporter's alcove until it is solved and goes.
    o += cross_wall("wall7b", 142, (-2, 2))
    o.append(g.lines("towerPuzzle", "Lines4Hook", [0, 0, 141.6]))
    o.append(g.block("towerPuzzleStand", "Stand", [0, 2, 0.4], [4, 4, 0.3], "GreyboxWall", parent="towerPuzzle"))
    o.append({"id": "teleporter", "name": "TowerTeleporter", "active": False, "transform": {"position": [0, 0, 146]},
              "components": g.mesh("GreyboxGlow", "Cylinder")})
    o.append(zone("teleporterZone", [0, 1, 0], [3, 2, 3], parent="teleporter"))
    o += cross_wall("wall8", 150, None)


# The maze: its walls in cells of 2 m from its entrance at the south, drawn only by the sonar rings.
MAZE = ["###.#####",
        "#...#...#",
        "#.###.#.#",
        "#.....#.#",
        "#####.#.#",
        "#.....#.#",
        "#.#####.#",
        "#.......#",
        "####.####"]
MAZE_Z = 182


def ring_tower(o, towers):
    """The ring tower, reached by the teleporter: tower 4 under its four turning rings, the cannon, the
    stars in the dome, the stones that fence the maze off until it rises, the crystal at its heart and
    the outro boat beyond its shore."""
    o.append(g.marker("teleportTo", "TeleportTo", [0, 0.92, 154]))
    one_tier_tower(o, towers, "tower4", 14, 172, ["Lines4", "Lines3", "Lines4Hook", "Lines5"], 0, 160)
    for i in range(4):
        rid = f"ring{i}"
        o.append(g.block(rid, f"Ring{i}", [14, 6 + 2 * i, 172], [8 - i, 0.3, 8 - i], "GreyboxWall", collider=False,
                         active=False,
                         extra=[{"type": "RotateObject", "_rotationSpeedZ": 30 + 10 * i},
                                {"type": "ReplaceMaterial", "_renderer": ref(rid, "MeshRenderer"),
                                 "_replacementMaterial": "materials/PlanetariumRing.json"},
                                {"type": "MeshDissolve", "_renderer": ref(rid, "MeshRenderer"),
                                 "_materialProperty": "_DissolveAmount", "_from": 0, "_to": 1, "_duration": 1.5},
                                g.colour_lerp(rid, [0.75, 0.62, 0.35, 1], [1, 1, 1, 1], 0.6)]))
        o.append(g.block(rid + "Edge", "Edge", [0, 0.6, 0], [1.05, 0.3, 1.05], "PlanetariumRing", parent=rid,
                         collider=False, extra=[{"type": "MeshDissolve", "_renderer": ref(rid + "Edge", "MeshRenderer"),
                                                 "_materialProperty": "_DissolveAmount", "_from": 0, "_to": 1,
                                                 "_duration": 1.5}]))
    o.append(g.block("ringArt", "RingArt", [14, 14, 172], [1, 1, 1], "GreyboxGlow", collider=False))
    o.append(g.block("stairs", "FootwayStairs", [6, 0.25, 166], [2, 0.5, 3], "GreyboxSteps"))
    o.append(prefab("cannon", "prefabs/lasers/LaserCannon.json", [0, 0, 174],
                    overrides={"LaserCannon": {"_crossHighlight": ref("cannon.cross", "MeshColorLerp")}}))
    o.append(view("cannonLook", [0, 3, 168]))
    o.append(g.obj("cannonPath", "BridgeParticles", [0, 0.2, 166], active=False,
                   components=[{"type": "ParticleSystem", "playOnAwake": True, "looping": True}]))
    # The stars hang low over the far shore, within the cannon's upward reach of 30 degrees.
    for i, x in enumerate((0, 12, -12)):
        sid = f"star{i}"
        o.append({"id": sid, "name": f"Star{i}", "tag": "LaserTarget", "active": i == 0,
                  "transform": {"position": [x, 16, 208], "scale": [2, 2, 2]},
                  "components": g.mesh("GreyboxGlow", "Sphere") + [
                      {"type": "SphereCollider", "isTrigger": True},
                      {"type": "SoundSource", "clip": "sounds/iceExplosion.ogg", "output": "Sound"},
                      {"type": "LaserTarget", "_myAudio": ref(sid, "SoundSource"),
                       "_detachOnDestroy": ref(sid + "Burst", "Transform")}]})
        o.append(particles(sid + "Burst", sid))
        o.append(sound(f"starSound{i}", "fireExplosion", position=[x, 16, 208]))
    # The dome whose painted sky burns away star by star, and the sky sphere behind it.
    o.append(g.block("skybox", "Dome", [0, 40, 185], [WIDTH, 1, 70], "PlanetariumDome", collider=False))
    o.append(g.block("skySphere", "SkySphere", [0, 44, 185], [WIDTH, 1, 70], "GreyboxBlue", collider=False))
    o.append(g.block("horizon", "Horizon", [0, 5, 221.5], [WIDTH, 2, 0.2], "GreyboxGlow", collider=False,
                     extra=[g.colour_lerp("horizon", [1, 0.85, 0.45, 1], [1, 1, 1, 1], 2)]))
    # The maze and the stones that fence it off until it rises; stones float round the tower.
    # The walls and a dark floor under them are one mesh of the maze's own renderer, whose material
    # instance the pings write their rings to: both are near black but where a ring passes, so that the
    # way shows only by the pings. Each wall stops the player with a collider of its own.
    walls = [([(c - 4) * 2, 1.5, 1 + r * 2], [2, 3, 2]) for r, row in enumerate(MAZE) for c, cell in enumerate(row)
             if cell == "#"]
    side = 2 * len(MAZE)
    g.write_box_mesh("meshes/PlanetariumMaze.json", walls + [([0, 0.01, side / 2], [side, 0.02, side])])
    o.append({"id": "maze", "name": "Maze", "active": False, "transform": {"position": [0, 0, MAZE_Z]},
              "components": [{"type": "SonarRingObject"}, {"type": "MeshFilter", "mesh": "meshes/PlanetariumMaze.json"},
                             {"type": "MeshRenderer", "materials": [g.material("PlanetariumMaze")]}]})
    for i, (at, size) in enumerate(walls):
        o.append(g.obj(f"mazeWall{i}", "Wall", at, scale=size, parent="maze", components=[{"type": "BoxCollider"}]))
    # While the maze stands, night closes round the ring tower's room, as dark as the walls: against the
    # light sky their outlines would show the way without a ping. It goes with the maze at the crystal.
    night = [("West", [-29, 22, 3], [0.5, 44, 72]), ("East", [29, 22, 3], [0.5, 44, 72]),
             ("North", [0, 22, 38.5], [58.5, 44, 0.5]), ("South", [0, 22, -31.5], [58.5, 44, 0.5]),
             ("Top", [0, 43, 3], [58.5, 0.5, 72])]
    for side, at, size in night:
        o.append(g.block(f"mazeNight{side}", "Night", at, size, "PlanetariumNight", parent="maze", collider=False))
    fence = [("fenceS", [0, 1.5, MAZE_Z - 1], [28, 3, 1]), ("fenceW", [-14, 1.5, 190.5], [1, 3, 18]),
             ("fenceE", [14, 1.5, 190.5], [1, 3, 18])]
    # Under the object whose dissolve switches itself off at its end, so that the way opens with it.
    o.append({"id": "towerStones", "name": "TowerStones", "components": [
        {"type": "MultiReplaceMaterial", "_renderers": [ref(f, "MeshRenderer") for f, _, _ in fence],
         "_replacementMaterial": "materials/PlanetariumRing.json"},
        {"type": "MultiMeshDissolve", "_renderers": [ref(f, "MeshRenderer") for f, _, _ in fence],
         "_materialProperty": "_DissolveAmount", "_from": 0, "_to": 1, "_duration": 2, "_disableOnEnd": True}]})
    for fid, at, size in fence:
        o.append(g.block(fid, "TowerStone", at, size, "GreyboxSteps", parent="towerStones"))
    for i in range(3):
        o.append(g.block(f"floatStone{i}", "FloatingStone", [8 + 6 * i, 3 + i, 186], [1, 1, 1], "GreyboxSteps",
                         collider=False, extra=[{"type": "RotateObject", "_rotationSpeedY": 20 + 5 * i}]))
    o.append(g.obj("mazeArt", "MazeArt", [0, 4, 198], components=[
        {"type": "UIScale", "_transform": ref("mazeArt", "Transform"), "_from": [0, 0, 0], "_to": [1, 1, 1],
         "_duration": 0.8}]))
    o.append(g.block("mazeArtMesh", "Mesh", [0, 0, 0], [1, 1, 0.1], "GreyboxGlow", parent="mazeArt", collider=False))
    o.append({"id": "crystal", "name": "Crystal", "active": False, "transform": {"position": [0, 1.2, 196],
                                                                                 "rotation": [45, 0, 45]},
              "components": g.mesh("GreyboxGlow") + [{"type": "RotateObject", "_rotationSpeedY": 25}]})
    o.append(particles("crystalSparks", "crystal", None, True))
    o.append(sound("crystalLoop", "buzz", "crystal", loop=True))
    o.append(sound("crystalEnd", "lightIgnite", "crystal"))
    o.append(zone("crystalZone", [0, 1, 196], [3, 2, 3]))
    o.append(view("mazeLook", [0, 12, 176]))
    o.append(view("crystalLook", [0, 3, 190]))
    o.append(view("crystalStartLook", [0, 2, 193]))
    o.append(view("crystalEndLook", [0, 4, 190]))
    # The shore's railing; beyond it the water that the outro boat crosses into the end zone.
    o.append(g.block("railing", "Railing", [0, 0.6, 199.75], [WIDTH, 1.2, 0.5]))
    o.append(water("outroWater", 200, 222, -WIDTH / 2, WIDTH / 2))
    o.append({"id": "boatOutro", "name": "BoatOutro", "active": False, "transform": {"position": [0, 0, BOAT_OUT[0]]},
              "components": [{"type": "Animator", "controller": "animations/PlanetariumBoatOutro.json"}]})
    o.append(g.block("boatOutroHull", "Hull", [0, -0.3, 0], [3, 0.4, 5], "GreyboxWood", parent="boatOutro"))
    o.append(g.marker("boatEnd", "BoatEnd", [0, 0.92, 0], parent="boatOutro"))
    o.append(zone("endZone", [0, 1, BOAT_OUT[1]], [4, 2, 4]))
    o.append(g.block("outroIsland", "OutroIsland", [0, 1, 221], [20, 2, 1], "GreyboxGrass", collider=False,
                     active=False))
    o.append(g.obj("blockingSmoke", "BlockingSmoke", [0, 1.5, 199], active=False,
                   components=[{"type": "ParticleSystem", "playOnAwake": True, "looping": True},
                               {"type": "BoxCollider", "size": [WIDTH, 3, 1]}]))


# Art pieces off the way: in the gate's hall, in the courtyard's corner and on the island.
CHAPTER7_ART = [[-24, 0, 28], [-26, 0, 96], [24, 0, 144]]


def chapter7():
    towers = g.TowerLayouts("Chapter7")
    o = g.environment()
    o += [floor("floor", -16, 100), floor("islandFloor", 114, 150), floor("ringFloor", 150, 200)]
    o += [g.block("wallS", "WallSouth", [0, 2, -16], [WIDTH, 4, 0.5], layer=BEAM),
          g.block("wallN", "WallNorth", [0, 2, 222], [WIDTH, 4, 0.5], layer=BEAM),
          g.block("wallE", "WallEast", [WIDTH / 2, 2, 103], [0.5, 4, 238], layer=BEAM),
          g.block("wallW", "WallWest", [-WIDTH / 2, 2, 103], [0.5, 4, 238], layer=BEAM)]
    o.append(g.player([0, 0.92, -10]))
    landing(o, towers)
    bridge_side(o, towers)
    courtyard(o)
    lightning_bridge(o)
    island(o, towers)
    ring_tower(o, towers)
    o += g.art_boards("art", 7, CHAPTER7_ART)
    # Checkpoints: 0 the boat, 1 the landing, then by the steps that store them.
    cps = [(0, -10), (0, 0), (0, 10), (0, 44), (0, 74), (0, 118), (0, 154), (0, 178)]
    for i, (x, z) in enumerate(cps):
        o.append(g.marker(f"checkpoint{i}", f"Checkpoint{i}", [x, 0.92, z]))
    o.append(view("outro", [0, 5, 205]))
    relays = ["relayHub", "relayOrange", "relayBlueGreen", "relayGreen", "relayBlueGreen2"]
    level = {"type": "Level6", "LEVEL_ID": "level_planetarium", "ArtPieces": len(CHAPTER7_ART),
             "_levelCompletedAchievement": 7, "_levelExpertAchievement": 15, "_levelGeniusAchievement": 22,
             "cameraOutroTarget": ref("outro", "Transform"),
             "_bloomCrepuscularMSAA": ref("player.camera", "BloomCrepuscularMSAA"),
             "playerCheckpoints": [ref(f"checkpoint{i}", "Transform") for i in range(8)],
             "_boatIntro": ref("boat", "Animator"), "_introTrigger": ref("landing", "ActionTrigger"),
             "_slotsPuzzle": ref("lock", "PuzzleSlots"), "_firstTarnel": ref("tower1", "Tarnel"),
             "_gateSymbols": ref("gateSymbols", "SymbolSpawner"),
             "_gateSymbolsEffect": [ref(f"spot{i}", "UIScale") for i in range(3)],
             "_gateSymbolOrnament": ref("gateOrnament", "Ornament"),
             "_gateSymbolPuzzle1": ref("display0", "PuzzleSymbol"), "_gateSymbolPuzzle2": ref("display1", "PuzzleSymbol"),
             "_gateSymbolPuzzle3": ref("display2", "PuzzleSymbol"), "_gate": ref("gate", "SlidingDoor"),
             "_gateSymbolLookAt": ref("gateSymbolLook", "Transform"),
             "_courtyardDoorLookAt": ref("courtyardDoorLook", "Transform"), "_courtyardDoor": ref("courtyardDoor", "Door"),
             "_secondTarnel": ref("tower2", "Tarnel"), "_puzzleButtons": ref("bridgeStones", "PuzzleButtons"),
             "_gate2": ref("gate2", "SlidingDoor"), "_gate2Sequence": ref("gate2Seq", "PuzzleSequenceLinker"),
             "_gate2PuzzleSequence1": ref("gate2SeqA", "PuzzleSequence"),
             "_gate2BridgeEffect": [ref(f"bridgeLight{i}", "UIScale") for i in range(3)],
             "_bridgeBlock": ref("bridgeBlock"),
             "_bridgePuzzleLookAt": ref("bridgePuzzleLook", "Transform"),
             "_bridgeMiddleLookAt": ref("bridgeMiddleLook", "Transform"), "_bridgeLookAt": ref("bridgeLook", "Transform"),
             "_bridgePortal": ref("bridgePortal", "LinkedPortals"),
             "_bridgePortalStartTrigger": ref("bridgePortalStart", "ActionTrigger"),
             "_bridgePortalEndTrigger": ref("bridgePortalEnd", "ActionTrigger"),
             "_stonePuzzle1": ref("stonePuzzle1", "PuzzleStone"), "_stonePuzzle2": ref("stonePuzzle2", "PuzzleStone"),
             "_stonePuzzleHints": [ref(f"stoneHint{i}", "MeshColorLerp") for i in range(2)],
             "_thirdTarnel": ref("tower3", "Tarnel"),
             "_drawBridgeChains": [ref(f"chain{i}", "MovingObject") for i in range(2)],
             "_drawBridge": ref("drawBridge", "Door"), "_drawBridgeParticles": ref("drawBridgeDust", "ParticleSystem"),
             "_lightningBridge": ref("lightningBridge", "LightningBridge"),
             "_courtyardLaser": ref("courtyardLaser", "LaserShooter"),
             "_courtyardLaserCatchers": [ref(r, "LaserCatcher") for r in relays],
             "_courtyardSwitches": ref("switches", "PuzzleSwitchesLinker"),
             "_stoneLeft": ref("stoneLeft", "MovingObject"), "_stoneMiddle": ref("stoneMiddle", "MovingObject"),
             "_stoneRight": ref("stoneRight", "MovingObject"),
             "_laserCatcherLeft": ref("catcherLeft", "LaserCatcher"),
             "_laserCatcherMiddle": ref("catcherMiddle", "LaserCatcher"),
             "_laserCatcherRight": ref("catcherRight", "LaserCatcher"),
             "_courtyardPuzzle1": ref("courtyard1", "PuzzleBase"), "_courtyardPuzzle2": ref("courtyard2", "PuzzleBase"),
             "_towerPuzzle": ref("towerPuzzle", "PuzzleBase"), "_towerTeleport": ref("teleporter"),
             "_towerTrigger": ref("teleporterZone", "ActionTrigger"), "_teleportPosition": ref("teleportTo", "Transform"),
             "_lasersLookAt": ref("lasersLook", "Transform"),
             "_courtyardPuzzlesLookAt": ref("courtyardPuzzlesLook", "Transform"),
             "_drawBridgeLookAt": ref("drawBridgeLook", "Transform"), "_stonesLookAt": ref("stonesLook", "Transform"),
             "_bridgePart1LookAt": ref("bridgePart1Look", "Transform"),
             "_bridgePart2LookAt": ref("bridgePart2Look", "Transform"),
             "_footwayStairs": ref("stairs"), "_fourthTarnel": ref("tower4", "Tarnel"),
             "_laserCannon": ref("cannon", "LaserCannon"),
             "_stars": [ref(f"star{i}", "LaserTarget") for i in range(3)],
             "_starHintExplosion": [ref(f"star{i}Burst", "ParticleSystem") for i in range(3)],
             "_ringsMaterialReplacement": [ref(f"ring{i}", "ReplaceMaterial") for i in range(4)],
             "_ringsDissolveBase": [ref(f"ring{i}", "MeshDissolve") for i in range(4)],
             "_ringsDissolveEdge": [ref(f"ring{i}Edge", "MeshDissolve") for i in range(4)],
             "_ringsRotate": [ref(f"ring{i}", "RotateObject") for i in range(4)],
             "_towerStonesRotate": [ref(f"floatStone{i}", "RotateObject") for i in range(3)],
             "_ringsFlash": [ref(f"ring{i}", "MeshColorLerp") for i in range(4)],
             "_laserCannonLookAt": ref("cannonLook", "Transform"), "_ringArt": ref("ringArt"),
             "_bridgeParticles": ref("cannonPath"),
             "_starsAudio": [ref(f"starSound{i}", "SoundSource") for i in range(3)],
             "_skybox": ref("skybox", "MeshRenderer"), "_skySphere": ref("skySphere"),
             "_towerStones": ref("towerStones", "MultiMeshDissolve"),
             "_towerStonesReplace": ref("towerStones", "MultiReplaceMaterial"),
             "_skyboxDissolvePulseCurve": [[0, 0], [0.5, 0.1], [1, 0]],
             "_mazeGO": ref("maze"), "_mazeArtScale": ref("mazeArt", "UIScale"),
             "_mazeSonar": ref("maze", "SonarRingObject"), "_mazeSonarRenderer": ref("maze", "MeshRenderer"),
             "_mazeLookAt": ref("mazeLook", "Transform"), "_crystalLookAt": ref("crystalLook", "Transform"),
             "_crystalStartLookAt": ref("crystalStartLook", "Transform"),
             "_crystalEndLookAt": ref("crystalEndLook", "Transform"), "_crystal": ref("crystal"),
             "_crystalPS": ref("crystalSparks", "ParticleSystem"),
             "_crystalLoopAudio": ref("crystalLoop", "SoundSource"), "_crystalEndAudio": ref("crystalEnd", "SoundSource"),
             "_crystalTrigger": ref("crystalZone", "ActionTrigger"), "_boatOutro": ref("boatOutro"),
             "_boatEndLookAt": ref("boatEnd", "Transform"), "_outroIsland": ref("outroIsland"),
             "_skyboxColor": ref("horizon", "MeshColorLerp"), "_blockingSmoke": ref("blockingSmoke"),
             "_endLevelTrigger": ref("endZone", "ActionTrigger")}
    o.append({"id": "level", "name": "Level", "components": [level]})
    return o


def main():
    write_boat_animations()
    g.write(os.path.join(ASSETS, "scenes", "Chapter7.json"), chapter7())
    g.write_art_cards([len(CHAPTER7_ART)], first=7)


if __name__ == "__main__":
    main()
