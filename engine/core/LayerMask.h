#pragma once
#include <initializer_list>
#include <string>

namespace engine {

// The 32 physics and rendering layers by name, read from assets/settings/layers.json on first use.
class LayerMask {
public:
    static constexpr int Count = 32;
    // -1 when no layer has that name.
    static int NameToLayer(const std::string& name);
    // "" for an unnamed layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string> names);
    // Replaces the table (tests); false with a message when the file is malformed.
    static bool Load(const std::string& relativePath, std::string& error);
};

} // namespace engine
