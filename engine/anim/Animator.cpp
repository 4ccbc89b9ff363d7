/*
 * Runs a state machine each frame and writes the current state's clip onto the transforms below
 * the object. Update picks a transition, splits the frame where one ends, and gives the time to
 * Advance, which moves the clock, poses, then fires events. Calls that need state go through Ready
 * first, because it fills values_ and enters the default state whenever controller differs from
 * bound_. Transitions do not blend: the old state plays on for the duration, then Enter switches.
 * Event handlers can call back into the animator, so generation_ and bound_ are checked after each
 * event.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/time/Clock.h"

namespace engine {

// Empty until something assigns it; ApplyPose tests it before each call and skips material keys
// while it is empty.
std::function<void(Transform&, const std::string&, const MaterialPropertyValue&)>
    Animator::materialPropertySink;

TARNEL_REGISTER(Animator, Behaviour) {
    t.Field("controller", &Animator::controller).Field("speed", &Animator::speed);
    t.Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger)
        .Method("Rebind", &Animator::Rebind);
}

namespace {
const char* TypeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Trigger:
        return "trigger";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    }
    return "?";
}
} // namespace

// Binds lazily, so assigning controller is enough to switch: the next call that needs state sees
// the pointers differ and starts afresh. values_ gets one entry per parameter in the same order,
// so an index from FindParameter fits both lists. When this returns false, state_ must not be used
// as an index.
bool Animator::Ready() {
    if (!controller) {
        bound_ = nullptr;
        return false;
    }
    if (bound_ == controller.get()) return true;
    bound_ = controller.get();
    values_.clear();
    for (auto& p : controller->parameters)
        values_.push_back(p.defaultValue);
    // A target left over from the previous controller would index the wrong list of states.
    next_ = -1;
    Enter(controller->defaultState, 0);
    return true;
}

// Forgetting the binding is enough to reset: the next Ready finds a mismatch and enters the
// default state again. The transforms are left as they are.
void Animator::OnDisable() {
    bound_ = nullptr;
}

// Poses at once instead of waiting for Update, but fires nothing. Events at time 0 come with the
// next forward Advance in that state, since Enter has set fresh_.
void Animator::Rebind() {
    bound_ = nullptr;
    if (Ready()) ApplyPose();
}

// Turns a name into an index into values_, or -1 after a warning when the name is unknown or has
// another type. Without a controller it gives -1 silently, so setters do nothing and getters
// return false or 0.
int Animator::Parameter(const std::string& name, AnimatorParameterType type) {
    if (!Ready()) return -1;
    int i = controller->FindParameter(name);
    std::string where = "Animator on '" + gameObject()->name + "': parameter '" + name + "'";
    if (i < 0)
        Log::Warning(where + " does not exist");
    else if (controller->parameters[static_cast<size_t>(i)].type != type)
        Log::Warning(where + " is a " + TypeName(controller->parameters[static_cast<size_t>(i)].type) +
                     ", not a " + TypeName(type));
    else
        return i;
    return -1;
}

// The value is a flag of 1, not a count, so setting it twice before a transition uses it is the
// same as setting it once.
void Animator::SetTrigger(const std::string& name) {
    if (int i = Parameter(name, AnimatorParameterType::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 1;
}
void Animator::ResetTrigger(const std::string& name) {
    if (int i = Parameter(name, AnimatorParameterType::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 0;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (int i = Parameter(name, AnimatorParameterType::Bool); i >= 0) values_[static_cast<size_t>(i)] = value;
}
bool Animator::GetBool(const std::string& name) {
    int i = Parameter(name, AnimatorParameterType::Bool);
    return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (int i = Parameter(name, AnimatorParameterType::Float); i >= 0)
        values_[static_cast<size_t>(i)] = value;
}
float Animator::GetFloat(const std::string& name) {
    int i = Parameter(name, AnimatorParameterType::Float);
    return i >= 0 ? values_[static_cast<size_t>(i)] : 0;
}
// All parameter types share the float list, which holds whole numbers exactly up to 16777216 in
// magnitude.
void Animator::SetInteger(const std::string& name, int value) {
    if (int i = Parameter(name, AnimatorParameterType::Int); i >= 0)
        values_[static_cast<size_t>(i)] = static_cast<float>(value);
}
int Animator::GetInteger(const std::string& name) {
    int i = Parameter(name, AnimatorParameterType::Int);
    return i >= 0 ? static_cast<int>(values_[static_cast<size_t>(i)]) : 0;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    std::string where = "Animator on '" + gameObject()->name + "'";
    if (layer != -1 && layer != 0)
        return Log::Warning(where + ": there is no layer " + std::to_string(layer));
    if (!Ready()) return Log::Warning(where + ": no controller to play '" + stateName + "'");
    int s = controller->FindState(stateName);
    if (s < 0) return Log::Warning(where + ": no state '" + stateName + "'");
    // Drops a pending transition, which would otherwise replace the played state when its time ran
    // out.
    next_ = -1;
    // The fraction becomes seconds: 0.5 in a 2 second clip starts at 1. The pose is not written
    // here but by a later Update.
    Enter(s, normalizedTime * controller->states[static_cast<size_t>(s)].Length());
}

std::string Animator::GetCurrentStateName() {
    return Ready() ? controller->states[static_cast<size_t>(state_)].name : std::string();
}

float Animator::normalizedTime() {
    if (!Ready()) return 0;
    float length = controller->states[static_cast<size_t>(state_)].Length();
    return length > 0 ? time_ / length : 1;
}

bool Animator::IsInTransition() {
    return Ready() && next_ >= 0;
}

// Resolves the clip's paths to transforms once, so that frames do not search by name; a path that
// is not found costs one warning per entry and its track is skipped. The new generation_ tells an
// event loop that is still running to stop. next_ is not touched, so callers make sure it is -1
// first.
void Animator::Enter(int state, float time) {
    state_ = state;
    time_ = time;
    fresh_ = true;
    ++generation_;
    bindings_.clear();
    const AnimatorState& s = controller->states[static_cast<size_t>(state)];
    if (!s.clip) return;
    for (auto& track : s.clip->tracks) {
        Transform* target = track.path.empty() ? transform() : transform()->Find(track.path);
        if (!target) {
            Log::Warning("Animator on '" + gameObject()->name + "': clip '" + s.clip->name + "' animates '" +
                         track.path + "', which is not below it");
            continue;
        }
        // The track pointer reaches into the clip's own list, which must not change while the
        // state is current. The angles are read before this state has posed anything.
        bindings_.push_back({target, &track, target->localEulerAngles()});
    }
}

// Every type compares as a float, with bools and triggers as 0 or 1. For a value of 3 and a
// threshold of 3, Equals holds and Greater does not. If and IfNot ignore the threshold.
bool Animator::Holds(const AnimatorCondition& c) const {
    float v = values_[static_cast<size_t>(c.parameter)];
    switch (c.mode) {
    case AnimatorConditionMode::If:
        return v != 0;
    case AnimatorConditionMode::IfNot:
        return v == 0;
    case AnimatorConditionMode::Greater:
        return v > c.threshold;
    case AnimatorConditionMode::Less:
        return v < c.threshold;
    case AnimatorConditionMode::Equals:
        return v == c.threshold;
    case AnimatorConditionMode::NotEquals:
        return v != c.threshold;
    }
    return false;
}

// The first match in list order wins, and Parse puts any-state transitions first, so they beat
// those that leave the current state. The result points into the controller's list, or is nullptr
// when nothing matches.
const AnimatorTransition* Animator::FindTransition() const {
    const AnimatorState& s = controller->states[static_cast<size_t>(state_)];
    float length = s.Length();
    float normalized = length > 0 ? time_ / length : 1;
    for (auto& t : controller->transitions) {
        // An any-state entry is skipped when it leads to the state already playing, or it would
        // restart that state for as long as its conditions held. An entry that names the same
        // state as source and target still passes.
        if (t.from != state_ && !(t.from < 0 && t.to != state_)) continue;
        // Compared with unwrapped time: an exit time of 1.5 on a 2 second clip opens at 3 seconds,
        // in the second loop, and stays open.
        if (t.exitTime && normalized < *t.exitTime) continue;
        bool all = true;
        for (auto& c : t.conditions)
            all = all && Holds(c);
        if (all) return &t;
    }
    return nullptr;
}

void Animator::Update() {
    if (!Ready()) return;
    // Event handlers may replace the controller; this one stays alive until the frame is done.
    std::shared_ptr<AnimatorController> playing = controller;
    float dt = Time::DeltaTime() * speed;
    // Frozen (time scale 0, speed 0): hold the pose, start nothing, fire nothing.
    if (!(dt > 0)) return ApplyPose();
    // While a transition is pending no other is looked for; triggers set in the meantime wait in
    // values_.
    if (next_ < 0)
        if (const AnimatorTransition* t = FindTransition()) {
            // Uses up only the triggers this transition tests. Bools keep their value and other
            // triggers stay set.
            for (auto& c : t->conditions)
                if (controller->parameters[static_cast<size_t>(c.parameter)].type ==
                    AnimatorParameterType::Trigger)
                    values_[static_cast<size_t>(c.parameter)] = 0;
            if (t->duration > 0) {
                next_ = t->to;
                transitionLeft_ = t->duration;
            } else {
                // Without a duration, the whole frame goes to the new state through the last
                // Advance below.
                Enter(t->to, 0);
            }
        }
    if (next_ >= 0) {
        if (dt < transitionLeft_) {
            transitionLeft_ -= dt;
            return Advance(dt);
        }
        // The frame is split where the transition ends. With dt 0.1 and 0.04 left, the old state
        // plays 0.04 and fires its events up to there, then the new one starts at 0 and plays
        // 0.06.
        float rest = dt - transitionLeft_;
        Advance(transitionLeft_);
        // An event handler may have moved the animator on already.
        if (next_ < 0 || bound_ != controller.get()) return;
        int to = next_;
        next_ = -1;
        Enter(to, 0);
        dt = rest;
    }
    Advance(dt);
}

// dt already includes the animator's speed; the state's own speed is applied here. Posing comes
// before events so that handlers see the transforms of the new time.
void Animator::Advance(float dt) {
    const AnimatorState& s = controller->states[static_cast<size_t>(state_)];
    float from = time_;
    time_ += dt * s.speed;
    ApplyPose();
    // Events only fire while playing forward.
    if (time_ > from) {
        uint64_t generation = generation_;
        FireEvents(from, time_);
        // If a handler changed state, Enter set the flag for the new state, whose start events
        // must still fire, so it is left alone.
        if (generation == generation_) fresh_ = false;
    }
}

void Animator::ApplyPose() {
    const AnimatorState& s = controller->states[static_cast<size_t>(state_)];
    if (!s.clip) return;
    float length = s.clip->length;
    float t = time_;
    // Looping time wraps: 5 seconds in a 2 second clip samples at 1, and exactly 2 samples at 0.
    // Otherwise the time stops at the ends, so a finished clip holds its last pose. The length
    // test keeps zero out of fmod.
    if (s.Loops() && length > 0)
        t = std::fmod(std::max(t, 0.0f), length);
    else
        t = std::clamp(t, 0.0f, length);

    for (auto& b : bindings_) {
        Transform* target = b.target.Get();
        if (!target) continue;
        // Unkeyed position and scale axes start from the live values, unkeyed angles from those
        // saved by Enter.
        Vector3 position = target->localPosition(), euler = b.baseEuler, scale = target->localScale();
        bool moved = false, turned = false, scaled = false;
        // Colours per material property, unkeyed channels at 1.
        std::vector<std::pair<const std::string*, Color>> colors;
        for (auto& c : b.track->curves) {
            float v = AnimationClip::Sample(c, t);
            switch (c.property) {
            case AnimatedProperty::PositionX:
                position.x = v, moved = true;
                break;
            case AnimatedProperty::PositionY:
                position.y = v, moved = true;
                break;
            case AnimatedProperty::PositionZ:
                position.z = v, moved = true;
                break;
            case AnimatedProperty::EulerX:
                euler.x = v, turned = true;
                break;
            case AnimatedProperty::EulerY:
                euler.y = v, turned = true;
                break;
            case AnimatedProperty::EulerZ:
                euler.z = v, turned = true;
                break;
            case AnimatedProperty::ScaleX:
                scale.x = v, scaled = true;
                break;
            case AnimatedProperty::ScaleY:
                scale.y = v, scaled = true;
                break;
            case AnimatedProperty::ScaleZ:
                scale.z = v, scaled = true;
                break;
            case AnimatedProperty::Active:
                if (target->gameObject()->activeSelf() != (v > 0.5f))
                    target->gameObject()->SetActive(v > 0.5f);
                break;
            case AnimatedProperty::MaterialFloat:
                if (materialPropertySink) materialPropertySink(*target, c.materialProperty, v);
                break;
            case AnimatedProperty::MaterialR:
            case AnimatedProperty::MaterialG:
            case AnimatedProperty::MaterialB:
            case AnimatedProperty::MaterialA: {
                auto it = std::find_if(colors.begin(), colors.end(),
                                       [&](auto& e) { return *e.first == c.materialProperty; });
                if (it == colors.end())
                    it = colors.insert(colors.end(), {&c.materialProperty, Color::White()});
                // Relies on the four channels standing in r, g, b, a order in AnimatedProperty:
                // MaterialB minus MaterialR is 2, which picks b.
                float* channel[] = {&it->second.r, &it->second.g, &it->second.b, &it->second.a};
                *channel[static_cast<int>(c.property) - static_cast<int>(AnimatedProperty::MaterialR)] = v;
                break;
            }
            }
        }
        // Only the parts that a curve keyed are written back, so a track with nothing but material
        // keys leaves the transform alone.
        if (moved) target->SetLocalPosition(position);
        if (turned) target->SetLocalEulerAngles(euler);
        if (scaled) target->SetLocalScale(scale);
        // Colours go out after all curves are read, so the sink gets one complete colour per
        // property, not one call per channel.
        if (materialPropertySink)
            for (auto& [property, color] : colors)
                materialPropertySink(*target, *property, color);
    }
}

// Both times are unwrapped. The range leaves out from and includes to, so an event on a frame
// boundary fires once: one at 1.0 fires for 0.9 to 1.0 but not for 1.0 to 1.1. Right after Enter,
// from counts too, or an event at the start time would be missed.
void Animator::FireEvents(float from, float to) {
    const AnimatorState& s = controller->states[static_cast<size_t>(state_)];
    if (!s.clip || s.clip->events.empty()) return;
    float length = s.clip->length;
    bool inclusive = fresh_;
    uint64_t generation = generation_;
    auto crossed = [&](float at) { return (at > from || (inclusive && at == from)) && at <= to; };
    if (!s.Loops() || length <= 0) {
        for (auto& e : s.clip->events) {
            if (crossed(e.time)) SendEvent(e);
            // Checked after each event, because once a handler has switched state or controller
            // the remaining events belong to something no longer playing.
            if (generation != generation_ || bound_ != controller.get()) return;
        }
        return;
    }
    // Each loop the frame spans, in order, so a long frame fires every crossed event once per loop.
    for (float cycle = std::floor(from / length); cycle * length <= to; cycle += 1) {
        // For a 2 second clip and a frame from 1.9 to 4.1, cycles 0, 1 and 2 are tried: an event
        // at 0 fires at 2 and 4, and one at 1 fires at 3.
        for (auto& e : s.clip->events) {
            if (crossed(cycle * length + e.time)) SendEvent(e);
            if (generation != generation_ || bound_ != controller.get()) return;
        }
    }
}

// Calls the named method on each component that has it, not just the first, and warns when none
// does.
void Animator::SendEvent(const AnimationEvent& e) {
    bool received = false;
    // Copied: a handler may add or remove components.
    std::vector<Ref<Component>> receivers;
    for (auto& c : gameObject()->Components())
        receivers.push_back(c.get());
    for (auto& ref : receivers) {
        Component* c = ref.Get();
        // A handler called earlier in this loop may have removed this component.
        if (!c) continue;
        const MethodInfo* m = c->GetTypeInfo()->FindMethod(e.function);
        if (!m) continue;
        received = true;
        bool ok;
        // A method without a parameter is called even when the event carries an argument, which is
        // then ignored.
        if (!m->takesArgument) {
            ok = m->invoke(c, Value{});
        } else if (std::holds_alternative<std::monostate>(e.argument)) {
            // An event without an argument passes the argument type's zero.
            ok = m->invoke(c, Value{0}) || m->invoke(c, Value{false}) || m->invoke(c, Value{std::string()});
        } else {
            ok = m->invoke(c, e.argument);
        }
        if (!ok)
            Log::Warning("Animator on '" + gameObject()->name + "': event '" + e.function +
                         "' has an argument its method does not take");
    }
    if (!received)
        Log::Warning("Animator on '" + gameObject()->name + "': event '" + e.function + "' has no receiver");
}

} // namespace engine
