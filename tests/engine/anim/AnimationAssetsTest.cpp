/*
 * Feeds small JSON documents to the clip and controller parsers and checks what they build,
 * without a scene, a harness or any frames. Good documents are compared field by field, including
 * the defaults and the order that the parser settles itself. Bad documents run through tables in
 * which each row pairs a document with a piece of the error text it must give. A parser reports
 * failure by returning null and filling the error string passed to it.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimatorController.h"

namespace engine {
namespace {

Json Doc(const char* text) {
    return Json::parse(text);
}

TEST(AnimationClipParse, ReadsCurvesEventsAndLength) {
    std::string error;
    auto clip = AnimationClip::Parse(Doc(R"({"loop": true, "curves": [
        {"path": "a/b", "property": "localPosition.y", "keys": [[0, 0], [2, 4]], "linear": true},
        {"path": "a/b", "property": "material._Color.g", "keys": [[0, 1]]},
        {"path": "", "property": "material._Glow", "keys": [[0.5, 3]]}],
      "events": [{"time": 3, "function": "Late", "float": 1.5}, {"time": 1, "function": "Early"}]})"),
                                     "clip", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_TRUE(clip->loop);
    // The last key is at 2 and the later event at 3, so the event decides the length.
    EXPECT_FLOAT_EQ(clip->length, 3) << "without a length the clip ends at its last key or event";
    // Three curves name two paths, "a/b" twice and the empty one once. Tracks keep the order in
    // which their paths first appear, which the indexes below rely on.
    ASSERT_EQ(clip->tracks.size(), 2u) << "curves of one path share a track";
    EXPECT_EQ(clip->tracks[0].path, "a/b");
    ASSERT_EQ(clip->tracks[0].curves.size(), 2u);
    // A quarter of the way from key (0, 0) to key (2, 4) gives 1. A smoothstep between the same
    // keys would give 0.625, so this value tells the two apart.
    EXPECT_FLOAT_EQ(AnimationClip::Sample(clip->tracks[0].curves[0], 0.5f), 1.0f) << "linear keys";
    // The ".g" ending picks the channel and is cut from the name, leaving "_Color".
    // "material._Glow" has no such ending and becomes a plain float property.
    EXPECT_EQ(clip->tracks[0].curves[1].property, AnimatedProperty::MaterialG);
    EXPECT_EQ(clip->tracks[0].curves[1].materialProperty, "_Color");
    EXPECT_EQ(clip->tracks[1].curves[0].property, AnimatedProperty::MaterialFloat);
    EXPECT_EQ(clip->tracks[1].curves[0].materialProperty, "_Glow");
    // The document lists the event at 3 before the one at 1, so these indexes hold only after
    // sorting.
    ASSERT_EQ(clip->events.size(), 2u);
    EXPECT_EQ(clip->events[0].function, "Early") << "events are kept in time order";
    // An event without an argument key holds monostate, which keeps "no argument" distinct from a
    // zero or an empty string.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(clip->events[0].argument));
    EXPECT_EQ(std::get<float>(clip->events[1].argument), 1.5f);
}

TEST(AnimationClipParse, ActiveCurvesStep) {
    std::string error;
    // The curve names no path and does not ask for stepping: the "active" property alone makes it
    // step.
    auto clip = AnimationClip::Parse(
        Doc(R"({"curves": [{"property": "active", "keys": [[0, 0], [1, 1], [2, 0]]}]})"), "clip", error);
    ASSERT_TRUE(clip) << error;
    const auto& c = clip->tracks[0].curves[0];
    // A value holds until the next key and changes exactly on it: 0.99 still gives 0, while 1
    // gives 1. Times before the first key take its value, and times after the last key keep the
    // last one.
    struct Case {
        float time, value;
    } cases[] = {{-1, 0}, {0, 0}, {0.99f, 0}, {1, 1}, {1.5f, 1}, {2, 0}, {5, 0}};
    for (auto& k : cases)
        EXPECT_EQ(AnimationClip::Sample(c, k.time), k.value) << "at " << k.time;
}

TEST(AnimationClipParse, RejectsBadClips) {
    // Each row breaks one rule. An event may carry one argument at most, an int argument must be
    // whole, and a misspelt key such as "lenght" is an error and is not skipped.
    struct Case {
        const char* doc;
        const char* error;
    } cases[] = {
        {R"({"curves": [{"property": "localPosition.w", "keys": [[0, 1]]}]})", "unknown property"},
        {R"({"curves": [{"property": "material.", "keys": [[0, 1]]}]})", "unknown property"},
        {R"({"curves": [{"property": "active", "keys": []}]})", "at least one key"},
        {R"({"curves": [{"property": "active", "keys": [[0]]}]})", "curve key"},
        {R"({"events": [{"time": 1, "function": "F", "int": 1, "string": "x"}]})", "at most one"},
        {R"({"events": [{"time": 1}]})", "'function'"},
        {R"({"events": [{"time": 1, "function": "F", "int": 1.5}]})", "whole number"},
        {R"({"length": -1})", "'length'"},
        {R"({"lenght": 1})", "unknown key 'lenght'"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AnimationClip::Parse(Doc(c.doc), "bad", error)) << c.doc;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.doc << " gave: " << error;
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(error.rfind("bad", 0), 0u) << "errors name the clip: " << error;
    }
}

TEST(AnimatorControllerParse, ReadsStatesParametersAndTransitions) {
    std::string error;
    auto c = AnimatorController::Parse(Doc(R"({
      "parameters": [{"name": "Go", "type": "trigger"}, {"name": "On", "type": "bool", "default": true},
                     {"name": "Rate", "type": "float", "default": 0.5}, {"name": "Step", "type": "int"}],
      "defaultState": "B",
      "states": [{"name": "A"}, {"name": "B", "speed": 2, "loop": true}],
      "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]},
                      {"from": "any", "to": "A", "conditions": [{"parameter": "Rate", "mode": "greater",
                       "threshold": 1}], "exitTime": 0.75, "duration": 0.25}]})"),
                                       "ctl", error);
    ASSERT_TRUE(c) << error;
    // The state is given by name and stored as its index in the states list, so "B" becomes 1.
    EXPECT_EQ(c->defaultState, 1);
    // Defaults are kept as floats whatever the parameter's type, so a bool's true reads as 1.
    EXPECT_EQ(c->parameters[1].defaultValue, 1.0f);
    EXPECT_EQ(c->parameters[2].defaultValue, 0.5f);
    EXPECT_EQ(c->states[1].speed, 2.0f);
    EXPECT_TRUE(c->states[1].Loops()) << "the state's loop flag overrides a missing clip";
    EXPECT_FALSE(c->states[0].Loops());
    ASSERT_EQ(c->transitions.size(), 2u);
    // The any-state transition stands second in the document but comes first here, with -1 in
    // place of a state index. The A to B transition therefore moves to index 1.
    EXPECT_EQ(c->transitions[0].from, -1) << "any-state transitions are tried first";
    EXPECT_EQ(c->transitions[0].exitTime, 0.75f);
    EXPECT_EQ(c->transitions[0].duration, 0.25f);
    EXPECT_EQ(c->transitions[0].conditions[0].mode, AnimatorConditionMode::Greater);
    // A condition on a trigger may leave out its mode and gets If. A float parameter has no such
    // default, as the "needs a 'mode'" row of the next test shows.
    EXPECT_EQ(c->transitions[1].conditions[0].mode, AnimatorConditionMode::If);
}

TEST(AnimatorControllerParse, RejectsBadControllers) {
    // Shared start of the transition rows. It ends in a comma and leaves the object open, so each
    // row adds its transitions and the closing brace.
    const char* params = R"("parameters": [{"name": "Go", "type": "trigger"}, {"name": "On", "type": "bool"},
                                          {"name": "Rate", "type": "float"}], "states": [{"name": "A"}, {"name": "B"}],)";
    // The condition rows pin which modes suit which type: a bool refuses "greater", a float
    // refuses "equals", and a float with no mode at all is refused as well. A transition with
    // neither conditions nor an exit time is an error too. The last row has a clip that fails to
    // load, which must be reported under the state using it.
    struct Case {
        std::string doc;
        const char* error;
    } cases[] = {
        {R"({"states": []})", "at least one state"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "appears twice"},
        {R"({"states": [{"name": "A"}], "defaultState": "Z"})", "'defaultState'"},
        {R"({"parameters": [{"name": "P", "type": "colour"}], "states": [{"name": "A"}]})", "'type'"},
        {R"({"parameters": [{"name": "P", "type": "int", "default": 0.5}], "states": [{"name": "A"}]})",
         "does not fit"},
        {std::string("{") + params + R"("transitions": [{"from": "A", "to": "B"}]})",
         "conditions or an exit time"},
        {std::string("{") + params + R"("transitions": [{"from": "Q", "to": "B", "exitTime": 1}]})",
         "'from'"},
        {std::string("{") + params + R"("transitions": [{"from": "A", "to": "Q", "exitTime": 1}]})", "'to'"},
        {std::string("{") + params +
             R"("transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "X"}]}]})",
         "names no parameter"},
        {std::string("{") + params +
             R"("transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "On", "mode": "greater"}]}]})",
         "does not fit"},
        {std::string("{") + params +
             R"("transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Rate", "mode": "equals"}]}]})",
         "does not fit"},
        {std::string("{") + params +
             R"("transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Rate"}]}]})",
         "needs a 'mode'"},
        {R"({"states": [{"name": "A", "clip": "animations/none.json"}]})", "state 'A'"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AnimatorController::Parse(Doc(c.doc.c_str()), "ctl", error)) << c.doc;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.doc << " gave: " << error;
    }
}

} // namespace
} // namespace engine
