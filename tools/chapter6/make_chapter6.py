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
ref, obj, mesh, block, load_prefab, colour_lerp, grid = g.ref, g.obj, g.mesh, g.block, g.load_prefab, g.colour_lerp, g.grid


def prefab(obj_id, path, position, rotation=None, parent=None):
    return g.prefab(obj_id, path, position, rotation, parent, name=obj_id)


DARK, LIT = [0.2, 0.2, 0.25, 1], [1, 0.85, 0.4, 1]


def ornament(obj_id, position):
    return [obj(obj_id, obj_id, position, scale=[0.6, 0.6, 0.1],
                components=mesh("GreyboxGlow") + [colour_lerp(obj_id, DARK, LIT),
                                                  {"type": "Ornament", "_colorLerp": ref(obj_id, "MeshColorLerp"),
                                                   "_particles": ref(obj_id + "Sparks", "ParticleSystem")}]),
            obj(obj_id + "Sparks", "Sparks", parent=obj_id, components=[{"type": "ParticleSystem", "playOnAwake": False}])]


def tower(o, towers, obj_id, position, tiers, target):
    """A tower rising out of the ground with rows of line panels before it, one row a tier."""
    x, _, z = position
    ids = []
    for t, layouts in enumerate(tiers):
        row = []
        for k, layout in enumerate(layouts):
            pid = f"{obj_id}T{t + 1}P{k}"
            row.append(pid)
            o.append(prefab(pid, towers.prefab(pid, layout), [x - 7.5 + 5 * k, 0, z - 7 - 6 * t]))
        ids.append(row)
    o.append(obj(target, target, [x, 6, z - 22], [15, 0, 0]))
    o += g.tower(obj_id, position, ids, [-5, -1.5] if len(tiers) > 1 else [-1.5], target)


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
    """The shot board: the stone board's layout on a slab that rises out of the island, a solid, tagged
    stone per id that the cannon's shots press, and a pointer square over each stone. Its face is local
    +z, towards the cannon once the island has turned."""
    src = load_prefab("ButtonsLaserCross3")
    root = dict(src[0]["components"][0])
    display, cv = obj_id + "Display", obj_id + "Canvas"
    stones = src[1:]
    root.update({"displayCollider": ref(obj_id + "Screen", "BoxCollider"), "puzzleDisplay": ref(display, "Transform"),
                 "interactableCollider": ref(obj_id, "BoxCollider"), "myGraphicRaycaster": ref(cv, "GraphicRaycaster"),
                 "cameraTarget": ref(obj_id + "Cam", "Transform"), "myCanvas": ref(cv, "Canvas"),
                 "myCanvasGroup": ref(cv, "CanvasGroup"), "exitButton": ref(cv + "Exit", "Button"),
                 "_activateParticles": ref(obj_id + "Dust", "ParticleSystem"),
                 "buttons": [{"myTransform": ref(f"{obj_id}{s['id']}", "Transform"),
                              "myButton": ref(f"{obj_id}{s['id']}Touch", "Button"),
                              "mySelection": ref(f"{obj_id}{s['id']}Touch", "RectTransform")} for s in stones]})
    # Shot from the cannon, never walked into: the zone stays off.
    out = [obj(obj_id, obj_id, position, parent=parent, components=[
               {"type": "BoxCollider", "isTrigger": True, "enabled": False, "size": [3, 3, 3], "center": [0, 0, -1.5]},
               root]),
           obj(obj_id + "Screen", "Screen", [0, 0, -0.45], parent=obj_id,
               components=[{"type": "BoxCollider", "size": [7, 7, 0.1]}]),
           obj(display, "Display", [0, 0, 0], parent=obj_id),
           block(obj_id + "Slab", "Slab", [0, 0, -0.4], [7.5, 7.5, 0.3], "GreyboxWall", parent=display, collider=False),
           obj(obj_id + "Exit", "Exit", [3.6, -3.6, 0], parent=display),
           obj(obj_id + "ExitPivot", "Pivot", [0, 0, 0], parent=obj_id + "Exit"),
           obj(obj_id + "Cam", "CameraTarget", [0, 0, 8], [0, 180, 0], parent=obj_id),
           obj(obj_id + "Dust", "Dust", parent=obj_id, components=[{"type": "ParticleSystem", "playOnAwake": False}]),
           g.touch_canvas(cv, obj_id, 400), g.exit_button(cv + "Exit", cv, 400)]
    out[-2]["transform"] = {"position": [0, 0, 0.3], "rotation": [0, 180, 0], "scale": [7.5 / 400, 7.5 / 400, 1]}
    for s in stones:
        p = s["transform"]["position"]
        out += g.stone(f"{obj_id}{s['id']}", s["name"], [p[0] * 8, p[1] * 8, 0], [2, 2, 0.4], "GreyboxSteps", display,
                       collider=True, tag="StoneButton", face_forward=True)
        # The canvas faces the board's front, so its x runs the other way.
        out.append({"id": f"{obj_id}{s['id']}Touch", "name": "Touch" + s["name"], "parent": cv,
                    "rect": {"anchoredPosition": [-p[0] * 8 * 400 / 7.5, p[1] * 8 * 400 / 7.5], "sizeDelta": [100, 100]},
                    "components": [{"type": "UIImage", "color": [1, 1, 1, 0.05]}, {"type": "Button"}]})
    return out


def connect_panel(obj_id, position, rotation=None):
    """The swapping puzzle of the swap prefab's layout on a world-space canvas: a square a cell, and on
    each point its coloured square with a handle that a drag swaps with its neighbour."""
    src = load_prefab("ConnectCross5")[0]["components"][0]
    width = src["_gridWidth"]
    size = grid.canvas_size(width)
    cv = obj_id + "Canvas"
    fields = {k: v for k, v in src.items() if k not in ("type", "_points")}
    fields.update({"myCanvas": ref(cv, "Canvas"), "myCanvasGroup": ref(cv, "CanvasGroup"),
                   "myGraphicRaycaster": ref(cv, "GraphicRaycaster"), "exitButton": ref(cv + "Exit", "Button"),
                   "completionEffect": ref(obj_id + "Flash", "UIImage")})
    objs = [{"id": cv, "name": "Canvas", "parent": obj_id, "rect": {"anchoredPosition": [0, 0], "sizeDelta": [size, size]},
             "transform": {"position": [0, 1.6, -0.01], "scale": [1.0 / size, 1.0 / size, 1]},
             "components": [{"type": "Canvas", "renderMode": 2}, {"type": "GraphicRaycaster"}, {"type": "CanvasGroup"}]}]
    for cell in range(width * width):
        objs.append({"id": f"{obj_id}Cell{cell}", "name": f"CELL_{cell}", "parent": cv,
                     "rect": grid.rect(grid.centre(cell, width), grid.SQUARE),
                     "components": [{"type": "UIImage", "color": grid.CELL_COLOR, "raycastTarget": False}]})
    points = []
    for p in src["_points"]:
        anchors, point = grid.anchor_objects(obj_id + "Point", p["gridPosition"], p["index"], width)
        for a in anchors:
            if a.get("parent") == "canvas":
                a["parent"] = cv
            if a["name"] == "Label":
                a["components"].append({"type": "OnDragHandleSender"})
        point["canvas"] = ref(cv, "Canvas")
        objs += anchors
        points.append(point)
    fields["_points"] = points
    desk, desk_fields = grid.help_desk(obj_id, obj_id + "Display", cv, size)
    fields.update(desk_fields)
    objs += desk + [g.exit_button(cv + "Exit", cv, size),
             {"id": obj_id + "Flash", "name": "Flash", "parent": cv, "rect": grid.rect([0, 0], size),
              "components": [{"type": "UIImage", "enabled": False, "raycastTarget": False}]}]
    panel = g.panel(obj_id, obj_id, "PuzzleConnect", fields, position, rotation)
    # The solved puzzle burns away before the crystal wakes.
    display = next(o for o in panel if o["id"] == obj_id + "Display")
    display["components"] = mesh("GreyboxBoxDissolve") + [
        {"type": "MeshDissolve", "_materialProperty": "_DissolveAmount", "_from": 0, "_to": 1, "_duration": 0.7}]
    return panel + objs


# Art pieces off the way: on the west shore past the symbol spots, on the east shore past the cubes'
# hint and behind tower 6.
CHAPTER6_ART = [[-44, 0, -32], [48, 0, -40], [50, 0, 80]]

PIT = [0, 64]  # the hole under the falling ground piece, the end zone at its bottom
PIT_SIZE = 14
PIT_DEPTH = 6
WHITE = "materials/LaserBeam.json"


def floor_around_pit(width, length):
    """The island's floor with a square hole under the ground piece that falls away, walled down to its
    bottom so that the fall shows no sky under the island."""
    x0, z0, h = PIT[0], PIT[1], PIT_SIZE / 2
    south, north = z0 - h + length / 2, length / 2 - (z0 + h)
    side = (width - PIT_SIZE) / 2
    wall_y, wall_h = -(PIT_DEPTH + 1) / 2, PIT_DEPTH - 1
    walls = [block(f"pitWall{i}", f"PitWall{i}", at, size, "GreyboxWall") for i, (at, size) in enumerate([
        ([x0, wall_y, z0 - h - 0.5], [PIT_SIZE + 2, wall_h, 1]), ([x0, wall_y, z0 + h + 0.5], [PIT_SIZE + 2, wall_h, 1]),
        ([x0 - h - 0.5, wall_y, z0], [1, wall_h, PIT_SIZE]), ([x0 + h + 0.5, wall_y, z0], [1, wall_h, PIT_SIZE])])]
    return walls + [block("floor", "Floor", [0, -0.5, (-length / 2 + z0 - h) / 2], [width, 1, south], "GreyboxFloor", tag="GroundRock"),
            block("floorNorth", "FloorNorth", [0, -0.5, (z0 + h + length / 2) / 2], [width, 1, north], "GreyboxFloor", tag="GroundRock"),
            block("floorWest", "FloorWest", [(-width / 2 + x0 - h) / 2, -0.5, z0], [side, 1, PIT_SIZE], "GreyboxFloor", tag="GroundRock"),
            block("floorEast", "FloorEast", [(x0 + h + width / 2) / 2, -0.5, z0], [side, 1, PIT_SIZE], "GreyboxFloor", tag="GroundRock"),
            block("pitBottom", "PitBottom", [x0, -PIT_DEPTH - 0.5, z0], [PIT_SIZE, 1, PIT_SIZE], "GreyboxSteps")]


def white_cube(obj_id, centre):
    """Six white walls round a camera target that grow from nothing to close the view in white."""
    walls = []
    for axis in range(3):
        for sign in (-1, 1):
            p, sc = [0, 0, 0], [2.2, 2.2, 2.2]
            p[axis], sc[axis] = sign, 0.02
            walls.append(obj(f"{obj_id}Wall{axis}{sign}", "Wall", p, scale=sc, parent=obj_id,
                             components=[{"type": "MeshFilter", "mesh": "primitive:Box"},
                                         {"type": "MeshRenderer", "materials": [WHITE]}]))
    return [obj(obj_id, "WhiteCube", centre, scale=[0, 0, 0], components=[
        {"type": "UIScale", "_transform": ref(obj_id, "Transform"), "_from": [0, 0, 0], "_to": [1, 1, 1],
         "_duration": 1.5, "_setActiveOnPlay": False, "_resetOnStart": False}])] + walls


def tree(o):
    """The tree on the far shore over the ground piece that falls, with its crystal, cracks, foliage and
    leaves; the cannon's beam at it, the white cube, the dust and the landing."""
    x, z = PIT
    o += [obj("tree", "Tree", [x, 5, z], scale=[3, 10, 3], tag="TreeOutro",
              components=mesh("GreyboxWood") + [{"type": "BoxCollider"},
                                                {"type": "AddMaterial", "_renderer": ref("tree", "MeshRenderer"),
                                                 "_material": "materials/GreyboxGlow.json"}]),
          obj("treeWhite", "White", parent="tree", components=[
              {"type": "AddMaterial", "_renderer": ref("tree", "MeshRenderer"), "_material": WHITE}]),
          obj("cracks", "Cracks", [x, 5, z - 1.6]),
          obj("crystal", "Crystal", [x, 11, z], components=mesh("GreyboxGlow", "Sphere")),
          obj("beat", "Beat", parent="crystal", components=[
              {"type": "UIScale", "_transform": ref("crystal", "Transform"), "_from": [1, 1, 1], "_to": [1.3, 1.3, 1.3],
               "_duration": 0.25},
              {"type": "UIAlpha", "_meshRenderer": ref("beatGlow", "MeshRenderer"), "_duration": 0.25}]),
          obj("beatGlow", "Glow", scale=[1.4, 1.4, 1.4], parent="crystal", components=mesh("GreyboxGlow", "Sphere")),
          # The crown: foliage blocks that fade to white, and the leaves hung from it.
          obj("foliage", "Foliage", [x, 11, z], components=[
              {"type": "MultiMeshColorLerp", "_renderers": [ref(f"foliage{i}", "MeshRenderer") for i in range(3)],
               "_from": [0.3, 0.6, 0.3, 1], "_to": [1, 1, 1, 1], "_duration": 3}]),
          obj("leavesStatic", "LeavesStatic", [x, 9.5, z], scale=[7, 1, 7], components=mesh("GreyboxGrass")),
          obj("leavesWind", "LeavesWind", [x, 13, z], scale=[4, 1.5, 4], components=mesh("GreyboxGrass")),
          obj("leaves", "Leaves", [x, 10, z], components=[{"type": "ParticleSystem", "playOnAwake": False}]),
          obj("explosion", "Explosion", [x, 5, z], components=[{"type": "ParticleSystem", "playOnAwake": False, "looping": False}]),
          block("groundPiece", "GroundPiece", [x, -0.5, z], [PIT_SIZE, 1, PIT_SIZE], "GreyboxFloor"),
          obj("groundDust", "Dust", [x, 0, z], components=[{"type": "ParticleSystem", "playOnAwake": False}]),
          obj("landing", "Landing", [x + 14, 0.92, z - 20], [0, -35, 0]),
          obj("lookCannon", "LookCannon", [0, 4, -8], [10, 0, 0]),
          obj("lookTree", "LookTree", [x, 6, z - 20], [5, 0, 0]),
          obj("lookCrystal", "LookCrystal", [x, 10, z - 10], [5, 0, 0]),
          obj("charge", "Charge", [0, 1.3, 1], active=False, components=[{"type": "ParticleSystem"}]),
          # The beam from the cannon's muzzle to the trunk, woken by the outro.
          g.prefab("cannonLaser", "prefabs/lasers/LaserShooter.json", [0, 1.3, 1.5], name="CannonLaser", active=False, overrides={
              "LaserShooter": {"beamLineRendererPrefab": ["prefabs/lasers/BeamLine.json"] * 3,
                               "beamStartPrefab": ["prefabs/lasers/BeamStart.json"] * 3,
                               "beamEndPrefab": ["prefabs/lasers/BeamEnd.json"] * 3,
                               "currentBeam": 2, "_activeOnAwake": True}})]
    for i, (dx, dy, dz) in enumerate([[-1.5, 0, 0], [1.5, 0.5, 0], [0, 1.2, 1]]):
        o.append(obj(f"foliage{i}", f"Foliage{i}", [dx, dy, dz], scale=[3, 2, 3], parent="foliage",
                     components=mesh("GreyboxGrass")))
    o += white_cube("whiteCube", [x, 6, z - 20])
    for i in range(3):
        o.append(obj(f"crack{i}", f"Crack{i}", [i - 1, i, 0], scale=[0.2, 2, 0.05], parent="cracks", active=False,
                     components=mesh("GreyboxGlow")))
    o.append(obj("outro", "TreeOutro", components=[{
        "type": "TreeOutroDirector", "_treeMaterialShock": ref("tree", "AddMaterial"),
        "_treeMaterialWhite": ref("treeWhite", "AddMaterial"), "_treeMaterial": "materials/GreyboxWood.json",
        "_treeXRayMaterial": "materials/GreyboxGlow.json", "_treeXRayRotation": [0, 45, 0],
        "_treeFoliage": [ref("foliage", "MultiMeshColorLerp")],
        "_treeRenderer": ref("tree", "MeshRenderer"), "_cracks": [ref(f"crack{i}", "MeshRenderer") for i in range(3)],
        "_treeLeavesStatic": ref("leavesStatic", "MeshRenderer"), "_treeLeavesWind": ref("leavesWind", "MeshRenderer"),
        "_lookAtCannon": ref("lookCannon", "Transform"), "_lookAtTree": ref("lookTree", "Transform"),
        "_lookAtCrystal": ref("lookCrystal", "Transform"), "_cannonChargeEffect": ref("charge"),
        "_cannonLaser": ref("cannonLaser", "LaserShooter"), "_laserCannon": ref("cannon", "LaserCannon"),
        "_shockPulseCurveX": [[0, 0, 0, 1], [1, 1, 1, 0]], "_shockPulseCurveY": [[0, 0, 0, 0], [1, 0, 0, 0]],
        "_shockPulseCurveAlpha": [[0, 1, 0, 0], [1, 0, 0, 0]], "_treeCurveAlpha": [[0, 0, 0, 0], [1, 1, 0, 0]],
        "_groundCurve": [[0, -0.5, 0, 0], [1, -40, 0, 0]], "_whiteCubeEffect": ref("whiteCube", "UIScale"),
        "_crystalBeatEffect": ref("beat", "UIScale"), "_crystalBeatEffectAlpha": ref("beat", "UIAlpha"),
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
        g.player([0, 0.92, -26]),
        # Arrival: the portal behind the player, its far end out on the shore, and the zone around the
        # landing spot.
        g.prefab("portals", "prefabs/world/PortalPair.json", [-10, 0, -30], [0, -90, 0], overrides=dict({
            "LinkedPortals": {"_neutralOutPortal": ref("portals.a", "Portal")}},
            **{f"{side}-gate:PortalTeleporter": {"player": ref("player", "Transform"),
                                                 "teleportEffect": ref("teleportFx", "ParticleSystem")}
               for side in "ab"})),
        obj("teleportFx", "TeleportEffect", components=[{"type": "ParticleSystem", "playOnAwake": False, "looping": False}]),
        block("outPortalCollider", "OutPortalBlock", [-10.4, 1.2, -30], [0.3, 2.6, 2.4], "GreyboxGlow"),
        zone("portalZone", [-4, 1.5, -27], [16, 3, 8]),
        # The cannon and the plate that wakes it.
        g.prefab("cannon", "prefabs/lasers/LaserCannon.json", [0, 0, 0], name="cannon", overrides={
            "LaserCannon": {"_crossHighlight": ref("cannonCrossGlow", "MeshColorLerp")}}),
        # The ring round the crosshair that lights while the aim rests on something to shoot.
        obj("cannonCrossGlow", "CrossGlow", [0, 0, 2.4], scale=[0.3, 0.3, 0.02], parent="cannon.pitch",
            components=mesh("GreyboxGlow") + [colour_lerp("cannonCrossGlow", DARK, LIT, 0.2)]),
        obj("cannonLook", "CannonLook", [0, 4, -8], [15, 0, 0]),
    ]
    # Rails round the island's edge, so that no one walks off it.
    o = floor_around_pit(140, 180) + g.rails("island", [0, 0], [140, 180]) + o
    o += g.plate("laserPlate", [0, 0.05, -8])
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
    o += ornament("laserOrnament", [-4, 4, -50])
    # The hint board of the shot board, shown when both stone puzzles are solved.
    board = load_prefab("ButtonsLaserCross3")[0]["components"][0]
    # A dark slab of nine places; the stones of the board's code grow out of it in glow, one by one.
    o.append(obj("islandButtons", "IslandButtons", [-16, 1.8, -40], [0, 180, 0], components=[{
        "type": "PuzzleButtonsHelper", "buttons": [ref(f"hintStone{i}", "Transform") for i in range(9)], "code": board["code"]}]))
    o.append(block("hintSlab", "Slab", [0, 0, 0.1], [2.6, 2.6, 0.1], "GreyboxWall", parent="islandButtons", collider=False))
    for i, lit in enumerate(board["code"]):
        at = [((i % 3) - 1) * 0.8, (1 - i // 3) * 0.8, 0]
        o.append(block(f"hintPlace{i}", f"Place{i}", at, [0.6, 0.6, 0.04], "GreyboxSteps", parent="islandButtons",
                       collider=False))
        o.append(obj(f"hintStone{i}", f"HintStone{i}", [at[0], at[1], -0.06], scale=[0, 0, 0], parent="islandButtons",
                     components=(mesh("GreyboxGlow") + [{"type": "UIScale", "_transform": ref(f"hintStone{i}", "Transform"),
                                                         "_from": [0, 0, 0], "_to": [0.6, 0.6, 0.1], "_duration": 0.3}]
                                 if lit else [])))
    o += ornament("islandOrnament", [-16, 4, -40])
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
    # The end zone at the bottom of the hole the falling ground opens, and the checkpoints.
    o.append(zone("endZone", [PIT[0], -PIT_DEPTH + 1, PIT[1]], [PIT_SIZE - 1, 2, PIT_SIZE - 1]))
    o.append(obj("outroView", "OutroView", [PIT[0], 3, PIT[1] - 14], [10, 0, 0]))
    checkpoints = [[-30, 0.92, 6], [30, 0.92, 6], [-34, 0.92, -76], [34, 0.92, -76], [-34, 0.92, 54], [34, 0.92, 54],
                   [-20, 0.92, -76], [0, 0.92, -70], [0, 0.92, 40]]
    for i, p in enumerate(checkpoints):
        o.append(obj(f"checkpoint{i}", f"Checkpoint{i}", p))
    o += g.art_boards("art", 6, CHAPTER6_ART)
    towers = {f"_{n}Tarnel": ref(f"tower{i + 1}", "Tarnel")
              for i, n in enumerate(["first", "second", "third", "fourth", "fifth", "sixth"])}
    o.append({"id": "level", "name": "Level", "components": [dict({
        "type": "Level5", "LEVEL_ID": "level_8stones", "ArtPieces": len(CHAPTER6_ART),
        "_bloomCrepuscularMSAA": ref("player.camera", "BloomCrepuscularMSAA"),
        "_levelCompletedAchievement": 6, "_levelExpertAchievement": 14, "_levelGeniusAchievement": 21, "playerCheckpoints": [ref(f"checkpoint{i}", "Transform") for i in range(9)],
        "cameraOutroTarget": ref("outroView", "Transform"),
        "_triggerPortalOut": ref("portalZone", "ActionTrigger"), "_outPortal": ref("portals.a", "Portal"),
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
    g.write_art_cards([len(CHAPTER6_ART)], first=6)
