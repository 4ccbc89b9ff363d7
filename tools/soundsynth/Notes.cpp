/*
 * Turns a note name into its equal-tempered frequency by reading a letter, an optional accidental
 * and an octave, then counting semitones from A4.
 */
#include "tools/soundsynth/Notes.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

namespace soundsynth {

double NoteFrequency(const std::string& note) {
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (note.empty() || note[0] < 'A' || note[0] > 'G')
        throw std::invalid_argument("bad note \"" + note + "\"");
    int semitone = steps[note[0] - 'A'];
    size_t i = 1;
    if (i < note.size() && note[i] == '#') {
        ++semitone;
        ++i;
    } else if (i < note.size() && note[i] == 'b') {
        --semitone;
        ++i;
    }
    size_t used = 0;
    int octave = 0;
    try {
        octave = std::stoi(note.substr(i), &used);
    } catch (const std::exception&) {
        throw std::invalid_argument("bad note \"" + note + "\"");
    }
    if (used != note.size() - i || octave < -1 || octave > 9)
        throw std::invalid_argument("bad note \"" + note + "\"");
    // Semitones are numbered so that C-1 is 0 and A4 is 69: "Bb2" gives 12 * 3 + 10 = 46, about
    // 116.5 Hz.
    int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

} // namespace soundsynth
