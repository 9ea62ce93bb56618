#pragma once

#include "FX/FXModule.h"
#include "OrvaneEQFilterBank.h"
#include "OrvaneEQTelemetry.h"

#include <array>
#include <atomic>

namespace ORVANE::DSP
{

/*  The ORVANE EQ module (type "OrvaneEQ", parameters "rorizoroz_<lane>_oeq_..."): a six-band
    dynamic equaliser.

    The bands run in series; each is an audio-EQ-cookbook biquad of one of seven types, and a
    low-pass or high-pass band can be cascaded to 24, 36 or 48 dB per octave. A shelf or peak
    band can be dynamic: a band-pass detector at the band's frequency follows the level
    (10 ms attack, 100 ms release) and above the threshold adds `amount` dB of gain per dB.
    The EQ filters left and right, the mid only or the side only.

    Rates. Parameters arrive once per block and glide over 10 ms (frequency and Q in the log
    domain, the rest in dB). Ramps, modulation, detector levels and coefficients are worked
    out every 16 samples (a control step), and coefficients only when a value moved by more
    than 1e-8. A change of a band's type, slope or on state, or of the stereo mode, builds a
    new filter structure (a bank) and crossfades to it from the old one over 5 ms; a further
    change during a crossfade waits, and only the newest waiting one is kept.

    Bad input is repaired, never reported: non-finite parameters keep their last good value,
    out-of-range ones are clamped, bad choices fall back to the default layout; a non-finite
    left sample becomes 0 and a non-finite right sample the left one; a stage whose state goes
    non-finite resets itself; a non-finite output becomes 0.

    While bound to an analyzer slot (bindTelemetry, message thread) the module reports every
    sample and a band snapshot every control step to the sink (the analyzer service).
    Channels beyond the second, and beyond those prepared, are left alone.
*/
class OrvaneEQ final : public FXModule
{
public:
    using Band = OrvaneEqBandSnapshot;
    using BandSettings = OrvaneEqLaneSnapshot;

    static constexpr int numBands = OrvaneEQStructureKey::numBands;
    static constexpr int controlInterval = 16;      // samples per control step
    static constexpr float idleLevelDb = -80.0f;

    /** The smoothed and modulated values a band runs with, and its detector's reading. */
    struct BandRuntime
    {
        float frequency = 1000.0f;      // Hz
        float q = 1.0f;
        float staticGain = 0.0f;        // dB
        float dynamicThreshold = -12.0f;// dB
        float dynamicAmount = 0.0f;
        float dynamicGain = 0.0f;       // dB
        float effectiveGain = 0.0f;     // dB, static + dynamic, -24..24
        float detectorLevel = idleLevelDb;
    };

    /** The default layout, lane -1, no telemetry, at 44100 Hz until prepared. */
    OrvaneEQ();

    //==============================================================================
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    /** Takes the snapshot's current chain position as the lane and applies that lane's
        settings. A position outside 0..7 sets the lane to -1, zeroes the modulation and
        changes nothing else.
    */
    void updateParameters (const ParameterSnapshot& snapshot) noexcept override;

    /** Copies the lane's 6 x 5 band modulation amounts (each limited to -1..1; a non-finite
        one keeps its previous amount); all 0 without a valid lane.
    */
    void updateModulatedParameters (const ModulatedFxBlock& offsets) noexcept override;

    //==============================================================================
    /** Binds the module to an analyzer slot: the slot, serial and generation first, the sink
        last, so the audio thread never sees a sink with a half-written identity. Message
        thread.
    */
    void bindTelemetry (OrvaneEQTelemetrySink* sink, int analyzerSlot, uint64_t instanceSerial,
                        uint64_t routeGeneration) noexcept;

    /** Unbinds: the sink first, then slot -1 and serial and generation 0. Message thread. */
    void clearTelemetry() noexcept;

    //==============================================================================
    /** The record as the module would adopt it: a type, slope or mode outside its choices
        takes the default layout's; a non-finite frequency, Q, gain, threshold, amount or
        output keeps current's value; finite ones are clamped to their ranges.
    */
    static BandSettings sanitiseSettings (const BandSettings& incoming, const BandSettings& current) noexcept;

    /** The structure a settings record asks for. */
    static OrvaneEQStructureKey makeStructureKey (const BandSettings& settings) noexcept;

    // Read-outs for the owner and tests: the audio thread, or while no block runs.
    const BandSettings& getSettings() const noexcept { return settings; }
    const BandRuntime& getBandRuntime (int band) const noexcept { return runtime[(size_t) band]; }
    int getLane() const noexcept { return lane; }
    double getSampleRate() const noexcept { return sampleRate; }
    double getMaxBandFrequency() const noexcept { return maxBandFrequency; }
    int getSmoothingLength() const noexcept { return smoothingLength; }
    int getCrossfadeLength() const noexcept { return crossfadeLength; }
    bool isCrossfading() const noexcept { return crossfading; }
    bool hasPendingStructure() const noexcept { return hasPendingKey; }
    const OrvaneEQFilterBank& getCurrentBank() const noexcept { return currentBank; }

private:
    /** A value gliding linearly towards its target; advanced a control step at a time. */
    struct LinearRamp
    {
        double current = 0.0, target = 0.0, increment = 0.0;
        int remaining = 0;

        void jumpTo (double value) noexcept;
        void setTarget (double newTarget, int length) noexcept;
        void advance (int samples) noexcept;
    };

    struct BandRamps
    {
        LinearRamp logFrequency, logQ, gain, threshold, amount;
    };

    enum DetectorSignal { detectLeft, detectRight, detectMid, detectSide, detectMono, numDetectorSignals };

    struct DetectorFilter
    {
        BiquadCoefficients coefficients;
        BiquadState state;
        double envelope = 0.0;
    };

    struct DynamicDetector
    {
        std::array<DetectorFilter, numDetectorSignals> filters {};
        float madeForFrequency = -1.0f;
        float madeForQ = -1.0f;
        bool active = false;

        void reset() noexcept;
        void clearSignals() noexcept;
    };

    struct Telemetry
    {
        OrvaneEQTelemetrySink* sink = nullptr;
        int slot = -1;
        uint64_t serial = 0;
        uint64_t generation = 0;

        bool isOn() const noexcept { return sink != nullptr && slot >= 0 && slot < 8 && serial != 0 && generation != 0; }
    };

    Telemetry readTelemetry() const noexcept;

    void resetState (const BandSettings& from) noexcept;
    void startCrossfade (const OrvaneEQStructureKey& key) noexcept;
    void updateControl() noexcept;
    void applyModulation() noexcept;
    void updateDynamicGains() noexcept;
    void updateBankCoefficients (OrvaneEQFilterBank& bank) noexcept;
    void publishBandSnapshot() noexcept;
    void followEnvelope (DetectorFilter& filter, float input) noexcept;
    void runDetectors (float left, float right, float mid, float side, bool stereo) noexcept;
    void processSample (float& left, float& right, bool stereo) noexcept;

    double sampleRate = 44100.0;
    double maxBandFrequency = 19845.0;
    int maxBlockSize = 1;
    int channelMode = 2;
    bool prepared = false;
    int smoothingLength = 441;
    int crossfadeLength = 221;
    int crossfadeRemaining = 0;
    int crossfadePosition = 0;
    int controlCountdown = 0;
    int lane = -1;

    BandSettings settings;
    std::array<OeqBandModulation, numBands> modulation {};
    std::array<BandRamps, numBands> ramps {};
    LinearRamp outputRamp;
    float outputGain = 1.0f;
    std::array<BandRuntime, numBands> runtime {};
    std::array<DynamicDetector, numBands> detectors {};

    OrvaneEQFilterBank currentBank, previousBank;
    OrvaneEQStructureKey pendingKey;
    bool hasPendingKey = false;
    bool crossfading = false;

    double attackCoefficient = 0.0, releaseCoefficient = 0.0;

    // Written by the message thread, read once per block (and at a reset) by the audio thread.
    std::atomic<OrvaneEQTelemetrySink*> telemetrySink { nullptr };
    std::atomic<int> telemetrySlot { -1 };
    std::atomic<uint64_t> telemetrySerial { 0 };
    std::atomic<uint64_t> telemetryGeneration { 0 };

    Telemetry telemetry;
    uint64_t snapshotSequence = 0;
    OrvaneEQAnalyzerSnapshot bandSnapshot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneEQ)
};

} // namespace ORVANE::DSP
