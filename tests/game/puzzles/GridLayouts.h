/*
 * Collects puzzle layouts from JSON documents into one Layouts value that is passed by reference
 * through the helpers. AllShipped walks the two content folders and gives each file to
 * AddDocument, which sends plain components straight to AddComponent and prefab instances through
 * AddInstance to have their overrides applied first. AddComponent picks the layout type from the
 * component's type. Files that cannot be read are noted in errors and skipped, so a caller has to
 * look there before it relies on the lists being complete.
 */
#pragma once
#include "engine/core/Assets.h"
#include "engine/core/JsonFile.h"
#include "game/puzzles/GridLayoutSolver.h"

#include <filesystem>
#include <string>
#include <vector>

// The grid puzzle layouts that content documents hold: every PuzzleLines, PuzzleOneLine and
// PuzzleFlashLine component of the scenes and prefabs under assets/, prefab instances with their
// overrides included, so every shipped layout passes through the same checks.
namespace gridlayouts {

using engine::Json;

// Pairs a layout with the place it came from, the document path and the object name joined by a
// colon, so that a failed check can name its source.
template <class Layout> struct Found {
    std::string where;
    Layout layout;
};

struct Layouts {
    std::vector<Found<LinesLayout>> lines;
    std::vector<Found<OneLineLayout>> oneLines;
    std::vector<Found<FlashLineLayout>> flashLines;
    // The palette size of the document's PuzzleManager; 0 when the document has none.
    std::vector<std::pair<std::string, int>> paletteSizes;
    std::vector<std::string> errors;
};

// The key is tested first because operator[] on a const Json must not be used with a missing key.
// A missing or non-array value gives an empty list; a string among the elements would still throw.
inline std::vector<int> Ints(const Json& c, const char* key) {
    return c.contains(key) && c[key].is_array() ? c[key].get<std::vector<int>>() : std::vector<int>{};
}

// A number written with a fraction, such as 3.0, is not an integer to the JSON library and gives
// the fallback.
inline int Int(const Json& c, const char* key, int fallback) {
    return c.contains(key) && c[key].is_number_integer() ? c[key].get<int>() : fallback;
}

// Turns one component into a layout and appends it; types other than these four are passed over.
// The fallbacks stand in for fields the document leaves out.
inline void AddComponent(const Json& c, const std::string& where, Layouts& out) {
    const std::string type = c.value("type", "");
    if (type == "PuzzleLines") {
        LinesLayout l;
        l.width = Int(c, "gridWidth", 3);
        l.grid = Ints(c, "gridMatrix");
        l.solution = Ints(c, "gridMatrixCompleted");
        // The pair is the colour first, then the cell. An anchor without a position gets -1, which
        // is no cell of the grid.
        for (const Json& a : c.value("anchorPoints", Json::array()))
            l.anchors.emplace_back(Int(a, "index", 0), Int(a, "gridPosition", -1));
        out.lines.push_back({where, l});
    } else if (type == "PuzzleOneLine") {
        OneLineLayout l;
        l.width = Int(c, "gridWidth", 3);
        l.grid = Ints(c, "gridMatrix");
        l.solution = Ints(c, "gridMatrixCompleted");
        // Without a start point the empty object makes both reads fall back, to cell 0 and colour
        // 1.
        const Json start = c.value("startPoint", Json::object());
        l.startCell = Int(start, "gridPosition", 0);
        l.startColor = Int(start, "index", 1);
        out.oneLines.push_back({where, l});
    } else if (type == "PuzzleFlashLine") {
        FlashLineLayout l;
        l.width = Int(c, "gridWidth", 3);
        l.grid = Ints(c, "gridMatrix");
        // Groups and their lines keep the order of the document, which is the order in which they
        // have to be drawn.
        for (const Json& g : c.value("_sequences", Json::array())) {
            FlashSequence group;
            group.Delay = g.value("Delay", 0.0f);
            for (const Json& s : g.value("Segments", Json::array())) {
                FlashSegment line;
                line.LineColorIndex = Int(s, "LineColorIndex", 1);
                line.Duration = s.value("Duration", 1.0f);
                line.TileLifeDuration = s.value("TileLifeDuration", 0.7f);
                line.Sequence = Ints(s, "Sequence");
                group.Segments.push_back(line);
            }
            l.sequences.push_back(group);
        }
        out.flashLines.push_back({where, l});
    } else if (type == "PuzzleManager") {
        out.paletteSizes.emplace_back(where, static_cast<int>(c.value("lineColors", Json::array()).size()));
    }
}

inline void AddDocument(const std::string& relative, Layouts& out);

// A prefab instance: the prefab's components with the instance's overrides on top.
inline void AddInstance(const Json& object, const std::string& where, Layouts& out) {
    Json prefab;
    std::string error;
    if (!engine::ReadJsonFile(engine::Assets::PathOf(object["prefab"].get<std::string>()), prefab, error)) {
        out.errors.push_back(where + ": " + error);
        return;
    }
    const Json overrides = object.value("overrides", Json::object());
    for (const Json& child : prefab.value("objects", Json::array())) {
        // An object without a parent is the prefab's root, and its overrides are keyed by the type
        // alone. For a child the id comes first, so a PuzzleLines on the object with id "board" is
        // looked up as "board:PuzzleLines".
        const bool root = !child.contains("parent");
        for (Json c : child.value("components", Json::array())) {
            const std::string type = c.value("type", "");
            const std::string key = root ? type : child.value("id", "") + ":" + type;
            // update replaces whole top-level fields, so an overridden gridMatrix takes the place
            // of the prefab's array and is not merged with it. c is a copy for this reason.
            if (overrides.contains(key)) c.update(overrides[key]);
            AddComponent(c, where + "/" + child.value("name", ""), out);
        }
    }
}

inline void AddDocument(const std::string& relative, Layouts& out) {
    Json doc;
    std::string error;
    if (!engine::ReadJsonFile(engine::Assets::PathOf(relative), doc, error)) {
        out.errors.push_back(error);
        return;
    }
    for (const Json& object : doc.value("objects", Json::array())) {
        // The name is used when there is one, otherwise the id.
        const std::string where = relative + ":" + object.value("name", object.value("id", ""));
        if (object.contains("prefab")) {
            AddInstance(object, where, out);
            continue;
        }
        for (const Json& c : object.value("components", Json::array()))
            AddComponent(c, where, out);
    }
}

// Every scene and prefab document under assets/.
inline Layouts AllShipped() {
    // A prefab is read as a document of its own and again for each instance of it, so one layout
    // can turn up several times under different places.
    Layouts out;
    for (const char* folder : {"scenes", "prefabs"}) {
        const std::filesystem::path root = engine::Assets::PathOf(folder);
        // The iterator throws when the folder does not exist, and the order of the files is not
        // specified, so nothing may depend on the order of the lists.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.path().extension() != ".json") continue;
            // The path is made relative to the asset root because AddDocument resolves it from
            // there again; the generic form has forward slashes on every platform.
            AddDocument(std::filesystem::relative(entry.path(), engine::Assets::Root()).generic_string(),
                        out);
        }
    }
    return out;
}

} // namespace gridlayouts
