#pragma once
#include "engine/core/Reflection.h"

#include <vector>

// One line of a memory puzzle: flashed cell by cell over its duration, then redrawn by the player.
struct FlashSegment {
    int LineColorIndex = 1;
    float Delay = 0;
    float Duration = 1;
    // How long each flashed cell lives; also the pause after the line's last cell.
    float TileLifeDuration = 0.7f;
    std::vector<int> Sequence;

    static void Reflect(engine::FieldList<FlashSegment, void>& f) {
        f.Field("LineColorIndex", &FlashSegment::LineColorIndex)
            .Field("Delay", &FlashSegment::Delay)
            .Field("Duration", &FlashSegment::Duration)
            .Field("TileLifeDuration", &FlashSegment::TileLifeDuration)
            .Field("Sequence", &FlashSegment::Sequence);
    }
};

// A group of lines flashed one after the other, after its own delay.
struct FlashSequence {
    std::vector<FlashSegment> Segments;
    float Delay = 0;

    static void Reflect(engine::FieldList<FlashSequence, void>& f) {
        f.Field("Segments", &FlashSequence::Segments).Field("Delay", &FlashSequence::Delay);
    }
};
