/*
 * Runs a multi-band equaliser in place on mono or stereo audio, with band gains that can follow
 * the level of the input. updateParameters and updateModulatedParameters only store targets and
 * offsets. The audio loop picks them up in updateControl, which runs once per controlInterval
 * samples and moves the ramps, works out the dynamic gains and redesigns filters whose values
 * moved. Each sample then feeds the detectors, the filter bank and the output gain. Changes that
 * cannot glide, such as a band's type or the mode, are made by crossfading from a copy of the old
 * bank to a reconfigured one. prepare must run first, because process leaves the audio alone until
 * then.
 */
#include "OrvaneEQ.h"

#include "Parameters/ModulationMapping.h"
#include "Parameters/OrvaneEqSettings.h"

#include <cmath>
#include <limits>

namespace ORVANE::DSP
{

namespace
{
    constexpr double fallbackSampleRate = 44100.0;
    constexpr double smoothingSeconds = 0.01;
    constexpr double crossfadeSeconds = 0.005;
    constexpr double attackSeconds = 0.01;
    constexpr double releaseSeconds = 0.1;
    // Frequency, Q and gain changes smaller than this do not trigger a new filter design.
    constexpr double designTolerance = 1.0e-8;
    constexpr double targetTolerance = 1.0e-12;
    // About -600 dB. Below it an envelope becomes exactly zero instead of decaying through ever
    // smaller numbers.
    constexpr double envelopeFloor = 1.0e-30;
    constexpr float minimumDynamicAmount = 1.0e-9f;

    // Built at static initialisation from the constant lane table, so the audio thread never
    // meets a first-use guard.
    const OrvaneEqLaneSnapshot defaultLayout = makeDefaultOrvaneEQBandSettings();

    // Limits for the stored settings. applyModulation may lower the top frequency further,
    // depending on the sample rate.
    constexpr float minFrequency = 20.0f, maxFrequency = 20000.0f;
    constexpr float minQ = 0.1f, maxQ = 18.0f;
    constexpr float gainLimitDb = 24.0f;
    constexpr float minThreshold = -60.0f, maxThreshold = 0.0f;

    /** NaN-safe clamp: NaN lands on the lower bound. */
    float clampTo (float v, float low, float high) noexcept
    {
        return v > low ? (v < high ? v : high) : low;
    }

    /** A finite incoming value clamped into its range; otherwise the current value. */
    float sanitiseValue (float incoming, float current, float low, float high) noexcept
    {
        return std::isfinite (incoming) ? clampTo (incoming, low, high) : current;
    }

    // Choices are not clamped: with a maximum of 2, an incoming 7 gives the fallback, not 2. The
    // maximum itself is allowed.
    int sanitiseChoice (int incoming, int maximum, int fallback) noexcept
    {
        return incoming >= 0 && incoming <= maximum ? incoming : fallback;
    }

    /** Round to nearest with halves away from zero, at least 1. */
    int samplesFor (double seconds, double rate) noexcept
    {
        // At 44100 Hz, 0.005 s is 220.5 samples and gives 221. The minimum of 1 keeps the result
        // usable as a divisor.
        return std::max (1, (int) std::lround (seconds * rate));
    }

    // A NaN on either side makes the comparison false, so it counts as no difference.
    bool differs (double a, double b) noexcept
    {
        return std::abs (a - b) > designTolerance;
    }

    /** The constant-0 dB-peak band-pass of a detector; nothing when it cannot be made. */
    std::optional<BiquadCoefficients> makeDetectorBandPass (double rate, double frequency, double q) noexcept
    {
        const auto positive = [] (double v) { return std::isfinite (v) && v > 0.0; };

        if (! (positive (rate) && positive (frequency) && positive (q)))
            return std::nullopt;

        // Example: 1000 Hz at 48000 Hz with Q 1 gives w = 0.1309, alpha = 0.0653 and a0 = 1.0653,
        // so the first coefficient is about 0.0613.
        const double w = 6.283185307179586 * frequency / rate;
        const double alpha = std::sin (w) / (2.0 * q);
        const double a0 = 1.0 + alpha;

        // Above half the sample rate the sine turns negative and a0 can approach zero, which would
        // blow up the divisions below.
        if (! std::isfinite (a0) || std::abs (a0) <= std::numeric_limits<double>::epsilon())
            return std::nullopt;

        const BiquadCoefficients c { alpha / a0, 0.0, -alpha / a0, -2.0 * std::cos (w) / a0, (1.0 - alpha) / a0 };
        return c.isFinite() ? std::optional<BiquadCoefficients> (c) : std::nullopt;
    }
} // namespace

//==============================================================================
void OrvaneEQ::LinearRamp::jumpTo (double value) noexcept
{
    current = target = value;
    increment = 0.0;
    remaining = 0;
}

// The new ramp starts from the current value, so a change in mid-glide causes no jump. The
// comparison is with the old target, not the current value: sending the same target again leaves a
// running ramp alone, where a restart would keep stretching it.
void OrvaneEQ::LinearRamp::setTarget (double newTarget, int length) noexcept
{
    if (! std::isfinite (newTarget) || std::abs (newTarget - target) <= targetTolerance)
        return;

    // A ramp without length jumps at once, which also avoids a division by zero.
    if (length <= 0)
    {
        jumpTo (newTarget);
        return;
    }

    target = newTarget;
    increment = (target - current) / (double) length;
    remaining = length;
}

// Moves several samples in one step. A ramp from 0 to 1 over 10 samples, advanced by 4 each time,
// reads 0.4, 0.8 and then 1, as the last step is cut to the 2 samples left.
void OrvaneEQ::LinearRamp::advance (int samples) noexcept
{
    if (remaining <= 0)
        return;

    const auto n = std::min (remaining, samples);
    current += (double) n * increment;
    remaining -= n;

    // Landing on the target itself removes the rounding error gathered by the increments.
    if (remaining == 0)
    {
        current = target;
        increment = 0.0;
    }
}

// Empties the filter memories and envelopes but keeps the coefficients and the values they were
// made for, so no new design is needed.
void OrvaneEQ::DynamicDetector::clearSignals() noexcept
{
    for (auto& filter : filters)
    {
        filter.state.reset();
        filter.envelope = 0.0;
    }
}

void OrvaneEQ::DynamicDetector::reset() noexcept
{
    for (auto& filter : filters)
        filter = DetectorFilter {};

    // No real frequency or Q is negative, so the next active control step sees a difference and
    // designs the band-pass again.
    madeForFrequency = madeForQ = -1.0f;
    active = false;
}

//==============================================================================
OrvaneEQ::OrvaneEQ()
{
    // Later calls fall back on these values when an incoming number is not finite, so they must be
    // valid before the first settings arrive.
    settings = makeDefaultOrvaneEQBandSettings();
    currentBank.reset();
    previousBank.reset();
}

OrvaneEQ::Telemetry OrvaneEQ::readTelemetry() const noexcept
{
    // The sink is loaded first, with acquire. If it is the one stored by bindTelemetry, the three
    // loads after it see that call's values or newer ones.
    Telemetry t;
    t.sink = telemetrySink.load (std::memory_order_acquire);
    t.slot = telemetrySlot.load (std::memory_order_acquire);
    t.serial = telemetrySerial.load (std::memory_order_acquire);
    t.generation = telemetryGeneration.load (std::memory_order_acquire);
    return t;
}

void OrvaneEQ::bindTelemetry (OrvaneEQTelemetrySink* sink, int analyzerSlot, uint64_t instanceSerial,
                              uint64_t routeGeneration) noexcept
{
    // The sink goes last: its release store makes the slot, serial and generation visible to a
    // reader that finds the new pointer.
    telemetrySlot.store (analyzerSlot, std::memory_order_release);
    telemetrySerial.store (instanceSerial, std::memory_order_release);
    telemetryGeneration.store (routeGeneration, std::memory_order_release);
    telemetrySink.store (sink, std::memory_order_release);
}

void OrvaneEQ::clearTelemetry() noexcept
{
    // Reverse of binding: the sink is withdrawn before the values that describe it are cleared.
    telemetrySink.store (nullptr, std::memory_order_release);
    telemetrySlot.store (-1, std::memory_order_release);
    telemetrySerial.store (0, std::memory_order_release);
    telemetryGeneration.store (0, std::memory_order_release);
}

//==============================================================================
OrvaneEQ::BandSettings OrvaneEQ::sanitiseSettings (const BandSettings& incoming, const BandSettings& current) noexcept
{
    // Starting from a copy lets the on and dynamicOn switches through as they are. Below, a bad
    // number keeps its current value, while a bad choice returns to the default layout.
    BandSettings result = incoming;

    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        auto& band = result.bands[b];
        const auto& now = current.bands[b];
        const auto& fallback = defaultLayout.bands[b];

        band.type = sanitiseChoice (band.type, numOrvaneEQBandTypes - 1, fallback.type);
        // Slopes count from zero, hence one less than the number of stages.
        band.slope = sanitiseChoice (band.slope, OrvaneEQBandExport::maxStages - 1, fallback.slope);
        band.frequency = sanitiseValue (band.frequency, now.frequency, minFrequency, maxFrequency);
        band.q = sanitiseValue (band.q, now.q, minQ, maxQ);
        band.gain = sanitiseValue (band.gain, now.gain, -gainLimitDb, gainLimitDb);
        band.dynamicThreshold = sanitiseValue (band.dynamicThreshold, now.dynamicThreshold, minThreshold, maxThreshold);
        band.dynamicAmount = sanitiseValue (band.dynamicAmount, now.dynamicAmount, -1.0f, 1.0f);
    }

    result.mode = sanitiseChoice (result.mode, 2, defaultLayout.mode);
    result.output = sanitiseValue (result.output, current.output, -gainLimitDb, gainLimitDb);
    return result;
}

// Collects the settings that need a crossfade. Frequency, Q, gain and the dynamic values are left
// out because they glide on ramps; adding one here would start a fade whenever it moved.
OrvaneEQStructureKey OrvaneEQ::makeStructureKey (const BandSettings& s) noexcept
{
    OrvaneEQStructureKey key;

    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        key.types[b] = s.bands[b].type;
        key.slopes[b] = s.bands[b].slope;
        key.enabled[b] = s.bands[b].on;
    }

    key.mode = s.mode;
    return key;
}

//==============================================================================
void OrvaneEQ::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = std::isfinite (spec.sampleRate) && spec.sampleRate > 0.0 ? spec.sampleRate : fallbackSampleRate;
    // At 44100 Hz this gives 19845 Hz; at 48000 Hz 0.45 of the rate is 21600 Hz, so the 20000 Hz
    // limit applies.
    maxBandFrequency = std::min (0.45 * sampleRate, (double) maxFrequency);
    maxBlockSize = std::max (1, (int) spec.maximumBlockSize);
    channelMode = spec.numChannels < 2 ? 1 : 2;

    smoothingLength = samplesFor (smoothingSeconds, sampleRate);
    crossfadeLength = samplesFor (crossfadeSeconds, sampleRate);
    // One-pole smoothing factors per sample: at 48000 Hz the attack is exp(-1/480), about 0.9979,
    // and the release exp(-1/4800), about 0.9998. Closer to 1 means slower.
    attackCoefficient = std::exp (-1.0 / (attackSeconds * sampleRate));
    releaseCoefficient = std::exp (-1.0 / (releaseSeconds * sampleRate));

    // Needs the rate, lengths and coefficients set above, since it designs the filters. The
    // settings held so far are kept.
    resetState (settings);
    prepared = true;
}

// Puts everything at its final value without gliding or fading, and drops filter memories,
// modulation and any fade in progress.
void OrvaneEQ::resetState (const BandSettings& from) noexcept
{
    settings = sanitiseSettings (from, settings);
    modulation.fill (OeqBandModulation {});

    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        const auto& band = settings.bands[b];
        auto& r = ramps[b];
        // Frequency and Q glide as logarithms, so equal time covers equal ratios: halfway from 100
        // Hz to 10000 Hz is 1000 Hz, not 5050 Hz.
        r.logFrequency.jumpTo (std::log ((double) band.frequency));
        r.logQ.jumpTo (std::log ((double) band.q));
        r.gain.jumpTo (band.gain);
        r.threshold.jumpTo (band.dynamicThreshold);
        r.amount.jumpTo (band.dynamicAmount);

        runtime[b] = { band.frequency, band.q, band.gain, band.dynamicThreshold, band.dynamicAmount,
                       0.0f, band.gain, idleLevelDb };
        detectors[b].reset();
    }

    outputRamp.jumpTo (settings.output);

    currentBank.reset();
    previousBank.reset();
    currentBank.configure (makeStructureKey (settings));
    // Both banks start out equal, as they also are after each completed fade.
    previousBank = currentBank;
    pendingKey = currentBank.getKey();
    hasPendingKey = false;
    crossfading = false;
    crossfadeRemaining = 0;
    crossfadePosition = 0;
    // A count of zero makes the next sample begin with a control step.
    controlCountdown = 0;

    // Read before updateControl, which may publish a band snapshot through it.
    telemetry = readTelemetry();
    updateControl();
    controlCountdown = 0;
}

//==============================================================================
void OrvaneEQ::updateParameters (const ParameterSnapshot& snapshot) noexcept
{
    const auto position = snapshot.currentFxChainPosition;

    // Outside the lanes there are no settings to read. The last ones stay in force, and lane -1
    // makes updateModulatedParameters clear its offsets too.
    if (position < 0 || position >= ParameterSnapshot::numEqLanes)
    {
        lane = -1;
        modulation.fill (OeqBandModulation {});
        return;
    }

    // The stored offsets belong to the old lane. Without this, a non-finite offset in the new lane
    // would leave the old lane's value in place.
    if (position != lane)
        modulation.fill (OeqBandModulation {});

    lane = position;

    const auto incoming = sanitiseSettings (snapshot.eqLanes[(size_t) lane], settings);

    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        const auto& band = incoming.bands[b];
        auto& r = ramps[b];
        r.logFrequency.setTarget (std::log ((double) band.frequency), smoothingLength);
        r.logQ.setTarget (std::log ((double) band.q), smoothingLength);
        r.gain.setTarget (band.gain, smoothingLength);
        r.threshold.setTarget (band.dynamicThreshold, smoothingLength);
        r.amount.setTarget (band.dynamicAmount, smoothingLength);
    }

    outputRamp.setTarget (incoming.output, smoothingLength);
    // Holds the targets, not the gliding values. The next call uses them to replace numbers that
    // are not finite.
    settings = incoming;

    const auto key = makeStructureKey (settings);

    // A running fade is never restarted. While it fades to layout B, requests for C and then D
    // leave only D waiting, and a return to B cancels the wait.
    if (! crossfading)
    {
        if (! (key == currentBank.getKey()))
            startCrossfade (key);
    }
    else if (key == currentBank.getKey())
    {
        hasPendingKey = false;
    }
    else
    {
        pendingKey = key;
        hasPendingKey = true;
    }
}

void OrvaneEQ::startCrossfade (const OrvaneEQStructureKey& key) noexcept
{
    // The copy must come before configure, as it carries the old layout with its filter memories
    // on through the fade.
    previousBank = currentBank;
    currentBank.configure (key);
    crossfadeRemaining = crossfadeLength;
    crossfadePosition = 0;
    crossfading = true;
}

void OrvaneEQ::updateModulatedParameters (const ModulatedFxBlock& offsets) noexcept
{
    if (lane < 0 || lane >= ModulatedFxBlock::numLanes)
    {
        modulation.fill (OeqBandModulation {});
        return;
    }

    // Offsets are limited to -1..1. One that is not finite leaves the amount from the previous
    // call.
    const auto take = [] (float offset, float& amount)
    {
        if (std::isfinite (offset))
            amount = clampTo (offset, -1.0f, 1.0f);
    };

    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        const auto& in = offsets.eqBands[(size_t) lane][b];
        auto& m = modulation[b];
        take (in.frequency, m.frequency);
        take (in.q, m.q);
        take (in.gain, m.gain);
        take (in.dynamicThreshold, m.dynamicThreshold);
        take (in.dynamicAmount, m.dynamicAmount);
    }
}

//==============================================================================
void OrvaneEQ::updateControl() noexcept
{
    // The order of the steps matters: modulation reads the ramps, the dynamic gains read the
    // modulated values, and the filter design reads the resulting effective gain.
    for (auto& r : ramps)
        for (auto* ramp : { &r.logFrequency, &r.logQ, &r.gain, &r.threshold, &r.amount })
            ramp->advance (controlInterval);

    applyModulation();

    outputRamp.advance (controlInterval);
    const auto outputDb = outputRamp.current;
    // Decibels to a factor: -6 dB gives about 0.501. The factor is then held until the next
    // control step.
    const auto factor = std::pow (10.0, outputDb / 20.0);
    outputGain = std::isfinite (factor) ? (float) factor : 1.0f;

    updateDynamicGains();
    updateBankCoefficients (currentBank);

    // The outgoing bank gets the same values, so both sides of the fade follow the controls.
    if (crossfading)
        updateBankCoefficients (previousBank);

    publishBandSnapshot();
}

void OrvaneEQ::applyModulation() noexcept
{
    const auto topFrequency = (float) maxBandFrequency;

    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        const auto& r = ramps[b];
        const auto& m = modulation[b];
        auto& run = runtime[b];

        // Limited after modulation, since an offset could push the frequency past the top that
        // this sample rate allows.
        run.frequency = clampTo (modulateEqFrequency ((float) std::exp (r.logFrequency.current), m.frequency),
                                 minFrequency, topFrequency);
        run.q = modulateEqQ ((float) std::exp (r.logQ.current), m.q);
        run.staticGain = modulateEqGain ((float) r.gain.current, m.gain);
        run.dynamicThreshold = modulateEqDynThreshold ((float) r.threshold.current, m.dynamicThreshold);
        run.dynamicAmount = modulateEqDynAmount ((float) r.amount.current, m.dynamicAmount);
    }
}

void OrvaneEQ::updateDynamicGains() noexcept
{
    const auto& key = currentBank.getKey();

    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        auto& run = runtime[b];
        auto& detector = detectors[b];
        // The band must be on, have its dynamics on, be of a type with a gain, and have an amount
        // that is not practically zero.
        const bool dynamic = key.enabled[b] && settings.bands[b].dynamicOn && hasGain (currentBank.getBandType ((int) b))
                          && std::abs (run.dynamicAmount) > minimumDynamicAmount;

        if (! dynamic)
        {
            // Resets once when the dynamics go off; later steps find nothing left to clear.
            if (detector.active || run.dynamicGain != 0.0f)
                detector.reset();

            detector.active = false;
            run.dynamicGain = 0.0f;
            run.effectiveGain = clampTo (run.staticGain, -gainLimitDb, gainLimitDb);
            run.detectorLevel = idleLevelDb;
            continue;
        }

        // Starts from silence, so a level measured before the pause cannot move the gain.
        if (! detector.active)
        {
            detector.clearSignals();
            detector.active = true;
        }

        if (differs (run.frequency, detector.madeForFrequency) || differs (run.q, detector.madeForQ))
        {
            // If no filter can be made, the old coefficients and their values stay, and the next
            // control step tries again.
            if (const auto c = makeDetectorBandPass (sampleRate, run.frequency, run.q))
            {
                for (auto& filter : detector.filters)
                    filter.coefficients = *c;

                detector.madeForFrequency = run.frequency;
                detector.madeForQ = run.q;
            }
        }

        // One level drives the band's gain on both channels. Outside the mid-only and side-only
        // modes, stereo takes the louder of left and right.
        double envelope = 0.0;

        if (channelMode == 1)
            envelope = detector.filters[detectMono].envelope;
        else if (key.mode == (int) OrvaneEQMode::midOnly)
            envelope = detector.filters[detectMid].envelope;
        else if (key.mode == (int) OrvaneEQMode::sideOnly)
            envelope = detector.filters[detectSide].envelope;
        else
            envelope = std::max (detector.filters[detectLeft].envelope, detector.filters[detectRight].envelope);

        // An envelope of 0.1 is -20 dB. Zero has no logarithm, so silence reads as the idle level,
        // which is also the lowest value reported.
        const auto level = std::isfinite (envelope) && envelope > 0.0
                               ? std::max ((float) (20.0 * std::log10 (envelope)), idleLevelDb)
                               : idleLevelDb;

        run.detectorLevel = level;
        // Only the excess over the threshold counts: threshold -30, level -18 and amount 0.5 give
        // +6 dB, amount -0.5 gives -6 dB, and a level under the threshold gives 0.
        run.dynamicGain = clampTo (run.dynamicAmount * (std::max (run.dynamicThreshold, level) - run.dynamicThreshold),
                                   -gainLimitDb, gainLimitDb);
        // The sum is limited again: a static 20 dB plus a dynamic 6 dB stays at 24 dB.
        run.effectiveGain = clampTo (run.staticGain + run.dynamicGain, -gainLimitDb, gainLimitDb);
    }
}

void OrvaneEQ::updateBankCoefficients (OrvaneEQFilterBank& bank) noexcept
{
    for (int b = 0; b < numBands; ++b)
    {
        if (! bank.isBandEnabled (b) || bank.getStageCount (b) <= 0)
            continue;

        const auto& run = runtime[(size_t) b];
        const auto& madeFor = bank.getDesignPoint (b);

        // Compares with the values of the last successful design, so small steps add up until they
        // pass the tolerance, and a steady band costs no new design.
        if (! (differs (run.frequency, madeFor.frequency) || differs (run.q, madeFor.q)
               || differs (run.effectiveGain, madeFor.gain)))
            continue;

        // Without a result the bank keeps its filter and design point, so the next step tries
        // again.
        if (const auto c = computeBiquadCoefficients (bank.getBandType (b), sampleRate, run.frequency, run.q,
                                                      run.effectiveGain))
            bank.setBandCoefficients (b, *c, { run.frequency, run.q, run.effectiveGain });
    }
}

void OrvaneEQ::publishBandSnapshot() noexcept
{
    if (! telemetry.isOn())
        return;

    auto& s = bandSnapshot;
    s.analyzerSlot = telemetry.slot;
    s.instanceSerial = telemetry.serial;
    s.routeGeneration = telemetry.generation;
    s.sampleRate = sampleRate;
    s.sequence = ++snapshotSequence;
    s.currentMode = currentBank.getMode();
    s.previousMode = previousBank.getMode();
    s.outputGainDb = (float) outputRamp.current;
    s.crossfading = crossfading;
    // The fade position rises after this step and before the blend, so the added 1 reports the
    // weight the coming sample will use.
    s.crossfadeProgress = crossfading ? std::min ((float) (crossfadePosition + 1) / (float) std::max (crossfadeLength, 1), 1.0f)
                                      : 1.0f;

    for (int b = 0; b < numBands; ++b)
    {
        const auto& run = runtime[(size_t) b];
        auto& record = s.bands[(size_t) b];
        record.enabled = currentBank.isBandEnabled (b);
        record.type = currentBank.getBandType (b);
        record.slope = currentBank.getKey().slopes[(size_t) b];
        record.frequency = run.frequency;
        record.q = run.q;
        record.staticGain = run.staticGain;
        record.dynamicGain = run.dynamicGain;
        record.effectiveGain = run.effectiveGain;
        record.dynamicThreshold = run.dynamicThreshold;
        record.dynamicAmount = run.dynamicAmount;
        record.currentSection = currentBank.exportBand (b);
        record.previousSection = previousBank.exportBand (b);
    }

    telemetry.sink->pushBandSnapshot (s);
}

//==============================================================================
void OrvaneEQ::followEnvelope (DetectorFilter& filter, float input) noexcept
{
    // The size of the band-passed signal, so only energy around the band's own frequency moves its
    // gain.
    const double a = std::abs ((double) filter.state.processSample (input, filter.coefficients));
    // Rising levels use the attack factor, falling ones the release. With 0.998, an envelope at 0
    // meeting a level of 1 moves to 0.002.
    const double c = a > filter.envelope ? attackCoefficient : releaseCoefficient;
    const double envelope = (1.0 - c) * a + c * filter.envelope;
    // A non-finite result falls to zero too; otherwise it would feed itself into each later
    // envelope.
    filter.envelope = std::isfinite (envelope) && envelope >= envelopeFloor ? envelope : 0.0;
}

// Runs on the input before equalisation, so a band's gain does not feed back into its own level.
// Inactive detectors are skipped, and only the filters used by the current mode are fed.
void OrvaneEQ::runDetectors (float left, float right, float mid, float side, bool stereo) noexcept
{
    const auto mode = currentBank.getMode();

    for (auto& detector : detectors)
    {
        if (! detector.active)
            continue;

        auto& f = detector.filters;

        if (! stereo)
            followEnvelope (f[detectMono], left);
        else if (mode == (int) OrvaneEQMode::midOnly)
            followEnvelope (f[detectMid], mid);
        else if (mode == (int) OrvaneEQMode::sideOnly)
            followEnvelope (f[detectSide], side);
        else
        {
            followEnvelope (f[detectLeft], left);
            followEnvelope (f[detectRight], right);
        }
    }
}

void OrvaneEQ::processSample (float& left, float& right, bool stereo) noexcept
{
    // Runs before the audio work, so this sample already uses the new gains and coefficients.
    if (controlCountdown <= 0)
    {
        updateControl();
        controlCountdown = controlInterval;
    }

    // A bad value would stay in the filters' feedback, so it is replaced before they see it: left
    // becomes silence, and a bad right takes the left sample.
    if (! std::isfinite (left))
        left = 0.0f;

    float mid = left, side = 0.0f;

    if (stereo)
    {
        if (! std::isfinite (right))
            right = left;

        mid = (left + right) * 0.5f;
        side = (left - right) * 0.5f;
    }
    else
    {
        right = left;
    }

    runDetectors (left, right, mid, side, stereo);

    float outLeft = 0.0f, outRight = 0.0f;
    currentBank.processSample (left, right, stereo, outLeft, outRight);

    // Both banks process the same input and the results are blended linearly. With a length of 240
    // the new bank's weight runs from 1/240 on the first sample to 1 on the last.
    if (crossfading)
    {
        float previousLeft = 0.0f, previousRight = 0.0f;
        previousBank.processSample (left, right, stereo, previousLeft, previousRight);

        ++crossfadePosition;
        --crossfadeRemaining;
        const auto t = std::min ((float) crossfadePosition / (float) crossfadeLength, 1.0f);
        outLeft = previousLeft + (outLeft - previousLeft) * t;
        outRight = previousRight + (outRight - previousRight) * t;

        if (crossfadeRemaining <= 0)
        {
            crossfading = false;
            crossfadePosition = 0;
            previousBank = currentBank;

            // A waiting layout starts its own fade from the bank just reached, first heard on the
            // next sample.
            if (hasPendingKey)
            {
                hasPendingKey = false;

                if (! (pendingKey == currentBank.getKey()))
                    startCrossfade (pendingKey);
            }
        }
    }

    // Applied after the blend, so the output gain acts equally on both banks.
    outLeft *= outputGain;
    outRight *= outputGain;
    left = std::isfinite (outLeft) ? outLeft : 0.0f;
    right = std::isfinite (outRight) ? outRight : 0.0f;

    --controlCountdown;
}

void OrvaneEQ::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    // Read once, so the samples and band snapshots of this block go to one sink under the same
    // slot, serial and generation.
    telemetry = readTelemetry();
    const bool reporting = telemetry.isOn();

    const auto& block = context.getOutputBlock();
    const auto numSamples = (int) block.getNumSamples();
    const auto numChannels = std::min ((int) block.getNumChannels(), channelMode);

    // In these cases the buffer keeps its input, and filters, ramps and fades stand still.
    if (! prepared || context.isBypassed || numSamples == 0 || numChannels == 0 || numSamples > maxBlockSize)
        return;

    const bool stereo = numChannels >= 2;
    auto* leftChannel = block.getChannelPointer (0);
    auto* rightChannel = stereo ? block.getChannelPointer (1) : nullptr;

    for (int i = 0; i < numSamples; ++i)
    {
        float left = leftChannel[i];
        float right = stereo ? rightChannel[i] : left;

        // The repairs of processSample, repeated here so the analyzer sees the same dry input.
        const float dryLeft = std::isfinite (left) ? left : 0.0f;
        const float dryRight = stereo ? (std::isfinite (right) ? right : dryLeft) : dryLeft;

        processSample (left, right, stereo);
        leftChannel[i] = left;

        if (stereo)
            rightChannel[i] = right;

        // Input and output are sent as pairs; in mono the left value fills both sides.
        if (reporting)
            telemetry.sink->pushAudio (telemetry.slot, telemetry.serial, telemetry.generation, dryLeft, dryRight, left,
                                       stereo ? right : left);
    }
}

} // namespace ORVANE::DSP
