"""Draws a grid puzzle layout for every tower puzzle of a chapter, so that no two panels of the game
show the same grid. A layout is drawn from a seed made of the scene's and the puzzle's names, so a
chapter tool writes the same layouts on every run. Each is drawn like a shipped layout of the same
name (kind, width, number of pairs, start colour, timings) with walls of its own:

- line puzzles: walls, then one line through every free cell cut into the pairs' paths, no pair's
  anchors side by side;
- one-line puzzles: blockers, then a line through every free cell from the start;
- memory puzzles: walls, then each shown line a walk on cells no other line uses.

The layouts are written as prefabs under assets/prefabs/puzzles/towers/<scene>/."""
import json
import os
import random
import shutil
import zlib

import make_grid_prefabs as grid

# Walls of a drawn layout by kind and grid width.
WALLS = {"PuzzleLines": {3: 1, 4: 2, 5: 3}, "PuzzleOneLine": {4: 2, 5: 3}, "PuzzleFlashLine": {4: 1, 5: 2}}
# A pair's path covers at least this many cells, and its anchors never touch: a pair could be linked
# without a line between them.
MIN_PATH = 3


def base_layouts():
    with open(os.path.join(grid.HERE, "layouts.json")) as f:
        return json.load(f)


def neighbours(cell, width):
    x, y = cell % width, cell // width
    if x > 0:
        yield cell - 1
    if x + 1 < width:
        yield cell + 1
    if y > 0:
        yield cell - width
    if y + 1 < width:
        yield cell + width


def connected(free, width):
    if not free:
        return False
    seen, todo = set(), [next(iter(free))]
    while todo:
        c = todo.pop()
        if c in seen:
            continue
        seen.add(c)
        todo += [n for n in neighbours(c, width) if n in free and n not in seen]
    return seen == free


def draw_walls(rng, width, count, keep=()):
    """count wall cells that leave the other cells in one piece."""
    cells = [c for c in range(width * width) if c not in keep]
    while True:
        walls = set(rng.sample(cells, count))
        if connected(set(range(width * width)) - walls, width):
            return walls


def covering_line(rng, width, free, start=None, limit=20000):
    """A line through every free cell, from start when given: a depth-first search that tries the
    cells with the fewest onward moves first (ties drawn at random), or None past the step limit."""
    steps = [0]
    starts = [start] if start is not None else rng.sample(sorted(free), len(free))
    for first in starts:
        path, used = [first], {first}

        def extend():
            if len(path) == len(free):
                return True
            steps[0] += 1
            if steps[0] > limit:
                return False
            options = [n for n in neighbours(path[-1], width) if n in free and n not in used]
            rng.shuffle(options)
            options.sort(key=lambda n: sum(1 for m in neighbours(n, width) if m in free and m not in used))
            for n in options:
                path.append(n)
                used.add(n)
                if extend():
                    return True
                path.pop()
                used.discard(n)
            return False

        if extend():
            return path
        if steps[0] > limit:
            return None
    return None


def draw_lines(rng, base):
    width = base["gridWidth"]
    pairs = len(base["anchorPoints"]) // 2
    count = min(WALLS["PuzzleLines"][width], width * width - MIN_PATH * pairs)
    while True:
        walls = draw_walls(rng, width, count)
        free = set(range(width * width)) - walls
        line = covering_line(rng, width, free)
        if line is None:
            continue
        # Cut the line into the pairs' paths at distinct points, each path at least MIN_PATH long.
        spare = len(line) - MIN_PATH * pairs
        if spare < 0:
            continue
        extra = sorted(rng.choices(range(pairs), k=spare))
        lengths = [MIN_PATH + extra.count(p) for p in range(pairs)]
        ends = [(line[sum(lengths[:p])], line[sum(lengths[:p + 1]) - 1]) for p in range(pairs)]
        if any(b in neighbours(a, width) for a, b in ends):
            continue
        grid_matrix = [-1 if c in walls else 0 for c in range(width * width)]
        solution = list(grid_matrix)
        anchors, at = [], 0
        for colour, length in enumerate(lengths, 1):
            path = line[at:at + length]
            at += length
            for c in path:
                solution[c] = colour
            for end in (path[0], path[-1]):
                grid_matrix[end] = colour
                anchors.append({"index": colour, "gridPosition": end})
        return {"type": "PuzzleLines", "puzzleType": base["puzzleType"], "gridWidth": width,
                "gridMatrix": grid_matrix, "gridMatrixCompleted": solution, "anchorPoints": anchors}


def draw_one_line(rng, base):
    width = base["gridWidth"]
    colour = base["startPoint"]["index"]
    while True:
        walls = draw_walls(rng, width, WALLS["PuzzleOneLine"][width])
        free = set(range(width * width)) - walls
        line = covering_line(rng, width, free, start=rng.choice(sorted(free)))
        if line is None:
            continue
        grid_matrix = [-1 if c in walls else 0 for c in range(width * width)]
        grid_matrix[line[0]] = colour
        solution = [0] * (width * width)
        for order, c in enumerate(line[1:], 1):
            solution[c] = order
        return {"type": "PuzzleOneLine", "puzzleType": base["puzzleType"], "gridWidth": width,
                "gridMatrix": grid_matrix, "gridMatrixCompleted": solution,
                "startPoint": {"index": colour, "gridPosition": line[0]},
                "blockers": [{"index": 0, "gridPosition": c} for c in sorted(walls)]}


def walk(rng, width, free, length):
    """A walk of length cells over free cells that never meets itself, or None."""
    for _ in range(200):
        path = [rng.choice(sorted(free))]
        while len(path) < length:
            options = [n for n in neighbours(path[-1], width) if n in free and n not in path]
            if not options:
                break
            path.append(rng.choice(options))
        if len(path) == length:
            return path
    return None


def draw_flash_line(rng, base):
    width = base["gridWidth"]
    while True:
        walls = draw_walls(rng, width, WALLS["PuzzleFlashLine"][width])
        free = set(range(width * width)) - walls
        groups, ok = [], True
        for group in base["_sequences"]:
            segments = []
            for segment in group["Segments"]:
                cells = walk(rng, width, free, len(segment["Sequence"]))
                if cells is None:
                    ok = False
                    break
                free -= set(cells)
                segments.append(dict(segment, Sequence=cells))
            groups.append(dict(group, Segments=segments))
        if ok:
            return {"type": "PuzzleFlashLine", "puzzleType": base["puzzleType"], "gridWidth": width,
                    "gridMatrix": [-1 if c in walls else 0 for c in range(width * width)], "_sequences": groups}


DRAW = {"PuzzleLines": draw_lines, "PuzzleOneLine": draw_one_line, "PuzzleFlashLine": draw_flash_line}


def draw(seed_text, base):
    """The layout drawn for one puzzle from a shipped layout's description."""
    rng = random.Random(zlib.crc32(seed_text.encode()))
    return DRAW[base["type"]](rng, base)


class TowerLayouts:
    """The drawn layouts of one scene's tower puzzles; starting it clears the scene's old ones."""

    def __init__(self, scene, assets=None):
        self.scene = scene
        self.assets = assets or os.path.join(grid.HERE, "..", "..", "assets")
        self.folder = os.path.join(self.assets, "prefabs", "puzzles", "towers", scene)
        self.bases = base_layouts()
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)

    def prefab(self, puzzle_id, base_name):
        """The prefab path of tower puzzle puzzle_id: for a grid layout its own layout drawn like
        base_name, written now; any other puzzle prefab as it ships."""
        if base_name not in self.bases:
            return f"prefabs/puzzles/{base_name}.json"
        layout = draw(f"{self.scene}/{puzzle_id}", self.bases[base_name])
        grid.write_prefab(os.path.join(self.folder, puzzle_id + ".json"), base_name, layout)
        return f"prefabs/puzzles/towers/{self.scene}/{puzzle_id}.json"
