#pragma once
#include <string>

#include "engine/core/Reflection.h"

namespace engine {

// A template of objects in the content format, instantiated at run time.
struct Prefab {
    using IsAsset = void;
    Json document;
    std::string path;
};

} // namespace engine
