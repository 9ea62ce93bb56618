#pragma once

#include "VoiceMath.h"
#include "Generators/GeneratorHash.h"

#include <array>
#include <cstdint>
#include <random>

/*  Unison: how the up to 16 copies of an oscillator are spread.

    Every oscillator source of a voice can sound as a stack of copies. buildUnisonSpread turns
    an oscillator's unison settings into one pitch ratio, pan pair, start phase and gain per
    copy in one of seven spread modes; the oscillator stacks (UnisonStack) turn each copy's
    place in the detune fan into a pitch factor that beats at a few Hz at small detune
    settings and spreads by a musical interval at large ones, and add the slow random pitch
    motion of analog drift. Everything here is deterministic for a given seed; the voice
    reseeds its stacks at every note-on.
*/

namespace ORVANE
{
/** The lowbias32 integer hash that spreads the 32-bit seeds of the voice's random streams:
    the generators' hash.
*/
using Generators::mix;

/** One xorshift32 step of s; returns the drawn value in -1..1. */
inline float xorshiftSigned (uint32_t& s) noexcept
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return (float) (s >> 8) * (2.0f / 16777216.0f) - 1.0f;
}
} // namespace ORVANE

//==============================================================================
inline constexpr int maxUnisonVoices = 16;
inline constexpr int numUnisonModes = 7;

/** An oscillator's unison parameters as the voice resolves them. */
struct UnisonSettings
{
    int voices = 1;             // copy count, 1..16 after clamping
    float detune = 0.0f;        // 0..1
    float spread = 0.0f;        // stereo spread 0..1
    float blend = 0.0f;         // centre/side blend 0..1
    float phaseRandom = 0.0f;   // 0..1
    float drift = 0.0f;         // 0..1
    int mode = 0;               // spread mode 0..6

    bool operator== (const UnisonSettings&) const = default;
};

/** One copy's place in the stack. */
struct UnisonVoiceLayout
{
    float pitchRatio = 1.0f;        // the copy's pitch factor as the sample and grain sources use it
    float panLeft = 0.7071f;        // equal-power pan gains (0.7071 is the stored centre constant)
    float panRight = 0.7071f;
    float startPhase = 0.0f;        // radians 0..2pi; stacks start at its fractional part, in cycles
    float gain = 1.0f;              // normalised so the stack's power stays constant
    float detunePosition = 0.0f;    // place in the detune fan, about -1.5..1.5
    float intervalRatio = 1.0f;     // 1, or an octave or fifth factor
};

/** A layout with a fixed capacity, so rebuilding it never allocates. */
struct UnisonLayout
{
    std::array<UnisonVoiceLayout, maxUnisonVoices> entries {};
    int count = 1;
};

/** The cents range of a spread mode in the layout (mode 4 "Chaos" spreads 180 cents). */
float unisonLayoutCentsRange (int mode) noexcept;

/** The cents range of a spread mode for the oscillator stacks' detune factor (mode 4: 130);
    40 for a mode outside 0..6.
*/
float unisonStackCentsRange (int mode) noexcept;

/** The beat-frequency spread in Hz of a spread mode at full detune; 2.5 outside 0..6. */
float unisonHzSpread (int mode) noexcept;

/** Fills entries 0..count-1 of `out` from the settings (clamped to their ranges) and writes
    the count. Draws from `engine` in mode 4 and for random start phases, continuing its
    sequence. Audio thread safe: no allocation.
*/
void buildUnisonSpread (const UnisonSettings& settings, std::array<UnisonVoiceLayout, maxUnisonVoices>& out,
                        int& count, std::mt19937& engine) noexcept;

/** Builds the layout afresh into `layout` (entries beyond the count keep the single-copy
    layout).
*/
void rebuildUnisonLayout (std::mt19937& engine, const UnisonSettings& settings, UnisonLayout& layout) noexcept;

/** Whether a layout of these settings draws from its engine: in mode 4 "Chaos" and with random
    start phases. Any other layout depends on the settings alone.
*/
bool unisonLayoutDrawsFromEngine (const UnisonSettings& settings) noexcept;

/*  The layouts of the last few settings laid out that draw nothing from an engine, so that the
    stacks of many voices starting notes with one oscillator's settings lay them out once
    rather than each on its own: every stack of one processor's voices asks one memo, all on
    the audio thread. A layout served is the one rebuildUnisonLayout builds, to the bit.
*/
class UnisonLayoutMemo
{
public:
    /** The layout of settings for which unisonLayoutDrawsFromEngine is false, built now when
        the memo holds none of them (replacing the oldest). Never allocates.
    */
    const UnisonLayout& get (const UnisonSettings& settings) noexcept;

private:
    static constexpr int capacity = 8;
    std::array<UnisonSettings, capacity> settingsHeld {};
    std::array<UnisonLayout, capacity> layouts {};
    int numHeld = 0;
    int oldest = 0;
    std::mt19937 noDraws;   // handed to the builder, which draws nothing from it for these settings
};

/** 2^(cents / 1200), from a fifth-order polynomial after splitting off the nearest whole
    octave; relative error below 3e-6 for |cents| up to 150000. Branch-free, so loops over
    copies vectorise.
*/
inline float centsToRatio (float cents) noexcept
{
    return voicemath::exp2Of (cents * (1.0f / 1200.0f));
}

/** The pitch factor of one copy of an oscillator stack at frequency f (Hz): a fixed beat
    offset of a few Hz at detune up to 0.2, a fixed interval in cents from 0.75 on, blended
    smoothly between. detunePow is detune^0.65, cached by the caller.
*/
float unisonVoiceDetuneRatio (float frequency, float detunePosition, float detune, int mode, float detunePow) noexcept;

/** Seeds a layout engine from the millisecond counter, so that unseeded layouts differ from
    one voice to the next.
*/
void seedVoiceRandomEngine (std::mt19937& engine);
