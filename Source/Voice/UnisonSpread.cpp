/*
 * Works out how the voices of a unison stack differ in pitch, pan, level and start phase.
 * buildUnisonSpread places the voices evenly on a line from -1 to 1, lets the mode bend that into
 * detune, pan and gain, then scales the gains of two or more voices to unit total power. Some
 * settings also draw from the caller's engine, in a fixed order: the per-voice scatter first, the
 * start phases last. UnisonLayoutMemo keeps only layouts that draw nothing, as told by
 * unisonLayoutDrawsFromEngine. unisonVoiceDetuneRatio computes a voice's detune separately, for a
 * given played frequency.
 */
#include "UnisonSpread.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <utility>

namespace
{
constexpr float pi = 3.14159265358979f;

struct ModeTable
{
    // Cents reached at detune position 1 with full detune: layoutCents in buildUnisonSpread,
    // stackCents in unisonVoiceDetuneRatio. hzSpread bounds the beat in Hz that the latter uses at
    // low detune.
    float layoutCents;
    float stackCents;
    float hzSpread;
};

constexpr std::array<ModeTable, numUnisonModes> modeTable {{
    { 40.0f, 40.0f, 2.5f },     // Classic (Linear)
    { 110.0f, 110.0f, 4.5f },   // Hyper (Super-Saw)
    { 70.0f, 70.0f, 3.5f },     // Diffused (Gaussian)
    { 60.0f, 60.0f, 3.0f },     // Binaural (Wide)
    { 180.0f, 130.0f, 6.0f },   // Chaos (Random)
    { 25.0f, 25.0f, 1.5f },     // Shadow (Octaves)
    { 30.0f, 30.0f, 1.8f } }};  // Fifth (Power)

bool isMode (int mode) noexcept { return mode >= 0 && mode < numUnisonModes; }

float clamp01 (float v) noexcept { return juce::jlimit (0.0f, 1.0f, v); }

/** a at e = 0 to b at e = 1; the blend laws are written as such pairs. */
float towards (float a, float b, float e) noexcept { return a + (b - a) * e; }

float uniformDraw (std::mt19937& engine) noexcept
{
    // Keeps the top 24 bits, which a float holds exactly, so the largest draw stays just below 1
    // instead of rounding up to it.
    return (float) (engine() >> 8) * (1.0f / 16777216.0f);
}

float semitoneRatio (int semitones) noexcept
{
    return std::exp2 ((float) semitones / 12.0f);
}
} // namespace

float unisonLayoutCentsRange (int mode) noexcept { return isMode (mode) ? modeTable[(size_t) mode].layoutCents : 40.0f; }
float unisonStackCentsRange (int mode) noexcept { return isMode (mode) ? modeTable[(size_t) mode].stackCents : 40.0f; }
float unisonHzSpread (int mode) noexcept { return isMode (mode) ? modeTable[(size_t) mode].hzSpread : 2.5f; }

//==============================================================================
void buildUnisonSpread (const UnisonSettings& settings, std::array<UnisonVoiceLayout, maxUnisonVoices>& out,
                        int& count, std::mt19937& engine) noexcept
{
    count = juce::jlimit (1, maxUnisonVoices, settings.voices);
    const float d = clamp01 (settings.detune);
    const float s = clamp01 (settings.spread);
    const float e = clamp01 (settings.blend);
    const float f = clamp01 (settings.phaseRandom);
    const int mode = juce::jlimit (0, numUnisonModes - 1, settings.mode);

    // Must come before the loop, whose division by count - 1 would be by zero. A lone voice also
    // draws nothing from the engine.
    if (count == 1)
    {
        out[0] = UnisonVoiceLayout {};
        return;
    }

    const float range = unisonLayoutCentsRange (mode);
    std::array<float, maxUnisonVoices> detunePosition {}, panPosition {}, rawGain {}, interval {};

    for (int i = 0; i < count; ++i)
    {
        // Five voices land on -1, -0.5, 0, 0.5 and 1.
        const float x = 2.0f * (float) i / (float) (count - 1) - 1.0f;
        const float sign = x < 0.0f ? -1.0f : 1.0f;
        const float a = std::abs (x);
        // Falls pair by pair because i / 2 is an integer division: four voices get 1, 1, 2/3, 2/3.
        // It never reaches 0.
        const float q = clamp01 (1.0f - (float) (i / 2) / (float) (count / 2 + 1));
        const float alt = (i & 1) != 0 ? 1.0f : -1.0f;

        float w = 0.0f, p = 0.0f, g = 1.0f, ratio = 1.0f;

        switch (mode)
        {
            case 0:
                // pow gets the magnitude and the sign is put back after. The exponent runs from
                // 1.6 to 0.85 with the blend, so a voice at 0.5 moves from about 0.33 out to 0.55.
                w = sign * std::pow (a, 1.6f - 0.75f * e);
                p = x;
                g = towards (1.1f, 0.7f, e) * (1.0f - a) + towards (0.7f, 1.1f, e) * a;
                break;

            case 1:
                w = sign * std::pow (a, towards (2.4f, 0.9f, e)) * towards (0.9f, 1.7f, e);
                p = (0.55f + 0.45f * e) * x;
                g = towards (1.15f, 0.65f, e) * (1.0f - a) + towards (0.65f, 1.15f, e) * a;
                break;

            case 2:
            {
                w = sign * std::sin (a * pi * 0.5f);
                // Scatters the pans by index alone, without a draw, so this mode's layout stays
                // repeatable and can be memoised.
                p = std::sin (132.0f * (float) i);
                const float sigma = towards (0.2f, 0.6f, e);
                const float z = x / sigma;
                g = std::exp (-0.5f * z * z);
                break;
            }

            case 3:
            {
                const float qw = std::pow (q, towards (1.6f, 0.8f, e));
                p = (0.6f + 0.4f * e) * alt * qw;
                // Detune follows the pan, so voices on the left go flat and those on the right
                // sharp.
                w = (0.7f + 0.45f * e) * p;
                g = towards (1.1f, 0.8f, e) * (1.0f - std::abs (p)) + towards (0.8f, 1.2f, e) * std::abs (p);
                break;
            }

            case 4:
            {
                // All three draws are made whatever the blend, so changing it doesn't shift the
                // numbers later voices and the start phases receive.
                const float uDetune = uniformDraw (engine);
                const float uPan = uniformDraw (engine);
                const float uGain = uniformDraw (engine);
                w = juce::jlimit (-1.5f, 1.5f, (2.0f * uDetune - 1.0f) * (0.15f + 0.75f * e) + x);
                p = juce::jlimit (-1.0f, 1.0f, (2.0f * uPan - 1.0f) * (0.2f + 0.8f * e) + x);
                const float c = 1.0f - 0.2f * a;
                g = c + (0.7f + 0.6f * uGain - c) * e;
                break;
            }

            case 5:
            {
                int semitones = 0;

                if (count == 2)
                    semitones = i == 1 ? 12 : 0;
                else if (i == 0)
                    semitones = -12;
                else if (i == count - 1)
                    semitones = 12;

                ratio = semitoneRatio (semitones);
                p = (0.35f + 0.5f * e) * x;
                w = (0.35f + 0.35f * e) * x;
                // At blend 0 the octave voices are silent; voices at the root keep a raw gain of
                // 1.
                g = semitones != 0 ? e : 1.0f;
                break;
            }

            default:
            {
                // Voices cycle through root, fifth and octave: five of them play 0, 7, 12, 0 and 7
                // semitones.
                static constexpr int fifthSemitones[3] = { 0, 7, 12 };
                const int semitones = fifthSemitones[i % 3];
                ratio = semitoneRatio (semitones);
                p = (0.6f + 0.3f * e) * alt;
                w = (0.25f + 0.35f * e) * x;
                g = semitones == 0 ? towards (1.15f, 0.8f, e)
                                   : (semitones == 7 ? 0.85f + 0.25f * e : 0.7f + 0.25f * e);
                break;
            }
        }

        detunePosition[(size_t) i] = w;
        panPosition[(size_t) i] = p;
        rawGain[(size_t) i] = g;
        interval[(size_t) i] = ratio;
    }

    for (int i = 0; i < count; ++i)
    {
        auto& entry = out[(size_t) i];
        const float w = detunePosition[(size_t) i];
        entry.gain = juce::jmax (rawGain[(size_t) i], 0.0f);
        entry.pitchRatio = std::exp2 (w * range * d / 1200.0f) * interval[(size_t) i];
        // Equal-power pan: the clamp keeps the angle within 0 to pi / 2, so centre gives about
        // 0.707 on both sides and -1 gives left only.
        const float angle = (juce::jlimit (-1.0f, 1.0f, s * panPosition[(size_t) i]) + 1.0f) * pi * 0.25f;
        entry.panLeft = std::cos (angle);
        entry.panRight = std::sin (angle);
        // Stored before range and detune are applied, the form unisonVoiceDetuneRatio takes.
        entry.detunePosition = w;
        entry.intervalRatio = interval[(size_t) i];
    }

    // The share of a full turn, in radians, that start phases may cover.
    // unisonLayoutDrawsFromEngine repeats this formula and the threshold below; change them
    // together, or the memo could hold a random layout.
    const float u = mode == 4 ? juce::jmin (1.5f * f, 1.0f) : (mode == 0 ? 0.5f * f : f);

    for (int i = 0; i < count; ++i)
        out[(size_t) i].startPhase = u > 0.000001f ? uniformDraw (engine) * 2.0f * pi * u : 0.0f;

    float sumOfSquares = 0.0f;

    for (int i = 0; i < count; ++i)
        sumOfSquares += out[(size_t) i].gain * out[(size_t) i].gain;

    // Near-silent stacks fall back to equal gains. Two voices in mode 2 at blend 0 each have a
    // gain of about 3.7e-6, a sum of squares far below 1e-8, so both get 1 / sqrt (2).
    const float norm = sumOfSquares > 1.0e-8f ? 1.0f / std::sqrt (sumOfSquares) : 0.0f;

    for (int i = 0; i < count; ++i)
        out[(size_t) i].gain = sumOfSquares > 1.0e-8f ? out[(size_t) i].gain * norm
                                                      : 1.0f / std::sqrt ((float) count);
}

void rebuildUnisonLayout (std::mt19937& engine, const UnisonSettings& settings, UnisonLayout& layout) noexcept
{
    std::array<UnisonVoiceLayout, maxUnisonVoices> entries {};
    int count = 1;
    buildUnisonSpread (settings, entries, count, engine);
    layout.entries = entries;
    layout.count = count;
}

bool unisonLayoutDrawsFromEngine (const UnisonSettings& settings) noexcept
{
    // The same tests buildUnisonSpread makes before it draws.
    const int mode = juce::jlimit (0, numUnisonModes - 1, settings.mode);
    const float f = clamp01 (settings.phaseRandom);
    const float u = mode == 4 ? juce::jmin (1.5f * f, 1.0f) : (mode == 0 ? 0.5f * f : f);
    return juce::jlimit (1, maxUnisonVoices, settings.voices) > 1 && (mode == 4 || u > 0.000001f);
}

// The reference points into the memo, and a later miss may overwrite it.
const UnisonLayout& UnisonLayoutMemo::get (const UnisonSettings& settings) noexcept
{
    jassert (! unisonLayoutDrawsFromEngine (settings));

    for (int i = 0; i < numHeld; ++i)
        if (settingsHeld[(size_t) i] == settings)
            return layouts[(size_t) i];

    // Fills free slots first, then replaces them in rotation; a hit doesn't extend a layout's
    // stay.
    const int slot = numHeld < capacity ? numHeld++ : std::exchange (oldest, (oldest + 1) % capacity);
    rebuildUnisonLayout (noDraws, settings, layouts[(size_t) slot]);
    settingsHeld[(size_t) slot] = settings;
    return layouts[(size_t) slot];
}

//==============================================================================
float unisonVoiceDetuneRatio (float frequency, float detunePosition, float detune, int mode, float detunePow) noexcept
{
    float w = juce::jlimit (-1.5f, 1.5f, detunePosition);
    const float ratioCents = centsToRatio (unisonStackCentsRange (mode) * w * detune);

    // Below 5 Hz only the cents law applies.
    if (frequency < 5.0f)
        return ratioCents;

    const float hz = unisonHzSpread (mode) * detunePow;

    if (mode == 4)
        w = juce::jlimit (-1.0f, 1.0f, w);

    const float f1 = juce::jmax (frequency, 0.001f);
    const float beat = juce::jmax (-hz, juce::jmin (hz, hz * w));
    // Holds the shift to a fifth of the frequency: at 10 Hz a beat of 2.5 becomes 2, a ratio of
    // 1.2.
    const float offset = juce::jmax (-0.2f * f1, juce::jmin (0.2f * f1, beat));
    const float ratioHz = juce::jmax (f1 + offset, 0.01f) / f1;

    // Smooth crossfade from the Hz law, alone up to detune 0.2, to the cents law, alone from 0.75;
    // at 0.475 each counts half.
    float t = juce::jlimit (0.0f, 1.0f, (detune - 0.2f) / 0.55f);
    t = (3.0f - 2.0f * t) * t * t;
    return ratioHz + (ratioCents - ratioHz) * t;
}

// The seed is a millisecond count, so engines seeded within the same millisecond draw the same
// sequence.
void seedVoiceRandomEngine (std::mt19937& engine)
{
    engine = std::mt19937();
    engine.seed (juce::Time::getMillisecondCounter());
}
