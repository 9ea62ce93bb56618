#pragma once

#include "OrvaneEQFilterBank.h"

#include <array>
#include <cstdint>

namespace ORVANE::DSP
{

/*  What an ORVANE EQ module reports while it is bound to an analyzer slot: every dry and wet
    sample, and every 16 samples a snapshot of its bands, from which the EQ panel draws its
    curves. Fixed-size records, copied whole.
*/

/** The bands of an ORVANE EQ at one control step. */
struct OrvaneEQAnalyzerSnapshot
{
    static constexpr int numBands = OrvaneEQStructureKey::numBands;

    struct BandRecord
    {
        bool enabled = false;                   // as configured in the current bank
        int type = (int) OrvaneEQBandType::peak;
        int slope = 1;
        float frequency = 1000.0f;              // Hz; this and the values below are the runtime ones
        float q = 1.0f;
        float staticGain = 0.0f;                // dB
        float dynamicGain = 0.0f;               // dB
        float effectiveGain = 0.0f;             // dB
        float dynamicThreshold = -12.0f;        // dB
        float dynamicAmount = 0.0f;
        OrvaneEQBandExport currentSection;
        OrvaneEQBandExport previousSection;
    };

    int analyzerSlot = -1;
    uint64_t instanceSerial = 0;
    uint64_t routeGeneration = 0;
    double sampleRate = 44100.0;
    uint64_t sequence = 0;

    int currentMode = 0;
    int previousMode = 0;
    float outputGainDb = 0.0f;
    bool crossfading = false;
    float crossfadeProgress = 1.0f;             // 0..1; 1 when not crossfading

    std::array<BandRecord, numBands> bands {};
};

/** Where a bound ORVANE EQ module reports to. Both operations are called on the audio thread
    and must neither block nor allocate.
*/
class OrvaneEQTelemetrySink
{
public:
    virtual ~OrvaneEQTelemetrySink() = default;

    /** One sample of the module: its input after repair (dry) and its output (wet). */
    virtual void pushAudio (int analyzerSlot, uint64_t instanceSerial, uint64_t routeGeneration, float dryLeft,
                            float dryRight, float wetLeft, float wetRight) noexcept = 0;

    /** The module's bands, every 16 samples. */
    virtual void pushBandSnapshot (const OrvaneEQAnalyzerSnapshot& snapshot) noexcept = 0;
};

} // namespace ORVANE::DSP
