#pragma once

#include "OrvaneEQBiquad.h"

#include <array>

namespace ORVANE::DSP
{

/** The stereo modes of the ORVANE EQ, numbered as their choice list. */
enum class OrvaneEQMode : int
{
    stereo = 0,
    midOnly = 1,
    sideOnly = 2
};

/** What a filter bank is built for: per band its type (0..6), slope (0..3, "12" to "48" dB
    per octave) and on state as the settings hold them, and the stereo mode.
*/
struct OrvaneEQStructureKey
{
    static constexpr int numBands = 6;

    std::array<int, numBands> types {};
    std::array<int, numBands> slopes {};
    std::array<bool, numBands> enabled {};
    int mode = 0;

    bool operator== (const OrvaneEQStructureKey&) const = default;
};

/** One band of a bank as the band snapshot carries it. */
struct OrvaneEQBandExport
{
    static constexpr int maxStages = 4;

    bool enabled = false;
    int type = (int) OrvaneEQBandType::peak;
    int slope = 1;
    int stageCount = 0;     // 0..4
    std::array<BiquadCoefficients, maxStages> stages {};
};

/*  One complete filter structure of the ORVANE EQ: six bands in series, each a cascade of up
    to four identical biquad stages (low-pass and high-pass: one stage per 12 dB per octave of
    slope; every other type one stage; a disabled band none).

    Each stage keeps a state for each of the five signals a bank may filter (left, right, mid,
    side, mono), so a change of stereo mode only has to clear them. The bank owns no smoothing
    and decides nothing about coefficients: the module sets them per band. Copying a bank
    copies everything, states included, which is how the module hands the running structure
    to the crossfade.

    Audio thread (or the module's preparation); nothing allocates.
*/
class OrvaneEQFilterBank
{
public:
    static constexpr int numBands = OrvaneEQStructureKey::numBands;
    static constexpr int maxStages = OrvaneEQBandExport::maxStages;

    /** The values a section's coefficients were made for; the "none" values make the next
        control step design them.
    */
    struct DesignPoint
    {
        float frequency = -1.0f;
        float q = -1.0f;
        float gain = 999.0f;
    };

    OrvaneEQFilterBank() noexcept { reset(); }

    /** Identity stages with zero states, every section a disabled Peak with no stages and no
        design point, the key all zero.
    */
    void reset() noexcept;

    /** Rebuilds the structure for a key. A band whose type, slope or on state changed gets its
        stage count, cleared states and no design point; with a new mode every band's states
        are cleared (the coefficients stay); untouched bands keep running undisturbed.
    */
    void configure (const OrvaneEQStructureKey& key) noexcept;

    /** One sample through the bands in order. Not stereo: left through the mono states, both
        outputs the result. Stereo by the bank's mode: left and right through their own states
        (Stereo), or mid = (L + R) / 2 (MidOnly) or side = (L - R) / 2 (SideOnly) through its
        states with the outputs mid + side and mid - side.
    */
    void processSample (float left, float right, bool stereo, float& leftOut, float& rightOut) noexcept;

    /** Gives every active stage of a band (0..5) the same coefficients and remembers what they
        were made for. A set that is not finite is refused (false).
    */
    bool setBandCoefficients (int band, const BiquadCoefficients& coefficients, DesignPoint madeFor) noexcept;

    /** The band's design point, for the module's "moved by more than 1e-8" test. */
    const DesignPoint& getDesignPoint (int band) const noexcept { return sections[(size_t) band].designPoint; }

    int getBandType (int band) const noexcept { return sections[(size_t) band].type; }
    int getStageCount (int band) const noexcept { return sections[(size_t) band].stageCount; }
    bool isBandEnabled (int band) const noexcept { return sections[(size_t) band].enabled; }

    /** The band as configured, its stage count limited to 0..4 and any non-finite
        coefficient set exported as the identity.
    */
    OrvaneEQBandExport exportBand (int band) const noexcept;

    const OrvaneEQStructureKey& getKey() const noexcept { return key; }
    int getMode() const noexcept { return key.mode; }

    /** The number of stages of a band of a type and slope when enabled. */
    static int stageCountFor (int type, int slope, bool enabled) noexcept;

private:
    enum Signal { left, right, mid, side, mono, numSignals };

    struct Stage
    {
        BiquadCoefficients coefficients;
        std::array<BiquadState, numSignals> states {};
    };

    struct Section
    {
        std::array<Stage, maxStages> stages {};
        int stageCount = 0;
        int type = (int) OrvaneEQBandType::peak;
        int slope = 1;
        bool enabled = false;
        DesignPoint designPoint;

        void clearStates() noexcept;
    };

    /** x through every active stage of every band, on one signal's states. */
    float run (float x, Signal signal) noexcept;

    std::array<Section, numBands> sections {};
    OrvaneEQStructureKey key;
};

} // namespace ORVANE::DSP
