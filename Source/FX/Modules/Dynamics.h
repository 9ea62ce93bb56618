#pragma once

#include "DynamicsTelemetry.h"
#include "FX/TableFxModule.h"

#include <array>
#include <memory>

/** One record of the Dynamics module's settings, in the units of its parameters. */
struct DynamicsParameters
{
    int mode = 0;               // "Clean" 0, "Punch" 1, "Glue" 2, "Up/Down MB" 3, "Limit" 4
    int detector = 2;           // "Peak" 0, "RMS" 1, "Hybrid" 2
    int clip = 1;               // "Off" 0, "Soft" 1, "Hard" 2
    bool autoMakeup = true;
    float drive = 0.0f;         // dB, -12..24
    float threshold = -18.0f;   // dB, -60..0
    float ratio = 4.0f;         // 1..20
    float amount = 0.5f;        // 0..1
    float attack = 10.0f;       // ms, 0.1..100
    float release = 120.0f;     // ms, 10..1500
    float knee = 6.0f;          // dB, 0..24
    float makeup = 0.0f;        // dB, -24..24
    float output = 0.0f;        // dB, -24..12
    float ceiling = -1.0f;      // dB, -24..0
    float mix = 1.0f;           // 0..1
    float scHpf = 80.0f;        // Hz, 20..300
    int bandMode = 0;           // "Full" 0, "2-Band" 1, "3-Band" 2
    float lowXover = 120.0f;    // Hz, 60..400
    float highXover = 2500.0f;  // Hz, 800..8000
    float lowTrim = 0.0f;       // dB, -12..12
    float midTrim = 0.0f;
    float highTrim = 0.0f;
    float upDownBalance = 0.0f; // -1 (all downward) .. 1 (all upward)
    int quality = 1;            // "Eco" 0, "High" 1, "Oversampled" 2
};

/*  The compressor and limiter of the FX chain ("Dynamics").

    Per sample: drive, then a level detector (peak, RMS or a blend) on a side chain with an
    optional high-pass, a soft-knee downward gain (and in "Up/Down MB" an upward one that
    fades out toward -60 dB), "Glue" saturation, makeup (automatic and manual), in "Limit" a
    push into the ceiling, an output clipper (2x oversampled in "Oversampled" quality), the
    dry/wet mix against the undriven input and a ceiling linked across the channels. "2-Band"
    and "3-Band" split the driven signal with fourth-order Linkwitz-Riley crossovers and give
    each band its own detector and gain; the three bands sum to an all-pass.

    Parameter values ramp over 15 ms; the time constants and crossovers are redesigned only
    when their values moved. Every block the module publishes a DynamicsVisualTelemetry
    record (levels, gain change, band gains, spectra) into a four-slot ring that the panel
    reads on its timer; nothing else crosses threads.
*/
class alignas (64) Dynamics final : public TableFxModule<18>
{
public:
    enum Mode
    {
        clean,
        punch,
        glue,
        upDown,
        limit
    };

    enum Detector
    {
        peakDetector,
        rmsDetector,
        hybridDetector
    };

    enum Clip
    {
        clipOff,
        clipSoft,
        clipHard
    };

    enum BandMode
    {
        fullBand,
        twoBand,
        threeBand
    };

    enum Quality
    {
        ecoQuality,
        highQuality,
        oversampledQuality
    };

    Dynamics();
    ~Dynamics() override;

    //==============================================================================
    void updateParameters (const ParameterSnapshot& snapshot) noexcept override;
    void updateModulatedParameters (const ModulatedFxBlock& offsets) noexcept override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    //==============================================================================
    /** The settings processing uses: the lane's values moved by their offsets, clamped, with
        the band layout and quality that the mode allows. Audio thread.
    */
    const DynamicsParameters& getResolvedParameters() const noexcept { return resolved; }

    /** The oldest unread block record; false (out unchanged) when none is waiting. The panel's
        timer only.
    */
    bool readTelemetry (DynamicsVisualTelemetry& out) noexcept { return telemetry.pop (out); }

    /** The downward gain change in dB (0 or negative) for a detected level, threshold,
        ratio, knee width (dB), mode and amount.
    */
    static float computeGainDb (float levelDb, float thresholdDb, float ratio, float kneeDb, int mode, float amount) noexcept;

    /** The upward gain change in dB (0..24) for a level below the threshold, fading out
        toward -60 dB.
    */
    static float computeUpwardGainDb (float levelDb, float thresholdDb, float ratio, float amount) noexcept;

    /** The first and end bins of a spectrum band, for the rate of the last prepare. */
    std::pair<int, int> getSpectrumBandBins (int band) const noexcept { return analyser.getBandBins (band); }

private:
    /** A second-order section in transposed direct form II with a state per channel. */
    struct CrossoverBiquad
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        std::array<float, 2> z1 {}, z2 {};

        float process (float x, size_t channel) noexcept
        {
            const auto y = b0 * x + z1[channel];
            z1[channel] = b1 * x - a1 * y + z2[channel];
            z2[channel] = b2 * x - a2 * y;
            return y;
        }

        void clear() noexcept { z1 = z2 = {}; }
    };

    /** A level detector's state: for the full band, or one band of a split. */
    struct Detection
    {
        float envelopeDb = -120.0f;
        float meanSquare = 0.0f;
        float lastGainDb = 0.0f;
        float blockPeak = 0.0f;
        std::array<float, 2> sidechainOut {}, sidechainIn {};   // high-pass states, left and right
    };

    /** The values of one sample from the smoothers. */
    struct Frame
    {
        float driveGain, outputGain, mix, threshold, ratio, knee, amount, ceilingGain, makeupGain;
    };

    /** One sample's pair at the stages the end of every path needs. */
    struct Pair
    {
        float left, right;
    };

    void resolveParameters() noexcept;
    void updateTimeConstants() noexcept;
    void updateCrossovers (float lowHz, float highHz) noexcept;
    void advanceCrossovers() noexcept;
    float sidechainHighPass (float x, float& y, float& previousInput) const noexcept;
    float detectLevelDb (float left, float right, Detection& detection) const noexcept;
    float bandGainDb (float envelopeDb, const Frame& f) const noexcept;

    Frame nextFrame() noexcept;
    float clipSample (float x) const noexcept;
    /** The end of every path for one clipped pair: the output spectrum, the mix against the
        undriven input, the linked ceiling, the output and its peak.
    */
    void finishSample (Pair wet, Pair dry, float spectrumInput, float outGain, float mix, float ceiling,
                       float* left, float* right, int n) noexcept;

    void processFullBand (float* left, float* right, int numSamples) noexcept;
    void processSplit (float* left, float* right, int numSamples, bool threeBands) noexcept;
    void applyOversampledClip (int numSamples) noexcept;
    void publishTelemetry() noexcept;

    //==============================================================================
    DynamicsParameters raw, resolved;       // raw: the lane's choices (its numbers are the rows)

    double sampleRate = 44100.0;
    int numChannels = 1;
    int maximumBlock = 1;
    bool prepared = false;
    int lastQuality = 1;

    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    Smoother driveGain, outputGain, mixSmooth, thresholdSmooth, ratioSmooth, kneeSmooth, amountSmooth, ceilingGain,
        makeupGain;
    Smoother lowCrossoverHz, highCrossoverHz;
    float lastLowCrossover = -1.0f, lastHighCrossover = -1.0f;
    int lastBandMode = -1;

    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
    float attackTimeMs = -1.0f, releaseTimeMs = -1.0f;
    float sidechainAlpha = 1.0f;
    float limitPushDb = 0.0f;

    Detection fullBandDetection;
    std::array<Detection, 3> bands;

    // At the split (the low crossover, or the geometric mean in "2-Band"): two low-pass and
    // two high-pass; at the high crossover: two low-pass, two high-pass and two all-pass.
    std::array<CrossoverBiquad, 2> splitLow, splitHigh, upperLow, upperHigh, upperAll;

    juce::AudioBuffer<float> workBuffer, scratchBuffer;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;

    // Block meters.
    float inputPeak = 0.0f, outputPeak = 0.0f, maxReductionDb = 0.0f, ceilingReductionDb = 0.0f;
    std::array<float, 3> bandGainsDb {}, bandLevels {};
    bool ceilingHit = false;
    int blockCounter = 0;

    DynamicsSpectrumAnalyser analyser;
    DynamicsTelemetryRing telemetry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dynamics)
};
