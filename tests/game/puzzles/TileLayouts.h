/*
 * Collects the tile puzzle layouts from the JSON documents themselves, without building a scene,
 * so that they can be checked as plain data. AllShipped walks the folders and hands each document
 * to AddDocument, which indexes its objects and passes components to AddComponent, or goes through
 * AddInstance for a prefab instance. AddComponent turns known types into layout structs and
 * ignores the rest. Everything gathers in one Layouts value, and a file that cannot be read
 * becomes an entry in its errors instead of ending the walk.
 */
#pragma once
#include "engine/core/Assets.h"
#include "engine/core/JsonFile.h"
#include "game/puzzles/TileLayouts.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The tile puzzle layouts that content documents hold: every PuzzleSlide, PuzzleConnect,
// PuzzleButtons, PuzzleButtonsLaser and PuzzleSlots component of the scenes and prefabs under
// assets/, prefab instances with their overrides included.
namespace tilelayouts {

using engine::Json;

// The where text gives the document and object, as in "scenes/A.json:Board", so a failed check can
// be traced to its source.
template <class Layout> struct Found {
    std::string where;
    Layout layout;
};

struct Layouts {
    std::vector<Found<SlideLayout>> slides;
    std::vector<Found<ConnectLayout>> connects;
    std::vector<Found<StoneBoardLayout>> boards;
    std::vector<Found<SlotsLayout>> locks;
    std::vector<std::string> errors;
};

// The objects of one document by id, for the stones a board refers to.
using ObjectsById = std::map<std::string, Json>;

// contains comes first because indexing a const Json with a missing key is not allowed. A value of
// another type, such as 2.5 or a string, also gives the fallback.
inline int Int(const Json& c, const char* key, int fallback) {
    return c.contains(key) && c[key].is_number_integer() ? c[key].get<int>() : fallback;
}

inline std::vector<int> Ints(const Json& c, const char* key) {
    return c.contains(key) && c[key].is_array() ? c[key].get<std::vector<int>>() : std::vector<int>{};
}

// The fallbacks stand in for fields that a document leaves out, so they have to agree with the
// components' own defaults. A point without a gridPosition gets -1, which is no cell.
inline void AddComponent(const Json& c, const std::string& where, const ObjectsById& objects, Layouts& out) {
    const std::string type = c.value("type", "");
    if (type == "PuzzleSlide") {
        SlideLayout l;
        l.width = Int(c, "gridWidth", 5);
        l.grid = Ints(c, "gridMatrix");
        const Json start = c.value("startPoint", Json::object());
        l.startCell = Int(start, "gridPosition", 0);
        l.startColor = Int(start, "index", 0);
        out.slides.push_back({where, l});
    } else if (type == "PuzzleConnect") {
        ConnectLayout l;
        l.width = Int(c, "_gridWidth", 5);
        l.grid = Ints(c, "_gridMatrix");
        l.swapLimit = Int(c, "_swapLimit", 5);
        for (const Json& p : c.value("_points", Json::array()))
            l.points.emplace_back(Int(p, "index", 0), Int(p, "gridPosition", -1));
        out.connects.push_back({where, l});
    } else if (type == "PuzzleButtons" || type == "PuzzleButtonsLaser") {
        StoneBoardLayout l;
        l.shotByLaser = type == "PuzzleButtonsLaser";
        l.code = c.contains("code") ? c["code"].get<std::vector<bool>>() : std::vector<bool>(25, false);
        for (const Json& b : c.value("buttons", Json::array())) {
            // Counted before the stone is looked up, so a reference that leads nowhere still
            // counts while adding no name or tag. The lists are then shorter than stoneCount.
            ++l.stoneCount;
            const Json t = b.value("myTransform", Json::object());
            // A reference may go on into an object's children, and only the part before the slash
            // is an id: "s3/Top" is looked up as "s3". The is_object test is needed because value
            // throws on a null Json.
            const std::string ref = t.is_object() ? t.value("ref", "") : "";
            const auto stone = objects.find(ref.substr(0, ref.find('/')));
            if (stone == objects.end()) continue;
            l.stoneNames.push_back(stone->second.value("name", ""));
            l.stoneTags.push_back(stone->second.value("tag", "Untagged"));
        }
        out.boards.push_back({where, l});
    } else if (type == "PuzzleSlots") {
        SlotsLayout l;
        l.wheels = static_cast<int>(c.value("slots", Json::array()).size());
        l.code = c.value("code", "");
        out.locks.push_back({where, l});
    }
}

// When ids repeat, the later object replaces the earlier one; objects without an id share one
// entry.
inline ObjectsById IndexObjects(const Json& doc) {
    ObjectsById objects;
    for (const Json& o : doc.value("objects", Json::array()))
        objects[o.value("id", "")] = o;
    return objects;
}

// A prefab instance: the prefab's components with the instance's overrides on top.
inline void AddInstance(const Json& object, const std::string& where, Layouts& out) {
    Json prefab;
    std::string error;
    if (!engine::ReadJsonFile(engine::Assets::PathOf(object["prefab"].get<std::string>()), prefab, error)) {
        out.errors.push_back(where + ": " + error);
        return;
    }
    const ObjectsById objects = IndexObjects(prefab);
    const Json overrides = object.value("overrides", Json::object());
    for (const Json& child : prefab.value("objects", Json::array())) {
        const bool root = !child.contains("parent");
        // Taken by value because the overrides are merged into it.
        for (Json c : child.value("components", Json::array())) {
            const std::string type = c.value("type", "");
            // Overrides for the root are keyed by type alone, as "PuzzleSlide", and those for a
            // child by id and type, as "board:PuzzleSlide".
            const std::string key = root ? type : child.value("id", "") + ":" + type;
            // update replaces whole top-level fields, so an overridden gridMatrix takes the place
            // of the full array and is not merged cell by cell.
            if (overrides.contains(key)) c.update(overrides[key]);
            AddComponent(c, where + "/" + child.value("name", ""), objects, out);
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
    const ObjectsById objects = IndexObjects(doc);
    for (const Json& object : doc.value("objects", Json::array())) {
        const std::string where = relative + ":" + object.value("name", object.value("id", ""));
        if (object.contains("prefab")) {
            AddInstance(object, where, out);
            continue;
        }
        for (const Json& c : object.value("components", Json::array()))
            AddComponent(c, where, objects, out);
    }
}

// Every scene and prefab document under assets/.
inline Layouts AllShipped() {
    Layouts out;
    for (const char* folder : {"scenes", "prefabs"}) {
        const std::filesystem::path root = engine::Assets::PathOf(folder);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.path().extension() != ".json") continue;
            // The path is made relative to the assets root because AddDocument resolves it through
            // PathOf again, and generic_string keeps forward slashes on each platform.
            AddDocument(std::filesystem::relative(entry.path(), engine::Assets::Root()).generic_string(),
                        out);
        }
    }
    return out;
}

} // namespace tilelayouts
