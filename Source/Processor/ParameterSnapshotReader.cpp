#include "ParameterSnapshotReader.h"

#include "Parameters/OrvaneEqLaneParameters.h"
#include "Parameters/ParameterFactories.h"

#include <cmath>
#include <limits>

using orvane::params::numberedId;

namespace
{
int truncateToInt (float value) noexcept
{
    if (! std::isfinite (value))
        return 0;

    constexpr auto lowest = (float) std::numeric_limits<int>::min();
    constexpr auto highest = 2147483520.0f; // the largest float below 2^31

    return (int) juce::jlimit (lowest, highest, value);
}

float load (const std::atomic<float>* source) noexcept
{
    return source != nullptr ? source->load (std::memory_order_relaxed) : 0.0f;
}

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

    static CachedFilterSettings of (const ParameterSnapshot& s) noexcept
    {
        const auto& f = s.filters;
        return { { f[0].cutoff, f[1].cutoff, f[0].resonance, f[1].resonance, f[0].envAmount, f[1].envAmount,
                   f[0].drive, f[1].drive, s.filterBalance, s.keyTracking },
                 { f[0].character, f[1].character },
                 s.filterLink };
    }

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

ParameterSnapshotReader::~ParameterSnapshotReader()
{
    for (const auto& id : listenedIds)
        parameters.removeParameterListener (id, this);
}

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

void ParameterSnapshotReader::parameterChanged (const juce::String&, float)
{
    changeCount.fetch_add (1, std::memory_order_release);
}

void ParameterSnapshotReader::bind (const juce::String& id, float& target)
{
    floats.push_back ({ find (id), &target });
}

void ParameterSnapshotReader::bind (const juce::String& id, int& target, int minimum, int maximum)
{
    ints.push_back ({ find (id), &target, minimum, maximum });
}

void ParameterSnapshotReader::bind (const juce::String& id, bool& target)
{
    bools.push_back ({ find (id), &target });
}

void ParameterSnapshotReader::bindOscillator (int n, OscillatorSnapshot& osc)
{
    const auto id = [n] (const char* suffix) { return numberedId ("OSC", n, suffix); };

    bind (id ("_WAVE"), osc.wave);
    bind (id ("_SEMITONE"), osc.semitone);
    bind (id ("_FINE"), osc.fine);
    bind (id ("_PW"), osc.pulseWidth);
    bind (id ("_LEVEL"), osc.level);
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
    forgeModeSources[(size_t) (n - 1)] = find (numberedId ("osc", n, "_forge_mode"));

    auto& sample = osc.sample;
    bind (id ("_SAMPLE_MODE"), sample.mode, 0, 2);
    bind (id ("_SAMPLE_START"), sample.start);
    bind (id ("_SAMPLE_END"), sample.end);
    bind (id ("_SAMPLE_LOOP_START"), sample.loopStart);
    bind (id ("_SAMPLE_LOOP_END"), sample.loopEnd);
    bind (id ("_SAMPLE_LOOP_XFADE_MS"), sample.loopCrossfadeMs);
    bind (id ("_SAMPLE_ROOT_NOTE"), sample.rootNote, 0, 127);
    bind (id ("_SAMPLE_REVERSE"), sample.reverse);
    bind (id ("_SAMPLE_START_RANDOM"), sample.startRandom);
    bind (id ("_SAMPLE_GAIN"), sample.gain);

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
    bind ("SYNC_MODE", s.syncMode);
    bind ("SYNC_AMOUNT", s.syncAmount);

    for (int n = 1; n <= ParameterSnapshot::numMacros; ++n)
        bind (numberedId ("MACRO", n), s.macros[(size_t) (n - 1)]);
}

void ParameterSnapshotReader::bindEnvelopes()
{
    static constexpr const char* prefixes[] = { "AMP_", "FILTER_", "MOD1_", "MOD2_" };

    for (size_t e = 0; e < ParameterSnapshot::numEnvelopes; ++e)
    {
        const juce::String prefix (prefixes[e]);
        auto& env = snapshot.envelopes[e];

        // The amplitude envelope's attack, decay, sustain and release carry no prefix.
        const bool amp = e == 0;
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

    for (size_t e = 0; e < ParameterSnapshot::numEnvelopes; ++e)
    {
        bind (juce::String (prefixes[e]) + "MSEG_TIME", snapshot.msegTime[e]);
        bind (juce::String (prefixes[e]) + "MSEG_RELEASE_TIME", snapshot.msegReleaseTime[e]);
    }
}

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
        const auto id = [k] (const char* suffix) { return makeFxSlotParameterId (k, suffix); };

        bind (id ("dist_algo"), fx.distAlgo[s]);
        bind (id ("dist_drive"), fx.distDrive[s]);
        bind (id ("dist_tone"), fx.distTone[s]);
        bind (id ("dist_mix"), fx.distMix[s]);
        bind (id ("dist_bitdepth"), fx.distBitDepth[s]);
        bind (id ("dist_ratereduce"), fx.distRateReduce[s]);
        bind (id ("dist_downsample"), fx.distDownsample[s]);

        bind (id ("eq_low_gain"), fx.eqLowGain[s]);
        bind (id ("eq_mid_freq"), fx.eqMidFreq[s]);
        bind (id ("eq_mid_gain"), fx.eqMidGain[s]);
        bind (id ("eq_mid_q"), fx.eqMidQ[s]);
        bind (id ("eq_high_gain"), fx.eqHighGain[s]);

        bind (id ("delay_time"), fx.delayTime[s]);
        bind (id ("delay_feedback"), fx.delayFeedback[s]);
        bind (id ("delay_mix"), fx.delayMix[s]);
        bind (id ("delay_tone"), fx.delayTone[s]);
        bind (id ("delay_mod_rate"), fx.delayModRate[s]);
        bind (id ("delay_mod_depth"), fx.delayModDepth[s]);
        bind (id ("delay_rate_sync"), fx.delayRateSync[s]);
        bind (id ("delay_sync"), fx.delaySync[s]);
        bind (id ("delay_ping_pong"), fx.delayPingPong[s]);
        bind (id ("delay_rhythm"), fx.delayRhythm[s]);
        bind (id ("delay_spread"), fx.delaySpread[s]);
        bind (id ("delay_character"), fx.delayCharacter[s]);

        for (int t = 1; t <= FxSlotsSnapshot::numDelayTaps; ++t)
        {
            const auto tap = (size_t) (t - 1);
            const auto tapId = [k, t] (const char* stem) { return makeFxSlotParameterId (k, stem) + juce::String (t); };
            bind (tapId ("delay_tap_time_mult_"), fx.delayTapTimeMult[tap][s]);
            bind (tapId ("delay_tap_level_"), fx.delayTapLevel[tap][s]);
            bind (tapId ("delay_tap_pan_"), fx.delayTapPan[tap][s]);
            bind (tapId ("delay_tap_feedback_"), fx.delayTapFeedback[tap][s]);
        }

        bind (id ("reverb_size"), fx.reverbSize[s]);
        bind (id ("reverb_tone"), fx.reverbTone[s]);
        bind (id ("reverb_pre_delay"), fx.reverbPreDelay[s]);
        bind (id ("reverb_width"), fx.reverbWidth[s]);
        bind (id ("reverb_mix"), fx.reverbMix[s]);
        bind (id ("reverb_algorithm"), fx.reverbAlgorithm[s]);
        bind (id ("reverb_low_decay"), fx.reverbLowDecay[s]);
        bind (id ("reverb_character"), fx.reverbCharacter[s]);
        bind (id ("reverb_freeze"), fx.reverbFreeze[s]);
        bind (id ("reverb_ducking"), fx.reverbDucking[s]);
        bind (id ("reverb_bypass"), fx.reverbBypass[s]);

        bind (id ("chorus_rate"), fx.chorusRate[s]);
        bind (id ("chorus_depth"), fx.chorusDepth[s]);
        bind (id ("chorus_feedback"), fx.chorusFeedback[s]);
        bind (id ("chorus_centre_delay"), fx.chorusCentreDelay[s]);
        bind (id ("chorus_mix"), fx.chorusMix[s]);
        bind (id ("phaser_rate"), fx.phaserRate[s]);
        bind (id ("phaser_depth"), fx.phaserDepth[s]);
        bind (id ("phaser_feedback"), fx.phaserFeedback[s]);
        bind (id ("phaser_centre_freq"), fx.phaserCentreFreq[s]);
        bind (id ("phaser_mix"), fx.phaserMix[s]);

        bind (id ("parallax_width"), fx.parallaxWidth[s]);
        bind (id ("parallax_depth"), fx.parallaxDepth[s]);
        bind (id ("parallax_bloom"), fx.parallaxBloom[s]);
        bind (id ("parallax_center_lock"), fx.parallaxCenterLock[s]);
        bind (id ("parallax_skew"), fx.parallaxSkew[s]);
        bind (id ("parallax_precedence"), fx.parallaxPrecedence[s]);
        bind (id ("parallax_air"), fx.parallaxAir[s]);
        bind (id ("parallax_anchor"), fx.parallaxAnchor[s]);
        bind (id ("parallax_mix"), fx.parallaxMix[s]);

        bind (id ("fracture_rate"), fx.fractureRate[s]);
        bind (id ("fracture_sync"), fx.fractureSync[s]);
        bind (id ("fracture_swing"), fx.fractureSwing[s]);
        bind (id ("fracture_slice"), fx.fractureSlice[s]);
        bind (id ("fracture_repeat"), fx.fractureRepeat[s]);
        bind (id ("fracture_gate"), fx.fractureGate[s]);
        bind (id ("fracture_chance"), fx.fractureChance[s]);
        bind (id ("fracture_jitter"), fx.fractureJitter[s]);
        bind (id ("fracture_reverse"), fx.fractureReverse[s]);
        bind (id ("fracture_spread"), fx.fractureSpread[s]);
        bind (id ("fracture_mix"), fx.fractureMix[s]);

        bind (id ("prism_focus"), fx.prismFocus[s]);
        bind (id ("prism_span"), fx.prismSpan[s]);
        bind (id ("prism_warp"), fx.prismWarp[s]);
        bind (id ("prism_diffuse"), fx.prismDiffuse[s]);
        bind (id ("prism_memory"), fx.prismMemory[s]);
        bind (id ("prism_tilt"), fx.prismTilt[s]);
        bind (id ("prism_split"), fx.prismSplit[s]);
        bind (id ("prism_mix"), fx.prismMix[s]);

        bind (id ("dyn_mode"), fx.dynMode[s]);
        bind (id ("dyn_drive"), fx.dynDrive[s]);
        bind (id ("dyn_threshold"), fx.dynThreshold[s]);
        bind (id ("dyn_ratio"), fx.dynRatio[s]);
        bind (id ("dyn_amount"), fx.dynAmount[s]);
        bind (id ("dyn_attack"), fx.dynAttack[s]);
        bind (id ("dyn_release"), fx.dynRelease[s]);
        bind (id ("dyn_knee"), fx.dynKnee[s]);
        bind (id ("dyn_makeup"), fx.dynMakeup[s]);
        bind (id ("dyn_auto_makeup"), fx.dynAutoMakeup[s]);
        bind (id ("dyn_output"), fx.dynOutput[s]);
        bind (id ("dyn_ceiling"), fx.dynCeiling[s]);
        bind (id ("dyn_mix"), fx.dynMix[s]);
        bind (id ("dyn_sc_hpf"), fx.dynScHpf[s]);
        bind (id ("dyn_detector"), fx.dynDetector[s]);
        bind (id ("dyn_updown_balance"), fx.dynUpDownBalance[s]);
        bind (id ("dyn_band_mode"), fx.dynBandMode[s]);
        bind (id ("dyn_low_xover"), fx.dynLowXover[s]);
        bind (id ("dyn_high_xover"), fx.dynHighXover[s]);
        bind (id ("dyn_low_trim"), fx.dynLowTrim[s]);
        bind (id ("dyn_mid_trim"), fx.dynMidTrim[s]);
        bind (id ("dyn_high_trim"), fx.dynHighTrim[s]);
        bind (id ("dyn_clip"), fx.dynClip[s]);
        bind (id ("dyn_quality"), fx.dynQuality[s]);
    }
}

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
                eqContinuous.push_back ({ source, &field, spec.minimum, spec.maximum, spec.defaultValue, 0.0f, false });
            };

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

    for (auto& value : eqWhole)
    {
        auto result = value.defaultValue;

        if (value.source != nullptr)
        {
            const auto v = value.source->load (std::memory_order_relaxed);

            if (std::isfinite (v))
            {
                const auto nearest = std::round (v);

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

    if (changes == refreshedCount)
        return false;

    refreshedCount = changes;

    const auto filtersBefore = CachedFilterSettings::of (snapshot);

    readOrvaneEqLanes();

    for (const auto& b : floats)
        *b.target = load (b.source);

    for (const auto& b : ints)
        *b.target = juce::jlimit (b.minimum, b.maximum, truncateToInt (load (b.source)));

    for (const auto& b : bools)
        *b.target = load (b.source) > 0.5f;

    deriveOscillatorFields();

    if (++snapshot.valuesVersion == 0)
        snapshot.valuesVersion = 1;

    return CachedFilterSettings::of (snapshot).differsFrom (filtersBefore);
}
