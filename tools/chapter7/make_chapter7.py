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


def view(oid, position, rotation=(15, 0, 0)):
    return g.marker(oid, oid, position, list(rotation))


def prefab(oid, path, position, rotation=None, overrides=None):
    return g.prefab(oid, path, position, rotation, name=oid, overrides=overrides)


def zone(oid, position, size, active=True, parent=None):
    return g.obj(oid, oid, position, parent=parent, active=active,
                 components=[{"type": "BoxCollider", "isTrigger": True, "size": size},
                             {"type": "ActionTrigger", "TriggerTag": "Player"}])


def moving(oid, position, scale, end):
    return [g.block(oid, oid, position, scale, "GreyboxWood",
                    extra=[{"type": "MovingObject", "_myTransform": ref(oid, "Transform"),
                            "_fromTransform": ref(oid + "From", "Transform"),
                            "_toTransform": ref(oid + "To", "Transform")}]),
            g.marker(oid + "From", "From", position), g.marker(oid + "To", "To", end)]


def sliding_gate(oid, z, look):
    objs = moving(oid + "L", [-3, 2, z], [6, 4, 0.5], [-9, 2, z]) + moving(oid + "R", [3, 2, z], [6, 4, 0.5], [9, 2, z])
    objs.append({"id": oid, "name": oid, "transform": {"position": [0, 0, z]}, "components": [
        {"type": "SlidingDoor", "_slidingParts": [ref(oid + "L", "MovingObject"), ref(oid + "R", "MovingObject")],
         "_lookTarget": ref(look, "Transform"), "_openDuration": 3, "_lookDuration": 4}]})
    objs.append(view(look, [0, 3, z - 8]))
    return objs


def one_tier_tower(o, towers, oid, x, z, layouts):
    puzzles = [f"{oid}p{k}" for k in range(4)]
    for pid, layout, px in zip(puzzles, layouts, [-7.5, -2.5, 2.5, 7.5]):
        o.append(g.lines(pid, layout, [px, 0, z - 6], towers=towers))
    o.append(view(oid + "Cam", [x, 5, z - 10]))
    o += g.tower(oid, [x, 0, z], [puzzles], [-5], oid + "Cam")


def write_boat_animation():
    anim = os.path.join(ASSETS, "animations")
    with open(os.path.join(anim, "planetarium_boat_moored.json"), "w") as f:
        json.dump({"length": 0.1, "loop": False,
                   "curves": [{"path": "", "property": "localPosition.z", "keys": [[0, -10], [0.1, -10]]}]}, f)
        f.write("\n")
    with open(os.path.join(anim, "planetarium_boat_intro.json"), "w") as f:
        json.dump({"length": 4, "loop": False,
                   "curves": [{"path": "", "property": "localPosition.z", "keys": [[0, -10], [4, -3]]}]}, f)
        f.write("\n")
    with open(os.path.join(anim, "PlanetariumBoat.json"), "w") as f:
        json.dump({"parameters": [], "defaultState": "Moored",
                   "states": [{"name": "Moored", "clip": "animations/planetarium_boat_moored.json", "loop": False},
                              {"name": "BoatIntro", "clip": "animations/planetarium_boat_intro.json", "loop": False}],
                   "transitions": []}, f)
        f.write("\n")


def chapter7():
    towers = g.TowerLayouts("Chapter7")
    o = g.environment() + g.ground(60, 190, 80)
    o.append(g.player([0, 0.92, -10]))
    # The boat and the landing.
    o.append({"id": "boat", "name": "Boat", "transform": {"position": [0, 0, -10]},
              "components": [{"type": "Animator", "controller": "animations/PlanetariumBoat.json"}]})
    o.append(g.block("boatHull", "Hull", [0, -0.3, 0], [3, 0.4, 5], "GreyboxWood", parent="boat", collider=False))
    o.append(zone("landing", [0, 1, -2], [20, 2, 2]))
    # The lock raises tower 1; its completion wakes the gate symbols and opens the courtyard door.
    o += g.slots("lock", [0, 0, 2], code="3725")
    o += g.code_display("lockCode", [-6, 0, -4], [0, 180, 0])
    one_tier_tower(o, towers, "tower1", 12, 12, ["Lines3", "Lines4", "Lines3Hook", "Lines4Hook"])
    o.append({"id": "gateSymbols", "name": "GateSymbols", "components": [
        {"type": "SymbolSpawner", "_spawns": [ref(f"spot{i}", "Transform") for i in range(3)],
         "_symbolPrefabs": "prefabs/symbols/Symbols.json"}]})
    for i in range(3):
        o.append(g.marker(f"spot{i}", f"Spot{i}", [-16, 0, 10 + 3 * i]))
    for i in range(3):
        o.append(prefab(f"display{i}", "prefabs/puzzles/SymbolStone.json", [-6 + 6 * i, 0, 18]))
    o.append(view("gateSymbolLook", [-10, 4, 6]))
    o += sliding_gate("gate", 24, "gateLook")
    o.append(view("courtyardDoorLook", [20, 3, 18]))
    o += g.door("courtyardDoor", [24, 0, 24], 4)
    # Tower 2 wakes the bridge stones; they free the bridge.
    one_tier_tower(o, towers, "tower2", 12, 36, ["Lines4", "Lines5", "Lines4Hook", "Lines3"])
    o += g.buttons("bridgeStones", "ButtonsDiagonal4", [-12, 0, 32])
    o.append(view("bridgePuzzleLook", [-12, 3, 26]))
    o.append(view("bridgeLook", [0, 4, 36]))
    o.append({"id": "bridgeBlock", "name": "BridgeBlock", "transform": {"position": [0, 1.5, 42]},
              "components": [{"type": "BoxCollider", "size": [60, 3, 0.4]}]})
    # The second gate's sequence.
    o.append(prefab("gate2Seq", "prefabs/puzzles/SequenceStations.json", [0, 0, 46]))
    o += sliding_gate("gate2", 52, "gate2Look")
    # The courtyard: switches wake its two puzzles, they wake the catchers.
    o.append(prefab("switches", "prefabs/puzzles/FloorSwitches.json", [0, 0, 56]))
    o.append(g.lines("courtyard1", "Lines4", [-5, 0, 62]))
    o.append(g.lines("courtyard2", "Lines5", [5, 0, 62]))
    o.append(view("courtyardPuzzlesLook", [0, 4, 56]))
    o.append(view("lasersLook", [0, 5, 60]))
    o.append(view("stonesLook", [0, 4, 64]))
    o.append(view("bridgePart1Look", [-6, 4, 66]))
    o.append(view("bridgePart2Look", [6, 4, 66]))
    o.append(view("bridgeMiddleLook", [0, 4, 68]))
    o.append(prefab("courtyardLaser", "prefabs/lasers/LaserShooter.json", [14, 1.2, 70], [0, -90, 0]))
    for side, x in (("Right", 10), ("Middle", 0), ("Left", -10)):
        o.append(prefab(f"catcher{side}", "prefabs/lasers/LaserCatcher.json", [x, 0, 70],
                        overrides={"LaserCatcher": {"_changesColor": True}}))
    o += moving("stoneRight", [10, 1, 67], [2, 2, 1], [13, 1, 67])
    o += moving("stoneLeft", [-10, 1, 67], [2, 2, 1], [-13, 1, 67])
    o += moving("stoneMiddle", [0, 1, 67], [2, 2, 1], [3, 1, 67])
    o.append(prefab("stonePuzzle1", "prefabs/puzzles/RotatingStones.json", [-5, 0, 76]))
    o.append(prefab("stonePuzzle2", "prefabs/puzzles/RotatingStones.json", [5, 0, 76]))
    # Tower 3 sinks to lower the drawbridge; the tower puzzle reveals the teleporter.
    one_tier_tower(o, towers, "tower3", 14, 88, ["Lines3Hook", "Lines4", "Lines5", "Lines5Hook"])
    o.append(view("drawBridgeLook", [0, 4, 86]))
    o += g.door("drawBridge", [0, 0, 94], 6)
    o.append(g.lines("towerPuzzle", "Lines4Hook", [0, 0, 98]))
    o.append({"id": "teleporter", "name": "Teleporter", "active": False, "transform": {"position": [0, 0, 102]}})
    o.append(zone("teleporterZone", [0, 1, 0], [3, 2, 3], parent="teleporter"))
    o.append(g.marker("teleportTo", "TeleportTo", [0, 0.92, 118]))
    # The ring tower.
    one_tier_tower(o, towers, "tower4", 0, 130, ["Lines4", "Lines3", "Lines4Hook", "Lines5"])
    for i in range(4):
        rid = f"ring{i}"
        o.append(g.block(rid, f"Ring{i}", [0, 6 + 2 * i, 140], [8 - i, 0.3, 8 - i], "GreyboxGlow", collider=False,
                         extra=[{"type": "RotateObject", "_rotationSpeedZ": 30 + 10 * i}]))
    o.append(g.block("stairs", "FootwayStairs", [-6, 0.5, 136], [2, 1, 4], "GreyboxSteps"))
    o.append(prefab("cannon", "prefabs/lasers/LaserCannon.json", [0, 0, 134]))
    o.append(view("cannonLook", [0, 3, 128]))
    for i, x in enumerate((0, 12, -12)):
        o.append({"id": f"star{i}", "name": f"Star{i}", "tag": "LaserTarget", "active": i == 0,
                  "transform": {"position": [x, 30, 170], "scale": [2, 2, 2]},
                  "components": g.mesh("GreyboxGlow") + [{"type": "SphereCollider", "isTrigger": True},
                                                         {"type": "LaserTarget"}]})
    o.append(g.block("skybox", "Dome", [0, 40, 140], [80, 1, 80], "GreyboxSonar", collider=False))
    o.append({"id": "maze", "name": "Maze", "active": False, "transform": {"position": [0, 0, 150]},
              "components": [{"type": "SonarRingObject"}]})
    o.append({"id": "crystal", "name": "Crystal", "active": False, "transform": {"position": [0, 1, 156]}})
    o.append(zone("crystalZone", [0, 1, 156], [3, 2, 3]))
    o.append(view("mazeLook", [0, 10, 140]))
    o.append(view("crystalLook", [0, 3, 150]))
    o.append(view("crystalStartLook", [0, 2, 153]))
    o.append(view("crystalEndLook", [0, 4, 150]))
    o.append({"id": "boatOutro", "name": "BoatOutro", "active": False, "transform": {"position": [0, 0, 166]}})
    o.append(g.marker("boatEnd", "BoatEnd", [0, 0.92, 0], parent="boatOutro"))
    o.append(zone("endZone", [0, 1, 166], [4, 2, 4]))
    # Checkpoints: 0 the boat, 1 the landing, then by the steps that store them.
    cps = [(0, -10), (0, 0), (0, 6), (0, 30), (0, 58), (0, 84), (0, 120), (0, 146)]
    for i, (x, z) in enumerate(cps):
        o.append(g.marker(f"checkpoint{i}", f"Checkpoint{i}", [x, 0.92, z]))
    o.append(view("outro", [0, 5, 160]))
    level = {"type": "Level6", "LEVEL_ID": "level_planetarium", "ArtPieces": 0,
             "_levelCompletedAchievement": 7, "_levelExpertAchievement": 15, "_levelGeniusAchievement": 22,
             "cameraOutroTarget": ref("outro", "Transform"),
             "_bloomCrepuscularMSAA": ref("player.camera", "BloomCrepuscularMSAA"),
             "playerCheckpoints": [ref(f"checkpoint{i}", "Transform") for i in range(8)],
             "_boatIntro": ref("boat", "Animator"), "_introTrigger": ref("landing", "ActionTrigger"),
             "_slotsPuzzle": ref("lock", "PuzzleSlots"), "_firstTarnel": ref("tower1", "Tarnel"),
             "_gateSymbols": ref("gateSymbols", "SymbolSpawner"),
             "_gateSymbolPuzzle1": ref("display0", "PuzzleSymbol"), "_gateSymbolPuzzle2": ref("display1", "PuzzleSymbol"),
             "_gateSymbolPuzzle3": ref("display2", "PuzzleSymbol"), "_gate": ref("gate", "SlidingDoor"),
             "_gateSymbolLookAt": ref("gateSymbolLook", "Transform"),
             "_courtyardDoorLookAt": ref("courtyardDoorLook", "Transform"), "_courtyardDoor": ref("courtyardDoor", "Door"),
             "_secondTarnel": ref("tower2", "Tarnel"), "_puzzleButtons": ref("bridgeStones", "PuzzleButtons"),
             "_gate2": ref("gate2", "SlidingDoor"), "_gate2Sequence": ref("gate2Seq", "PuzzleSequenceLinker"),
             "_gate2PuzzleSequence1": ref("gate2Seq.a", "PuzzleSequence"), "_bridgeBlock": ref("bridgeBlock"),
             "_bridgePuzzleLookAt": ref("bridgePuzzleLook", "Transform"),
             "_bridgeMiddleLookAt": ref("bridgeMiddleLook", "Transform"), "_bridgeLookAt": ref("bridgeLook", "Transform"),
             "_stonePuzzle1": ref("stonePuzzle1", "PuzzleStone"), "_stonePuzzle2": ref("stonePuzzle2", "PuzzleStone"),
             "_thirdTarnel": ref("tower3", "Tarnel"), "_drawBridge": ref("drawBridge", "Door"),
             "_courtyardLaser": ref("courtyardLaser", "LaserShooter"),
             "_courtyardLaserCatchers": [ref(f"catcher{s}", "LaserCatcher") for s in ("Right", "Middle", "Left")],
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
             "_ringsRotate": [ref(f"ring{i}", "RotateObject") for i in range(4)],
             "_laserCannonLookAt": ref("cannonLook", "Transform"),
             "_skybox": ref("skybox", "MeshRenderer"),
             "_skyboxDissolvePulseCurve": [[0, 0], [0.5, 0.1], [1, 0]],
             "_mazeGO": ref("maze"), "_mazeSonar": ref("maze", "SonarRingObject"),
             "_mazeLookAt": ref("mazeLook", "Transform"), "_crystalLookAt": ref("crystalLook", "Transform"),
             "_crystalStartLookAt": ref("crystalStartLook", "Transform"),
             "_crystalEndLookAt": ref("crystalEndLook", "Transform"), "_crystal": ref("crystal"),
             "_crystalTrigger": ref("crystalZone", "ActionTrigger"), "_boatOutro": ref("boatOutro"),
             "_boatEndLookAt": ref("boatEnd", "Transform"),
             "_endLevelTrigger": ref("endZone", "ActionTrigger")}
    o.append({"id": "level", "name": "Level", "components": [level]})
    return o


def main():
    write_boat_animation()
    g.write(os.path.join(ASSETS, "scenes", "Chapter7.json"), chapter7())


if __name__ == "__main__":
    main()
