#pragma once
#include <string>

namespace soundsynth {

// "A4" is 440 Hz; sharps as "F#3", flats as "Bb2", octaves -1 to 9. Throws std::invalid_argument.
double NoteFrequency(const std::string& note);

} // namespace soundsynth
