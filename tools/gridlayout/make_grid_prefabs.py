#!/usr/bin/env python3
"""Lays out the grid puzzles' panels: for each layout in layouts.json it writes
assets/prefabs/puzzles/<name>.json with the puzzle object, its trigger zone and display, and a
world-space canvas holding the "CELL_" squares, the anchor squares with their buttons and labels, the
line template and the flash image, all placed by the grid's cell and gap sizes.

Usage: make_grid_prefabs.py [assets folder]"""
import json
import os
import sys

# Cell side and gap by grid width (width 3 first); the chapters' PuzzleManager carries the same table.
SQUARE = 100.0
SPACE = 10.0
# The line colours by colour index (1 first); the chapters' PuzzleManager carries the same table, so an
# anchor keeps its colour when its pair is linked.
LINE_COLORS = [[1, 0.3, 0.3, 1], [0.3, 1, 0.4, 1], [0.35, 0.5, 1, 1], [1, 0.9, 0.3, 1], [1, 0.4, 1, 1],
               [0.3, 1, 1, 1]]
WALL_COLOR = [0.1, 0.1, 0.1, 0.9]
CELL_COLOR = [1, 1, 1, 0.15]
HERE = os.path.dirname(os.path.abspath(__file__))


def canvas_size(width):
    return SQUARE * width + SPACE * (width - 1)


def centre(cell, width):
    size = canvas_size(width)
    x, y = cell % width, cell // width
    return [SQUARE * x + SPACE * x + SQUARE / 2 - size / 2, size / 2 - SQUARE / 2 - SQUARE * y - SPACE * y]


def rect(pos, size):
    return {"anchoredPosition": pos, "sizeDelta": [size, size]}


def anchor_colors(color):
    """The square and mark of a point: a point with a colour shows it, its mark a darker shade until
    its pair is linked; a point without one (a blocker) shows no square."""
    if color <= 0:
        return {"enabled": False}, {"color": [1, 1, 1, 0]}
    c = LINE_COLORS[(color - 1) % len(LINE_COLORS)]
    return {"color": c}, {"color": [round(v * 0.55, 3) for v in c[:3]] + [1]}


def anchor_objects(key, cell, color, width):
    """A point's square, its mark, its button and the label a drag starts from."""
    base = f"{key}{cell}"
    square, mark = anchor_colors(color)
    return [
        {"id": base, "name": f"Anchor_{cell}", "parent": "canvas", "rect": rect(centre(cell, width), SQUARE),
         "components": [dict({"type": "UIImage", "raycastTarget": False}, **square)]},
        {"id": base + "Mark", "name": "Mark", "parent": base, "rect": rect([0, 0], SQUARE * 0.5),
         "components": [dict({"type": "UIImage", "raycastTarget": False}, **mark)]},
        {"id": base + "Button", "name": "Button", "parent": base, "rect": rect([0, 0], SQUARE),
         "components": [{"type": "Button"}, {"type": "OnPointerHandleSender"}]},
        {"id": base + "Label", "name": "Label", "parent": base + "Button", "rect": rect([0, 0], SQUARE),
         "components": [{"type": "UIImage", "color": [1, 1, 1, 0]}]},
    ], {"index": color, "gridPosition": cell, "gridSize": width,
        "square": {"ref": base + "/RectTransform"}, "squareImage": {"ref": base + "/UIImage"},
        "childImage": {"ref": base + "Mark/UIImage"}, "button": {"ref": base + "Button/Button"},
        "buttonText": {"ref": base + "Label"}, "canvas": {"ref": "canvas/Canvas"}}


def exit_button(obj_id, canvas, size):
    """The button that leaves the view, by the canvas' lower right corner, with the exit glyph; the
    puzzle wires its click. Shared with the chapter tools."""
    return {"id": obj_id, "name": "ExitButton", "parent": canvas, "rect": rect([size / 2 + 60, -size / 2], 80),
            "components": [{"type": "UIImage", "sprite": "ui/panels/exit.png"}, {"type": "Button"}]}


def help_desk(prefix, display, canvas, size):
    """A grid panel's help desk: a marker on the display's lower left corner that swings open after a
    mistake, and the button beside the grid that asks for the solution. Returns its objects (ids under
    prefix) and the puzzle's fields for them."""
    desk, pivot, marker, button = (prefix + n for n in ("helpDesk", "helpPivot", "helpMarker", "help"))
    objects = [
        {"id": desk, "name": "HelpDesk", "parent": display, "transform": {"position": [-0.7, -0.5, 0]},
         "components": [{"type": "MeshColorLerp", "_renderer": {"ref": marker + "/MeshRenderer"},
                         "_from": [1, 0.93, 0.62, 1], "_to": [1, 1, 1, 1], "_duration": 0.15}]},
        {"id": pivot, "name": "Pivot", "parent": desk},
        {"id": marker, "name": "Marker", "parent": pivot,
         "transform": {"position": [0, 0.08, -0.6], "scale": [0.05, 0.16, 0.6]},
         "components": [{"type": "MeshFilter", "mesh": "primitive:Box"},
                        {"type": "MeshRenderer", "materials": ["materials/GreyboxGlow.json"]}]},
        {"id": button, "name": "HelpButton", "parent": canvas, "rect": rect([-size / 2 - 60, -size / 2], 80),
         "components": [{"type": "UIImage", "sprite": "ui/gamepad/help_lit.png"}, {"type": "Button"},
                        {"type": "EventTrigger"}]},
        {"id": button + "Label", "name": "Label", "parent": button, "rect": rect([0, 0], 80),
         "components": [{"type": "Text", "text": "?", "fontSize": 44, "alignment": 4, "color": [0.1, 0.1, 0.1, 1],
                         "raycastTarget": False}]},
    ]
    return objects, {"helpDeskGO": {"ref": desk}, "helpButtonGO": {"ref": button}}


def build(name, layout):
    width = layout["gridWidth"]
    kind = layout["type"]
    size = canvas_size(width)
    objects = []
    puzzle = dict(layout)
    puzzle.update({
        "displayCollider": {"ref": "screen/BoxCollider"},
        "puzzleDisplay": {"ref": "display/Transform"},
        "cameraTarget": {"ref": "cameraTarget/Transform"},
        "myCanvas": {"ref": "canvas/Canvas"},
        "myCanvasGroup": {"ref": "canvas/CanvasGroup"},
        "exitButton": {"ref": "exit/Button"},
        "completionEffect": {"ref": "flash/UIImage"},
        "linePrefab": {"ref": "lineTemplate/RectTransform"},
    })
    skip = set()
    anchors = []
    if kind == "PuzzleLines":
        points = []
        for i, a in enumerate(layout["anchorPoints"]):
            objs, point = anchor_objects("anchor", a["gridPosition"], a["index"], width)
            anchors += objs
            points.append(point)
            skip.add(a["gridPosition"])
        puzzle["anchorPoints"] = points
    elif kind == "PuzzleOneLine":
        start = layout["startPoint"]
        objs, point = anchor_objects("start", start["gridPosition"], start["index"], width)
        anchors += objs
        puzzle["startPoint"] = point
        skip.add(start["gridPosition"])
        blockers = []
        for b in layout["blockers"]:
            objs, point = anchor_objects("blocker", b["gridPosition"], 0, width)
            anchors += objs
            blockers.append(point)
            skip.add(b["gridPosition"])
        puzzle["blockers"] = blockers
    cells = []
    for cell in range(width * width):
        if cell in skip:
            continue
        cid = f"cell{cell}"
        cells.append({"ref": cid})
        objects.append({"id": cid, "name": f"CELL_{cell}", "parent": "canvas", "rect": rect(centre(cell, width), SQUARE),
                        "components": [{"type": "UIImage", "color": WALL_COLOR if layout["gridMatrix"][cell] < 0 else CELL_COLOR,
                                        "raycastTarget": False},
                                       {"type": "OnPointerHandleSender"}]})
        objects.append({"id": cid + "Hit", "name": "Hit", "parent": cid, "rect": rect([0, 0], SQUARE),
                        "components": [{"type": "UIImage", "color": [1, 1, 1, 0]}]})
    puzzle["gridColliders"] = cells
    head = [
        {"id": "puzzle", "name": name,
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [3, 3, 3], "center": [0, 1.5, -1.5]},
                        puzzle]},
        {"id": "screen", "name": "Screen", "parent": "puzzle", "transform": {"position": [0, 1.6, 0]},
         "components": [{"type": "BoxCollider", "size": [1.2, 1.2, 0.05]}]},
        {"id": "display", "name": "Display", "parent": "puzzle", "transform": {"position": [0, 1.6, 0.05], "scale": [1.3, 1.3, 0.05]},
         "components": [{"type": "MeshFilter", "mesh": "primitive:Box"},
                        {"type": "MeshRenderer", "materials": ["materials/GreyboxBox.json"]}]},
        {"id": "exitNode", "name": "Exit", "parent": "display", "transform": {"position": [0.7, -0.5, 0]}},
        {"id": "exitPivot", "name": "Pivot", "parent": "exitNode"},
        {"id": "cameraTarget", "name": "CameraTarget", "parent": "puzzle", "transform": {"position": [0, 1.6, -1.2]}},
        {"id": "canvas", "name": "Canvas", "parent": "puzzle",
         "rect": {"anchoredPosition": [0, 0], "sizeDelta": [size, size]},
         "transform": {"position": [0, 1.6, -0.01], "scale": [1.0 / size, 1.0 / size, 1]},
         "components": [{"type": "Canvas", "renderMode": 2}, {"type": "GraphicRaycaster"}, {"type": "CanvasGroup"}]},
        {"id": "lineTemplate", "name": "Line", "parent": "canvas", "active": False, "rect": rect([0, 0], SQUARE),
         "components": [{"type": "UILine"}]},
        exit_button("exit", "canvas", size),
        {"id": "flash", "name": "Flash", "parent": "canvas", "rect": rect([0, 0], size),
         "components": [{"type": "UIImage", "enabled": False, "raycastTarget": False}]},
    ]
    desk, fields = help_desk("", "display", "canvas", size)
    puzzle.update(fields)
    return {"objects": head + desk + objects + anchors}


def write_prefab(path, name, layout):
    doc = build(name, layout)
    text = "{\"objects\": [\n" + ",\n".join(json.dumps(o) for o in doc["objects"]) + "\n]}\n"
    with open(path, "w") as f:
        f.write(text)


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "assets")
    with open(os.path.join(HERE, "layouts.json")) as f:
        layouts = json.load(f)
    out = os.path.join(assets, "prefabs", "puzzles")
    os.makedirs(out, exist_ok=True)
    for name, layout in layouts.items():
        write_prefab(os.path.join(out, name + ".json"), name, layout)


if __name__ == "__main__":
    main()
