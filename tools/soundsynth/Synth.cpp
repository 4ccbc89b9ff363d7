/*
 * Builds a mono sound from a JSON recipe by adding layers into one buffer, running the sum through
 * an optional echo and scaling it to the asked peak. Render sets up the Context that the layers
 * share, and RenderLayer picks the kind of each layer. Whatever the kind, the sound comes from
 * RenderTone or RenderNoise, which filter and shape each sample and mix it in through Add. The
 * buffer must have its full length before the first layer runs, because Add places samples by that
 * length. Noise is seeded from the sound's name and the layer's index, so equal input gives equal
 * samples.
 */
#include "tools/soundsynth/Synth.h"

#include "tools/soundsynth/Notes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>
#include <stdexcept>

namespace soundsynth {

using nlohmann::json;

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

// State of one Render call. Layers add into out in double precision and may go beyond -1..1, as
// the level is only set at the end.
struct Context {
    std::string where;
    int rate = 22050;
    bool loop = false;
    std::vector<double> out;
};

// Being noreturn lets callers such as Frequency end on a call to Fail without returning a value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

// A missing key takes the fallback, but a present key of the wrong type is an error and is not
// replaced by it.
double Number(const json& j, const char* key, double fallback, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) Fail(where, std::string("\"") + key + "\" must be a number");
    return it->get<double>();
}

// Accepts a note name or a plain number of Hz. The result is above 0, which leaves 0 free to mean
// "no glide" in RenderTone.
double Frequency(const json& v, const std::string& where) {
    if (v.is_number()) {
        double f = v.get<double>();
        if (!(f > 0)) Fail(where, "a frequency must be positive");
        return f;
    }
    if (!v.is_string()) Fail(where, "a note is a name like \"A4\" or a frequency in Hz");
    try {
        return NoteFrequency(v.get<std::string>());
    } catch (const std::invalid_argument& e) {
        Fail(where, e.what());
    }
}

// Refusing unknown fields turns a misspelt key into an error, where Number would quietly use its
// fallback. It also makes sure that j is an object before keys are looked up.
void CheckKeys(const json& j, const std::set<std::string>& allowed, const std::string& where) {
    if (!j.is_object()) Fail(where, "must be an object");
    for (auto& [key, value] : j.items())
        if (!allowed.count(key)) Fail(where, "unknown field \"" + key + "\"");
}

// The fields ReadShape understands. A new one must be added in both places, or CheckKeys will
// refuse it.
const std::set<std::string> ShapeKeys = {"at",    "dur",     "gain",    "wave",      "attack",
                                         "decay", "release", "lowpass", "lowpassTo", "detune"};

// Takes the set by value, so the additions go into a copy and ShapeKeys stays as it is.
std::set<std::string> With(std::set<std::string> keys, std::initializer_list<const char*> more) {
    for (const char* k : more)
        keys.insert(k);
    return keys;
}

// Times are in seconds, lowpass values in Hz and detune in cents. RenderProgression fills this by
// position, so the order of the fields matters.
struct Shape {
    double at = 0, dur = 0.2, gain = 1, attack = 0.005, decay = 0, release = 0.05, lowpass = 0, lowpassTo = 0,
           detune = 0;
    std::string wave = "sine";
};

// Fields absent from j keep the value in base, which is how each kind of layer supplies its own
// defaults.
Shape ReadShape(const json& j, const Shape& base, const std::string& where) {
    Shape s = base;
    s.at = Number(j, "at", base.at, where);
    s.dur = Number(j, "dur", base.dur, where);
    s.gain = Number(j, "gain", base.gain, where);
    s.attack = Number(j, "attack", base.attack, where);
    s.decay = Number(j, "decay", base.decay, where);
    s.release = Number(j, "release", base.release, where);
    s.lowpass = Number(j, "lowpass", base.lowpass, where);
    s.lowpassTo = Number(j, "lowpassTo", base.lowpassTo, where);
    s.detune = Number(j, "detune", base.detune, where);
    if (auto it = j.find("wave"); it != j.end()) {
        if (!it->is_string()) Fail(where, "\"wave\" must be a name");
        s.wave = it->get<std::string>();
    }
    static const std::set<std::string> waves = {"sine", "triangle", "square", "saw", "organ", "bell"};
    // Checked here because Oscillator has no error path: a name it doesn't recognise would be
    // played as a bell.
    if (!waves.count(s.wave)) Fail(where, "unknown wave \"" + s.wave + "\"");
    // A dur of 0 can't pass, as the glide, the filter sweep and the bell divide by it.
    if (!(s.dur > 0) || s.at < 0 || s.attack < 0 || s.release < 0 || s.decay < 0)
        Fail(where, "times must be positive (dur) or not negative (at, attack, decay, release)");
    return s;
}

// Multiplies three independent factors: a linear attack, an exponential decay and a squared
// release. They may overlap in a short note. With dur 0.2 and release 0.05, at t = 0.175 half the
// release is left, so that factor is 0.25.
double Envelope(const Shape& s, double t) {
    double e = 1.0;
    if (s.attack > 0 && t < s.attack) e *= t / s.attack;
    // decay is a time constant: the level falls to about 37% that long after the attack. At 0 the
    // note holds its level until the release.
    if (s.decay > 0 && t > s.attack) e *= std::exp(-(t - s.attack) / s.decay);
    double left = s.dur - t;
    if (s.release > 0 && left < s.release)
        e *= std::max(0.0, left / s.release) * std::max(0.0, left / s.release);
    return e;
}

// Removes the step of a naive saw or square at each wrap, which would otherwise alias into harsh tones.
double PolyBlep(double phase, double increment) {
    // Just after a wrap this returns about -1, and just before one about 1. Subtracted from a saw
    // that jumps from 1 to -1, both sides meet near 0.
    if (phase < increment) {
        double x = phase / increment;
        return x + x - x * x - 1.0;
    }
    if (phase > 1.0 - increment) {
        double x = (phase - 1.0) / increment;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

// Gives one sample of the wave. phase counts cycles and may exceed 1; increment is the cycles per
// sample, which sets how wide PolyBlep's smoothing is.
double Oscillator(const std::string& wave, double phase, double increment, double t, double dur) {
    double p = phase - std::floor(phase);
    if (wave == "sine") return std::sin(TwoPi * p);
    if (wave == "triangle") return 1.0 - 4.0 * std::abs(p - 0.5);
    if (wave == "saw") return 2.0 * p - 1.0 - PolyBlep(p, increment);
    if (wave == "square") {
        // q wraps where p passes 0.5, so it places the second correction on the square's falling
        // edge; the first covers the rising edge at 0.
        double q = p + 0.5 - std::floor(p + 0.5);
        return (p < 0.5 ? 1.0 : -1.0) + PolyBlep(p, increment) - PolyBlep(q, increment);
    }
    if (wave == "organ")
        return (std::sin(TwoPi * p) + 0.5 * std::sin(2 * TwoPi * p) + 0.25 * std::sin(3 * TwoPi * p)) / 1.75;
    // bell: frequency modulation at an inharmonic ratio, brightest at the strike
    double index = 2.5 * std::exp(-3.0 * t / dur);
    // The modulator uses the unwrapped phase: 3.5 cycles fit in each carrier cycle, so the wrapped
    // one would jump by half a cycle at every wrap.
    return std::sin(TwoPi * p + index * std::sin(TwoPi * 3.5 * phase));
}

// In a loop, what runs past the end wraps to the start: with n = 100, index 105 lands on 5 and -3
// on 97. Otherwise samples outside the buffer are dropped.
void Add(Context& c, long index, double value) {
    long n = static_cast<long>(c.out.size());
    if (n == 0) return;
    if (c.loop)
        index = ((index % n) + n) % n;
    else if (index < 0 || index >= n)
        return;
    c.out[static_cast<size_t>(index)] += value;
}

// One-pole filter whose state carries from sample to sample, so every note needs its own instance,
// stepped in time order. A from of 0 turns it off.
struct Lowpass {
    double from = 0, to = 0, state = 0;
    double Step(double x, double t, double dur, int rate) {
        if (from <= 0) return x;
        // The cutoff moves by equal ratios: from 4000 to 1000 Hz it passes 2000 halfway through.
        double fc = to > 0 ? from * std::pow(to / from, std::clamp(t / dur, 0.0, 1.0)) : from;
        double a = 1.0 - std::exp(-TwoPi * fc / rate);
        state += a * (x - state);
        return state;
    }
};

// Renders one note from f0, gliding to f1 by equal ratios if f1 is above 0: from 220 to 880 Hz it
// is at 440 halfway.
void RenderTone(Context& c, const Shape& s, double f0, double f1) {
    long start = std::lround(s.at * c.rate);
    long count = std::lround(s.dur * c.rate);
    double detune = std::pow(2.0, s.detune / 1200.0);
    // The detuned voice starts a quarter cycle away, so the two don't begin in step.
    double phaseA = 0, phaseB = 0.25;
    Lowpass filter{s.lowpass, s.lowpassTo};
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / c.rate;
        double f = f1 > 0 ? f0 * std::pow(f1 / f0, t / s.dur) : f0;
        double inc = f / c.rate;
        double v = Oscillator(s.wave, phaseA, inc, t, s.dur);
        if (s.detune != 0) v = 0.5 * (v + Oscillator(s.wave, phaseB, inc * detune, t, s.dur));
        // Phase is summed step by step, not computed from t * f, so a changing frequency bends the
        // pitch without breaking the wave.
        phaseA += inc;
        phaseB += inc * detune;
        Add(c, start + i, s.gain * Envelope(s, t) * filter.Step(v, t, s.dur, c.rate));
    }
}

// Mixes the salt and then each byte into a seed. The result is never 0, since the xorshift in
// RenderNoise would stay at 0 for good.
uint64_t Hash(const std::string& text, uint64_t salt) {
    uint64_t h = 1469598103934665603ull ^ salt;
    for (unsigned char ch : text)
        h = (h ^ ch) * 1099511628211ull;
    return h ? h : 1;
}

void RenderNoise(Context& c, const Shape& s, bool brown, uint64_t seed) {
    long start = std::lround(s.at * c.rate);
    long count = std::lround(s.dur * c.rate);
    uint64_t x = seed;
    double walk = 0;
    Lowpass filter{s.lowpass, s.lowpassTo};
    for (long i = 0; i < count; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // The top 53 bits, divided by 2 to the power 53, give 0 up to but not including 1, which
        // is then spread over -1..1.
        double white = static_cast<double>(x >> 11) / 9007199254740992.0 * 2.0 - 1.0;
        double v = white;
        if (brown) {
            // Keeping 98% of the sum each step lets low frequencies build up while stopping the
            // walk from drifting away: it can't pass 0.1 / 0.02 = 5.
            walk = 0.98 * walk + 0.1 * white;
            v = walk * 3.0;
        }
        double t = static_cast<double>(i) / c.rate;
        Add(c, start + i, s.gain * Envelope(s, t) * filter.Step(v, t, s.dur, c.rate));
    }
}

std::vector<double> Notes(const json& list, const std::string& where) {
    if (!list.is_array() || list.empty()) Fail(where, "needs a non-empty list of notes");
    std::vector<double> f;
    for (const auto& n : list)
        f.push_back(Frequency(n, where));
    return f;
}

double Octave(double f, double octaves) {
    return f * std::pow(2.0, octaves);
}

// Plays a list of chords, one per bar, through any of three optional parts: pad, bass and arp. All
// chords are parsed first, so a bad note fails before anything is rendered.
void RenderProgression(Context& c, const json& layer, const std::string& where) {
    CheckKeys(layer, {"progression", "bar", "repeat", "at", "pad", "arp", "bass"}, where);
    const json& bars = layer["progression"];
    if (!bars.is_array() || bars.empty()) Fail(where, "\"progression\" needs a list of chords");
    double bar = Number(layer, "bar", 2.0, where);
    int repeat = static_cast<int>(Number(layer, "repeat", 1, where));
    double at = Number(layer, "at", 0, where);
    if (!(bar > 0) || repeat < 1) Fail(where, "\"bar\" must be positive and \"repeat\" at least 1");
    std::vector<std::vector<double>> chords;
    for (size_t i = 0; i < bars.size(); ++i)
        chords.push_back(Notes(bars[i], where + ".progression[" + std::to_string(i) + "]"));

    for (int r = 0; r < repeat; ++r) {
        for (size_t b = 0; b < chords.size(); ++b) {
            const auto& chord = chords[b];
            // With four chords, a bar of 2 seconds and at = 0, the second chord of the second
            // round starts at (1 * 4 + 1) * 2 = 10.
            double barStart = at + (static_cast<double>(r) * chords.size() + b) * bar;
            if (auto it = layer.find("pad"); it != layer.end()) {
                std::string w = where + ".pad";
                CheckKeys(*it, With(ShapeKeys, {"octave"}), w);
                Shape s =
                    ReadShape(*it, Shape{0, bar, 0.15, bar * 0.3, 0, bar * 0.4, 0, 0, 0, "triangle"}, w);
                double oct = Number(*it, "octave", 0, w);
                // Pads overlap into the next bar so that chord changes are smooth.
                s.at = barStart;
                // Replaces any "dur" in the recipe. A 2 second bar with the default release of 0.8
                // gives 2.4 seconds, fading from 1.6 on while the next pad rises.
                s.dur = bar + s.release * 0.5;
                for (double f : chord)
                    RenderTone(c, s, Octave(f, oct), 0);
            }
            if (auto it = layer.find("bass"); it != layer.end()) {
                std::string w = where + ".bass";
                CheckKeys(*it, With(ShapeKeys, {"octave", "division"}), w);
                int division = std::max(1, static_cast<int>(Number(*it, "division", 1, w)));
                // The default length is one division, so the bass notes follow each other without
                // a gap. Each plays the chord's first note.
                Shape s = ReadShape(*it, Shape{0, bar / division, 0.3, 0.01, 0, 0.1, 0, 0, 0, "sine"}, w);
                double oct = Number(*it, "octave", -1, w);
                for (int k = 0; k < division; ++k) {
                    s.at = barStart + k * bar / division;
                    RenderTone(c, s, Octave(chord[0], oct), 0);
                }
            }
            if (auto it = layer.find("arp"); it != layer.end()) {
                std::string w = where + ".arp";
                CheckKeys(*it, With(ShapeKeys, {"octave", "division", "pattern"}), w);
                int division = std::max(1, static_cast<int>(Number(*it, "division", 8, w)));
                double step = bar / division;
                Shape s =
                    ReadShape(*it, Shape{0, step * 1.5, 0.12, 0.005, step, step * 0.5, 0, 0, 0, "sine"}, w);
                double oct = Number(*it, "octave", 1, w);
                std::vector<int> pattern;
                if (auto p = it->find("pattern"); p != it->end()) {
                    if (!p->is_array() || p->empty())
                        Fail(w, "\"pattern\" needs a list of chord-tone indices");
                    for (const auto& v : *p) {
                        if (!v.is_number_integer() || v.get<int>() < 0)
                            Fail(w, "pattern entries are indices from 0");
                        pattern.push_back(v.get<int>());
                    }
                } else {
                    for (size_t k = 0; k < chord.size(); ++k)
                        pattern.push_back(static_cast<int>(k));
                }
                int n = static_cast<int>(chord.size());
                for (int k = 0; k < division; ++k) {
                    // The pattern repeats within the bar and starts again at the next one: three
                    // entries over eight steps play 0, 1, 2, 0, 1, 2, 0, 1.
                    int idx = pattern[static_cast<size_t>(k) % pattern.size()];
                    s.at = barStart + k * step;
                    // Indices past the chord climb by octaves: in a chord of three, 4 is the
                    // second note one octave up.
                    RenderTone(c, s, Octave(chord[static_cast<size_t>(idx % n)], oct + idx / n), 0);
                }
            }
        }
    }
}

// The first kind of key found decides how the layer is read. CheckKeys then refuses the keys of
// other kinds, so a layer can't be both a tone and noise.
void RenderLayer(Context& c, const json& layer, size_t index, const std::string& name) {
    std::string where = c.where + ".layers[" + std::to_string(index) + "]";
    if (!layer.is_object()) Fail(where, "must be an object");
    Shape base;
    if (layer.contains("progression")) return RenderProgression(c, layer, where);
    if (layer.contains("tone")) {
        CheckKeys(layer, With(ShapeKeys, {"tone", "to"}), where);
        Shape s = ReadShape(layer, base, where);
        double to = layer.contains("to") ? Frequency(layer["to"], where) : 0;
        return RenderTone(c, s, Frequency(layer["tone"], where), to);
    }
    if (layer.contains("noise")) {
        CheckKeys(layer, With(ShapeKeys, {"noise"}), where);
        const json& kind = layer["noise"];
        if (kind != "white" && kind != "brown") Fail(where, "\"noise\" is \"white\" or \"brown\"");
        return RenderNoise(c, ReadShape(layer, base, where), kind == "brown", Hash(name, index));
    }
    if (layer.contains("chord")) {
        CheckKeys(layer, With(ShapeKeys, {"chord"}), where);
        Shape s = ReadShape(layer, base, where);
        for (double f : Notes(layer["chord"], where))
            RenderTone(c, s, f, 0);
        return;
    }
    if (layer.contains("arpeggio")) {
        CheckKeys(layer, With(ShapeKeys, {"arpeggio", "step", "noteDur", "repeat"}), where);
        Shape s = ReadShape(layer, base, where);
        double step = Number(layer, "step", 0.1, where);
        // "noteDur" takes the place of "dur" here. By default it is two steps, so each note rings
        // on under the next.
        s.dur = Number(layer, "noteDur", step * 2, where);
        int repeat = static_cast<int>(Number(layer, "repeat", 1, where));
        if (!(step > 0) || !(s.dur > 0) || repeat < 1)
            Fail(where, "\"step\" and \"noteDur\" must be positive");
        auto notes = Notes(layer["arpeggio"], where);
        double start = s.at;
        for (int r = 0; r < repeat; ++r)
            for (size_t k = 0; k < notes.size(); ++k) {
                // With start 0.5, step 0.1 and three notes, the last note of the second round
                // begins at 0.5 + (3 + 2) * 0.1 = 1.0.
                s.at = start + (r * notes.size() + k) * step;
                RenderTone(c, s, notes[k], 0);
            }
        return;
    }
    Fail(where, "a layer needs \"tone\", \"noise\", \"chord\", \"arpeggio\" or \"progression\"");
}

// Feeds a delay line with the dry sound plus its own delayed output. With mix and feedback at 0.3,
// the first repeat is heard at 0.3 and the second at 0.09. Feedback has to stay below 1 or the
// repeats would never die away.
void Echo(Context& c, const json& echo) {
    std::string where = c.where + ".echo";
    CheckKeys(echo, {"delay", "feedback", "mix"}, where);
    double delay = Number(echo, "delay", 0.2, where);
    double feedback = Number(echo, "feedback", 0.3, where);
    double mix = Number(echo, "mix", 0.3, where);
    if (!(delay > 0) || feedback < 0 || feedback >= 1)
        Fail(where, "needs a positive delay and feedback in 0..1");
    size_t d = static_cast<size_t>(std::lround(delay * c.rate));
    size_t n = c.out.size();
    if (d == 0 || n == 0) return;
    std::vector<double> line(n, 0.0);
    std::vector<double> dry = c.out;
    // A looping sound runs the line twice round so the echo of its end is heard at its start.
    int passes = c.loop ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (size_t i = 0; i < n; ++i) {
            double back = 0;
            if (i >= d)
                back = line[i - d];
            else if (c.loop)
                back = line[n - d + i];
            line[i] = dry[i] + feedback * back;
            // Only the last pass writes output; in a loop the first one just fills the line with
            // the tail that the second picks up.
            if (pass == passes - 1) c.out[i] = dry[i] + mix * back;
        }
}

} // namespace

// Checks the recipe, then renders the layers, applies the echo and sets the level, in that order,
// so the echo counts towards the peak.
std::vector<float> Render(const std::string& name, const json& recipe, int rate) {
    Context c;
    c.where = name;
    c.rate = rate;
    CheckKeys(recipe, {"length", "loop", "peak", "echo", "layers", "quality"}, c.where);
    double length = Number(recipe, "length", 0, c.where);
    if (!(length > 0) || length > 120) Fail(c.where, "\"length\" must be between 0 and 120 seconds");
    c.loop = recipe.value("loop", false);
    double peak = Number(recipe, "peak", 0.7, c.where);
    if (!(peak > 0) || peak > 1) Fail(c.where, "\"peak\" must be in 0..1");
    c.out.assign(static_cast<size_t>(std::lround(length * rate)), 0.0);
    const json& layers = recipe.value("layers", json::array());
    if (!layers.is_array() || layers.empty()) Fail(c.where, "needs \"layers\"");
    for (size_t i = 0; i < layers.size(); ++i)
        RenderLayer(c, layers[i], i, name);
    if (auto it = recipe.find("echo"); it != recipe.end()) Echo(c, *it);

    double loudest = 0;
    for (double v : c.out)
        loudest = std::max(loudest, std::abs(v));
    // Also keeps the scaling below from dividing by 0.
    if (loudest == 0) Fail(c.where, "renders silence");
    std::vector<float> samples(c.out.size());
    // Layer gains therefore only set the balance between layers: if the loudest sample is 2.0 and
    // peak is 0.7, a sample of 1.0 becomes 0.35.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(c.out[i] * peak / loudest);
    return samples;
}

} // namespace soundsynth
