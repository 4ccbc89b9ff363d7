// Every number lock in the chapters can be read: whichever digit a wheel is turned to, the face
// nearest the lock's close-up view carries that many marks, as the code displays show digits.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "game/puzzles/PuzzleSlots.h"
#include "tests/content/ContentFixture.h"

namespace {

class NumberWheelsTest : public ContentTest, public ::testing::WithParamInterface<Chapter> {};

// The wheel's children that carry marks (its faces), each with the number of marks it carries.
std::vector<std::pair<engine::Transform*, int>> Faces(engine::Transform* wheel) {
    std::vector<std::pair<engine::Transform*, int>> faces;
    for (int i = 0; i < wheel->childCount(); ++i) {
        engine::Transform* face = wheel->GetChild(i);
        if (face->childCount() > 0) faces.emplace_back(face, face->childCount());
    }
    return faces;
}

TEST_P(NumberWheelsTest, TheFaceTowardsThePlayerShowsTheWheelsDigit) {
    StoreReturningPlayer(GetParam().level);
    BootToMenu();
    engine::Scene* scene = EnterStoredLevel(GetParam().scene);
    ASSERT_NE(scene, nullptr);
    int locks = 0;
    for (engine::Component* c : ComponentsOf(scene)) {
        auto* lock = dynamic_cast<PuzzleSlots*>(c);
        if (!lock) continue;
        ++locks;
        engine::Transform* view = lock->cameraTarget.Get();
        ASSERT_NE(view, nullptr) << NameOf(lock);
        for (size_t w = 0; w < lock->slots.size(); ++w) {
            SlotNumber& wheel = lock->slots[w];
            engine::Transform* body = wheel.myTransform.Get();
            ASSERT_NE(body, nullptr) << NameOf(lock) << " wheel " << w;
            const auto faces = Faces(body);
            ASSERT_EQ(faces.size(), static_cast<size_t>(SlotNumber::Faces)) << PathOf(body->gameObject());
            for (int digit = 1; digit <= SlotNumber::Faces; ++digit) {
                wheel.SetNumber(digit);
                ASSERT_EQ(wheel.GetCode(), std::to_string(digit));
                int shown = 0;
                float nearest = std::numeric_limits<float>::max();
                for (const auto& [face, marks] : faces) {
                    const float d = engine::Distance(face->position(), view->position());
                    if (d < nearest) nearest = d, shown = marks;
                }
                EXPECT_EQ(shown, digit) << PathOf(body->gameObject()) << " turned to " << digit;
            }
        }
    }
    if (locks == 0) GTEST_SKIP() << GetParam().scene << " has no number lock";
}

INSTANTIATE_TEST_SUITE_P(Chapters, NumberWheelsTest, ::testing::ValuesIn(Chapters()),
                         [](const auto& info) { return info.param.scene; });

} // namespace
