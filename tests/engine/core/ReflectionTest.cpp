/*
 * Exercises reflection by loading registered fields from JSON, writing them back, listing unset
 * references and firing events whose targets and methods are bound by name. Read and Write in the
 * fixture walk a type's field table, while Refs turns ids into objects and back. Ids must be put
 * in Refs before Read, because references are resolved while a field is being read. Gadget
 * journals the methods called on it, so tests can see what an event did.
 */
#include <gmock/gmock.h>

#include <map>

#include "engine/core/DesignerEvent.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "tests/engine/core/EngineFixture.h"

using namespace engine;
using namespace enginetest;
using ::testing::ElementsAre;

namespace {

// Stored in JSON as a number, so 2 reads as Broken.
enum class Mode { Idle, Spinning, Broken };

// A plain record that describes its own fields through a static Reflect, which lets it be nested
// inside a component's field.
struct Range {
    float min = 0;
    float max = 1;
    static void Reflect(FieldList<Range, void>& f) { f.Field("min", &Range::min).Field("max", &Range::max); }
};

class Gadget : public Behaviour {
    TARNEL_OBJECT(Gadget)
public:
    float speed = 1;
    int count = 0;
    std::string label;
    Color tint;
    std::vector<int> steps;
    Ref<GameObject> partner;
    Mode mode = Mode::Idle;
    Range range;
    DesignerEvent onUse;
    DesignerEventOf<int> onCount;

    // Not registered, so it is neither loaded nor saved; it just notes the calls in order.
    std::vector<std::string> calls;
    void Ring() { calls.push_back("Ring"); }
    void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
    void Scale(float f) { calls.push_back("Scale " + std::to_string(f)); }
    // Accepts a null object and notes it as "none".
    void Follow(GameObject* g) { calls.push_back("Follow " + (g ? g->name : std::string("none"))); }
};

// The names given here are the JSON keys. A key without a matching name makes Read fail the test.
TARNEL_REGISTER(Gadget, Behaviour) {
    t.Field("speed", &Gadget::speed)
        .Field("count", &Gadget::count)
        .Field("label", &Gadget::label)
        .Field("tint", &Gadget::tint)
        .Field("steps", &Gadget::steps)
        .Field("partner", &Gadget::partner)
        .Field("mode", &Gadget::mode)
        .Field("range", &Gadget::range)
        .Field("onUse", &Gadget::onUse)
        .Field("onCount", &Gadget::onCount);
    // Events find methods by these names. SetEnabled is not listed because it is inherited from
    // Behaviour.
    t.Method("Ring", &Gadget::Ring).Method("Add", &Gadget::Add).Method("Scale", &Gadget::Scale);
    t.Method("Follow", &Gadget::Follow);
}

struct Hinge {
    Ref<GameObject> pin;
    Ref<GameObject> cap;
    static void Reflect(FieldList<Hinge, void>& f) {
        // Optional applies to the field added just before it, so an empty cap is accepted while an
        // empty pin is reported.
        f.Field("pin", &Hinge::pin).Field("cap", &Hinge::cap).Optional();
    }
};

// References that play needs, one it copes without, and references inside lists and records.
class Wiring : public Behaviour {
    TARNEL_OBJECT(Wiring)
public:
    Ref<GameObject> target;
    Ref<GameObject> decoration;
    std::vector<Ref<GameObject>> stops;
    std::vector<Hinge> hinges;
    std::optional<Hinge> spare;
    float length = 1;
};

// Just decoration is marked optional. References inside lists, records and the optional record are
// found by going through those fields, and length holds none.
TARNEL_REGISTER(Wiring, Behaviour) {
    t.Field("target", &Wiring::target)
        .Field("decoration", &Wiring::decoration)
        .Optional()
        .Field("stops", &Wiring::stops)
        .Field("hinges", &Wiring::hinges)
        .Field("spare", &Wiring::spare)
        .Field("length", &Wiring::length);
}

// Content references by id, both ways.
class Refs : public LoadContext, public SaveContext {
public:
    // Holds plain pointers and owns nothing; tests fill it with objects that live in the scene.
    std::map<std::string, Object*> byId;
    // An unknown id gives null, which the bad value test expects to be reported as an error naming
    // that id.
    Object* ResolveRef(const std::string& ref) override {
        auto it = byId.find(ref);
        return it == byId.end() ? nullptr : it->second;
    }
    // Searches the map backwards, from object to id. An object under two ids is written with the
    // one that sorts first, and an unlisted object becomes JSON null.
    Json RefToJson(const Object* target) override {
        for (auto& [id, o] : byId)
            if (o == target) return Json{{"ref", id}};
        return nullptr;
    }
};

class ReflectionTest : public EngineTest {
protected:
    // Fields whose keys are missing from the JSON keep their values. A failed ASSERT here leaves
    // this helper but not the test that called it.
    void Read(Object* into, const Json& j) {
        const TypeInfo* type = into->GetTypeInfo();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* f = type->FindField(it.key());
            ASSERT_NE(f, nullptr) << it.key();
            // Must be set before the read, since error messages start from this name and extend
            // it, as in steps[1].
            refs.field = it.key();
            f->read(into, it.value(), refs);
        }
    }
    Json Write(const Object* from) {
        Json out = Json::object();
        for (const FieldInfo* f : from->GetTypeInfo()->AllFields())
            out[f->name] = f->write(from, refs);
        return out;
    }
    Refs refs;
};

// The fractions are exact in binary, so they survive the trip through float and compare equal when
// written back; 0.1 would not be exact. The first onCount binding has no arg and the second fixes
// it at 10.
const char* kGadgetJson = R"({
    "speed": 2.5, "count": -3, "label": "lamp", "tint": [1.0, 0.5, 0.25, 1.0], "steps": [3, 1, 2],
    "partner": {"ref": "door"}, "mode": 2, "range": {"min": 0.5, "max": 4.0},
    "onUse": [{"target": {"ref": "door"}, "method": "SetActive", "arg": false},
              {"target": {"ref": "gadget"}, "method": "Ring"}],
    "onCount": [{"target": {"ref": "gadget"}, "method": "Add"},
                {"target": {"ref": "gadget"}, "method": "Add", "arg": 10}]
})";

TEST_F(ReflectionTest, RegisteredTypeIsFoundAndCreatedByName) {
    const TypeInfo* type = TypeRegistry::Find("Gadget");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsA(Behaviour::StaticType()));
    // A method of the base type is found through the derived type, and it is the same entry, not a
    // copy.
    EXPECT_EQ(type->FindMethod("SetEnabled"), Behaviour::StaticType().FindMethod("SetEnabled"));
    GameObject* go = Make("a");
    Component* c = go->AddComponent(*type);
    ASSERT_NE(dynamic_cast<Gadget*>(c), nullptr);
    EXPECT_EQ(c->GetTypeInfo(), type);
    // GameObject is a registered kind of object but not a component, so adding it gives null.
    EXPECT_EQ(go->AddComponent(GameObject::StaticType()), nullptr);
}

TEST_F(ReflectionTest, FieldsReadFromJsonAndWriteBackIdentically) {
    GameObject* door = Make("door");
    auto* g = Make("g")->AddComponent<Gadget>();
    refs.byId = {{"door", door}, {"gadget", g}};
    Json in = Json::parse(kGadgetJson);
    Read(g, in);
    // The message is evaluated only when the check fails, so front is not called on an empty list.
    EXPECT_TRUE(refs.errors.empty()) << refs.errors.front();

    EXPECT_EQ(g->speed, 2.5f);
    EXPECT_EQ(g->count, -3);
    EXPECT_EQ(g->label, "lamp");
    EXPECT_EQ(g->tint, Color(1, 0.5f, 0.25f, 1));
    EXPECT_THAT(g->steps, ElementsAre(3, 1, 2));
    EXPECT_EQ(g->partner, door);
    EXPECT_EQ(g->mode, Mode::Broken);
    EXPECT_EQ(g->range.min, 0.5f);
    EXPECT_EQ(g->range.max, 4.0f);
    ASSERT_EQ(g->onUse.bindings.size(), 2u);

    Json out = Write(g);
    // Compares the keys of the input alone, so further fields in the output do not matter.
    for (auto it = in.begin(); it != in.end(); ++it)
        EXPECT_EQ(out[it.key()], it.value()) << it.key();
}

TEST_F(ReflectionTest, UnsetReferencesAreListedByPathSkippingOptionalFields) {
    GameObject* a = Make("a");
    auto* w = Make("w")->AddComponent<Wiring>();
    const TypeInfo& type = Wiring::StaticType();
    EXPECT_THAT(type.UnsetReferences(w), ElementsAre("target"))
        << "empty lists and an absent record hold none";

    w->stops = {a, nullptr, a};
    // The first hinge lacks just its optional cap and is not listed. The second also lacks its
    // pin, which is reported with its index.
    w->hinges = {Hinge{a, nullptr}, Hinge{nullptr, nullptr}};
    w->spare = Hinge{};
    EXPECT_THAT(type.UnsetReferences(w), ElementsAre("target", "stops[1]", "hinges[1].pin", "spare.pin"));

    w->target = a;
    w->stops[1] = a;
    w->hinges[1].pin = a;
    w->spare->pin = a;
    Object::DestroyImmediate(a);
    // With everything pointing at the destroyed object, the seven are target, three stops, two
    // hinge pins and the spare's pin.
    EXPECT_EQ(type.UnsetReferences(w).size(), 7u) << "a destroyed target is no target";
}

TEST_F(ReflectionTest, BadValuesAreReportedWithTheirField) {
    auto* g = Make("g")->AddComponent<Gadget>();
    struct Case {
        const char* json;
        const char* error;
    };
    // One wrong value per case: a fraction for an int, a string in an int list, an unknown record
    // field, an unknown id and an unknown method. The last shows that method names are checked
    // while reading, before the event fires.
    for (Case k :
         {Case{R"({"count": 1.5})", "field 'count'"}, Case{R"({"steps": [1, "x"]})", "field 'steps[1]'"},
          Case{R"({"range": {"mid": 1}})", "range.mid"}, Case{R"({"partner": {"ref": "nobody"}})", "nobody"},
          Case{R"({"onUse": [{"target": {"ref": "g"}, "method": "Fly"}]})", "Fly"}}) {
        refs.byId = {{"g", g}};
        refs.errors.clear();
        Read(g, Json::parse(k.json));
        // Exactly one error is expected, so a bad value must not set off further reports.
        ASSERT_EQ(refs.errors.size(), 1u) << k.json;
        EXPECT_THAT(refs.errors[0], ::testing::HasSubstr(k.error)) << k.json;
    }
    EXPECT_EQ(g->count, 0) << "a bad value leaves the field as it was";
}

TEST_F(ReflectionTest, DesignerEventCallsBoundMethodsAndSkipsDeadTargets) {
    GameObject* door = Make("door");
    GameObject* holder = Make("g");
    auto* g = holder->AddComponent<Gadget>();
    auto* other = Make("other")->AddComponent<Gadget>();
    // The id "gadget" stands for a different object than the event's owner, so the target can be
    // destroyed later while the event itself lives on.
    refs.byId = {{"door", door}, {"gadget", other}};
    Read(g, Json::parse(kGadgetJson));
    int codeListener = 0;
    g->onUse.AddListener([&] { ++codeListener; });

    g->onUse.Invoke();
    EXPECT_FALSE(door->activeSelf());
    EXPECT_THAT(other->calls, ElementsAre("Ring"));
    EXPECT_EQ(codeListener, 1);

    // The binding without an arg passes on the 4, while the other keeps its own 10.
    g->onCount.Invoke(4);
    EXPECT_THAT(other->calls, ElementsAre("Ring", "Add 4", "Add 10"))
        << "a bound constant wins over the argument";

    LogCapture log;
    Object::DestroyImmediate(door);
    Object::DestroyImmediate(other->gameObject());
    // Both bindings of onUse now point at dead objects. They are skipped without an error, and the
    // listener added from code still runs, bringing its count to 2.
    g->onUse.Invoke();
    g->onCount.Invoke(1);
    EXPECT_EQ(codeListener, 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(ReflectionTest, DesignerEventArgumentOfWrongKindIsAnError) {
    auto* g = Make("g")->AddComponent<Gadget>();
    refs.byId = {{"g", g}};
    Read(g, Json::parse(R"({"onUse": [{"target": {"ref": "g"}, "method": "Add", "arg": "many"}]})"));
    // Capture begins after the read, so the error found is the one raised by Invoke, where the
    // string cannot become an int.
    LogCapture log;
    g->onUse.Invoke();
    EXPECT_TRUE(g->calls.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Add"));
}

TEST_F(ReflectionTest, DesignerEventConstantsConvertToTheMethodsArgument) {
    GameObject* door = Make("door");
    auto* g = Make("g")->AddComponent<Gadget>();
    refs.byId = {{"g", g}, {"door", door}};
    // Whole numbers convert to float and 3.0 to int. The last binding passes a component where a
    // GameObject is needed, which loads without an error but fails when invoked, so there are
    // three calls and not four.
    Read(g, Json::parse(R"({"onUse": [{"target": {"ref": "g"}, "method": "Scale", "arg": 2},
                                      {"target": {"ref": "g"}, "method": "Add", "arg": 3.0},
                                      {"target": {"ref": "g"}, "method": "Follow", "arg": {"ref": "door"}},
                                      {"target": {"ref": "g"}, "method": "Follow", "arg": {"ref": "g"}}]})"));
    EXPECT_TRUE(refs.errors.empty());
    LogCapture log;
    g->onUse.Invoke();
    EXPECT_THAT(g->calls, ElementsAre("Scale 2.000000", "Add 3", "Follow door"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Follow")) << "a component is not a game object";
}

TEST_F(ReflectionTest, SetEnabledIsCallableFromContent) {
    auto* g = Make("g")->AddComponent<Gadget>();
    refs.byId = {{"g", g}};
    // The gadget's event switches off the gadget itself through a method inherited from its base
    // type.
    Read(g, Json::parse(R"({"onUse": [{"target": {"ref": "g"}, "method": "SetEnabled", "arg": false}]})"));
    g->onUse.Invoke();
    EXPECT_FALSE(g->enabled());
}

} // namespace
