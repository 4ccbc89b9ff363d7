#pragma once
#include <string>
#include <vector>

#include "tools/glyphs/Canvas.h"

namespace glyphs {

// One image of the set, named by its path under assets/ui without the ".png".
struct Glyph {
    std::string name;
    Canvas image;
};

// Every glyph image the interface ships, drawn afresh.
std::vector<Glyph> AllGlyphs();

} // namespace glyphs
