"""Building blocks of the greybox chapter scenes: floor and walls, enterable puzzle panels, towers,
boxes, plates, gates, doors, fingers and the level object. Every function returns scene objects
(dicts) ready for a scene document; ids are unique per scene by the caller's prefixes."""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "..", "assets")
sys.path.insert(0, os.path.join(HERE, "..", "gridlayout"))
import make_grid_prefabs as grid  # noqa: E402
from tower_layouts import TowerLayouts  # noqa: E402,F401

def ref(obj_id, kind=None):
    return {"ref": f"{obj_id}/{kind}" if kind else obj_id}


def material(name):
    return f"materials/{name}.json"


def mesh(material_name, primitive="Box", count=1):
    """A primitive mesh drawn with one material (repeated count times, one per sub-mesh)."""
    return [{"type": "MeshFilter", "mesh": f"primitive:{primitive}"},
            {"type": "MeshRenderer", "materials": [material(material_name)] * count}]


def obj(obj_id, name=None, position=None, rotation=None, scale=None, parent=None, components=None, tag=None,
        layer=None, active=True, **extra):
    """A scene object; the transform holds only what is given, the name is left out when None."""
    o = {"id": obj_id}
    if name is not None:
        o["name"] = name
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if not active:
        o["active"] = False
    if parent:
        o["parent"] = parent
    t = {}
    if position is not None:
        t["position"] = position
    if rotation is not None:
        t["rotation"] = rotation
    if scale is not None:
        t["scale"] = scale
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    o.update(extra)
    return o


def prefab(obj_id, path, position=None, rotation=None, parent=None, name=None, overrides=None, active=True):
    """An instance of a prefab document, with its overrides by component."""
    return obj(obj_id, name, position, rotation, parent=parent, active=active, prefab=path,
               **({"overrides": overrides} if overrides else {}))


def block(obj_id, name, position, scale, material="GreyboxWall", parent=None, tag=None, collider=True,
          rotation=None, extra=None, **fields):
    return obj(obj_id, name, position, rotation, scale, parent, mesh(material) + ([{"type": "BoxCollider"}] if collider else [])
               + (extra or []), tag, **fields)


def marker(obj_id, name, position, rotation=None, parent=None):
    return obj(obj_id, name, position, rotation, parent=parent)


def colour_lerp(obj_id, start, end, duration=1, material_index=None):
    """A lerp of a renderer's colour, as ornaments and lit stones use."""
    c = {"type": "MeshColorLerp", "_renderer": ref(obj_id, "MeshRenderer")}
    if material_index is not None:
        c["_materialIndex"] = material_index
    c.update({"_materialProperty": "_Color", "_from": start, "_to": end, "_duration": duration})
    return c


def ground(size_x, size_z, centre_z=0):
    """The walkable floor, its top at y = 0, and four walls around it."""
    hx, hz = size_x / 2, size_z / 2
    return [
        block("floor", "Floor", [0, -0.5, centre_z], [size_x, 1, size_z], "GreyboxFloor", tag="GroundRock"),
        block("wallN", "WallNorth", [0, 2, centre_z + hz], [size_x, 4, 0.5]),
        block("wallS", "WallSouth", [0, 2, centre_z - hz], [size_x, 4, 0.5]),
        block("wallE", "WallEast", [hx, 2, centre_z], [0.5, 4, size_z]),
        block("wallW", "WallWest", [-hx, 2, centre_z], [0.5, 4, size_z]),
    ]


LINE_COLORS = grid.LINE_COLORS


def render_settings(ambient=(0.34, 0.36, 0.42, 1), sky=(0.55, 0.7, 0.9, 1)):
    return obj("settings", "RenderSettings", components=[
        {"type": "SceneRenderSettings", "ambientMode": 2, "ambientLight": list(ambient), "skyboxColor": list(sky)}])


def sun(height=10, color=(1, 0.96, 0.88, 1), intensity=0.9):
    return obj("sun", "Sun", [0, height, 0], [50, -30, 0],
               components=[{"type": "Light", "lightType": 0, "color": list(color), "intensity": intensity}])


def puzzle_manager(obj_id="puzzleManager", line_colors=LINE_COLORS, widths=5, square=grid.SQUARE, space=grid.SPACE):
    """The chapter's line colours and, for grid widths 3 and up, the cell and gap sizes."""
    fields = {"type": "PuzzleManager", "lineColors": line_colors}
    if widths:
        fields.update({"squareSizes": [square] * widths, "spaceSizes": [space] * widths})
    return fields


def environment():
    return [render_settings(), sun(),
            obj("puzzleManager", "PuzzleManager", components=[puzzle_manager()])]


# The light shafts of the top quality level stream from the chapter's sun.
PLAYER_OVERRIDES = {"camera:BloomCrepuscularMSAA": {"_crepuscularLight": ref("sun", "Transform")}}


def player(position, rotation=None):
    return prefab("player", "prefabs/Player.json", position, rotation, overrides=PLAYER_OVERRIDES)


def lines(obj_id, layout, position, rotation=None, box=None, towers=None):
    """A line puzzle from the grid prefabs, or with a layout of its own drawn like the named one when
    the scene's tower layouts are given; tier puzzles of a box report to it."""
    path = towers.prefab(obj_id, layout) if towers else f"prefabs/puzzles/{layout}.json"
    return prefab(obj_id, path, position, rotation, name=obj_id,
                  overrides={"PuzzleLines": {"connectedBox": ref(box, "PuzzleBox")}} if box else None)


def panel(obj_id, name, kind, fields, position, rotation=None, active=True):
    """An enterable panel: the zone before it, the ray target, the display with its exit marker and
    the camera target; the kind's own parts are added under the root by the caller."""
    root = {"id": obj_id, "name": name, "transform": {"position": position},
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": [3, 3, 3], "center": [0, 1.5, -1.5]},
                           dict({"type": kind,
                                 "displayCollider": ref(obj_id + "Screen", "BoxCollider"),
                                 "puzzleDisplay": ref(obj_id + "Display", "Transform"),
                                 "cameraTarget": ref(obj_id + "Cam", "Transform")}, **fields)]}
    if rotation:
        root["transform"]["rotation"] = rotation
    if not active:
        root["active"] = False
    return [
        root,
        {"id": obj_id + "Screen", "name": "Screen", "parent": obj_id, "transform": {"position": [0, 1.6, 0]},
         "components": [{"type": "BoxCollider", "size": [1.2, 1.2, 0.05]}]},
        block(obj_id + "Display", "Display", [0, 1.6, 0.08], [1.4, 1.4, 0.05], "GreyboxBox", parent=obj_id,
              collider=False),
        marker(obj_id + "Exit", "Exit", [0.75, -0.55, 0], parent=obj_id + "Display"),
        marker(obj_id + "ExitPivot", "Pivot", [0, 0, 0], parent=obj_id + "Exit"),
        marker(obj_id + "Cam", "CameraTarget", [0, 1.6, -1.2], parent=obj_id),
    ]


def load_prefab(name):
    """The objects of a puzzle prefab."""
    with open(os.path.join(ASSETS, "prefabs", "puzzles", name + ".json")) as f:
        return json.load(f)["objects"]


def prefab_component(prefab_name, kind):
    for o in load_prefab(prefab_name):
        for c in o.get("components", []):
            if c["type"] == kind:
                return c
    raise KeyError(f"{prefab_name} has no {kind}")


def touch_canvas(obj_id, parent, size):
    """A world-space canvas a metre across before the panel, for the pointer."""
    return {"id": obj_id, "name": "Canvas", "parent": parent, "rect": {"anchoredPosition": [0, 0], "sizeDelta": [size, size]},
            "transform": {"position": [0, 1.6, -0.12], "scale": [1.0 / size, 1.0 / size, 1]},
            "components": [{"type": "Canvas", "renderMode": 2}, {"type": "GraphicRaycaster"}, {"type": "CanvasGroup"}]}


exit_button = grid.exit_button


def stone(obj_id, name, position, scale, material, parent, collider=False, tag=None, face_forward=False):
    """A push stone in its place on a board: a holder at the place, whose -z, the way a press moves the
    stone, runs into the board, and the stone block at its origin. The board's face looks along -z, or
    along +z with face_forward."""
    turn = None if face_forward else [0, 180, 0]
    return [obj(obj_id + "Place", name + "Place", position, turn, parent=parent),
            block(obj_id, name, [0, 0, 0], scale, material, parent=obj_id + "Place", collider=collider, tag=tag)]


def buttons(obj_id, prefab, position, rotation=None, pattern=None):
    """Push stones with the pattern of a stone prefab, as blocks on the panel, each under a pointer
    square (the stone's button) that presses it, and presses the ones a held pointer passes over;
    pattern names the stones_pattern that shows the player which stones to press."""
    c = prefab_component(prefab, "PuzzleButtons")
    n = len(c["code"])
    side = int(round(n ** 0.5))
    fields = {k: c[k] for k in ("normalColor", "emmisiveColor", "pressedColor", "pressedEmmisiveColor", "code")}
    cv = obj_id + "Canvas"
    fields["myCanvas"] = ref(cv, "Canvas")
    fields["myCanvasGroup"] = ref(cv, "CanvasGroup")
    stones = []
    objs = [touch_canvas(cv, obj_id, 400)]
    board = ref(obj_id, "PuzzleButtons")
    for i in range(n):
        sid = f"{obj_id}Stone{i + 1}"
        x, y = i % side, i // side
        step = 1.0 / side
        objs += stone(sid, f"Stone{i + 1}", [(x - (side - 1) / 2) * step, 1.6 + ((side - 1) / 2 - y) * step, -0.05],
                      [step * 0.8, step * 0.8, 0.1], "GreyboxSteps", obj_id)
        objs.append({"id": sid + "Touch", "name": f"Touch{i + 1}", "parent": cv,
                     "rect": {"anchoredPosition": [(x - (side - 1) / 2) * 400 * step, ((side - 1) / 2 - y) * 400 * step],
                              "sizeDelta": [400 * step * 0.9, 400 * step * 0.9]},
                     "components": [{"type": "UIImage", "color": [1, 1, 1, 0.05]}, {"type": "Button"},
                                    {"type": "EventTrigger", "triggers": [
                                        {"eventID": 2, "callback": [{"target": board, "method": "OnPointerDown", "arg": i + 1}]},
                                        {"eventID": 0, "callback": [{"target": board, "method": "OnPointerEnter", "arg": i + 1}]},
                                        {"eventID": 3, "callback": [{"target": board, "method": "OnPointerUp"}]}]}]})
        stones.append({"myTransform": ref(sid, "Transform"), "myButton": ref(sid + "Touch", "Button"),
                       "mySelection": ref(sid + "Touch", "RectTransform")})
    fields["buttons"] = stones
    if pattern:
        fields["puzzleButtonsHelper"] = ref(pattern, "PuzzleButtonsHelper")
    fields["exitButton"] = ref(cv + "Exit", "Button")
    objs.append(exit_button(cv + "Exit", cv, 400))
    return panel(obj_id, obj_id, "PuzzleButtons", fields, position, rotation) + objs


def stones_pattern(obj_id, prefab, position, rotation=None, code=None):
    """Where a push-stone board's pattern shows: a slab of the board's places with a glowing peg out of
    each place the pattern presses, at eye height, its face along -z, and a camera target before it for
    the hint that leads there. The board names it as its puzzleButtonsHelper; code is the board's own
    pattern where the scene sets one in place of the prefab's."""
    code = code if code is not None else prefab_component(prefab, "PuzzleButtons")["code"]
    side = int(round(len(code) ** 0.5))
    step = 0.3
    pegs = [i for i, pressed in enumerate(code) if pressed]
    root = obj(obj_id, "StonesPattern", position, rotation, components=[
        {"type": "PuzzleButtonsHelper", "buttons": [ref(f"{obj_id}Peg{i}", "Transform") for i in pegs],
         "code": code}])
    objs = [root, block(obj_id + "Slab", "Slab", [0, 1.6, 0.05], [side * step + 0.2] * 2 + [0.1], "GreyboxWall",
                        parent=obj_id, collider=False)]
    for i in range(len(code)):
        x, y = (i % side - (side - 1) / 2) * step, 1.6 + ((side - 1) / 2 - i // side) * step
        objs.append(block(f"{obj_id}Place{i}", f"Place{i}", [x, y, -0.01], [step * 0.8, step * 0.8, 0.02],
                          "GreyboxSteps", parent=obj_id, collider=False))
        if code[i]:
            objs.append(block(f"{obj_id}Peg{i}", f"Peg{i}", [x, y, -0.06], [step * 0.6, step * 0.6, 0.1],
                              "GreyboxGlow", parent=obj_id, collider=False))
    objs.append(marker(obj_id + "Cam", "PatternCam", [0, 1.6, -1.6], parent=obj_id))
    return objs


def sequence_station(obj_id, name, position, linker, ids, rotation=None):
    """A sequence station: one stone per id, top to bottom, each pressed through its button on a
    pointer canvas before the panel; the panel glows when the linked order is done."""
    cv = obj_id + "Canvas"
    step = 0.35
    fields = {"puzzleType": 5, "puzzleSequenceLinker": ref(linker, "PuzzleSequenceLinker"),
              # Up, a stone keeps the look of its wall material, which has no glow of its own.
              "normalColor": [0.72, 0.7, 0.66, 1], "emmisiveColor": [0, 0, 0, 1], "pressedColor": [0.9, 0.85, 0.6, 1],
              "pressedEmmisiveColor": [0.8, 0.7, 0.3, 1], "buttonIDs": list(ids),
              "_colorSuccessEffect": ref(obj_id + "Display", "MeshColorLerp"),
              "myCanvas": ref(cv, "Canvas"), "myCanvasGroup": ref(cv, "CanvasGroup"),
              "exitButton": ref(cv + "Exit", "Button"), "buttons": []}
    objs = panel(obj_id, name, "PuzzleSequence", fields, position, rotation)
    for o in objs:
        if o["id"] == obj_id + "Display":
            # The glow starts from the board's own colour, to which a wrong press returns it.
            o["components"].append(colour_lerp(obj_id + "Display", [0.9, 0.45, 0.15, 1], [0.7, 1, 0.8, 1]))
    objs.append(touch_canvas(cv, obj_id, 400))
    for i, sid in enumerate(ids):
        y = ((len(ids) - 1) / 2 - i) * step
        stone_id, press = f"{obj_id}Stone{sid}", f"{obj_id}Press{sid}"
        objs += stone(stone_id, f"Stone{sid}", [0, 1.6 + y, -0.05], [0.28, 0.28, 0.1], "GreyboxWall", obj_id)
        objs.append({"id": press, "name": f"Press{sid}", "parent": cv,
                     "rect": {"anchoredPosition": [0, y * 400], "sizeDelta": [120, 120]},
                     "components": [{"type": "UIImage", "color": [1, 1, 1, 0.05]},
                                    {"type": "Button", "onClick": [{"target": ref(obj_id, "PuzzleSequence"),
                                                                    "method": "StoneButtonPressed",
                                                                    "arg": ref(press, "Button")}]}]})
        # Where the linker's hint shows this stone's place in the order.
        objs.append(marker(f"{obj_id}Place{sid}", f"Place{sid}", [-0.3, 1.6 + y, -0.05], parent=obj_id))
        fields["buttons"].append({"myTransform": ref(stone_id, "Transform"), "myButton": ref(press, "Button"),
                                  "mySelection": ref(press, "RectTransform")})
    objs.append(exit_button(cv + "Exit", cv, 400))
    return objs


def sequence_linker(obj_id, name, position, sequence, stations, numbers=None, places=None):
    """The order over sequence stations (each given as (station id, its stone ids)); the hint seats a
    number of i bars beside the stone pressed i-th. A chapter that shows the order its own way gives its
    number models and the places (by stone id) to seat them on."""
    by_id = {}
    for station, ids in stations:
        for sid in ids:
            by_id[sid] = f"{station}Place{sid}"
    places = places or [by_id[sid] for sid in sorted(by_id)]
    objs = [obj(obj_id, name, position, components=[
        {"type": "PuzzleSequenceLinker", "_sequence": list(sequence),
         "_linkedPuzzles": [ref(station, "PuzzleSequence") for station, _ in stations],
         "_sequenceHints": ref(obj_id, "SequenceHints")},
        {"type": "SequenceHints", "_positions": [ref(p, "Transform") for p in places],
         "_numbers": [ref(n, "Transform") for n in numbers or
                      [f"{obj_id}Number{n}" for n in range(1, len(sequence) + 1)]]}])]
    if numbers:
        return objs
    for n in range(1, len(sequence) + 1):
        objs.append(obj(f"{obj_id}Number{n}", f"Number{n}", parent=obj_id))
        for b in range(n):
            objs.append(block(f"{obj_id}Number{n}Bar{b}", "Bar", [0, (b - (n - 1) / 2) * 0.06, 0],
                              [0.12, 0.03, 0.02], "GreyboxGlow", parent=f"{obj_id}Number{n}", collider=False))
    return objs


def cross_wall(prefix, z, gap, floor_width=40, layer=None):
    """A wall across the floor with an opening of gap metres in the middle."""
    half = (floor_width - gap) / 2
    return [block(prefix + "L", prefix + "Left", [-(gap / 2 + half / 2), 2, z], [half, 4, 0.5], layer=layer),
            block(prefix + "R", prefix + "Right", [gap / 2 + half / 2, 2, z], [half, 4, 0.5], layer=layer)]


def rails(prefix, centre, size, openings=(), sides="NSEW", layer=None, height=1.2, thickness=0.5):
    """Low walls just outside the edges of a floor, higher than a jump, so that no one walks off it into
    the void. centre is the floor's [x, z], size its [width, depth]; sides names the edges that get one:
    "N" and "S" (the +z and -z edges), "E" and "W" (+x and -x). Each opening (side, lo, hi) leaves the
    span lo..hi of a side open where a bridge joins, by world x on "N" and "S", by world z on "E" and "W".
    Each wall runs on past the corners by its thickness."""
    cx, cz = centre
    hx, hz = size[0] / 2, size[1] / 2
    t = thickness
    edges = {"N": (cz + hz + t / 2, cx - hx - t, cx + hx + t), "S": (cz - hz - t / 2, cx - hx - t, cx + hx + t),
             "E": (cx + hx + t / 2, cz - hz - t, cz + hz + t), "W": (cx - hx - t / 2, cz - hz - t, cz + hz + t)}
    objs = []
    for side, (at, lo, hi) in edges.items():
        if side not in sides:
            continue
        spans = [(lo, hi)]
        for s, a, b in openings:
            if s == side:
                spans = [piece for x0, x1 in spans for piece in ((x0, min(x1, a)), (max(x0, b), x1)) if piece[1] > piece[0]]
        for n, (a, b) in enumerate(spans):
            length, mid = b - a, (a + b) / 2
            pos, scale = ([mid, height / 2, at], [length, height, t]) if side in "NS" else \
                ([at, height / 2, mid], [t, height, length])
            objs.append(block(f"{prefix}Rail{side}{n}", "Rail", pos, scale, layer=layer))
    return objs


WHEEL_FACES = 10  # as many as the game's number wheels have, 36 degrees apart
WHEEL_RADIUS = 0.16


def wheel(obj_id, name, position, parent):
    """A number wheel: a drum turning about x, face f marked with f + 1 upright ticks (a wider gap after
    the fifth) in the code display's glow, so that the face towards the player reads as its digit. The
    game turns the wheel by -36 degrees a digit, which brings face f round to the front (-z)."""
    objs = [obj(obj_id, name, position, parent=parent),
            # The cylinder stands 2 high along y; lying on its side, its length is the wheel's width.
            obj(obj_id + "Drum", "Drum", [0, 0, 0], [0, 0, 90], [2 * WHEEL_RADIUS, 0.125, 2 * WHEEL_RADIUS], obj_id,
                mesh("GreyboxWood", "Cylinder"))]
    for f in range(WHEEL_FACES):
        angle = f * 360 / WHEEL_FACES
        a = math.radians(angle)
        fid = f"{obj_id}Face{f}"
        objs.append(obj(fid, f"Face{f + 1}", [0, round(WHEEL_RADIUS * math.sin(a), 5),
                                                round(-WHEEL_RADIUS * math.cos(a), 5)], [angle, 0, 0], parent=obj_id))
        ticks = f + 1
        xs = [0.02 * t + (0.015 if t >= 5 else 0) for t in range(ticks)]
        middle = (xs[0] + xs[-1]) / 2
        objs += [block(f"{fid}Tick{t}", "Tick", [round(x - middle, 5), 0, 0], [0.012, 0.06, 0.012], "GreyboxGlow",
                       parent=fid, collider=False) for t, x in enumerate(xs)]
    return objs


def slots(obj_id, position, rotation=None, active=True, code=None):
    """Four number wheels, and a code display of digit blocks 1 to 8 that the caller places."""
    cv = obj_id + "Canvas"
    fields = {"slots": [{"myTransform": ref(f"{obj_id}Wheel{i}", "Transform"), "myTouch": ref(f"{obj_id}Touch{i}"),
                         "mySelection": ref(f"{obj_id}Touch{i}", "RectTransform")} for i in range(4)],
              "hints": [ref(obj_id + "Code", "PuzzleSlotsHint")],
              "myCanvas": ref(cv, "Canvas"), "myCanvasGroup": ref(cv, "CanvasGroup"),
              "exitButton": ref(cv + "Exit", "Button")}
    if code:
        fields["code"] = code
    objs = []
    for i in range(4):
        objs += wheel(f"{obj_id}Wheel{i}", f"Wheel{i}", [-0.45 + 0.3 * i, 1.6, -0.05], obj_id)
    # Vertical drags on a wheel's touch area turn it.
    objs.append(touch_canvas(cv, obj_id, 400))
    objs += [{"id": f"{obj_id}Touch{i}", "name": f"Touch{i}", "parent": cv,
              "rect": {"anchoredPosition": [(-0.45 + 0.3 * i) * 400, 0], "sizeDelta": [100, 200]},
              "components": [{"type": "UIImage", "color": [1, 1, 1, 0.05]}]} for i in range(4)]
    objs.append(exit_button(cv + "Exit", cv, 400))
    return panel(obj_id, obj_id, "PuzzleSlots", fields, position, rotation, active) + objs


def code_display(obj_id, position, rotation=None, parent=None, spin=False):
    """Where the wheels' code shows: four places and the digit models copied onto them; a spinning
    display can roll its digits before it settles on the code."""
    o = {"id": obj_id, "name": "CodeDisplay", "transform": {"position": position},
         "components": [{"type": "PuzzleSlotsHint",
                         "parents": [ref(f"{obj_id}Place{i}", "Transform") for i in range(4)],
                         "numbers": [ref(f"{obj_id}Digit{d}", "Transform") for d in range(1, 9)]}]}
    if spin:
        o["components"][0]["_canSpinNumbers"] = True
    if parent:
        o["parent"] = parent
    if rotation:
        o["transform"]["rotation"] = rotation
    objs = [o, block(obj_id + "Slab", "Slab", [0, 1.5, 0.1], [1.6, 0.8, 0.1], "GreyboxWall", parent=obj_id)]
    objs += [marker(f"{obj_id}Place{i}", f"Place{i}", [-0.6 + 0.4 * i, 1.5, 0], parent=obj_id) for i in range(4)]
    # Digit d is a column of d thin bars, which reads as the number.
    for d in range(1, 9):
        did = f"{obj_id}Digit{d}"
        digit = {"id": did, "name": f"Digit{d}", "active": False, "parent": obj_id}
        objs.append(digit)
        for b in range(d):
            objs.append(block(f"{did}Bar{b}", "Bar", [0, -0.28 + 0.07 * b, 0], [0.25, 0.04, 0.04],
                              "GreyboxGlow", parent=did, collider=False))
    return objs


def slide(obj_id, prefab, position, rotation=None):
    """A sliding puzzle with the layout of a slide prefab, its cells on a world-space canvas."""
    c = prefab_component(prefab, "PuzzleSlide")
    width = c["gridWidth"]
    size = grid.canvas_size(width)
    cv = obj_id + "Canvas"
    start = c["startPoint"]
    anchor_objs, point = grid.anchor_objects(obj_id + "Start", start["gridPosition"], start["index"], width)
    for a in anchor_objs:
        if a.get("parent") == "canvas":
            a["parent"] = cv
    point["canvas"] = ref(cv, "Canvas")
    fields = {"gridWidth": width, "gridMatrix": c["gridMatrix"], "startPoint": point,
              "myCanvas": ref(cv, "Canvas"), "myCanvasGroup": ref(cv, "CanvasGroup"),
              "exitButton": ref(obj_id + "ExitButton", "Button"),
              "completionEffect": ref(obj_id + "Flash", "UIImage"),
              "linePrefab": ref(obj_id + "Line", "Transform"), "_linesParent": ref(cv, "Transform")}
    desk, desk_fields = grid.help_desk(obj_id, obj_id + "Display", cv, size)
    fields.update(desk_fields)
    objs = panel(obj_id, obj_id, "PuzzleSlide", fields, position, rotation) + desk
    objs += [
        {"id": cv, "name": "Canvas", "parent": obj_id, "rect": {"anchoredPosition": [0, 0], "sizeDelta": [size, size]},
         "transform": {"position": [0, 1.6, -0.01], "scale": [1.0 / size, 1.0 / size, 1]},
         "components": [{"type": "Canvas", "renderMode": 2}, {"type": "GraphicRaycaster"}, {"type": "CanvasGroup"}]},
        # The surface the pointer presses and swipes on, behind the cells.
        {"id": obj_id + "Surface", "name": "Surface", "parent": cv, "rect": grid.rect([0, 0], size),
         "components": [{"type": "UIImage", "color": [1, 1, 1, 0]}]},
        # One piece of the slid path: a bar across its cell, and the head marker on its own layer above
        # the pieces drawn before it.
        {"id": obj_id + "Line", "name": "Line", "parent": cv, "active": False, "rect": grid.rect([0, 0], grid.SQUARE),
         "components": [{"type": "UILine", "raycastTarget": False}]},
        {"id": obj_id + "LineHead", "name": "Head", "parent": obj_id + "Line", "rect": grid.rect([0, 0], grid.SQUARE * 0.5),
         "components": [{"type": "Canvas", "overrideSorting": True},
                        {"type": "UIImage", "enabled": False, "raycastTarget": False}]},
        # Behind the cells and the exit: a swipe anywhere on the grid is passed to the puzzle.
        {"id": obj_id + "Swipe", "name": "SwipeArea", "parent": cv, "rect": grid.rect([0, 0], size),
         "components": [{"type": "UIImage", "color": [1, 1, 1, 0]}, {"type": "OnDragHandleSender"}]},
        exit_button(obj_id + "ExitButton", cv, size),
        {"id": obj_id + "Flash", "name": "Flash", "parent": cv, "rect": grid.rect([0, 0], size),
         "components": [{"type": "UIImage", "enabled": False, "raycastTarget": False}]},
    ]
    for cell, value in enumerate(c["gridMatrix"]):
        if cell == start["gridPosition"]:
            continue
        colour = grid.WALL_COLOR if value < 0 else grid.CELL_COLOR
        objs.append({"id": f"{obj_id}Cell{cell}", "name": f"CELL_{cell}", "parent": cv,
                     "rect": grid.rect(grid.centre(cell, width), grid.SQUARE),
                     "components": [{"type": "UIImage", "color": colour, "raycastTarget": False}]})
    return objs + anchor_objs


def tower(obj_id, position, tiers, tier_steps, completion_target, roots=0):
    """A tower rising out of the ground (local z is up) with its tiers' puzzles by id."""
    fields = {"type": "Tarnel", "model": ref(obj_id + "Body", "Transform"),
              "effectPivot": ref(obj_id + "Glow", "Transform"), "effectMesh": ref(obj_id + "GlowMesh", "MeshRenderer"),
              "modelBase": ref(obj_id + "Base", "Transform"),
              "dust": ref(obj_id + "Dust", "ParticleSystem"),
              "completionCameraTarget": ref(completion_target, "Transform"),
              "height": 8.8, "tierSteps": tier_steps, "delay": 0.5, "unlockDuration": 3}
    for i, tier in enumerate(tiers):
        fields[f"tier{i + 1}Puzzles"] = [ref(p, "PuzzleBase") for p in tier]
    objs = [{"id": obj_id, "name": obj_id, "transform": {"position": position, "rotation": [-90, 0, 0]},
             "components": [fields]},
            marker(obj_id + "Body", "Body", [0, 0, -8.8], parent=obj_id),
            block(obj_id + "Column", "Column", [0, 0, 4.4], [2.4, 2.4, 8.8], "GreyboxWall", parent=obj_id + "Body"),
            marker(obj_id + "Glow", "Glow", [0, 0, 0], parent=obj_id + "Body"),
            {"id": obj_id + "GlowMesh", "name": "GlowMesh", "parent": obj_id + "Glow",
             "transform": {"position": [0, 0, 4.4], "scale": [2.6, 2.6, 9]},
             "components": [{"type": "MeshFilter", "mesh": "primitive:Box"},
                            {"type": "MeshRenderer", "enabled": False, "materials": [material("GreyboxGlow")]}]},
            marker(obj_id + "Base", "Base", [0, 0, 0], parent=obj_id),
            block(obj_id + "Plinth", "Plinth", [0, 0, 0.1], [3.4, 3.4, 0.2], "GreyboxSteps", parent=obj_id + "Base",
                  collider=False),
            {"id": obj_id + "Dust", "name": "Dust", "parent": obj_id,
             "components": [{"type": "ParticleSystem", "playOnAwake": False}]}]
    if roots:
        fields["roots"] = ref(obj_id + "Roots", "MeshRenderer")
        fields["rootsActive"] = "materials/GreyboxGlow.json"
        objs.append({"id": obj_id + "Roots", "name": "Roots", "parent": obj_id, "transform": {"position": [0, 0, 0.05], "scale": [6, 6, 0.05]},
                     "components": part_mesh(ROOTS_MESH, ["GreyboxWood"] * roots)})
    return objs


def portal(p, q, portals, position, rotation, view, parent=None):
    """One portal p of the set portals, paired with q and facing along its local -z: its frame shows its
    view material (the texture its camera draws into), its teleporter just behind the frame leads to q
    and the marker in front is where the player comes out of q."""
    return [
        obj(p, p, position, rotation, parent=parent, components=[
            {"type": "Portal", "portalCamera": ref(p + "Cam", "Camera"), "pairPortal": ref(q, "Portal"),
             "_portalLoopAudio": ref(p, "SoundSource"), "_portalOutAudio": ref(p + "Burst", "SoundSource"),
             "_portalInScale": ref(p + "Grow", "ScaleAnimation"),
             "_portalOutScale": ref(p + "Shrink", "ScaleAnimation"), "_explosionOutGO": ref(p + "Burst"),
             "_effectGO": ref(p + "Effect"), "_readyEffectGO": ref(p + "Ready"),
             "_outPosition": ref(p + "Out", "Transform"), "_myTeleporter": ref(p + "Gate", "PortalTeleporter"),
             "_layerObjects": [ref(p + "Frame")]},
            {"type": "SoundSource", "clip": "sounds/buzz.ogg", "loop": True, "output": "Sound"}]),
        obj(p + "Cam", "Camera", parent=p, tag="Portal Camera", components=[
            {"type": "Camera", "depth": -1, "cullingMask": -257, "fieldOfView": 60, "nearClipPlane": 0.1,
             "farClipPlane": 200}]),
        obj(p + "Frame", p + "Frame", [0, 1.2, 0], scale=[2, 2.4, 1], parent=p, components=[
            {"type": "MeshFilter", "mesh": "primitive:Quad"},
            {"type": "MeshRenderer", "materials": [material(view)]}]),
        block(p + "Rim", "Rim", [0, 2.55, 0], [2.4, 0.3, 0.3], "GreyboxGlow", parent=p, collider=False),
        obj(p + "Effect", "Effect", parent=p, active=False),
        obj(p + "Grow", "Grow", parent=p + "Effect", components=[
            {"type": "ScaleAnimation", "startScale": [0, 0, 0], "endScale": [1, 1, 1], "duration": 0.3}]),
        obj(p + "Shrink", "Shrink", parent=p + "Grow", components=[
            {"type": "ScaleAnimation", "enabled": False, "startScale": [1.5, 1.5, 1.5], "endScale": [0, 0, 0],
             "duration": 0.6}, {"type": "ParticleSystem"}]),
        obj(p + "Burst", "Burst", parent=p, active=False, components=[
            {"type": "ParticleSystem", "looping": False},
            {"type": "SoundSource", "clip": "sounds/crystalVanish.ogg", "output": "Sound"}]),
        obj(p + "Ready", "ReadyGlow", parent=p, active=False, components=[{"type": "ParticleSystem"}]),
        obj(p + "Gate", p + "Teleporter", [0, 1.2, 0.3], parent=p, components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [2, 2.4, 0.4]},
            {"type": "PortalTeleporter", "portals": ref(portals, "LinkedPortals"),
             "teleportEffect": ref(q + "Flash", "ParticleSystem"),
             "reciever": ref(q + "Out", "Transform"), "otherTeleport": ref(q, "Transform")}]),
        # The markers face out of the portal, so that an item sent through is pushed on out of the other
        # side; turned both alike, they leave the player's sideways mirror as it is.
        obj(p + "Plane", "ExitPlane", [0, -1.2, -0.3], [0, 180, 0], parent=p + "Gate"),
        obj(p + "Flash", "TeleportFlash", [0, 1.2, -1.2], parent=p, active=False, components=[
            {"type": "ParticleSystem", "looping": False, "startLifetime": 0.6, "startSpeed": 2,
             "startSize": 0.1, "startColor": [0.7, 0.85, 1, 1], "maxParticles": 40, "emissionRate": 60}]),
        obj(p + "Out", p + "Out", [0, 0, -1.2], [0, 180, 0], parent=p),
    ]


def portal_pair(obj_id, a, b):
    """A pair of linked portals, each given as (position, rotation): a frame showing the view through its
    pair (a camera drawing into a texture of the pair's material), a teleporter just behind the frame
    and the marker in front where the player comes out. Objects that a route or a step names are named
    by id: obj_id + "A", obj_id + "AOut" and so on."""
    objs = [obj(obj_id, obj_id, components=[
        {"type": "LinkedPortals", "_cycles": 1, "_firstPortal": [ref(obj_id + "A", "Portal")],
         "_secondPortal": ref(obj_id + "B", "Portal")},
        {"type": "PortalTextureSetup", "cameraA": ref(obj_id + "ACam", "Camera"),
         "cameraB": ref(obj_id + "BCam", "Camera"), "cameraMatA": material("PortalViewA"),
         "cameraMatB": material("PortalViewB")}])]
    for side, other, (position, rotation) in (("A", "B", a), ("B", "A", b)):
        objs += portal(obj_id + side, obj_id + other, obj_id, position, rotation, "PortalView" + side, obj_id)
    return objs


def puzzle_box(obj_id, position, hidden, open_target, rotation=None, inactive="GreyboxBox", active="GreyboxGlow",
               size=1.6, name=None):
    """A box whose lid carries four ornaments; it hides a puzzle. The lid turns open about its back edge."""
    o = {"id": obj_id, "name": name or obj_id, "transform": {"position": position},
         "components": [{"type": "PuzzleBox", "hiddenPuzzle": ref(hidden, "PuzzleBase"),
                         "openCameraTarget": ref(open_target, "Transform"),
                         "boxDoorHandle": ref(obj_id + "Lid", "Transform"),
                         "activeMaterial": material(active),
                         "inactiveMaterial": material(inactive)}]}
    if rotation:
        o["transform"]["rotation"] = rotation
    return [o,
            block(obj_id + "Body", "Body", [0, 0.4, 0], [size, 0.8, size], inactive, parent=obj_id),
            marker(obj_id + "Lid", "Lid", [0, 0.8, size / 2], parent=obj_id),
            {"id": obj_id + "LidMesh", "name": "LidMesh", "parent": obj_id + "Lid",
             "transform": {"position": [0, 0, -size / 2], "scale": [size, 1, size]},
             "components": part_mesh(LID_MESH, [inactive] * 5)}]


def plate(obj_id, position, completion_target=None, activation_target=None):
    """A ground plate pressed by the player; it sinks into the floor."""
    fields = {"type": "Trigger", "_triggerCollider": ref(obj_id, "BoxCollider"),
              "targetTransition": ref(obj_id + "Down", "Transform"),
              "activationParticles": ref(obj_id + "Dust", "ParticleSystem")}
    if completion_target:
        fields["completionCameraTarget"] = ref(completion_target, "Transform")
    if activation_target:
        fields["activationCameraTarget"] = ref(activation_target, "Transform")
    return [{"id": obj_id, "name": obj_id, "transform": {"position": position, "scale": [2, 0.1, 2]},
             "components": part_mesh(LIT_TOP_MESH, ["GreyboxSteps", "GreyboxGlow"]) + [{"type": "BoxCollider", "isTrigger": True, "size": [1, 20, 1]}, fields]},
            marker(obj_id + "Down", "Down", [position[0], position[1] - 0.08, position[2]]),
            {"id": obj_id + "Dust", "name": "Dust", "parent": obj_id,
             "components": [{"type": "ParticleSystem", "playOnAwake": False}]}]


# An energy gate glows and fades away once open, so its material blends.
GATE = "GreyboxGate"


def gate(obj_id, position, width, camera_target):
    return [block(obj_id, obj_id, position, [width, 4, 0.4], GATE,
                  extra=[{"type": "Gate", "cameraTarget": ref(camera_target, "Transform")}])]


def door(obj_id, position, width):
    """A hinged door: the hinge at its left edge, the leaf swinging about the vertical."""
    return [{"id": obj_id, "name": obj_id, "transform": {"position": [position[0] - width / 2, position[1], position[2]]},
             "components": [{"type": "SoundSource", "output": "Sound"},
                            {"type": "Door", "angle": [0, -100, 0], "_duration": 3}]},
            block(obj_id + "Leaf", "Leaf", [width / 2, 2, 0], [width, 4, 0.3], "GreyboxWood", parent=obj_id)]


def fingers(canvas_id, entries):
    """A screen canvas of coaching fingers; each entry is (id, whether it plays two gestures)."""
    objs = [{"id": canvas_id, "name": "Tutorial", "rect": {"sizeDelta": [1280, 720]},
             "components": [{"type": "Canvas", "sortingOrder": 5},
                            {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1280, 720]}]}]
    for fid, two in entries:
        objs.append({"id": fid, "name": fid, "parent": canvas_id, "active": False,
                     "rect": {"anchoredPosition": [-120, -60], "sizeDelta": [80, 80]},
                     "components": [{"type": "UIImage", "sprite": "ui/coach/fingertip.png", "color": [1, 1, 1, 0.9],
                                     "raycastTarget": False},
                                    {"type": "CanvasGroup"},
                                    {"type": "UITransform", "_rectTransform": ref(fid, "RectTransform"),
                                     "_from": [-120, -60, 0], "_to": [120, -60, 0], "_duration": 1.2}]})
        if two:
            cid = fid + "Second"
            objs.append({"id": cid, "name": "Second", "parent": fid,
                         "rect": {"anchoredPosition": [0, 0], "sizeDelta": [80, 80]},
                         "components": [{"type": "UITransform", "_rectTransform": ref(fid, "RectTransform"),
                                         "_from": [120, -60, 0], "_to": [120, 60, 0], "_duration": 1.2}]})
    return objs


def hints(prefix, targets):
    """The chapter's hints in order, each a look at the camera target of the step it leads to."""
    return [{"id": f"{prefix}{i}", "name": f"Hint{i}", "components": [
        {"type": "Level0LookHint", "_hintID": f"{prefix}_{i}", "IsActiveWhenAvailable": True,
         "_hintTarget": ref(target, "Transform"), "_lookDuration": 2, "_lookTransitionDuration": 1}]}
        for i, target in enumerate(targets)]


def write(path, objects):
    write_part_meshes()
    text = "{\"objects\": [\n" + ",\n".join(json.dumps(o) for o in objects) + "\n]}\n"
    with open(path, "w") as f:
        f.write(text)


def write_box_mesh(path, boxes):
    """A mesh file (under assets/) of boxes given as (centre, size) in the frame of the object that
    draws it: one renderer for many blocks, as a material that only that renderer's instance knows
    (sonar rings, say) must reach them all."""
    write_parts_mesh(path, [boxes])


def write_parts_mesh(path, parts):
    """A mesh file (under assets/) with one submesh per part, each part a list of boxes given as
    (centre, size): the renderer's material slot i draws part i alone. Faces as the engine's box
    primitive lays them out."""
    vertices, normals, submeshes = [], [], []
    for boxes in parts:
        triangles = []
        for centre, size in boxes:
            half = [s / 2 for s in size]
            for axis in range(3):
                for sign in (1, -1):
                    n = [0, 0, 0]
                    n[axis] = sign
                    u = [0, 0, 0]
                    u[(axis + 1) % 3] = sign
                    v = [0, 0, 0]
                    v[(axis + 2) % 3] = 1
                    first = len(vertices) // 3
                    for du, dv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                        vertices += [centre[k] + (n[k] + du * u[k] + dv * v[k]) * half[k] for k in range(3)]
                        normals += n
                    triangles += [first, first + 1, first + 2, first, first + 2, first + 3]
        submeshes.append(triangles)
    os.makedirs(os.path.dirname(os.path.join(ASSETS, path)), exist_ok=True)
    with open(os.path.join(ASSETS, path), "w") as f:
        json.dump({"name": os.path.splitext(os.path.basename(path))[0], "vertices": vertices, "normals": normals,
                   "submeshes": submeshes}, f)
        f.write("\n")


# Meshes whose parts light up or darken on their own. Each part is its own submesh: a second material on
# the same faces would fight the first for every pixel and show as hatching. All in a unit frame that
# the drawing object scales.
LID_MESH = "meshes/PuzzleBoxLid.json"
LIT_TOP_MESH = "meshes/LitTopStone.json"
ROOTS_MESH = "meshes/TowerRoots.json"
PART_MESHES = {
    # The lid, then its four ornaments in a row along the front half, set a little into it.
    LID_MESH: [[([0, 0.05, 0], [1, 0.1, 1])]] + [[([x, 0.12, -0.25], [0.16, 0.06, 0.16])]
                                                 for x in (-0.33, -0.11, 0.11, 0.33)],
    # A stone block (slot 0) with a raised top (slot 1) that glows, or darkens once pressed.
    LIT_TOP_MESH: [[([0, -0.1, 0], [1, 0.8, 1])], [([0, 0.35, 0], [0.8, 0.3, 0.8])]],
    # Two sets of roots round a tower's foot (its local z is up): a cross, then four corner patches.
    ROOTS_MESH: [[([0, 0, 0], [1, 0.12, 1]), ([0, 0, 0], [0.12, 1, 1])],
                 [([x, y, 0], [0.18, 0.18, 1]) for x in (-0.38, 0.38) for y in (-0.38, 0.38)]],
}


def write_part_meshes():
    for path, parts in PART_MESHES.items():
        write_parts_mesh(path, parts)


def part_mesh(path, materials):
    """A part mesh drawn with one material per part."""
    assert len(materials) == len(PART_MESHES[path]), path
    return [{"type": "MeshFilter", "mesh": path},
            {"type": "MeshRenderer", "materials": [material(m) for m in materials]}]


# The achievement of a chapter's whole set of art pieces: ACH_LEVEL_1_ART for chapter 1 and on.
def art_achievement(chapter):
    return 22 + chapter


# A piece is an upright strip of its chapter's picture (tools/glyphs draws them, ui/art/): the pieces
# side by side make the whole, in the frame before the camera and on the chapter's card.
ART_SIZE = [0.12, 0.3, 0.02]
ART_WORLD_SCALE = 2.5


def art_picture(chapter, art_id):
    return f"ui/art/chapter{chapter}_{art_id}.png"


def art_material(chapter, art_id):
    return f"materials/art/Chapter{chapter}Piece{art_id}.json"


def art_board(obj_id, art_id, count, position, chapter):
    """Art piece art_id of a chapter's count: a glowing picture turning above the floor, collected by
    walking into it, and the picture frame it then flies into before the camera, with one place a
    piece and the count of pieces found."""
    rig, pieces, label = obj_id + "Rig", obj_id + "Pieces", obj_id + "Count"
    objs = [
        obj(obj_id, "ArtPiece%d" % art_id, position, components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [1.6, 2.4, 1.6], "center": [0, 1.2, 0]},
            {"type": "ArtBoard", "_ID": art_id, "_achievementID": art_achievement(chapter),
             "_myCamera": ref(rig, "Transform"), "_cameraFade": ref(rig, "UIAlpha"),
             "_completeEffect": ref(obj_id + "Flash", "UIAlpha"),
             "_completedPiecesScale": ref(pieces, "UIScale"), "_progress": ref(label + "Text", "Text"),
             "_graphics": ref(obj_id + "Picture", "Transform"), "_collider": ref(obj_id, "BoxCollider"),
             "_particles": ref(obj_id + "Sparkle", "ParticleSystem"), "_duration": 4,
             "_pickCurve": [[0, 0, 0, 0], [1, 1, 0, 0]],
             "_completedPieces": [ref(f"{obj_id}Slot{i}", "Transform") for i in range(count)]}]),
        # The lying piece is the frame's piece at a larger scale, so that the flight shrinks it into place.
        obj(obj_id + "Picture", "Picture", [0, 1.3, 0], scale=[ART_WORLD_SCALE] * 3, parent=obj_id,
            components=[{"type": "RotateObject", "_rotationSpeedY": 0.6}]),
        obj(obj_id + "PictureMesh", "Mesh", [0, 0, 0], scale=ART_SIZE, parent=obj_id + "Picture",
            components=art_mesh(chapter, art_id)),
        obj(obj_id + "Sparkle", "Sparkle", [0, 1.3, 0], parent=obj_id, components=[
            {"type": "ParticleSystem", "playOnAwake": True, "looping": True, "startLifetime": 1.2,
             "startSpeed": 0.4, "startSize": 0.06, "startColor": [1, 0.9, 0.6, 1], "maxParticles": 40,
             "emissionRate": 12, "shapeAngle": 60}]),
        # The frame before the camera, shown at a pick-up.
        obj(rig, "ArtFrame", parent=obj_id, active=False, components=[
            {"type": "UIAlpha", "_canvasGroup": ref(label, "CanvasGroup"), "_duration": 0.6,
             "_lerpCurve": [[0, 0, 1, 1], [1, 1, 1, 1]]}]),
        block(obj_id + "Backing", "Backing", [0, 0, 1.21], [ART_SIZE[0] * count + 0.06, ART_SIZE[1] + 0.06, 0.01],
              "GreyboxWood", parent=rig, collider=False),
        obj(pieces, "Pieces", [0, 0, 1.2], parent=rig, components=[
            {"type": "UIScale", "_transform": ref(pieces, "Transform"), "_from": [1, 1, 1], "_to": [1.08, 1.08, 1],
             "_duration": 0.25, "_pingPong": True}]),
        {"id": label, "name": "Count", "parent": rig, "rect": {"anchoredPosition": [0, 0], "sizeDelta": [400, 300]},
         "transform": {"position": [0, -0.1, 1.19], "scale": [0.002, 0.002, 1]},
         "components": [{"type": "Canvas", "renderMode": 2}, {"type": "CanvasGroup"}]},
        {"id": label + "Text", "name": "Text", "parent": label, "rect": {"anchoredPosition": [0, -110], "sizeDelta": [400, 60]},
         "components": [{"type": "Text", "text": "", "fontSize": 40, "alignment": 4, "color": [1, 1, 1, 1],
                         "raycastTarget": False}]},
        {"id": obj_id + "Flash", "name": "Flash", "parent": label, "rect": {"anchoredPosition": [0, 50], "sizeDelta": [400, 200]},
         "components": [{"type": "UIImage", "color": [1, 1, 1, 0], "raycastTarget": False},
                        {"type": "UIAlpha", "_image": ref(obj_id + "Flash", "UIImage"), "_duration": 0.3,
                         "_lerpCurve": [[0, 0, 0, 0], [1, 0.6, 0, 0]]}]},
    ]
    for i in range(count):
        place = f"{obj_id}Place{i}"
        objs += [marker(place, f"Place{i}", [(i - (count - 1) / 2) * ART_SIZE[0], 0, 0], parent=pieces),
                 obj(f"{obj_id}Slot{i}", f"Slot{i}", parent=place, active=False),
                 obj(f"{obj_id}Slot{i}Mesh", "Mesh", [0, 0, 0], scale=ART_SIZE, parent=f"{obj_id}Slot{i}",
                     components=art_mesh(chapter, i))]
    return objs


def art_mesh(chapter, art_id):
    return [{"type": "MeshFilter", "mesh": "primitive:Box"},
            {"type": "MeshRenderer", "materials": [art_material(chapter, art_id)]}]


def art_boards(prefix, chapter, positions):
    """A chapter's art pieces, one at each position."""
    objs = []
    for i, position in enumerate(positions):
        objs += art_board(f"{prefix}{i}", i, len(positions), position, chapter)
    return objs


def write_art_cards(counts, first=1):
    """The art side of the tiles of chapters first, first + 1 and on in the chapter list: the chapter's
    picture, one strip a piece side by side (the list shows those collected), and their entries in the
    storage the list finds them in by chapter, other chapters' entries kept; and the pieces' materials."""
    folder = os.path.join(ASSETS, "prefabs", "art")
    os.makedirs(folder, exist_ok=True)
    storage = os.path.join(folder, "ChapterArts.json")
    entries = []
    if os.path.exists(storage):
        with open(storage) as f:
            entries = json.load(f)["_data"]
    for chapter, count in enumerate(counts, first):
        name = f"Chapter{chapter}Art"
        objs = [{"id": "art", "name": name, "rect": {"sizeDelta": [260, 220]}}]
        width = 240 / max(count, 1)
        for i in range(count):
            objs.append({"id": f"piece{i}", "name": f"Piece{i}", "parent": "art",
                         "rect": {"anchoredPosition": [(i - (count - 1) / 2) * width, 0],
                                  "sizeDelta": [width, width * ART_SIZE[1] / ART_SIZE[0]]},
                         "components": [{"type": "UIImage", "sprite": art_picture(chapter, i), "color": [1, 1, 1, 1],
                                         "raycastTarget": False}]})
            os.makedirs(os.path.join(ASSETS, "materials", "art"), exist_ok=True)
            with open(os.path.join(ASSETS, art_material(chapter, i)), "w") as f:
                json.dump({"shader": "Unlit", "properties": {"_MainTex": art_picture(chapter, i)}}, f)
                f.write("\n")
        write(os.path.join(folder, name + ".json"), objs)
        if len(entries) < chapter - 1:
            raise ValueError(f"the art of chapter {chapter} comes after that of the chapters before it")
        entry = {"_name": name, "_gameObject": f"prefabs/art/{name}.json"}
        if len(entries) >= chapter:
            entries[chapter - 1] = entry
        else:
            entries.append(entry)
    with open(storage, "w") as f:
        f.write(json.dumps({"_data": entries}) + "\n")
