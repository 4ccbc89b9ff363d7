#pragma once
#include <memory>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/render/Texture2D.h"

// One chapter of the chapter list, in chapter order: its name, the key of its progress record, and the
// totals its percentages and score are taken over.
struct LevelViewData {
    std::string Name;
    std::string LEVEL_ID;
    int TotalPuzzles = 0;
    // 0: the chapter has no art pieces.
    int ArtTotal = 0;
    // The tile's preview picture; none keeps the template's.
    std::shared_ptr<engine::Texture2D> Sprite;

    static void Reflect(engine::FieldList<LevelViewData, void>& f) {
        f.Field("Name", &LevelViewData::Name)
            .Field("LEVEL_ID", &LevelViewData::LEVEL_ID)
            .Field("Sprite", &LevelViewData::Sprite)
            .Field("TotalPuzzles", &LevelViewData::TotalPuzzles)
            .Field("ArtTotal", &LevelViewData::ArtTotal);
    }
};
