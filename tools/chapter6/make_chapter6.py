"""Writes the greybox scene of chapter 6, the island of eight stones: the arrival portal, the cannon with
its plate, six towers of line panels, the apple sets, the crystal-box spots with their symbol display,
the turning island with two rotating-stone puzzles and the shot board, the floating cubes with their
hint display, the swapping puzzle, the tree and the end zone. Run from the repository root."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "chapters"))
import greybox as g  # noqa: E402

ASSETS = g.ASSETS
ref, obj, mesh, block, load_prefab, colour_lerp = g.ref, g.obj, g.mesh, g.block, g.load_prefab, g.colour_lerp


def prefab(obj_id, path, position, rotation=None, parent=None):
    return g.prefab(obj_id, path, position, rotation, parent, name=obj_id)


DARK, LIT = [0.2, 0.2, 0.25, 1], [1, 0.85, 0.4, 1]


def ornament(obj_id, position):
    return obj(obj_id, obj_id, position, scale=[0.6, 0.6, 0.1],
               components=mesh("GreyboxGlow") + [colour_lerp(obj_id, DARK, LIT),
                                                 {"type": "Ornament", "_colorLerp": ref(obj_id, "MeshColorLerp")}])


def tower(o, towers, obj_id, position, tiers, target):
    """A tower rising out of the ground (local z up) with rows of line panels before it, one row a tier."""
    fields = {"type": "Tarnel", "model": ref(obj_id + "Body", "Transform"), "modelBase": ref(obj_id + "Base", "Transform"),
              "dust": ref(obj_id + "Dust", "ParticleSystem"), "completionCameraTarget": ref(target, "Transform"),
              "height": 8.8, "tierSteps": [-5, -1.5][:len(tiers)] if len(tiers) > 1 else [-1.5], "delay": 0.5,
              "unlockDuration": 3}
    x, _, z = position
    for t, layouts in enumerate(tiers):
        ids = []
        for k, layout in enumerate(layouts):
            pid = f"{obj_id}T{t + 1}P{k}"
            ids.append(pid)
            o.append(prefab(pid, towers.prefab(pid, layout), [x - 7.5 + 5 * k, 0, z - 7 - 6 * t]))
        fields[f"tier{t + 1}Puzzles"] = [ref(p, "PuzzleBase") for p in ids]
    o.append(obj(target, target, [x, 6, z - 22], [15, 0, 0]))
    o += [obj(obj_id, obj_id, position, [-90, 0, 0], components=[fields]),
          obj(obj_id + "Body", "Body", [0, 0, -8.8], parent=obj_id),
          block(obj_id + "Column", "Column", [0, 0, 4.4], [2.4, 2.4, 8.8], parent=obj_id + "Body"),
          obj(obj_id + "Base", "Base", [0, 0, 0], parent=obj_id),
          block(obj_id + "Plinth", "Plinth", [0, 0, 0.1], [3.4, 3.4, 0.2], "GreyboxSteps", parent=obj_id + "Base",
                collider=False),
          obj(obj_id + "Dust", "Dust", parent=obj_id, components=[{"type": "ParticleSystem", "playOnAwake": False}])]


def zone(obj_id, position, size, tag="Player", parent=None):
    return obj(obj_id, obj_id, position, parent=parent, layer=20,
               components=[{"type": "BoxCollider", "isTrigger": True, "size": size},
                           {"type": "ActionTrigger", "TriggerTag": tag}])


def apples(obj_id, position, red, blue, shoot_red, shoot_blue):
    points = []
    spots = [("r", i) for i in range(red)] + [("b", i) for i in range(blue)]
    for n, (c, i) in enumerate(spots):
        points.append(obj(f"{obj_id}{c}{i}", f"{c}{i}", [(n - (len(spots) - 1) / 2) * 3, 0, 0], parent=obj_id))
    fields = {"type": "AppleSpawner", "_redSpawns": [ref(f"{obj_id}r{i}", "Transform") for i in range(red)],
              "_blueSpawns": [ref(f"{obj_id}b{i}", "Transform") for i in range(blue)],
              "_redApplePrefab": "prefabs/targets/AppleRed.json", "_blueApplePrefab": "prefabs/targets/AppleBlue.json",
              "_canShootRed": shoot_red, "_canShootBlue": shoot_blue, "_spawnEffects": [ref(obj_id + "Hide", "UIScale")]}
    hide = obj(obj_id + "Hide", "Hide", parent=obj_id, components=[
        {"type": "UIScale", "_transform": ref(obj_id, "Transform"), "_from": [1, 1, 1], "_to": [0, 0, 0],
         "_duration": 1, "_setActiveOnPlay": False, "_resetOnStart": False}])
    return [obj(obj_id, obj_id, position, components=[fields]), hide] + points


def laser_board(obj_id, position, parent):
    """The shot board: the stone board's layout with a solid, tagged stone per id."""
    src = load_prefab("ButtonsLaserCross3")
    root = dict(src[0]["components"][0])
    root["buttons"] = [{"myTransform": ref(f"{obj_id}{s['id']}", "Transform")} for s in src[1:]]
    out = [obj(obj_id, obj_id, position, parent=parent, components=[root])]
    for s in src[1:]:
        p = s["transform"]["position"]
        out.append(obj(f"{obj_id}{s['id']}", s["name"], [p[0] * 8, p[1] * 8, 0], scale=[2, 2, 0.4], parent=obj_id,
                       tag="StoneButton", components=mesh("GreyboxSteps") + [{"type": "BoxCollider"}]))
    return out


def connect_panel(obj_id, position):
    src = load_prefab("ConnectCross5")[0]["components"][0]
    fields = dict(src, displayCollider=ref(obj_id + "Screen", "BoxCollider"), puzzleDisplay=ref(obj_id + "Display", "Transform"),
                  cameraTarget=ref(obj_id + "Cam", "Transform"))
    return [obj(obj_id, obj_id, position, components=[
                {"type": "BoxCollider", "isTrigger": True, "size": [3, 3, 3], "center": [0, 1.5, -1.5]}, fields]),
            obj(obj_id + "Screen", "Screen", [0, 1.6, 0], parent=obj_id,
                components=[{"type": "BoxCollider", "size": [1.2, 1.2, 0.05]}]),
            block(obj_id + "Display", "Display", [0, 1.6, 0.08], [1.4, 1.4, 0.05], "GreyboxBox", parent=obj_id, collider=False),
            obj(obj_id + "Exit", "Exit", [0.75, -0.55, 0], parent=obj_id + "Display"),
            obj(obj_id + "ExitPivot", "Pivot", [0, 0, 0], parent=obj_id + "Exit"),
            obj(obj_id + "Cam", "CameraTarget", [0, 1.6, -1.2], parent=obj_id)]


def tree(o):
    """The tree on the far shore, its crystal, cracks, leaves, the ground piece that falls and the landing."""
    o += [obj("tree", "Tree", [0, 5, 64], scale=[3, 10, 3], tag="TreeOutro",
              components=mesh("GreyboxWood") + [{"type": "BoxCollider"},
                                                {"type": "AddMaterial", "_renderer": ref("tree", "MeshRenderer"),
                                                 "_material": "materials/GreyboxGlow.json"}]),
          obj("treeWhite", "White", parent="tree", components=[
              {"type": "AddMaterial", "_renderer": ref("tree", "MeshRenderer"), "_material": "materials/GreyboxGlow.json"}]),
          obj("cracks", "Cracks", [0, 5, 62.4]),
          obj("crystal", "Crystal", [0, 11, 64], scale=[1, 1, 1], components=mesh("GreyboxGlow", "Sphere")),
          obj("beat", "Beat", parent="crystal", components=[{"type": "UIScale", "_transform": ref("crystal", "Transform"),
                                                             "_from": [1, 1, 1], "_to": [1.3, 1.3, 1.3], "_duration": 0.25}]),
          obj("leaves", "Leaves", [0, 10, 64], components=[{"type": "ParticleSystem", "playOnAwake": False}]),
          obj("explosion", "Explosion", [0, 5, 64], components=[{"type": "ParticleSystem", "playOnAwake": False, "looping": False}]),
          block("groundPiece", "GroundPiece", [0, -0.5, 64], [14, 1, 14], "GreyboxFloor"),
          obj("groundDust", "Dust", [0, 0, 64], components=[{"type": "ParticleSystem", "playOnAwake": False}]),
          obj("landing", "Landing", [20, 0.92, 36]),
          obj("lookCannon", "LookCannon", [0, 4, -8], [10, 0, 0]),
          obj("lookTree", "LookTree", [0, 6, 44], [5, 0, 0]),
          obj("lookCrystal", "LookCrystal", [0, 10, 54], [5, 0, 0]),
          obj("charge", "Charge", [0, 1.3, 1], active=False, components=[{"type": "ParticleSystem"}])]
    for i in range(3):
        o.append(obj(f"crack{i}", f"Crack{i}", [i - 1, i, 0], scale=[0.2, 2, 0.05], parent="cracks", active=False,
                     components=mesh("GreyboxGlow")))
    o.append(obj("outro", "TreeOutro", components=[{
        "type": "TreeOutroDirector", "_treeMaterialShock": ref("tree", "AddMaterial"),
        "_treeMaterialWhite": ref("treeWhite", "AddMaterial"), "_treeMaterial": "materials/GreyboxWood.json",
        "_treeXRayMaterial": "materials/GreyboxGlow.json", "_treeXRayRotation": [0, 45, 0],
        "_treeRenderer": ref("tree", "MeshRenderer"), "_cracks": [ref(f"crack{i}", "MeshRenderer") for i in range(3)],
        "_lookAtCannon": ref("lookCannon", "Transform"), "_lookAtTree": ref("lookTree", "Transform"),
        "_lookAtCrystal": ref("lookCrystal", "Transform"), "_cannonChargeEffect": ref("charge"),
        "_laserCannon": ref("cannon", "LaserCannon"),
        "_shockPulseCurveX": [[0, 0, 0, 1], [1, 1, 1, 0]], "_shockPulseCurveY": [[0, 0, 0, 0], [1, 0, 0, 0]],
        "_shockPulseCurveAlpha": [[0, 1, 0, 0], [1, 0, 0, 0]], "_treeCurveAlpha": [[0, 0, 0, 0], [1, 1, 0, 0]],
        "_groundCurve": [[0, -0.5, 0, 0], [1, -40, 0, 0]], "_crystalBeatEffect": ref("beat", "UIScale"),
        "_tree": ref("tree"), "_crystal": ref("crystal"), "_treeMesh": ref("tree", "MeshFilter"),
        "_treeNormalMesh": "primitive:Box", "_treeXRAYMesh": "primitive:Sphere", "_ground": ref("groundPiece", "Transform"),
        "_treeLeaves": ref("leaves", "ParticleSystem"), "_treeExplosion": ref("explosion", "ParticleSystem"),
        "_groundDust": ref("groundDust", "ParticleSystem"), "_playerPosition": ref("landing", "Transform"),
        "delays": [0, 0.6, 1.2], "crackIDs": [1, 0, 2]}]))


def chapter6():
    towers = g.TowerLayouts("Chapter6")
    o = [
        g.render_settings(), g.sun(),
        obj("puzzleManager", "PuzzleManager", components=[g.puzzle_manager(widths=0)]),
        block("floor", "Floor", [0, -0.5, 0], [140, 1, 180], "GreyboxFloor", tag="GroundRock"),
        g.player([0, 0.92, -26]),
        # Arrival: the portal behind the player and the zone around the landing spot.
        obj("outPortal", "OutPortal", [-10, 0, -30], components=[{"type": "Portal"}]),
        block("outPortalCollider", "OutPortalBlock", [-10, 2, -30.5], [4, 4, 0.5], "GreyboxGlow"),
        zone("portalZone", [-4, 1.5, -27], [16, 3, 8]),
        # The cannon and the plate that wakes it.
        prefab("cannon", "prefabs/lasers/LaserCannon.json", [0, 0, 0]),
        obj("cannonLook", "CannonLook", [0, 4, -8], [15, 0, 0]),
        obj("laserPlate", "LaserPlate", [0, 0.05, -8], scale=[2, 0.1, 2], components=mesh("GreyboxGlow") + [
            {"type": "BoxCollider", "isTrigger": True, "size": [1, 20, 1]},
            {"type": "Trigger", "_triggerCollider": ref("laserPlate", "BoxCollider"),
             "targetTransition": ref("laserPlateDown", "Transform")}]),
        obj("laserPlateDown", "Down", [0, -0.03, -8]),
    ]
    o += apples("apples1", [0, 4, 14], 1, 0, True, False)
    o.append(obj("appleLook", "AppleLook", [0, 5, 4], [10, 0, 0]))
    o += apples("apples2", [0, 6, 30], 2, 3, False, True)
    o.append(obj("apple2Look", "Apple2Look", [0, 6, 14], [5, 0, 0]))
    # Crystal boxes: the spawn, four symbol spots with their zones and the display that names the spot.
    o.append(obj("boxSpawn", "BoxSpawn", [-20, 1, -12]))
    o.append(obj("boxLook", "BoxLook", [-20, 4, -20], [20, 0, 0]))
    spots = []
    for i, x in enumerate([-32, -28, -24, -20]):
        spots.append(obj(f"spot{i}", f"Spot{i}", [x, 0, -18]))
        spots.append(zone(f"spotZone{i}", [x, 0.5, -18], [1.5, 1, 1.5], tag="CrystalBox"))
        spots.append(block(f"spotPad{i}", f"Pad{i}", [x, 0.02, -18], [1.6, 0.04, 1.6], "GreyboxSteps", collider=False))
    o += spots
    o.append({"id": "symbolSpawner", "name": "SymbolSpawner", "components": [{
        "type": "SymbolSpawner", "_spawns": [ref(f"spot{i}", "Transform") for i in range(4)],
        "_spawnTriggers": [ref(f"spotZone{i}", "ActionTrigger") for i in range(4)],
        "_symbolPrefabs": "prefabs/symbols/Symbols.json"}]})
    o.append(prefab("boxSymbol", "prefabs/puzzles/SymbolStone.json", [-26, 0, -22], [0, 180, 0]))
    # Towers 1 and 2 on either side, two tiers each.
    tower(o, towers, "tower1", [-30, 0, 24], [["Lines3", "Lines3", "Lines4", "Lines3"], ["Lines4", "Lines3", "Lines4", "Lines4"]], "tower1Look")
    tower(o, towers, "tower2", [30, 0, 24], [["Lines3", "Lines4", "Lines3", "Lines3"], ["Lines4", "Lines4", "Lines3", "Lines4"]], "tower2Look")
    # The island that turns, with its stone puzzles and the shot board.
    o.append(obj("islands", "Islands", [0, 0, -60], [0, 180, 0]))
    o.append(block("island", "Island", [0, 0.1, 0], [24, 0.2, 12], "GreyboxSteps", parent="islands"))
    o.append(prefab("stone1", "prefabs/puzzles/RotatingStones.json", [-6, 0.2, 3], [0, 180, 0], parent="islands"))
    o.append(prefab("stone2", "prefabs/puzzles/RotatingStones.json", [6, 0.2, 3], [0, 180, 0], parent="islands"))
    for i, x in enumerate([-6, 6]):
        o.append(obj(f"stoneHint{i}", f"StoneHint{i}", [x, 3.5, 3], scale=[1, 0.2, 0.2], parent="islands",
                     components=mesh("GreyboxGlow") + [colour_lerp(f"stoneHint{i}", DARK, LIT)]))
    o += laser_board("laserBoard", [0, 6, 6], "islands")
    o.append(obj("buttonsLook", "ButtonsOrnamentLook", [0, 5, -36], [10, 180, 0]))
    o.append(obj("stoneLook", "StoneSymbolsLook", [0, 4, -44], [10, 180, 0]))
    o.append(ornament("laserOrnament", [-4, 4, -50]))
    # The hint board of the shot board, shown when both stone puzzles are solved.
    board = load_prefab("ButtonsLaserCross3")[0]["components"][0]
    helper = [obj(f"hintStone{i}", f"HintStone{i}", [-16 + (i % 3) * 0.8, 2.6 - (i // 3) * 0.8, -40], scale=[0.6, 0.6, 0.1],
                  components=mesh("GreyboxSteps")) for i in range(9)]
    o += helper
    o.append(obj("islandButtons", "IslandButtons", components=[{
        "type": "PuzzleButtonsHelper", "buttons": [ref(f"hintStone{i}", "Transform") for i in range(9)], "code": board["code"]}]))
    o.append(ornament("islandOrnament", [-16, 4, -40]))
    o.append(obj("islandButtonsLook", "IslandButtonsLook", [-16, 3, -34], [5, 180, 0]))
    # Tower 3 beyond the island, then the floating cubes and their hint display.
    tower(o, towers, "tower3", [-34, 0, -60], [["Lines4", "Lines3", "Lines4", "Lines3"]], "tower3Look")
    for i, x in enumerate([-9, -3, 3, 9]):
        o.append(obj(f"cubeSpawn{i}", f"CubeSpawn{i}", [x, 8, -36]))
    o.append({"id": "cubes", "name": "FloatingCubes", "components": [{
        "type": "CubeSpawner", "_spawns": [ref(f"cubeSpawn{i}", "Transform") for i in range(4)],
        "_cubePrefab": "prefabs/targets/SymbolCube.json", "_symbolPrefabs": "prefabs/symbols/Symbols.json"}]})
    o.append(obj("floatingLook", "FloatingStonesLook", [0, 6, -20], [5, 180, 0]))
    o += [obj("cubesHint", "CubesHint", [16, 0, -30], components=[
              {"type": "SoundSource", "output": "Sound"},
              {"type": "CubeSymbolHints", "_symbolPrefabs": "prefabs/symbols/Symbols.json",
               "_symbolParent": ref("cubesHintParent", "Transform"), "_myAudio": ref("cubesHint", "SoundSource"),
               "_particles": ref("cubesHintFx", "ParticleSystem"), "_keyEffect": ref("cubesHintKey", "MeshColorLerp")}]),
          obj("cubesHintParent", "Symbols", [0, 2, 0], parent="cubesHint"),
          obj("cubesHintFx", "Sparks", [0, 2, 0], parent="cubesHint", components=[{"type": "ParticleSystem", "playOnAwake": False}]),
          obj("cubesHintKey", "Key", [0, 3.2, 0], scale=[0.5, 0.5, 0.5], parent="cubesHint",
              components=mesh("GreyboxGlow") + [colour_lerp("cubesHintKey", DARK, LIT)]),
          obj("cubesHintLook", "CubesHintLook", [16, 2.5, -25], [5, 180, 0])]
    # The three end towers.
    tower(o, towers, "tower4", [34, 0, -60], [["Lines3", "Lines4", "Lines4", "Lines3"]], "tower4Look")
    tower(o, towers, "tower5", [-34, 0, 70], [["Lines4", "Lines3", "Lines3", "Lines4"]], "tower5Look")
    tower(o, towers, "tower6", [34, 0, 70], [["Lines3", "Lines3", "Lines4", "Lines4"]], "tower6Look")
    # The swapping puzzle before the tree, its finger hint and camera target.
    o += connect_panel("connect", [-12, 0, 44])
    o.append(obj("connectLook", "ConnectLook", [-12, 2.5, 40], [10, 0, 0]))
    o.append(obj("finger", "Finger", active=False, components=[{"type": "CanvasGroup"}]))
    tree(o)
    # The end zone past the fallen ground, and the checkpoints.
    o.append(zone("endZone", [20, 1.5, 44], [6, 3, 6]))
    checkpoints = [[-30, 0.92, 6], [30, 0.92, 6], [-34, 0.92, -76], [34, 0.92, -76], [-34, 0.92, 54], [34, 0.92, 54],
                   [-20, 0.92, -76], [0, 0.92, -70], [0, 0.92, 40]]
    for i, p in enumerate(checkpoints):
        o.append(obj(f"checkpoint{i}", f"Checkpoint{i}", p))
    towers = {f"_{n}Tarnel": ref(f"tower{i + 1}", "Tarnel")
              for i, n in enumerate(["first", "second", "third", "fourth", "fifth", "sixth"])}
    o.append({"id": "level", "name": "Level", "components": [dict({
        "type": "Level5", "LEVEL_ID": "level_8stones",
        "_bloomCrepuscularMSAA": ref("player.camera", "BloomCrepuscularMSAA"),
        "_levelCompletedAchievement": 6, "_levelExpertAchievement": 14, "_levelGeniusAchievement": 21, "playerCheckpoints": [ref(f"checkpoint{i}", "Transform") for i in range(9)],
        "_triggerPortalOut": ref("portalZone", "ActionTrigger"), "_outPortal": ref("outPortal", "Portal"),
        "_outPortalCollider": ref("outPortalCollider"), "_triggerLaser1": ref("laserPlate", "Trigger"),
        "_laserCannon": ref("cannon", "LaserCannon"), "_laserCannonLookAt": ref("cannonLook", "Transform"),
        "_appleLookAt": ref("appleLook", "Transform"), "_apple2LookAt": ref("apple2Look", "Transform"),
        "_apples1": ref("apples1", "AppleSpawner"), "_apples2": ref("apples2", "AppleSpawner"),
        "_crystalBoxSpawn": ref("boxSpawn", "Transform"), "_crystalBoxPrefab": "prefabs/world/CrystalBox.json",
        "_crystalBoxLookAt": ref("boxLook", "Transform"), "_boxPuzzleSymbol": ref("boxSymbol", "PuzzleSymbol"),
        "_symbolSpawner": ref("symbolSpawner", "SymbolSpawner"), "_islands": ref("islands", "Transform"),
        "_islandButtons": ref("islandButtons", "PuzzleButtonsHelper"),
        "_islandButtonsOrnament": ref("islandOrnament", "Ornament"), "_laserButtonsOrnament": ref("laserOrnament", "Ornament"),
        "_laserButtons": ref("laserBoard", "PuzzleButtonsLaser"), "_stonePuzzle1": ref("stone1", "PuzzleStone"),
        "_stonePuzzle2": ref("stone2", "PuzzleStone"),
        "_stonePuzzleHints": [ref(f"stoneHint{i}", "MeshColorLerp") for i in range(2)],
        "_floatingCubes": ref("cubes", "CubeSpawner"), "_cubesHint": ref("cubesHint", "CubeSymbolHints"),
        "_connectPuzzle": ref("connect", "PuzzleConnect"), "_connectPuzzleLookAt": ref("connectLook", "Transform"),
        "_fingerTutorial1": ref("finger"), "_buttonsOrnamentLookAt": ref("buttonsLook", "Transform"),
        "_stoneSymbolsLookAt": ref("stoneLook", "Transform"), "_islandButtonsLookAt": ref("islandButtonsLook", "Transform"),
        "_floatingStonesLookAt": ref("floatingLook", "Transform"), "_cubesHintLookAt": ref("cubesHintLook", "Transform"),
        "_treeOutro": ref("outro", "TreeOutroDirector"), "_endLevelTrigger": ref("endZone", "ActionTrigger")}, **towers)]})
    return o



if __name__ == "__main__":
    g.write(os.path.join(ASSETS, "scenes", "Chapter6.json"), chapter6())
