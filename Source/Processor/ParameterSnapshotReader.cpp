/*
 * Ties the ids of a parameter state to the fields of one ParameterSnapshot and copies the values
 * across when something has changed. The constructor runs the bind methods, which build lists
 * pairing a value atomic with a field address and, for ranged values, the limits. Listener calls
 * only raise a counter; refresh compares it with the count it last handled and, if they differ,
 * walks all the lists. ORVANE EQ values have lists and validity rules of their own. Fields that
 * depend on several values are derived last, once their inputs have been written.
 */
#include "ParameterSnapshotReader.h"

#include "FX/FxParameterTable.h"
#include "Parameters/OrvaneEqLaneParameters.h"
#include "Parameters/ParameterFactories.h"

#include <cmath>
#include <limits>
#include <variant>

using orvane::params::numberedId;

namespace
{
// Drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2. NaN and both infinities give
// 0. Anything else outside the int range is pinned to its ends first.
int truncateToInt (float value) noexcept
{
    if (! std::isfinite (value))
        return 0;

    // The lower limit is exactly -2^31, which a float can hold. INT_MAX cannot be held: it would
    // round up to 2^31, and casting that to int is undefined. Floats just below 2^31 are 128
    // apart, hence 2147483648 - 128 = 2147483520 as the upper limit.
    constexpr auto lowest = (float) std::numeric_limits<int>::min();
    constexpr auto highest = 2147483520.0f; // the largest float below 2^31

    return (int) juce::jlimit (lowest, highest, value);
}

// A null source stands for an id the parameter state does not hold and reads as 0. Relaxed order
// is enough here because refresh has already done an acquire load of changeCount before it reads
// the values.
float load (const std::atomic<float>* source) noexcept
{
    return source != nullptr ? source->load (std::memory_order_relaxed) : 0.0f;
}

// Slots are numbered from 0 in these ids: slot 2 with the suffix "X" gives "rorizoroz_2_X". A
// change to this pattern makes the look-ups in find miss, and the fields concerned then read as 0.
juce::String makeFxSlotParameterId (int slot, const char* suffix)
{
    return "rorizoroz_" + juce::String (slot) + "_" + suffix;
}

/** The filter settings the voices cache; a change of any of them tells the voices to re-read. */
struct CachedFilterSettings
{
    std::array<float, 10> values {};
    std::array<int, 2> characters {};
    bool link = false;

    // Copies the settings by value, so a copy taken before a refresh keeps the old readings while
    // the snapshot is overwritten. The order inside the arrays is free as long as it is the same
    // for both copies; a further float setting needs the array size of 10 raised as well.
    static CachedFilterSettings of (const ParameterSnapshot& s) noexcept
    {
        const auto& f = s.filters;
        return { { f[0].cutoff, f[1].cutoff, f[0].resonance, f[1].resonance, f[0].envAmount, f[1].envAmount,
                   f[0].drive, f[1].drive, s.filterBalance, s.keyTracking },
                 { f[0].character, f[1].character },
                 s.filterLink };
    }

    // Compares exactly, with no tolerance, so the smallest move counts. A setting that stays NaN
    // differs from itself and is therefore reported by every refresh that reads.
    bool differsFrom (const CachedFilterSettings& other) const noexcept
    {
        // Written as "not equal" so that a NaN on either side counts as a change.
        for (size_t i = 0; i < values.size(); ++i)
            if (! (values[i] == other.values[i]))
                return true;

        return characters != other.characters || link != other.link;
    }
};
} // namespace

//==============================================================================
ParameterSnapshotReader::ParameterSnapshotReader (juce::AudioProcessorValueTreeState& parameterState,
                                                  ParameterSnapshot& target)
    : parameters (parameterState), snapshot (target)
{
    // The bindings made from here on hold addresses of fields inside the snapshot, so the target
    // must stay where it is and outlive the calls to refresh. The lists grow only during
    // construction, which is what keeps refresh free of allocation.
    bindOrvaneEqLanes();
    bindOscillator (1, snapshot.oscillators[0]);
    bindOscillator (2, snapshot.oscillators[1]);
    bindGlobals();
    bindEnvelopes();
    bindFilters();
    bindArpeggiator();
    bindFixedEffects();
    bindFxSlots();
}

// Leaves the parameter state before the members go, since a later notification would reach a
// destroyed changeCount. An id that was looked up twice is in the list twice; removing a listener
// that is already gone does nothing.
ParameterSnapshotReader::~ParameterSnapshotReader()
{
    for (const auto& id : listenedIds)
        parameters.removeParameterListener (id, this);
}

// Looks an id up once and starts listening to it. A null result is still stored in the binding by
// the callers, so a missing parameter keeps its place in the lists and is handled at each read.
ParameterSnapshotReader::Source ParameterSnapshotReader::find (const juce::String& id)
{
    auto* source = parameters.getRawParameterValue (id);

    if (source == nullptr)
    {
        ++numMissing;
    }
    else
    {
        // A parameter read twice is listened to once: the parameter state ignores a second add.
        listenedIds.add (id);
        parameters.addParameterListener (id, this);
    }

    return source;
}

// Which parameter moved is not recorded, since refresh reads them all again. The release increment
// pairs with the acquire load in refresh: a refresh that sees the new count also sees the value
// stored before it.
void ParameterSnapshotReader::parameterChanged (const juce::String&, float)
{
    changeCount.fetch_add (1, std::memory_order_release);
}

// Float values are copied as they are, without limits or a check for NaN. A missing parameter
// writes 0 into the field and so replaces whatever initial value the field had.
void ParameterSnapshotReader::bind (const juce::String& id, float& target)
{
    floats.push_back ({ find (id), &target });
}

// The limits are applied after the fraction has been dropped. A missing parameter starts as 0 and
// is then limited too, so a field with the range 1 to 16 ends up as 1.
void ParameterSnapshotReader::bind (const juce::String& id, int& target, int minimum, int maximum)
{
    ints.push_back ({ find (id), &target, minimum, maximum });
}

void ParameterSnapshotReader::bind (const juce::String& id, bool& target)
{
    bools.push_back ({ find (id), &target });
}

// The oscillator number n counts from 1 because it goes into the ids. The caller must pass the
// matching element of the snapshot's array: oscillator 2 goes with oscillators[1].
void ParameterSnapshotReader::bindOscillator (int n, OscillatorSnapshot& osc)
{
    const auto id = [n] (const char* suffix) { return numberedId ("OSC", n, suffix); };

    bind (id ("_WAVE"), osc.wave);
    bind (id ("_SEMITONE"), osc.semitone);
    bind (id ("_FINE"), osc.fine);
    bind (id ("_PW"), osc.pulseWidth);
    bind (id ("_LEVEL"), osc.level);
    // Values outside the range are pulled to its nearest end: 0 becomes 1 voice and 20 becomes 16.
    bind (id ("_UNISON_VOICES"), osc.unisonVoices, 1, 16);
    bind (id ("_UNISON_DETUNE"), osc.unisonDetune);
    bind (id ("_UNISON_SPREAD"), osc.unisonSpread);
    bind (id ("_UNISON_BLEND"), osc.unisonBlend);
    bind (id ("_UNISON_PHASE_RAND"), osc.unisonPhaseRandom);
    bind (id ("_UNISON_DRIFT"), osc.unisonDrift);
    bind (id ("_UNISON_MODE"), osc.unisonMode);
    bind (id ("_ENGINE_TYPE"), osc.engineType);
    bind (id ("_WT_POSITION"), osc.wavetablePosition);
    bind (id ("_WARP_MODE"), osc.warpMode);
    bind (id ("_WARP_AMOUNT"), osc.warpAmount);
    bind (id ("_MUTATE_AMOUNT"), osc.mutateAmount);
    bind (id ("_DNAFLUX_ENABLE"), osc.dnaFluxEnabled);
    bind (id ("_DNAFLUX_MODE"), osc.dnaFluxMode);
    bind (id ("_DNAFLUX_AMOUNT"), osc.dnaFluxAmount);
    bind (id ("_DNAFLUX_SOURCE_FORGE"), osc.dnaFluxSourceIsForge);
    bind (id ("_DNAFLUX_SMF_DENSITY"), osc.dnaFluxDensity);
    bind (id ("_DNAFLUX_SMF_DECAY"), osc.dnaFluxDecay);
    bind (id ("_DNAFLUX_SMF_GAIN"), osc.dnaFluxGain);
    // Only the source is kept, as this value does not go into a field directly. Whether forge mode
    // is active also depends on the engine type, so deriveOscillatorFields combines the two after
    // the engine type has been read.
    forgeModeSources[(size_t) (n - 1)] = find (numberedId ("osc", n, "_forge_mode"));

    auto& sample = osc.sample;
    bind (id ("_SAMPLE_MODE"), sample.mode, 0, 2);
    bind (id ("_SAMPLE_START"), sample.start);
    bind (id ("_SAMPLE_END"), sample.end);
    bind (id ("_SAMPLE_LOOP_START"), sample.loopStart);
    bind (id ("_SAMPLE_LOOP_END"), sample.loopEnd);
    bind (id ("_SAMPLE_LOOP_XFADE_MS"), sample.loopCrossfadeMs);
    // The limits are the MIDI note range.
    bind (id ("_SAMPLE_ROOT_NOTE"), sample.rootNote, 0, 127);
    bind (id ("_SAMPLE_REVERSE"), sample.reverse);
    bind (id ("_SAMPLE_START_RANDOM"), sample.startRandom);
    bind (id ("_SAMPLE_GAIN"), sample.gain);

    // This holds the switch alone. The separate grainFieldActive field is derived from it and
    // needs a sample engine as well.
    bind (id ("_GRAINFIELD_ENABLE"), osc.grainFieldRequested);

    auto& grain = osc.grain;
    bind (id ("_GRAIN_POSITION"), grain.position);
    bind (id ("_GRAIN_SCAN_RATE"), grain.scanRate);
    bind (id ("_GRAIN_SIZE_MS"), grain.sizeMs);
    bind (id ("_GRAIN_DENSITY"), grain.density);
    bind (id ("_GRAIN_SPRAY"), grain.spray);
    bind (id ("_GRAIN_PITCH_SPREAD"), grain.pitchSpread);
    bind (id ("_GRAIN_COHERENCE"), grain.coherence);
    bind (id ("_GRAIN_STEREO_FIELD"), grain.stereoField);
    bind (id ("_GRAIN_ANCHOR"), grain.anchor);
    bind (id ("_GRAIN_SEED"), grain.seed);
    bind (id ("_GRAIN_DIRECTION"), grain.direction, 0, 3);
    bind (id ("_GRAIN_WINDOW"), grain.window, 0, 2);
    bind (id ("_GRAIN_FREEZE"), grain.freeze);
}

void ParameterSnapshotReader::bindGlobals()
{
    auto& s = snapshot;
    bind ("MIX", s.mix);
    bind ("PAN", s.pan);
    bind ("FM_AMOUNT", s.fmAmount);
    bind ("SUB_WAVE", s.subWave);
    bind ("SUB_LEVEL", s.subLevel);
    bind ("NOISE_LEVEL", s.noiseLevel);
    bind ("NOISE_COLOR", s.noiseColour);
    bind ("GLOBAL_WT_QUALITY", s.wavetableQuality);
    bind ("OVERSAMPLING", s.oversampling);
    bind ("GLIDE_TIME", s.glideTime);

    // The ids count from 1 and the array from 0, so LFO 1 fills lfos[0]. The macros below follow
    // the same rule.
    for (int n = 1; n <= ParameterSnapshot::numLfos; ++n)
    {
        auto& lfo = s.lfos[(size_t) (n - 1)];
        bind (numberedId ("LFO", n, "_SHAPE"), lfo.shape);
        bind (numberedId ("LFO", n, "_RATE"), lfo.rateHz);
        bind (numberedId ("LFO", n, "_SYNC"), lfo.sync);
        bind (numberedId ("LFO", n, "_RATE_SYNC"), lfo.rateSync);
        bind (numberedId ("LFO", n, "_BIPOLAR"), lfo.bipolar);
        bind (numberedId ("LFO", n, "_ENVELOPE"), lfo.envelope);
    }

    bind ("DELTA_WAVE", s.deltaWave);
    bind ("DELTA_RATIO", s.deltaRatio);
    bind ("DELTA_LEVEL", s.deltaLevel);
    bind ("DELTA_FEEDBACK", s.deltaFeedback);
    bind ("DELTA_AMOUNT", s.deltaAmount);
    bind ("FM_ALGO", s.fmAlgo);
    bind ("FM_DEPTH_A_B", s.fmDepthAB);
    bind ("FM_DEPTH_D_A", s.fmDepthDA);
    bind ("FM_DEPTH_D_B", s.fmDepthDB);
    bind ("FM_DEPTH_B_A", s.fmDepthBA);
    // Also the source of hardSyncOn, which deriveOscillatorFields sets for every value other than
    // 0.
    bind ("SYNC_MODE", s.syncMode);
    bind ("SYNC_AMOUNT", s.syncAmount);

    for (int n = 1; n <= ParameterSnapshot::numMacros; ++n)
        bind (numberedId ("MACRO", n), s.macros[(size_t) (n - 1)]);
}

void ParameterSnapshotReader::bindEnvelopes()
{
    // The order fixes which envelope gets which parameters: index 0 is the amplitude envelope, 1
    // the filter envelope, then the two modulation envelopes. There must be an entry for each of
    // the numEnvelopes envelopes, as both loops below index this array.
    static constexpr const char* prefixes[] = { "AMP_", "FILTER_", "MOD1_", "MOD2_" };

    for (size_t e = 0; e < ParameterSnapshot::numEnvelopes; ++e)
    {
        const juce::String prefix (prefixes[e]);
        auto& env = snapshot.envelopes[e];

        // The amplitude envelope's attack, decay, sustain and release carry no prefix.
        const bool amp = e == 0;
        // Delay, hold, curve and the MSEG settings keep the prefix even for the amplitude
        // envelope. Envelope 0 thus reads "AMP_DELAY" but plain "ATTACK", while envelope 1 reads
        // "FILTER_DELAY" and "FILTER_ATTACK".
        bind (prefix + "DELAY", env.delay);
        bind (amp ? juce::String ("ATTACK") : prefix + "ATTACK", env.attack);
        bind (prefix + "HOLD", env.hold);
        bind (amp ? juce::String ("DECAY") : prefix + "DECAY", env.decay);
        bind (amp ? juce::String ("SUSTAIN") : prefix + "SUSTAIN", env.sustain);
        bind (amp ? juce::String ("RELEASE") : prefix + "RELEASE", env.release);
        bind (prefix + "CURVE", env.curve);
        bind (prefix + "MODE_SWITCH", env.modeSwitch);
        bind (prefix + "MSEG_PLAY_MODE", env.msegPlayMode);
        bind (prefix + "MSEG_LOOP_ENABLE", env.msegLoopEnabled);
        bind (prefix + "MSEG_RATE_SYNC", env.msegRateSync);
    }

    bind ("MSEG_TIME_SCALE", snapshot.msegTimeScale);

    // These times are stored in arrays of the snapshot itself, indexed by envelope, and not in the
    // envelope structs filled above.
    for (size_t e = 0; e < ParameterSnapshot::numEnvelopes; ++e)
    {
        bind (juce::String (prefixes[e]) + "MSEG_TIME", snapshot.msegTime[e]);
        bind (juce::String (prefixes[e]) + "MSEG_RELEASE_TIME", snapshot.msegReleaseTime[e]);
    }
}

// Type and routing are read like the rest but are not part of CachedFilterSettings. A change of
// either moves valuesVersion on without making refresh return true.
void ParameterSnapshotReader::bindFilters()
{
    for (int n = 1; n <= ParameterSnapshot::numFilters; ++n)
    {
        auto& filter = snapshot.filters[(size_t) (n - 1)];
        bind (numberedId ("FILTER", n, "_TYPE"), filter.type);
        bind (numberedId ("FILTER", n, "_CUTOFF"), filter.cutoff);
        bind (numberedId ("FILTER", n, "_RESONANCE"), filter.resonance);
        bind (numberedId ("FILTER", n, "_ENV_AMOUNT"), filter.envAmount);
        bind (numberedId ("FILTER", n, "_DRIVE"), filter.drive);
        bind (numberedId ("FILTER", n, "_CHARACTER"), filter.character);
    }

    bind ("FILTER_ROUTING", snapshot.filterRouting);
    bind ("FILTER_BALANCE", snapshot.filterBalance);
    bind ("FILTER_LINK", snapshot.filterLink);
    bind ("KEYTRACK", snapshot.keyTracking);
}

void ParameterSnapshotReader::bindArpeggiator()
{
    auto& arp = snapshot.arpeggiator;
    bind ("ARP_ON", arp.on);
    bind ("ARP_MODE", arp.mode);
    bind ("ARP_OCTAVES", arp.octaves);
    bind ("ARP_RATE_SYNC", arp.rateSync);
    bind ("ARP_GATE", arp.gate);
    bind ("ARP_SWING", arp.swing);

    // The upper-case step ids count from 1, the lower-case lanes from 0.
    for (int i = 0; i < ArpeggiatorSnapshot::numSteps; ++i)
    {
        // At i = 3 the upper-case ids carry the number 4 and the lower-case ones the number 3, yet
        // all eight values land in element 3 of their arrays.
        const auto s = (size_t) i;
        bind (numberedId ("ARP_STEP_", i + 1), arp.stepEnabled[s]);
        bind (numberedId ("ARP_VEL_", i + 1), arp.stepVelocity[s]);
        bind (numberedId ("ARP_GATE_", i + 1), arp.stepGate[s]);
        bind (numberedId ("arpStepProb_", i), arp.stepProbability[s]);
        bind (numberedId ("arpStepRatchet_", i), arp.stepRatchet[s]);
        bind (numberedId ("arpStepPitch_", i), arp.stepPitch[s]);
        bind (numberedId ("arpStepHTiming_", i), arp.stepHumaniseTiming[s]);
        bind (numberedId ("arpStepHVel_", i), arp.stepHumaniseVelocity[s]);
    }
}

// The type of the target field picks the bind overload and with it the conversion: floats are
// copied, ints truncated, bools switched on above 0.5. Changing a field's type therefore changes
// how its parameter is read.
void ParameterSnapshotReader::bindFixedEffects()
{
    auto& fx = snapshot.effects;
    bind ("DIST_ALGO", fx.distAlgo);
    bind ("DIST_DRIVE", fx.distDrive);
    bind ("DIST_TONE", fx.distTone);
    bind ("DIST_MIX", fx.distMix);
    bind ("DIST_BITDEPTH", fx.distBitDepth);
    bind ("DIST_RATEREDUCE", fx.distRateReduce);
    bind ("DIST_DOWNSAMPLE", fx.distDownsample);

    bind ("EQ_LOW_GAIN", fx.eqLowGain);
    bind ("EQ_MID_FREQ", fx.eqMidFreq);
    bind ("EQ_MID_GAIN", fx.eqMidGain);
    bind ("EQ_HIGH_GAIN", fx.eqHighGain);
    bind ("EQ_MID_Q", fx.eqMidQ);

    bind ("DELAY_TIME", fx.delayTime);
    bind ("DELAY_RATE_SYNC", fx.delayRateSync);
    bind ("DELAY_SYNC", fx.delaySync);
    bind ("DELAY_PING_PONG", fx.delayPingPong);
    bind ("DELAY_FEEDBACK", fx.delayFeedback);
    bind ("DELAY_TONE", fx.delayTone);
    bind ("DELAY_MOD_RATE", fx.delayModRate);
    bind ("DELAY_MOD_DEPTH", fx.delayModDepth);
    bind ("DELAY_MIX", fx.delayMix);

    bind ("REVERB_SIZE", fx.reverbSize);
    bind ("REVERB_TONE", fx.reverbTone);
    bind ("REVERB_PRE_DELAY", fx.reverbPreDelay);
    bind ("REVERB_WIDTH", fx.reverbWidth);
    bind ("REVERB_MIX", fx.reverbMix);
    bind ("REVERB_ALGORITHM", fx.reverbAlgorithm);
    bind ("REVERB_LOW_DECAY", fx.reverbLowDecay);
    bind ("REVERB_CHARACTER", fx.reverbCharacter);
    bind ("REVERB_FREEZE", fx.reverbFreeze);
    bind ("REVERB_DUCKING", fx.reverbDucking);
    bind ("REVERB_BYPASS", fx.reverbBypass);

    bind ("CHORUS_RATE", fx.chorusRate);
    bind ("CHORUS_DEPTH", fx.chorusDepth);
    bind ("CHORUS_FEEDBACK", fx.chorusFeedback);
    bind ("CHORUS_CENTRE_DELAY", fx.chorusCentreDelay);
    bind ("CHORUS_MIX", fx.chorusMix);

    bind ("PHASER_RATE", fx.phaserRate);
    bind ("PHASER_DEPTH", fx.phaserDepth);
    bind ("PHASER_FEEDBACK", fx.phaserFeedback);
    bind ("PHASER_CENTRE_FREQ", fx.phaserCentreFreq);
    bind ("PHASER_MIX", fx.phaserMix);

    bind ("PARALLAX_WIDTH", fx.parallaxWidth);
    bind ("PARALLAX_DEPTH", fx.parallaxDepth);
    bind ("PARALLAX_BLOOM", fx.parallaxBloom);
    bind ("PARALLAX_CENTER_LOCK", fx.parallaxCenterLock);
    bind ("PARALLAX_SKEW", fx.parallaxSkew);
    bind ("PARALLAX_PRECEDENCE", fx.parallaxPrecedence);
    bind ("PARALLAX_AIR", fx.parallaxAir);
    bind ("PARALLAX_ANCHOR", fx.parallaxAnchor);
    bind ("PARALLAX_MIX", fx.parallaxMix);

    bind ("FRACTURE_RATE", fx.fractureRate);
    bind ("FRACTURE_SYNC", fx.fractureSync);
    bind ("FRACTURE_SWING", fx.fractureSwing);
    bind ("FRACTURE_SLICE", fx.fractureSlice);
    bind ("FRACTURE_REPEAT", fx.fractureRepeat);
    bind ("FRACTURE_GATE", fx.fractureGate);
    bind ("FRACTURE_CHANCE", fx.fractureChance);
    bind ("FRACTURE_JITTER", fx.fractureJitter);
    bind ("FRACTURE_REVERSE", fx.fractureReverse);
    bind ("FRACTURE_SPREAD", fx.fractureSpread);
    bind ("FRACTURE_MIX", fx.fractureMix);

    bind ("PRISM_FOCUS", fx.prismFocus);
    bind ("PRISM_SPAN", fx.prismSpan);
    bind ("PRISM_WARP", fx.prismWarp);
    bind ("PRISM_DIFFUSE", fx.prismDiffuse);
    bind ("PRISM_MEMORY", fx.prismMemory);
    bind ("PRISM_TILT", fx.prismTilt);
    bind ("PRISM_SPLIT", fx.prismSplit);
    bind ("PRISM_MIX", fx.prismMix);
}

void ParameterSnapshotReader::bindFxSlots()
{
    auto& fx = snapshot.fxSlots;

    for (int k = 0; k < FxSlotsSnapshot::numSlots; ++k)
    {
        const auto s = (size_t) k;

        // Each table row holds a pointer to a member array of the slots snapshot, in a variant
        // over the element types. The visit resolves that type, so the matching bind overload is
        // chosen at compile time; [s] then selects this slot's element.
        for (const auto table : fxtables::all)
            for (const auto& row : table)
                std::visit ([&] (auto lanes) { bind (makeFxSlotParameterId (k, row.suffix), (fx.*lanes)[s]); }, row.lanes);

        // Tap numbers count from 1 at the end of the id, while slots count from 0. Slot 2, tap 3
        // reads "rorizoroz_2_", the stem and "3", and writes element [2][2]: the tap index comes
        // first, then the slot.
        for (int t = 1; t <= FxSlotsSnapshot::numDelayTaps; ++t)
            for (const auto& row : fxtables::delayTaps)
                bind (makeFxSlotParameterId (k, row.stem) + juce::String (t), (fx.*row.taps)[(size_t) (t - 1)][s]);
    }
}

// Walks a flat list of specifications per lane: nine values for each band in turn, then mode and
// output. The position in the list alone decides the field, so the list's order and the switch
// below must be changed together.
void ParameterSnapshotReader::bindOrvaneEqLanes()
{
    constexpr int valuesPerBand = 9;
    constexpr int bandValues = OrvaneEqLaneSnapshot::numBands * valuesPerBand;

    for (int lane = 0; lane < ParameterSnapshot::numEqLanes; ++lane)
    {
        auto& target = snapshot.eqLanes[(size_t) lane];

        for (int i = 0; i < numOeqLaneParameters; ++i)
        {
            const auto& spec = oeqLaneParameterSpecs[(size_t) i];
            const auto source = find (makeOeqLaneParamId ((uint32_t) lane, spec.suffix));

            const auto continuous = [&] (float& field)
            {
                // The 0 given as last valid reading is a placeholder; the false after it makes the
                // default apply until a finite value has been read.
                eqContinuous.push_back ({ source, &field, spec.minimum, spec.maximum, spec.defaultValue, 0.0f, false });
            };

            // Exactly one of the two pointers must be set. The reading code writes through
            // boolField whenever intField is null.
            const auto whole = [&] (int* intField, bool* boolField)
            {
                eqWhole.push_back ({ source, intField, boolField, spec.minimum, spec.maximum, spec.defaultValue });
            };

            if (i >= bandValues)
            {
                // mode, then output: mode follows the whole-number rule, output the continuous one.
                if (i == bandValues)
                    whole (&target.mode, nullptr);
                else
                    continuous (target.output);

                continue;
            }

            // Division gives the band and the remainder the value within it: i = 22 is band 22 / 9
            // = 2 and value 22 % 9 = 4, the on switch of the third band.
            auto& band = target.bands[(size_t) (i / valuesPerBand)];

            switch (i % valuesPerBand)
            {
                case 0: whole (&band.type, nullptr); break;
                case 1: continuous (band.frequency); break;
                case 2: continuous (band.q); break;
                case 3: continuous (band.gain); break;
                case 4: whole (nullptr, &band.on); break;
                case 5: whole (&band.slope, nullptr); break;
                case 6: whole (nullptr, &band.dynamicOn); break;
                case 7: continuous (band.dynamicThreshold); break;
                case 8: continuous (band.dynamicAmount); break;
                default: break;
            }
        }
    }
}

//==============================================================================
void ParameterSnapshotReader::readOrvaneEqLanes() noexcept
{
    // Missing parameters get their default here, not the 0 that the plain bindings use. Finite
    // readings are limited to the range and remembered. A NaN or infinity repeats the last
    // remembered value, so one bad reading does not make the EQ jump to its default.
    for (auto& value : eqContinuous)
    {
        if (value.source == nullptr)
        {
            *value.target = value.defaultValue;
            continue;
        }

        const auto v = value.source->load (std::memory_order_relaxed);

        if (std::isfinite (v))
        {
            value.lastValid = juce::jlimit (value.minimum, value.maximum, v);
            value.hasLastValid = true;
            *value.target = value.lastValid;
        }
        else
        {
            *value.target = value.hasLastValid ? value.lastValid : value.defaultValue;
        }
    }

    // Stricter than the continuous rule: a reading that is missing, not finite, not whole or out
    // of range gives the default. It is not pulled to the nearest limit, and no earlier reading is
    // kept.
    for (auto& value : eqWhole)
    {
        auto result = value.defaultValue;

        if (value.source != nullptr)
        {
            const auto v = value.source->load (std::memory_order_relaxed);

            if (std::isfinite (v))
            {
                const auto nearest = std::round (v);

                // The small tolerance absorbs float rounding: 2.0000005 is taken as 2, whereas 2.4
                // is refused.
                if (std::abs (v - nearest) <= 1.0e-6f && nearest >= value.minimum && nearest <= value.maximum)
                    result = nearest;
            }
        }

        if (value.intTarget != nullptr)
            *value.intTarget = (int) result;
        else
            *value.boolTarget = result >= 0.5f;
    }
}

// Reads engineType, grainFieldRequested and syncMode from the snapshot, so it must run after the
// int and bool lists have been copied. Earlier, it would combine the new forge switch with the
// previous engine type.
void ParameterSnapshotReader::deriveOscillatorFields() noexcept
{
    for (size_t i = 0; i < snapshot.oscillators.size(); ++i)
    {
        auto& osc = snapshot.oscillators[i];
        osc.forgeModeActive = load (forgeModeSources[i]) > 0.5f && isWavetableEngine (osc.engineType);
        osc.grainFieldActive = isSampleEngine (osc.engineType) && osc.grainFieldRequested;
    }

    snapshot.hardSyncOn = snapshot.syncMode != 0;
}

bool ParameterSnapshotReader::refresh() noexcept
{
    // Taken before the reads: a change heard while they run is read again next time.
    const auto changes = changeCount.load (std::memory_order_acquire);

    // The counter starts at 1 and refreshedCount at 0, so the first call reads everything even if
    // no parameter has moved. Testing for inequality, not for a larger count, keeps this working
    // when the counter wraps.
    if (changes == refreshedCount)
        return false;

    refreshedCount = changes;

    // Must come before the first write to the snapshot, or the comparison at the end would find no
    // difference. On the first refresh it holds the snapshot's initial values.
    const auto filtersBefore = CachedFilterSettings::of (snapshot);

    readOrvaneEqLanes();

    // The values are loaded one by one, so a change made during these loops can be in the snapshot
    // only in part. Its notification raises the counter past the stored count, and the next
    // refresh completes it.
    for (const auto& b : floats)
        *b.target = load (b.source);

    for (const auto& b : ints)
        *b.target = juce::jlimit (b.minimum, b.maximum, truncateToInt (load (b.source)));

    // Exactly 0.5 counts as off here, unlike the EQ switches, where 0.5 is on. NaN is off too.
    for (const auto& b : bools)
        *b.target = load (b.source) > 0.5f;

    deriveOscillatorFields();

    // Skips 0 when the counter comes round, so the version is never 0 after a refresh that has
    // read the values.
    if (++snapshot.valuesVersion == 0)
        snapshot.valuesVersion = 1;

    return CachedFilterSettings::of (snapshot).differsFrom (filtersBefore);
}
