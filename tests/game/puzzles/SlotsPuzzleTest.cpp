/*
 * Runs the lock of four wheels together with the display that shows its code. The tests build a
 * JSON scene, turn wheels by gamepad handlers or drags, and compare the string read from the
 * wheels with the code. A match first sets isCompleting, which shuts out input, and completes the
 * puzzle after a delay. The display tests set or draw a code and read back the digit models shown
 * at its four places, also while a spin is running.
 */
#include "tests/game/puzzles/TileFixture.h"

#include "engine/core/GameObject.h"
#include "game/puzzles/PuzzleSlots.h"
#include "game/puzzles/PuzzleSlotsHint.h"

#include <string>
#include <utility>

namespace {

// A lock of four wheels with touch areas and one display with digit models 1 to 8.
std::string Lock(const std::string& code, bool spin = true) {
    // The scene is put together as text: the lock refers to its wheels, touch areas and display by
    // id, and those objects are appended after it. Tests look the objects up by name instead, so
    // "touch0" is the id and "Touch0" the name to ask for.
    std::string objects =
        R"({"id": "lock", "name": "Lock", "components": [{"type": "PuzzleSlots", "code": ")" + code +
        R"(", "hints": [{"ref": "display/PuzzleSlotsHint"}], "slots": [)";
    for (int i = 0; i < 4; ++i) {
        if (i) objects += ", ";
        objects += R"({"myTransform": {"ref": "wheel)" + std::to_string(i) +
                   R"(/Transform"}, "myTouch": {"ref": "touch)" + std::to_string(i) + R"("}})";
    }
    objects += "]}]}";
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        objects += R"(, {"id": "wheel)" + n + R"(", "name": "Wheel)" + n + R"(", "parent": "lock"})";
        objects += R"(, {"id": "touch)" + n + R"(", "name": "Touch)" + n + R"(", "parent": "lock"})";
    }
    objects += R"(, {"id": "display", "name": "Display", "components": [{"type": "PuzzleSlotsHint",
        "_canSpinNumbers": )" +
               std::string(spin ? "true" : "false") +
               R"(, "parents": [{"ref": "p0/Transform"}, {"ref": "p1/Transform"},
        {"ref": "p2/Transform"}, {"ref": "p3/Transform"}], "numbers": [)";
    for (int d = 1; d <= 8; ++d)
        objects += std::string(d > 1 ? ", " : "") + R"({"ref": "d)" + std::to_string(d) + R"(/Transform"})";
    objects += "]}]}";
    for (int i = 0; i < 4; ++i)
        objects += R"(, {"id": "p)" + std::to_string(i) + R"(", "name": "Place)" + std::to_string(i) +
                   R"(", "parent": "display"})";
    // The digit models are inactive templates, and the display shows copies of them.
    for (int d = 1; d <= 8; ++d)
        objects += R"(, {"id": "d)" + std::to_string(d) + R"(", "name": "Digit)" + std::to_string(d) +
                   R"(", "active": false})";
    return objects;
}

class SlotsPuzzleTest : public TileTest {
protected:
    // An empty code leaves the lock unset, for the tests that have one drawn.
    PuzzleSlots* Open(const std::string& code) {
        auto* p = Load<PuzzleSlots>(Lock(code));
        p->isActive = true;
        p->afterCompletionAction += [this] { ++completions; };
        return p;
    }
    // The digits a display shows, by the names of its copies.
    std::string Shown(const PuzzleSlotsHint& hint) {
        // "Digit" has five letters, so the character at position 5 of a name such as "Digit7" is
        // the digit itself.
        std::string shown;
        for (const auto& t : hint.CodeTransforms())
            shown += t->gameObject()->name.substr(5, 1);
        return shown;
    }
    int completions = 0;
};

TEST_F(SlotsPuzzleTest, GamepadTurnsOneFaceAndTheRightCodeCompletesOnce) {
    PuzzleSlots* p = Open("2114");
    p->HandleUpPressed(); // wheel 0: 1 -> 2
    p->HandleRightPressed();
    p->HandleRightPressed();
    p->HandleRightPressed();
    p->HandleDownPressed(); // wheel 3: 1 -> 10
    // Wheel 3 stands at 10, which adds two characters, so the string has five and cannot equal a
    // code of four.
    EXPECT_EQ(p->GetCodeString(), "21110");
    for (int i = 0; i < 4; ++i)
        p->HandleDownPressed(); // 10 -> 6
    for (int i = 0; i < 2; ++i)
        p->HandleDownPressed(); // 6 -> 4
    EXPECT_EQ(p->GetCodeString(), "2114");
    EXPECT_TRUE(p->isCompleting);
    // The match is noticed at once, but the puzzle counts as completed only after the delay.
    EXPECT_FALSE(p->IsCompleted());
    p->HandleUpPressed(); // ignored while completing
    EXPECT_EQ(p->GetCodeString(), "2114");
    harness.RunSeconds(1.1);
    EXPECT_TRUE(p->IsCompleted());
    EXPECT_EQ(completions, 1);
}

TEST_F(SlotsPuzzleTest, ADragTurnsTheWheelUnderThePointerAndSnaps) {
    PuzzleSlots* p = Open("3111");
    engine::PointerEventData d;
    d.rawPointerPress = Object("Touch0");
    d.pointerEnter = Object("Touch0");
    p->OnBeginDrag(d);
    EXPECT_EQ(p->draggingSlot, 0);
    // One unit of drag turns the wheel by 0.45 degrees, so 60 units make 27. A face is 36 degrees
    // wide.
    d.delta = {0, 60}; // 27 degrees: past half a face
    p->OnDrag(d);
    d.delta = {0, 70}; // 58.5 degrees in all
    p->OnDrag(d);
    p->OnEndDrag(d);
    EXPECT_EQ(p->draggingSlot, -1);
    // 58.5 / 36 is 1.625, which rounds to face 2: the wheel snaps to 2 * 36 = 72 degrees and shows
    // digit 3.
    EXPECT_FLOAT_EQ(p->slots[0].currentRotation, 72);
    EXPECT_EQ(p->GetCodeString(), "3111");
    EXPECT_TRUE(p->isCompleting);
    // The target rotation is set on release, while the transform needs some frames to turn there.
    harness.RunFrames(10);
    // Compares where the wheel's up axis points with the expected turn. The wheel's rotation
    // appears as a negative angle about x, and half a degree of difference is allowed.
    const engine::Vector3 up = p->slots[0].myTransform->localRotation() * engine::Vector3(0, 1, 0);
    EXPECT_NEAR(engine::Angle(up, engine::Euler(-72, 0, 0) * engine::Vector3(0, 1, 0)), 0, 0.5f);
}

TEST_F(SlotsPuzzleTest, AQuickDragTurnsThePressedWheelWhereverThePointerIsAsTheDragBegins) {
    PuzzleSlots* p = Open("1331");
    // Pressed on a wheel; by the time the stroke passes the drag threshold the pointer is over the
    // neighbour's touch area, or already off every wheel.
    const std::pair<std::string, std::string> drags[] = {{"Touch1", "Touch2"}, {"Touch2", ""}};
    for (const auto& [pressed, overAtBegin] : drags) {
        // The pressed object and the object under the pointer differ on purpose. If the pointer
        // chose the wheel, the first drag would turn wheel 2 and the second none, giving 1131
        // instead of 1331.
        engine::PointerEventData d;
        d.rawPointerPress = Object(pressed);
        d.pointerEnter = overAtBegin.empty() ? nullptr : Object(overAtBegin);
        p->OnBeginDrag(d);
        d.delta = {0, 130}; // 58.5 degrees: the next face but one
        p->OnDrag(d);
        p->OnEndDrag(d);
    }
    EXPECT_EQ(p->GetCodeString(), "1331");
    EXPECT_TRUE(p->isCompleting);
}

TEST_F(SlotsPuzzleTest, InitCodeDrawsOnlyWhenUnsetAndDisplaysShowIt) {
    PuzzleSlots* p = Open("");
    // The code is empty, so this draws one. It must have four digits and differ from the position
    // in which the wheels start.
    p->InitCode();
    ASSERT_EQ(p->code.size(), 4u);
    EXPECT_NE(p->code, "1111");
    auto* hint = Object("Display")->GetComponent<PuzzleSlotsHint>();
    EXPECT_EQ(Shown(*hint), p->code);

    // Restored afterwards: the display shows only the restored code.
    p->SetCode({5, 6, 7, 8});
    harness.RunFrames(1);
    EXPECT_EQ(Shown(*hint), "5678");
    // Adds up the active copies under all four places. Any copy still showing from the drawn code
    // would bring the sum above 4.
    int showing = 0;
    for (int i = 0; i < 4; ++i) {
        auto* place = Object("Place" + std::to_string(i))->transform();
        for (int c = 0; c < place->childCount(); ++c)
            showing += place->GetChild(c)->gameObject()->activeSelf();
    }
    EXPECT_EQ(showing, 4);
}

TEST_F(SlotsPuzzleTest, ASpinEndsShowingTheCode) {
    PuzzleSlots* p = Open("4321");
    p->InitCode();
    auto* hint = Object("Display")->GetComponent<PuzzleSlotsHint>();
    hint->SpinCode(0.5f);
    harness.RunSeconds(0.25);
    // Halfway through the spin the code's own digits are hidden; they come back when it ends.
    EXPECT_FALSE(hint->CodeTransforms()[0]->gameObject()->activeSelf());
    harness.RunSeconds(0.4);
    EXPECT_EQ(Shown(*hint), "4321");
    for (const auto& t : hint->CodeTransforms())
        EXPECT_TRUE(t->gameObject()->activeSelf());
}

TEST_F(SlotsPuzzleTest, APlaceRemovedDuringASpinLeavesTheOthersShowingTheCode) {
    PuzzleSlots* p = Open("4321");
    p->InitCode();
    auto* hint = Object("Display")->GetComponent<PuzzleSlotsHint>();
    hint->SpinCode(0.5f);
    harness.RunSeconds(0.1);
    // The first digit goes away with its place while the spin is still using it.
    engine::Object::Destroy(Object("Place0"));
    harness.RunSeconds(0.6);
    // The list keeps its four entries, so the others keep their index. Entry 0 belonged to the
    // removed place and is left out of the loop.
    ASSERT_EQ(hint->CodeTransforms().size(), 4u);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_TRUE(hint->CodeTransforms()[i]->gameObject()->activeSelf()) << i;
}

TEST_F(SlotsPuzzleTest, ADisplayWithoutSpinCopiesKeepsShowingItsCode) {
    auto* p = Load<PuzzleSlots>(Lock("4321", false));
    auto* hint = Object("Display")->GetComponent<PuzzleSlotsHint>();
    // The display is given the code directly here, without going through the lock's InitCode.
    hint->Init(p->code);
    hint->SpinCode(0.5f);
    harness.RunSeconds(0.25);
    // With spinning switched off, SpinCode must not hide the digits, since no spinning copies
    // would stand in for them.
    EXPECT_EQ(Shown(*hint), "4321");
    for (const auto& t : hint->CodeTransforms())
        EXPECT_TRUE(t->gameObject()->activeSelf());
}

TEST_F(SlotsPuzzleTest, DamagedSavedCodesAreDrawnAnew) {
    PuzzleSlots* p = Open("");
    // In turn: a digit above 8, too few digits, none at all, and a digit below 1.
    const std::vector<int> damaged[] = {{3, 9, 2, 5}, {3, 7}, {}, {0, 1, 1, 1}};
    for (const auto& d : damaged) {
        p->SetCode(d);
        ASSERT_EQ(p->code.size(), 4u);
        for (char c : p->code)
            EXPECT_TRUE(c >= '1' && c <= '8') << p->code;
    }
}

} // namespace
