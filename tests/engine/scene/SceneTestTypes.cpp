/*
 * Holds the call list that recorders share, created on first use, and registers the fields content
 * can set.
 */
#include "tests/engine/scene/SceneTestTypes.h"

namespace scenetest {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

TARNEL_REGISTER(Recorder, Behaviour) {
    t.Field("label", &Recorder::label);
    t.Field("number", &Recorder::number);
    t.Field("other", &Recorder::other);
    t.Field("peer", &Recorder::peer);
}

} // namespace scenetest
