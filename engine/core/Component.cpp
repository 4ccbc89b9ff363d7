/*
 * Answers tag queries from the owning game object, which must already be set.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

const std::string& Component::tag() const {
    return gameObject_->tag;
}
bool Component::CompareTag(const std::string& t) const {
    return gameObject_->tag == t;
}

} // namespace engine
