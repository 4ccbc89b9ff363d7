// glyphs: writes the interface's glyph images as PNGs.
//   glyphs <output folder>
// The shipped set is made from the source root with: glyphs assets/ui
#include <cstdio>
#include <filesystem>

#include "tools/glyphs/Glyphs.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: glyphs <output folder>\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::vector<glyphs::Glyph> images = glyphs::AllGlyphs();
    for (const glyphs::Glyph& glyph : images) {
        const std::filesystem::path file = out / (glyph.name + ".png");
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        const std::string path = file.string();
        if (!glyph.image.Save(path)) {
            std::fprintf(stderr, "glyphs: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("glyphs: %zu images in %s\n", images.size(), out.string().c_str());
    return 0;
}
