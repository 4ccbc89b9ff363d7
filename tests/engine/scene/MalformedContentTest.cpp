// Values of the wrong kind anywhere in a scene or prefab are reported with file, object and field and
// loading goes on; none throws. Each case is one that once ended the game or slipped through.
#include "engine/core/DesignerEvent.h"
#include "engine/math/Color.h"
#include "engine/math/Curve.h"
#include "engine/math/Gradient.h"
#include "engine/testing/Harness.h"

#include <glm/vec2.hpp>

#include <gtest/gtest.h>

#include <exception>
#include <string>

namespace engine {
namespace {

// One field of each kind that content sets.
class Kinds : public Behaviour {
    TARNEL_OBJECT(Kinds)
public:
    float number = 0.5f;
    int whole = 3;
    // Starts at Vector3(1.0f), not at zero, so the second test can tell a refused value from one
    // that was zeroed or partly written.
    Vector3 point{1.0f};
    glm::ivec2 cell{0, 0};
    Color color;
    AnimationCurve curve;
    Gradient gradient;
    DesignerEvent onCall;
};

// The quoted names are what the JSON below uses and what the expected errors repeat, as in "field
// 'whole'", so a rename here has to be carried into both.
TARNEL_REGISTER(Kinds, Behaviour) {
    t.Field("number", &Kinds::number)
        .Field("whole", &Kinds::whole)
        .Field("point", &Kinds::point)
        .Field("cell", &Kinds::cell)
        .Field("color", &Kinds::color)
        .Field("curve", &Kinds::curve)
        .Field("gradient", &Kinds::gradient)
        .Field("onCall", &Kinds::onCall);
}

TEST(MalformedContent, EveryWrongValueIsReportedWhereItIsRead) {
    struct Case {
        // Written without the outer braces, because the loop splices it between the braces of a
        // single object.
        const char* object; // the members of one object
        const char* error;  // what its error says
    };
    // The numbers fall just outside the field's type: 4294967296 is 2^32, too large for a 32-bit
    // int, and 1e39 exceeds the largest float, about 3.4e38, though a double holds it. The rows
    // for point, cell, color and curve spoil a single element, so the check has to reach inside
    // the value.
    const Case cases[] = {
        {R"("name": null)", "name must be a text"},
        {R"("name": {"ref": "x"})", "name must be a text"},
        {R"("name": 7)", "name must be a text"},
        {R"("id": 4294967296)", "id must be a text"},
        {R"("id": "a", "layer": 4294967296)", "layer must be"},
        {R"("id": "a", "parent": [1, 2])", "parent must be"},
        {R"("id": "a", "components": [{"type": "Kinds", "number": 1e39}])",
         "field 'number': number out of range"},
        {R"("id": "a", "components": [{"type": "Kinds", "number": -1e300}])", "field 'number'"},
        {R"("id": "a", "components": [{"type": "Kinds", "whole": 4294967296}])",
         "field 'whole': number out of range"},
        {R"("id": "a", "components": [{"type": "Kinds", "point": [1, 1e39, 0]}])", "field 'point'"},
        {R"("id": "a", "components": [{"type": "Kinds", "cell": [1, 9999999999]}])", "field 'cell'"},
        {R"("id": "a", "components": [{"type": "Kinds", "color": [1, "red", 0]}])", "field 'color'"},
        {R"("id": "a", "components": [{"type": "Kinds", "curve": [[0, 1e39]]}])", "field 'curve'"},
        {R"("id": "a", "components": [{"type": "Kinds", "gradient": {"colors": [[0, "r", 0, 0]]}}])",
         "field 'gradient': expected a colour key"},
        {R"("id": "a", "components": [{"type": "Kinds", "gradient": {"alphas": 5}}])", "field 'gradient'"},
        {R"("id": "a", "components": [{"type": "Kinds", "gradient": {"fixed": "yes"}}])", "field 'gradient'"},
        {R"("id": "a", "components": [{"type": "Kinds", "onCall": [{"target": {"ref": "a"}, "method": "X",
           "arg": 1e39}]}])",
         "field 'onCall'"},
        {R"("id": "a", "components": [{"type": "Kinds", "onCall": [{"target": {"ref": "#ext:x"}, "method": "X"}]}])",
         "unknown reference '#ext:x'"},
        {R"("id": "a", "prefab": "prefabs/none.json")", "prefabs/none.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        // A new harness for each case keeps the errors of one case from satisfying the next.
        testing::Harness h(testing::Harness::Options{1.0 / 60.0, false});
        try {
            // For the row "name": 7 the whole text becomes {"objects": [{"name": 7}]}.
            h.LoadSceneJson(std::string(R"({"objects": [{)") + c.object + "}]}", "Damaged");
            h.RunFrames(2);
        } catch (const std::exception& e) {
            // This failure is not fatal, so a case that throws is noted and the remaining cases
            // still run.
            ADD_FAILURE() << "threw " << e.what();
            continue;
        }
        bool reported = false;
        // Any one of the errors may hold the expected text, since a damaged object can lead to
        // more than one.
        for (const std::string& e : h.ContentErrors())
            reported = reported || e.find(c.error) != std::string::npos;
        EXPECT_TRUE(reported) << (h.ContentErrors().empty() ? "no error" : h.ContentErrors().front());
    }
}

// Covers the near side of the limits: 3.4e38 is just under the largest float and -2147483648 is
// the lowest 32-bit int, so both must be stored. The 1e39 in point must leave all three parts at
// their default, including the two whose new value was valid.
TEST(MalformedContent, ANumberThatFitsIsReadAndAFieldLeftAloneKeepsItsValue) {
    testing::Harness h(testing::Harness::Options{1.0 / 60.0, false});
    h.LoadSceneJson(R"({"objects": [{"id": "a", "name": "A", "components": [
        {"type": "Kinds", "number": 3.4e38, "whole": -2147483648, "point": [1e39, 0, 0]}]}]})",
                    "Edges");
    auto* k = GameObject::Find("A")->GetComponent<Kinds>();
    EXPECT_FLOAT_EQ(k->number, 3.4e38f);
    EXPECT_EQ(k->whole, -2147483648);
    EXPECT_EQ(k->point, Vector3(1.0f)) << "refused whole, not narrowed";
    // Exactly one error, for point; a second would mean that a value at the edge was refused too.
    EXPECT_EQ(h.ContentErrors().size(), 1u);
}

} // namespace
} // namespace engine
