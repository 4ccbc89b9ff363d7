#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace soundsynth {

// Renders one sound recipe to mono samples in -1..1. The same recipe and name always give the same
// samples (noise is seeded from the name). Throws std::runtime_error naming the field at fault.
//
// A recipe has "length" (seconds), optional "loop" (tails wrap to the start so the file loops without a
// seam), "peak" (the level the loudest sample is scaled to, default 0.7), "echo" {"delay", "feedback",
// "mix"}, "quality" (read by the encoder, not here) and "layers". A layer is one of:
//   {"tone": note or Hz, "to": glide target}  {"noise": "white" | "brown"}  {"chord": [notes]}
//   {"arpeggio": [notes], "step": s, "noteDur": s, "repeat": n}
//   {"progression": [[notes] per bar], "bar": s, "repeat": n, "pad": {...}, "arp": {...}, "bass": {...}}
// with the note shape "at", "dur", "gain", "wave" (sine, triangle, square, saw, organ, bell), "attack",
// "decay", "release", "lowpass", "lowpassTo", "detune" (cents of a second voice). Inside a progression,
// "arp" takes "division" (notes a bar), "pattern" (chord-tone indices, past the chord's end an octave up)
// and "octave"; "bass" takes "division" and "octave" (default -1); "pad" takes "octave".
std::vector<float> Render(const std::string& name, const nlohmann::json& recipe, int rate);

} // namespace soundsynth
