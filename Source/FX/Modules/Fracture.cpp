/*
 * Chops the signal into slices and, by a random draw, replaces a slice with a looped grain cut
 * from a rolling recording of the input. prepare sizes the buffers and resets the state,
 * updateParameters sets control targets and clock values, and process then goes sample by sample:
 * record, detect onsets, find the slice, play input or grain. startSlice makes the draws and has
 * captureGrain fill the grain, which readGrain loops. These steps share the slice and grain
 * lengths, positions and fades as members, so the lengths must be set before a grain is cut.
 */
#include "Fracture.h"


#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
    // The controls' values before the first snapshot, in the order of Fracture::Control (the
    // rows of fxtables::fracture).
    constexpr std::array<float, Fracture::numControls> defaults { 0.42f, 56.0f, 72.0f, 0.74f, 0.65f,
                                                                  0.18f, 0.12f, 0.25f, 0.0f };

    constexpr float halfPi = juce::MathConstants<float>::halfPi;

    float unit (float value) noexcept { return fxmath::limitSafely (value, 0.0f, 1.0f); }

    int roundToNearest (double value) noexcept { return (int) std::lround (value); }

    /** The share of a slice pair that swing takes from the second slice: 0..0.25. */
    double swingAmount (float swingPercent) noexcept
    {
        // As a fraction of one division, 50 % gives 0, 62.5 % gives 0.125 and 75 % gives 0.25.
        return 0.25 * (fxmath::limitSafely (swingPercent, 50.0f, 75.0f) - 50.0) / 25.0;
    }
} // namespace

// Takes the smaller of two quarter-sine ramps, one measured from each end. With length 10 and fade
// 4, position 0 gives 0, position 2 gives sin (45 degrees) = 0.707, position 4 gives 1 and
// position 9 gives 0 again.
float fractureGateWindow (int position, int length, int fade) noexcept
{
    // Without this a window of one sample would consist of its silent end alone.
    if (length <= 1)
        return 1.0f;

    // Half the length at most, so the two ramps do not overlap; at least 1, so a fade of 0 does
    // not divide by zero.
    const auto d = (float) juce::jmax (juce::jmin (fade, length / 2), 1);
    const auto fromStart = (float) position / d;
    const auto fromEnd = (float) (length - position - 1) / d;

    if (fromStart >= 1.0f && fromEnd >= 1.0f)
        return 1.0f;

    const auto rise = std::sin (halfPi * unit (fromStart));
    const auto fall = std::sin (halfPi * unit (fromEnd));
    return unit (juce::jmin (rise, fall, 1.0f));
}

//==============================================================================
Fracture::Fracture()
    : TableFxModule (fxtables::fracture, defaults)
{
    // Gives control() usable values even before prepare and the first snapshot.
    for (size_t c = 0; c < (size_t) numControls; ++c)
        smoothers[c].setCurrentAndTargetValue (defaults[c]);

    smoothedValues = workingValues = defaults;
}

void Fracture::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto used = limits.prepare (spec, maxChannels);

    if (! used)
        return;

    sampleRate = juce::jmax (used->sampleRate, 1.0);
    channels = (int) used->numChannels;

    const auto wholeRate = (int) std::ceil (sampleRate);
    // At 48 kHz this is 52096 samples, about 1.09 s. The longest grain of 220 ms, with its search,
    // scatter and side offset, has to fit in it.
    historyLength = wholeRate < 8192 ? 12288 : wholeRate + 4096;
    // Two channels even for mono, where process writes the same sample to both, so the grain code
    // needs no mono case.
    history.setSize (2, historyLength);
    history.clear();

    // 0.22 s matches the 220 ms upper limit of the slice control, so startSlice can change the
    // grain length without allocating. At 48 kHz it is about 10560 samples.
    grainCapacity = juce::jmax (32, (int) std::ceil (0.22 * sampleRate));
    grain.setSize (2, grainCapacity);
    grain.clear();

    jitterRange = juce::jmax (1, (int) std::ceil (0.005 * sampleRate));
    loopFadeCap = juce::jlimit (24, 128, (int) std::ceil (0.0015 * sampleRate));
    edgeFadeCap = juce::jlimit (18, 128, (int) std::ceil (0.0025 * sampleRate));

    historyWrite = 0;
    sampleCounter = 0;
    // -1 means that no onset has been found yet; captureGrain tests for it.
    lastOnsetSample = -1;
    lastOnsetPosition = 0;
    fastEnvelope = slowEnvelope = 0.0f;
    holdoff = 0;

    // With nothing left to count down, the first free-running sample starts a slice.
    samplesUntilNextSlice = positionInSlice = 0;
    sliceLength = gateLength = juce::jmax (1, roundToNearest (0.25 * sampleRate));
    grainLength = juce::jmax (8, juce::jmin (grainCapacity, roundToNearest (0.072 * sampleRate)));
    repeatCount = 3;
    repeatPosition = 0;
    sliceSynced = true;
    stutterActive = reverseActive = swingToggle = false;
    loopFade = juce::jmax (8, juce::jmin (grainLength / 5, loopFadeCap));
    edgeFade = juce::jmax (8, juce::jmin (grainLength / 4, edgeFadeCap));
    lastSliceIndex = noSlice;

    resetRowSmoothers (smoothers, parameters, sampleRate, defaults);
    smoothedValues = workingValues = defaults;
    parameters.clearOffsets();
    tempo = 120.0;
    sync = true;
    repeat = 3;
    // While beatsPerSample is 0, process runs free, whatever sync says, until updateParameters
    // supplies a clock.
    beatPosition = beatsPerSample = 0.0;
    transportRunning = transportRestarted = runningWithTempo = false;
    chainPosition = 0;

    rng.setSeed (randomSeed);
    stutterCount = 0;
    lastQuality = 0.0f;
    lastRejected = false;
    events.fill ({});
    waveform.fill (0.0f);

    limits.accept (*used);
}

void Fracture::updateParameters (const ParameterSnapshot& snapshot) noexcept
{
    readParameterRows (snapshot);
    const auto lane = (size_t) chainPosition;
    const auto& s = snapshot.fxSlots;

    for (size_t c = 0; c < (size_t) numControls; ++c)
    {
        // The modulated values are targets, which process approaches sample by sample through the
        // smoothers.
        workingValues[c] = parameters.modulated (c);
        smoothers[c].setTargetValue (workingValues[c]);
    }

    const auto& transport = snapshot.transport;
    // The comparison also turns a NaN tempo into 1, so the divisions by tempo further on stay
    // finite.
    tempo = transport.tempo > 1.0 ? transport.tempo : 1.0;
    sync = s.fractureSync[lane];
    const auto repeatIndex = s.fractureRepeat[lane];
    // The choice counts from zero: index 2 means 3 passes, 7 and above mean 8, and a negative
    // index means 1.
    repeat = repeatIndex >= 0 ? juce::jmin (repeatIndex + 1, 8) : 1;
    beatPosition = std::isfinite (transport.ppqPosition) ? transport.ppqPosition : 0.0;
    transportRunning = transport.playing;
    runningWithTempo = transport.runningWithTempo;
    transportRestarted = transport.started || transport.jumped;
    // At 120 bpm and 48 kHz a beat lasts 24000 samples, so this is 1/24000.
    beatsPerSample = sampleRate > 0.0 ? tempo / (sampleRate * 60.0) : 0.0;
}


//==============================================================================
void Fracture::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto block = limits.usableBlock (context);
    const auto numSamples = (int) block.getNumSamples();

    if (numSamples == 0)
        return;

    // In silence the two envelopes shrink geometrically towards zero and would otherwise reach
    // slow denormal numbers.
    const juce::ScopedNoDenormals noDenormals;

    const auto hostSync = sync && runningWithTempo && transportRunning && beatsPerSample > 0.0;

    // After a start or a jump the song may land in the slice index used last. Forgetting that
    // index makes the first sample draw a new slice instead of continuing the old one.
    if (hostSync && transportRestarted)
    {
        stutterActive = false;
        lastSliceIndex = noSlice;
        repeatPosition = 0;
        positionInSlice = 0;
    }

    auto* left = block.getChannelPointer (0);
    auto* right = block.getNumChannels() > 1 ? block.getChannelPointer (1) : nullptr;
    auto* historyLeft = history.getWritePointer (0);
    auto* historyRight = history.getWritePointer (1);
    const auto holdoffLength = juce::jmax (1, roundToNearest (0.01 * sampleRate));

    for (int i = 0; i < numSamples; ++i)
    {
        // The smoothers advance on each sample, also while no stutter plays, so a ramp lasts the
        // same time in either case.
        for (size_t c = 0; c < (size_t) numControls; ++c)
            smoothedValues[c] = smoothers[c].getNextValue();

        auto l = left[i];
        auto r = right != nullptr ? right[i] : l;

        // A non-finite input passes, but never enters the history a grain is cut from.
        const auto recordedLeft = std::isfinite (l) ? l : 0.0f;
        const auto recordedRight = channels > 1 ? (std::isfinite (r) ? r : 0.0f) : recordedLeft;
        historyLeft[historyWrite] = recordedLeft;
        historyRight[historyWrite] = recordedRight;
        // From here historyWrite is one past the newest sample; captureGrain counts its distances
        // back from that point.
        historyWrite = historyWrite + 1 < historyLength ? historyWrite + 1 : 0;

        const auto level = 0.5f * (std::abs (recordedLeft) + std::abs (recordedRight));
        // An onset is the fast envelope exceeding 1.75 times the slow one. When silence jumps to a
        // level of 0.5, fast becomes 0.175 and slow 0.0025, so the test 0.0044 < 0.175 passes on
        // that very sample. The level limit of 0.02 keeps faint noise from counting.
        fastEnvelope = 0.65f * fastEnvelope + 0.35f * level;
        slowEnvelope = 0.995f * slowEnvelope + 0.005f * level;

        if (holdoff > 0)
        {
            --holdoff;
        }
        else if (1.75f * slowEnvelope < fastEnvelope && level > 0.02f)
        {
            // The counter tells how old the onset is, the ring position where it lies. The
            // position alone could not tell a recent onset from one a full turn of the ring ago.
            lastOnsetSample = sampleCounter;
            lastOnsetPosition = historyWrite;
            // For the next 10 ms the same attack cannot register again.
            holdoff = holdoffLength;
        }

        if (hostSync)
        {
            // Worked out afresh from the beat for each sample rather than counted, so rounding
            // errors do not pile up against the host.
            const auto where = hostSlicePosition (i);

            if (where.index == lastSliceIndex)
            {
                sliceLength = where.length;
                gateLength = gateLengthFor (sliceLength);
                // Both positions follow the beat, so the loop stays at the place in the slice that
                // the host's time implies.
                positionInSlice = repeatPosition = where.position;
            }
            else
            {
                startSlice (where.length, where.position, true);
                lastSliceIndex = where.index;
            }
        }
        else if (samplesUntilNextSlice < 1)
        {
            const auto rate = unit (control (Control::rate));
            // The rate is exponential: 0 gives 0.5 slices a second, 0.5 about 2.83 and 1 gives 16,
            // which is 3000 samples at 48 kHz.
            const auto base = juce::jmax (1, roundToNearest (sampleRate / juce::jmax (0.5 * std::pow (32.0, (double) rate), 0.01)));
            const auto swing = swingAmount (control (Control::swing));
            auto length = base;

            if (swing != 0.0)
            {
                swingToggle = ! swingToggle;
                // The toggle starts false and flips first, so the first swung slice after prepare
                // is the short one. A base of 1000 with swing 0.25 gives 750, then 1250: the pair
                // still lasts 2000.
                length = juce::jmax (1, roundToNearest (base * (swingToggle ? 1.0 - swing : 1.0 + swing)));
            }

            startSlice (length, 0, false);
        }

        if (stutterActive)
        {
            auto wetLeft = 0.0f, wetRight = 0.0f;
            const auto repeatsLength = grainLength * repeatCount;

            // Once the gate has closed or the passes are used up, the wet signal stays at zero.
            // The slice then fades to silence as far as the mix allows, not back to the input.
            if (positionInSlice < gateLength && repeatPosition < repeatsLength)
            {
                // The first window closes the gate, the second ends the last pass. Multiplying
                // them gives a faded ending whichever comes first.
                const auto envelope = fractureGateWindow (positionInSlice, gateLength, edgeFade)
                                      * fractureGateWindow (repeatPosition, repeatsLength, edgeFade);
                wetLeft = envelope * readGrain (0, repeatPosition);
                wetRight = envelope * readGrain (1, repeatPosition);

                // In host sync the position is set from the beat at the top of the loop, so
                // counting here would compete with it.
                if (! hostSync)
                    ++repeatPosition;
            }

            const auto mix = control (Control::mix);

            if (mix > 0.0f)
            {
                // A linear blend: mix 0.25 keeps three quarters of the input. Slices without a
                // stutter skip it and pass unchanged.
                l += mix * (wetLeft - l);
                r += mix * (wetRight - r);
            }
        }

        left[i] = l;

        if (right != nullptr)
            right[i] = r;

        if (! hostSync)
        {
            ++positionInSlice;
            --samplesUntilNextSlice;
        }

        ++sampleCounter;
    }

    // The flag belongs to one block. Left set, it would restart the slice in the next block if no
    // new snapshot came between.
    transportRestarted = false;
    publishVisualState();
}

// Converts a sample's beat position into a slice index, the slice's length and the offset inside
// it, the last two in samples. It uses the smoothed rate and swing, so the grid can change within
// a block.
Fracture::SlicePosition Fracture::hostSlicePosition (int sampleIndex) const noexcept
{
    // The rate picks one of 16 divisions by rounding: 0.42 x 15 = 6.3 selects entry 6.
    const auto rateIndex = juce::jlimit (0, 15, roundToNearest (unit (control (Control::rate)) * 15.0));
    const auto beats = (double) fxmath::syncDivisionBeats[(size_t) rateIndex];
    const auto swing = swingAmount (control (Control::swing));
    const auto position = beatPosition + sampleIndex * beatsPerSample;
    const auto secondsPerBeat = 60.0 / juce::jmax (tempo, 1.0);

    juce::int64 index;
    double offset, lengthBeats;

    if (swing <= 0.00001)
    {
        // floor, not truncation, so that beats before the song's zero get negative indices and the
        // offset still counts forward.
        index = (juce::int64) std::floor (position / beats);
        offset = juce::jlimit (0.0, beats, position - (double) index * beats);
        lengthBeats = beats;
    }
    else
    {
        // A pair of slices spans two divisions: the first shortened by the swing, the second lengthened.
        const auto pair = 2.0 * beats;
        // With beats 0.5 and swing 0.25 a pair lasts 1 beat and its first slice 0.375. Position
        // 2.5 lies 0.5 into pair 2, past the first slice, so the index is 5, the length 0.625 and
        // the offset 0.125.
        const auto first = (1.0 - swing) * beats;
        const auto pairIndex = (juce::int64) std::floor (position / pair);
        auto withinPair = std::fmod (position, pair);

        // std::fmod keeps the sign of the position: -0.25 in a pair of 1 becomes 0.75, which
        // agrees with the floored pair index of -1.
        if (withinPair < 0.0)
            withinPair += pair;

        const auto second = withinPair >= first;
        index = 2 * pairIndex + (second ? 1 : 0);
        lengthBeats = second ? (1.0 + swing) * beats : first;
        offset = second ? withinPair - first : withinPair;
    }

    SlicePosition result;
    result.index = index;
    result.length = juce::jmax (1, roundToNearest (sampleRate * lengthBeats * secondsPerBeat));
    // Rounding could put the last offset at the length itself, one past the end, hence the limit.
    result.position = juce::jlimit (0, result.length - 1, roundToNearest (sampleRate * offset * secondsPerBeat));
    return result;
}

int Fracture::gateLengthFor (int length) const noexcept
{
    const auto g = fxmath::limitSafely (control (Control::gate), 0.1f, 1.0f);
    // At least one sample and at most the slice: a gate of 0.74 on 1000 samples gives 740.
    return juce::jlimit (1, juce::jmax (1, length), roundToNearest (g * (double) length));
}

// Fixes the grain's length and fades, makes the random draws, captures the grain and logs the
// decision. The lengths come first because captureGrain and conditionGrain read them. position is
// above 0 when the host enters a slice part way through.
void Fracture::startSlice (int length, int position, bool synced) noexcept
{
    repeatCount = juce::jlimit (1, 8, repeat);
    sliceSynced = synced;
    const auto g = fxmath::limitSafely (control (Control::gate), 0.1f, 1.0f);

    sliceLength = juce::jmax (1, length);
    gateLength = gateLengthFor (sliceLength);

    const auto sliceMs = fxmath::limitSafely (control (Control::slice), 10.0f, 220.0f);
    // 72 ms at 48 kHz gives 3456 samples.
    grainLength = juce::jlimit (8, grainCapacity, roundToNearest (sampleRate * 0.001 * sliceMs));
    // The lower limit of 12 can exceed a very short grain, whose minimum is 8 samples; readGrain
    // then skips its crossfade.
    loopFade = juce::jmax (12, juce::jmin (juce::jmax (12, grainLength / 5), loopFadeCap));
    edgeFade = juce::jmax (12, juce::jmin (juce::jmax (12, grainLength / 4), edgeFadeCap));

    positionInSlice = juce::jlimit (0, sliceLength - 1, position);
    samplesUntilNextSlice = juce::jmax (1, sliceLength - positionInSlice);
    // A slice entered part way resumes at the pass it would have reached by then.
    repeatPosition = juce::jlimit (0, grainLength * repeatCount, position);

    // Strictly below the chance, so that chance 0 never stutters and chance 1 always does.
    stutterActive = unit (control (Control::chance)) > rng.nextFloat();
    // The reverse draw happens just when the stutter draw succeeded, so the outcome decides how
    // many random numbers are used. Changing the order or number of draws changes the later
    // results from the same seed.
    reverseActive = stutterActive && unit (control (Control::reverse)) > rng.nextFloat();

    if (stutterActive)
    {
        if (captureGrain (control (Control::jitter), control (Control::spread), reverseActive))
            ++stutterCount;
        else
            stutterActive = reverseActive = false;
    }

    // Reached both when the draw failed and when the grain was rejected; the input then plays and
    // the display's waveform is emptied.
    if (! stutterActive)
    {
        repeatPosition = 0;
        waveform.fill (0.0f);
    }

    // Maps the quality onto 0.25..1, so even a weak stutter shows: the lowest accepted quality of
    // 0.28 gives 0.46.
    const auto intensity = stutterActive ? unit (lastQuality * 0.75f + 0.25f) : 0.0f;
    // Moves the events one place back, starting from the end because the ranges overlap. The
    // oldest drops out and place 0 is free for the new one.
    std::move_backward (events.begin(), events.end() - 1, events.end());
    events[0] = { stutterActive, reverseActive, g, intensity };
}

//==============================================================================
int Fracture::wrapHistory (juce::int64 position) const noexcept
{
    const auto wrapped = position % historyLength;
    // The % operator keeps the sign, so a position before the start comes out negative: -1 becomes
    // historyLength - 1.
    return (int) (wrapped < 0 ? wrapped + historyLength : wrapped);
}

float Fracture::historyMid (juce::int64 position) const noexcept
{
    const auto index = wrapHistory (position);
    return 0.5f * (history.getSample (0, index) + history.getSample (1, index));
}

// Chooses a start in the history, judges the audio there and, if it is good enough, copies and
// conditions the grain. Returns false on a rejection and then leaves the grain buffer as it was.
// Relies on the grainLength and edgeFade that startSlice has just set.
bool Fracture::captureGrain (float jitterAmount, float spreadAmount, bool reverse) noexcept
{
    // Jitter reaches 20 ms or a quarter of the grain, whichever is less. For 3456 samples at 48
    // kHz the limit is 864, so a jitter of 0.12 scatters by up to 104.
    const auto scatter = roundToNearest (juce::jmin (0.02 * sampleRate, grainLength / 4.0) * unit (jitterAmount));
    const auto sideOffset = roundToNearest (jitterRange * unit (spreadAmount) * (2.0 * rng.nextFloat() - 1.0));
    // 2 x scatter + 1 outcomes cover -scatter..scatter evenly: a scatter of 104 draws 0..208 and
    // subtracts 104.
    const auto shift = scatter >= 1 ? rng.nextInt (2 * scatter + 1) - scatter : 0;
    const auto searchWidth = juce::jmax (8, grainLength / 10);

    // How far back the anchor lies: just before a transient of the last 40 ms, else the newest
    // grain's worth. Never so recent that the grain, the zero-crossing search, the scatter or
    // the side offset would reach past the newest sample into the history's oldest audio.
    const auto onsetAligned = lastOnsetSample >= 0
                              && sampleCounter - lastOnsetSample <= juce::jmax (1, roundToNearest (0.04 * sampleRate));
    // The largest forward moves of search, scatter and side offset added to the grain's length.
    // With all of them at their limit, the grain's last sample is exactly the newest one recorded.
    const auto newestFit = grainLength + searchWidth + scatter + std::abs (sideOffset);
    const auto preRoll = juce::jmax (1, roundToNearest (0.003 * sampleRate));
    // The wrapped difference gives the onset's distance even when the ring has turned over since.
    // The 3 ms pre-roll keeps the start of the attack.
    const auto anchorAge = onsetAligned ? wrapHistory ((juce::int64) historyWrite - lastOnsetPosition) + preRoll : grainLength;
    // The larger distance wins, so the start moves further back when a recent onset leaves too
    // little audio after it.
    const auto anchor = (juce::int64) historyWrite - juce::jmax (anchorAge, newestFit);

    auto bestShift = 0;
    auto bestCost = std::numeric_limits<float>::max();

    for (int k = -searchWidth; k <= searchWidth; ++k)
    {
        const auto before = historyMid (shift + anchor + k - 1);
        const auto at = historyMid (shift + anchor + k);

        // A product of zero or less means that the signal changes sign or touches zero between the
        // two samples. The crossing with the smallest neighbours wins, and without one the shift
        // stays 0.
        if (before * at <= 0.0f)
        {
            const auto cost = std::abs (before) + std::abs (at);

            if (cost < bestCost)
            {
                bestCost = cost;
                bestShift = k;
            }
        }
    }

    const auto start = wrapHistory (shift + anchor + bestShift);
    const auto analysis = analyseWindow (start);

    // Rejects a window that is quiet in both peak and RMS, one that fades away at low level, or
    // one of poor quality. The fading test does not apply after an onset, where a decay is
    // natural.
    const auto rejected = (analysis.peak < 0.04f && analysis.rms < 0.016f)
                          || (! onsetAligned && analysis.tailRms < 0.72f * analysis.headRms && analysis.peak < 0.16f)
                          || analysis.quality < 0.28f;
    // Stored before the early return, so the display can show a rejected attempt too.
    lastQuality = analysis.quality;
    lastRejected = rejected;

    if (rejected)
        return false;

    auto* grainLeft = grain.getWritePointer (0);
    auto* grainRight = grain.getWritePointer (1);
    const auto* historyLeft = history.getReadPointer (0);
    const auto* historyRight = history.getReadPointer (1);

    for (int j = 0; j < grainLength; ++j)
    {
        // Reversal reads the same stretch of history from its last sample to its first.
        const auto k = reverse ? grainLength - 1 - j : j;
        // The sides move in opposite directions, so left and right end up twice sideOffset apart.
        grainLeft[j] = historyLeft[wrapHistory ((juce::int64) start + k - sideOffset)];
        grainRight[j] = historyRight[wrapHistory ((juce::int64) start + k + sideOffset)];
    }

    conditionGrain();

    for (int j = 0; j < FractureVisualState::waveformLength; ++j)
    {
        // Spreads the display's points evenly from the first grain sample to the last: point 0
        // reads index 0 and point 127 reads grainLength - 1.
        const auto index = juce::jlimit (0, grainLength - 1,
                                         roundToNearest ((grainLength - 1) * (double) j / (FractureVisualState::waveformLength - 1)));
        waveform[(size_t) j] = 0.5f * (grainLeft[index] + grainRight[index]);
    }

    return true;
}

// Measures at most the first 512 samples of the candidate grain and compares the level of its
// first half with that of its second. With an odd length the middle sample counts in neither half.
Fracture::WindowAnalysis Fracture::analyseWindow (int start) const noexcept
{
    const auto length = juce::jmax (8, juce::jmin (grainLength, 512));
    const auto head = juce::jmax (4, length / 2);
    double sum = 0.0, headSum = 0.0, tailSum = 0.0;
    float peak = 0.0f;

    for (int i = 0; i < length; ++i)
    {
        const auto v = historyMid ((juce::int64) start + i);
        const auto square = (double) v * v;
        sum += square;
        peak = juce::jmax (peak, std::abs (v));

        if (i < head)
            headSum += square;

        if (i >= length - head)
            tailSum += square;
    }

    WindowAnalysis result;
    result.rms = (float) std::sqrt (sum / length);
    result.peak = peak;
    result.headRms = (float) std::sqrt (headSum / head);
    result.tailRms = (float) std::sqrt (tailSum / head);

    // The floor under the RMS avoids a division by zero in silence.
    const auto crest = peak / juce::jmax (result.rms, 0.0001f);
    const auto level = unit ((result.rms - 0.01f) / 0.14f);
    const auto punch = unit ((peak - 0.02f) * 4.0f);
    const auto peakiness = unit ((crest - 1.1f) / 2.5f);
    const auto sustain = unit ((result.tailRms - 0.55f * result.headRms) / juce::jmax (result.headRms + 0.02f, 0.02f));
    // The weights add up to 1. An RMS of 0.1 in both halves with a peak of 0.25 gives level 0.64,
    // punch 0.92, peakiness 0.56 and sustain 0.375, so a quality of about 0.66.
    result.quality = unit (0.4f * level + 0.25f * punch + 0.2f * peakiness + 0.15f * sustain);
    return result;
}

void Fracture::conditionGrain() noexcept
{
    const auto fadeLength = juce::jmax (8, juce::jmin (grainLength / 3, edgeFade));
    const auto fadeSpan = (float) juce::jmax (fadeLength - 1, 1);

    for (int c = 0; c < 2; ++c)
    {
        auto* samples = grain.getWritePointer (c);
        const auto mean = std::accumulate (samples, samples + grainLength, 0.0) / grainLength;
        // The mean has to go before the fades; subtracted afterwards, it would lift the silent
        // ends off zero.
        juce::FloatVectorOperations::add (samples, (float) -mean, grainLength);

        // Both ends fade to silence.
        for (int k = 0; k < juce::jmin (fadeLength, grainLength); ++k)
        {
            // The gain runs from 0 at the outermost sample to 1 at the last step. In a grain as
            // short as the fade, both fades act on the same samples.
            const auto gain = std::sin (halfPi * (float) k / fadeSpan);
            samples[k] *= gain;
            samples[grainLength - 1 - k] *= gain;
        }
    }
}

float Fracture::readGrain (int channel, int position) const noexcept
{
    if (grainLength < 1)
        return 0.0f;

    const auto* samples = grain.getReadPointer (channel);
    // Positions run on over the passes, so the remainder is the place within the current one.
    const auto p = position % grainLength;
    const auto x = samples[p];
    const auto crossfadeStart = grainLength - loopFade;

    // Without room for the crossfade the passes simply follow one another, joined at their faded
    // ends.
    if (loopFade >= grainLength || p < crossfadeStart)
        return x;

    // The last loopFade samples of each pass blend in the grain's start with equal power.
    const auto q = p - crossfadeStart;
    const auto c = unit ((float) q / (float) juce::jmax (loopFade - 1, 1));
    // The squares of the two gains add up to 1, and halfway both are 0.707.
    return std::sqrt (c) * samples[q] + std::sqrt (1.0f - c) * x;
}

//==============================================================================
void Fracture::publishVisualState() noexcept
{
    const auto index = visualRing.claim();

    if (index < 0)
        return;     // the display has three states unread

    // A slot may still hold an earlier state, so each field is written; a field added to
    // FractureVisualState must be set here as well.
    auto& state = visualRing.slot (index);
    state.progress = sliceLength > 0 ? unit ((float) positionInSlice / (float) juce::jmax (sliceLength, 1)) : 0.0f;
    state.stutterActive = stutterActive;
    state.reverseActive = reverseActive;
    state.sync = sync;
    state.hostLocked = sync && runningWithTempo && transportRunning;
    state.transportRunning = transportRunning;
    state.lastRejected = lastRejected;
    state.rateIndex = juce::jlimit (0, 15, roundToNearest (control (Control::rate) * 15.0));
    state.gate = unit (control (Control::gate));
    state.sliceMs = control (Control::slice);
    state.quality = unit (lastQuality);
    state.repeatCount = repeatCount;
    state.spread = unit (control (Control::spread));
    state.mix = unit (control (Control::mix));
    state.events = events;
    state.waveform = waveform;
    state.stutterCount = stutterCount;
    // Comes last, so that the state is complete when it is handed to the reader.
    visualRing.publish (index);
}
