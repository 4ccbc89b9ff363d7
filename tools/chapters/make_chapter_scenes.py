#!/usr/bin/env python3
"""Writes the greybox scenes of chapters 1 and 2 (assets/scenes/Chapter1.json, Chapter2.json): the
layout, the puzzles and the world objects each chapter script wires.

Usage: make_chapter_scenes.py"""
import os

import greybox as g

SCENES = os.path.join(g.ASSETS, "scenes")


CHAPTER1_ART = [[-16, 0, -30], [16, 0, 8], [-16, 0, 22]]
CHAPTER2_ART = [[-31, 0, 0], [31, 0, 0], [-25, 0, 20]]


cross_wall = g.cross_wall


def chapter1():
    towers = g.TowerLayouts("Chapter1")
    o = g.environment() + g.ground(40, 70)
    o.append(g.player([0, 0.92, -30]))
    # Entry: push stones open the gate.
    o += g.buttons("entryButtons", "ButtonsDiagonal4", [0, 0, -24], pattern="entryPattern")
    o += cross_wall("entryWall", -20, 4)
    # The stones to press show on the entry wall beside the gate.
    o += g.stones_pattern("entryPattern", "ButtonsDiagonal4", [-4.5, 0, -20.3])
    o.append(g.marker("entryGateCam", "EntryGateCam", [0, 2.2, -25], [5, 0, 0]))
    o += g.gate("entryGate", [0, 2, -20], 4, "entryGateCam")
    # The plate raises the tower.
    o.append(g.marker("towerView", "TowerView", [0, 4, -4], [12, 0, 0]))
    o += g.plate("towerPlate", [0, 0.05, -12], completion_target="towerView", activation_target="towerView")
    tier1 = ["t1p0", "t1p1", "t1p2", "t1p3"]
    tier2 = ["t2p0", "t2p1", "t2p2", "t2p3"]
    for pid, layout, x in zip(tier1, ["Lines3", "Lines3Hook", "Lines4", "Lines4Hook"], [-7.5, -2.5, 2.5, 7.5]):
        o.append(g.lines(pid, layout, [x, 0, 2], box="towerBox", towers=towers))
    for pid, layout, x in zip(tier2, ["Lines4", "Lines5", "Lines5Hook", "Lines4Hook"], [-7.5, -2.5, 2.5, 7.5]):
        o.append(g.lines(pid, layout, [x, 0, 18], towers=towers))
    o.append(g.marker("towerCam", "TowerCam", [0, 5, -3], [15, 0, 0]))
    o += g.tower("tower", [0, 0, 10], [tier1, tier2], [-5, -1.5], "towerCam")
    # The box lit by tier 1 hides the wheels; their code shows by the entry.
    o.append(g.marker("boxCam", "BoxCam", [12, 3, -13], [25, 0, 0]))
    o += g.puzzle_box("towerBox", [12, 0, -8], "wheels", "boxCam")
    o += g.slots("wheels", [12, 0, -6.5], active=False)
    o += g.code_display("wheelsCode", [-12, 0, -17], [0, 180, 0])
    # The final door and its sliding puzzle.
    o += cross_wall("endWall", 26, 4)
    o += g.door("endDoor", [0, 0, 26], 4)
    o += g.slide("finalDoor", "SlideCorner4", [0, 0, 23.5])
    o.append(g.marker("finalDoorLook", "FinalDoorLook", [0, 2.5, 16], [8, 0, 0]))
    o.append(g.marker("outro", "OutroTarget", [0, 3, 31], [5, 0, 0]))
    o.append(g.marker("checkpoint0", "Checkpoint0", [0, 0.92, -17]))
    o.append(g.marker("checkpoint1", "Checkpoint1", [0, 0.92, -6]))
    o += g.fingers("tutorialCanvas", [("finger1", False), ("finger2", False), ("finger3", False),
                                      ("finger4", True), ("fingerDoor", True)])
    o += g.hints("hint", ["entryPatternCam", "towerCam", "boxCam", "towerCam"])
    # Art pieces off the way: by the start, beside the tower and before the final wall.
    o += g.art_boards("art", 1, CHAPTER1_ART)
    o.append({"id": "level", "name": "Level", "components": [{
        "type": "Level0", "LEVEL_ID": "level1", "ArtPieces": len(CHAPTER1_ART),
        # ACH_LEVEL_1_COMPLETED, _EXPERT and _GENIUS.
        "_levelCompletedAchievement": 1, "_levelExpertAchievement": 9, "_levelGeniusAchievement": 16,
        "cameraOutroTarget": g.ref("outro", "Transform"),
        "hints": [g.ref(f"hint{i}", "HintBase") for i in range(4)],
        "_bloomCrepuscularMSAA": g.ref("player.camera", "BloomCrepuscularMSAA"),
        "playerCheckpoints": [g.ref("checkpoint0", "Transform"), g.ref("checkpoint1", "Transform")],
        "firstTarnel": g.ref("tower", "Tarnel"),
        "entryPuzzleButtons": g.ref("entryButtons", "PuzzleButtons"),
        "finalDoorPuzzle": g.ref("finalDoor", "PuzzleSlide"),
        "groundTriggerFirstTarnel": g.ref("towerPlate", "Trigger"),
        "finalDoorCameraLook": g.ref("finalDoorLook", "Transform"),
        "firstTarnelBox": g.ref("towerBox", "PuzzleBox"),
        "firstTarnelSlots": g.ref("wheels", "PuzzleSlots"),
        "endLevelDoor": g.ref("endDoor", "Door"),
        "entryGate": g.ref("entryGate", "Gate"),
        "puzzle1": g.ref("t1p0", "PuzzleLines"), "puzzle2": g.ref("t1p1", "PuzzleLines"),
        "puzzle3": g.ref("t1p2", "PuzzleLines"), "puzzle4": g.ref("t1p3", "PuzzleLines"),
        "fingerTutorial1": g.ref("finger1"), "fingerTutorial2": g.ref("finger2"),
        "fingerTutorial3": g.ref("finger3"), "fingerTutorial4": g.ref("finger4"),
        "fingerTutorialFinalDoor": g.ref("fingerDoor")}]})
    return o


TIER1 = ["Lines3", "Lines4", "Lines3Hook", "Lines4Hook"]
TIER2 = ["Lines4", "Lines5", "Lines4Hook", "Lines5Hook"]
MAIN = ["Lines5", "Lines5Hook", "Lines4Hook", "Lines4"]


def side_tower(o, towers, n, x, box_hides):
    """Side tower n at x: its plate, two rows of four puzzles (the first lighting its box) and the
    box by the outer wall."""
    tid = f"tower{n}"
    tier1 = [f"{tid}a{k}" for k in range(4)]
    tier2 = [f"{tid}b{k}" for k in range(4)]
    xs = [x - 7.5, x - 2.5, x + 2.5, x + 7.5]
    for pid, layout, px in zip(tier1, TIER1, xs):
        o.append(g.lines(pid, layout, [px, 0, -8], box=f"{tid}Box", towers=towers))
    for pid, layout, px in zip(tier2, TIER2, xs):
        o.append(g.lines(pid, layout, [px, 0, 8], towers=towers))
    o.append(g.marker(f"{tid}Cam", f"Tower{n}Cam", [x, 5, -12], [15, 0, 0]))
    o += g.tower(tid, [x, 0, 0], [tier1, tier2], [-5, -1.5], f"{tid}Cam")
    o.append(g.marker(f"{tid}View", f"Tower{n}View", [x, 4, -14], [12, 0, 0]))
    o += g.plate(f"{tid}Plate", [x, 0.05, -18], completion_target=f"{tid}View", activation_target=f"{tid}View")
    bx = 30 if x > 0 else -30
    o.append(g.marker(f"{tid}BoxCam", f"Box{n}Cam", [bx, 3, -25], [25, 0, 0]))
    o += g.puzzle_box(f"{tid}Box", [bx, 0, -20], box_hides, f"{tid}BoxCam")


def chapter2():
    towers = g.TowerLayouts("Chapter2")
    o = g.environment() + g.ground(70, 70)
    o.append(g.player([0, 0.92, -30]))
    side_tower(o, towers, 1, -18, "stones")
    side_tower(o, towers, 2, 18, "wheels")
    o += [dict(x, active=False) if i == 0 else x
          for i, x in enumerate(g.buttons("stones", "ButtonsDiagonal4", [-30, 0, -17.5], pattern="stonesPattern"))]
    # Beside the board the box hides, the stones it wants.
    o += g.stones_pattern("stonesPattern", "ButtonsDiagonal4", [-26.5, 0, -17.5])
    o += g.slots("wheels", [30, 0, -17.5], active=False)
    o += g.code_display("wheelsCode", [30, 0, 20], [0, 180, 0])
    main = [f"main{k}" for k in range(4)]
    for pid, layout, px in zip(main, MAIN, [-7.5, -2.5, 2.5, 7.5]):
        o.append(g.lines(pid, layout, [px, 0, 21], towers=towers))
    o.append(g.marker("mainCam", "MainCam", [0, 6, 4], [15, 0, 0]))
    o += g.tower("mainTower", [0, 0, 14], [main], [-1.5], "mainCam", roots=2)
    o += cross_wall("whiteWall", 25, 4, 70)
    o.append(g.marker("whiteGateCam", "WhiteGateCam", [0, 2.5, 18], [5, 0, 0]))
    o += g.gate("whiteGate", [0, 2, 25], 4, "whiteGateCam")
    o += g.slide("finalDoor", "SlideWalls5", [0, 0, 30])
    o += cross_wall("endWall", 33, 4, 70)
    o += g.door("endDoor", [0, 0, 33], 4)
    o.append(g.marker("outro", "OutroTarget", [0, 3, 36], [5, 0, 0]))
    o.append(g.marker("checkpoint0", "Checkpoint0", [-18, 0.92, -13]))
    o.append(g.marker("checkpoint1", "Checkpoint1", [18, 0.92, -13]))
    o.append(g.marker("checkpoint2", "Checkpoint2", [0, 0.92, 8]))
    o += g.fingers("tutorialCanvas", [("fingerDoor", False)])
    # Art pieces beyond each side tower and behind the main tower's row.
    o += g.art_boards("art", 2, CHAPTER2_ART)
    o += g.hints("hint", ["tower1Cam", "stonesPatternCam", "tower1Cam", "tower2View", "tower2Cam", "tower2BoxCam",
                         "tower2Cam", "mainCam"])
    o.append({"id": "level", "name": "Level", "components": [{
        "type": "Level1", "LEVEL_ID": "level2", "ArtPieces": len(CHAPTER2_ART),
        # ACH_LEVEL_2_COMPLETED, _EXPERT and _GENIUS.
        "_levelCompletedAchievement": 2, "_levelExpertAchievement": 10, "_levelGeniusAchievement": 17,
        "cameraOutroTarget": g.ref("outro", "Transform"),
        "hints": [g.ref(f"hint{i}", "HintBase") for i in range(8)],
        "_bloomCrepuscularMSAA": g.ref("player.camera", "BloomCrepuscularMSAA"),
        "playerCheckpoints": [g.ref(f"checkpoint{i}", "Transform") for i in range(3)],
        "groundTriggerFirstTarnel": g.ref("tower1Plate", "Trigger"),
        "groundTriggerSecondTarnel": g.ref("tower2Plate", "Trigger"),
        "firstTarnel": g.ref("tower1", "Tarnel"), "secondTarnel": g.ref("tower2", "Tarnel"),
        "mainTarnel": g.ref("mainTower", "Tarnel"),
        "firstTarnelButtons": g.ref("stones", "PuzzleButtons"),
        "secondTarnelSlots": g.ref("wheels", "PuzzleSlots"),
        "finalDoorPuzzle": g.ref("finalDoor", "PuzzleSlide"),
        "firstTarnelBox": g.ref("tower1Box", "PuzzleBox"), "secondTarnelBox": g.ref("tower2Box", "PuzzleBox"),
        "firstTarnelLookAt": g.ref("tower1Cam", "Transform"),
        "endLevelDoor": g.ref("endDoor", "Door"), "whiteGate": g.ref("whiteGate", "Gate"),
        "fingerTutorialFinalDoor": g.ref("fingerDoor")}]})
    return o


def main():
    g.write(os.path.join(SCENES, "Chapter1.json"), chapter1())
    g.write(os.path.join(SCENES, "Chapter2.json"), chapter2())
    g.write_art_cards([len(CHAPTER1_ART), len(CHAPTER2_ART)])


if __name__ == "__main__":
    main()
