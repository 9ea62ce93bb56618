/*
 * Turns the state of a voice, the routes and the effect chain into atomics and sequenced records
 * for the displays. Order matters within a block: publishEnvelopes stores the levels that
 * publishDisplayModulation takes as sources, and publishLaneDelays copies the tempo that
 * publishTransport stored. Some plain members carry values from one block to the next, so that
 * changes, attacks and vanished modules can be told. The Fracture and Parallax readers publish
 * nothing; they find the module in the chain and read from it directly.
 */
#include "PageTelemetry.h"

#include "FX/Modules/Fracture.h"
#include "FX/Modules/Parallax.h"
#include "FX/RorizorozEngine.h"
#include "Parameters/ModulationDepth.h"
#include "Voice/SynthVoice.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float attackThreshold = 0.01f;

const juce::NormalisableRange<float> unitRange (0.0f, 1.0f);

bool isSounding (const SynthVoice* voice) noexcept
{
    return voice != nullptr && voice->isVoiceActive();
}
} // namespace

void PageTelemetry::publishEnvelopes (const SynthVoice* voice) noexcept
{
    const bool active = isSounding (voice);

    for (int e = 0; e < 4; ++e)
    {
        const float level = active ? voice->getEnvelopeValue (e) : 0.0f;
        envelopeLevelsForModulation[(size_t) e].store (level);
        envelopeLevelsForDisplays[(size_t) e].store (level);

        // A silent voice drops its levels to 0 but leaves the positions where they last stood.
        if (active)
            envelopePositions[(size_t) e].store (voice->getEnvelopeTimeSeconds (e));
    }
}

// Takes the sources by value, so the envelopes, velocity and note can be filled in here without
// changing the caller's set.
void PageTelemetry::publishDisplayModulation (const SynthVoice* voice, ModSourceValues sources,
                                              const ParameterSnapshot& snapshot) noexcept
{
    for (size_t i = 0; i < liveMacroValues.size(); ++i)
        liveMacroValues[i].store (sources.macros[i], std::memory_order_relaxed);

    // These are the levels publishEnvelopes stored, so it has to run earlier in the block or the
    // routes see the previous block's envelopes.
    sources.ampEnvelope = envelopeLevelsForModulation[0].load();
    sources.filterEnvelope = envelopeLevelsForModulation[1].load();
    sources.modEnvelope1 = envelopeLevelsForModulation[2].load();
    sources.modEnvelope2 = envelopeLevelsForModulation[3].load();

    if (isSounding (voice))
    {
        sources.velocity = voice->getVelocity();
        // Centres the note on 60 and scales by 60: note 60 gives 0, 72 gives 0.2 and 30 gives
        // -0.5. Without a sounding voice the caller's velocity and note stand.
        sources.note = ((float) voice->getCurrentlyPlayingNote() - 60.0f) / 60.0f;
    }

    displayRoutes.evaluate (displayModulation, sources);
    const auto& out = displayModulation;
    using D = ModDestinationValues;

    for (int n = 0; n < 2; ++n)
    {
        // Each oscillator's table position moves with its "WT Pos" and its "Forge Pos" entries.
        const auto position = snapshot.oscillators[(size_t) n].wavetablePosition + out[D::wavetablePosition + n]
                              + out[D::wavetablePosition + 2 + n];
        // The clamp comes after the sum: 0.9 with entries of 0.2 and 0.1 makes 1.2 and is stored
        // as 1, while 0.9 with 0.2 and -0.3 is stored as 0.8.
        modulatedWavetablePosition[(size_t) n].store (juce::jlimit (0.0f, 1.0f, position));
    }

    const auto& f1 = snapshot.filters[0];
    const auto& f2 = snapshot.filters[1];

    // The filter entries lie in a row: 0 to 2 are the first filter's cutoff, resonance and drive,
    // 3 to 5 the second's, and 6 is the balance. Any change to that layout has to be followed
    // here.
    DisplayModulationValues values;
    values.cutoff1 = applyCutoffModulation (f1.cutoff, out[D::filter + 0]);
    values.resonance1 = applyModulationDepth (juce::jlimit (0.0f, 1.0f, f1.resonance), out[D::filter + 1], unitRange);
    values.drive1 = juce::jlimit (0.0f, 1.0f, f1.drive + out[D::filter + 2]);
    values.cutoff2 = applyCutoffModulation (f2.cutoff, out[D::filter + 3]);
    values.resonance2 = applyModulationDepth (juce::jlimit (0.0f, 1.0f, f2.resonance), out[D::filter + 4], unitRange);
    values.drive2 = juce::jlimit (0.0f, 1.0f, f2.drive + out[D::filter + 5]);
    values.balance = juce::jlimit (0.0f, 1.0f, snapshot.filterBalance + out[D::filter + 6]);
    values.filterRouteSignature = filterRouteSignature (snapshot.routes);

    // The cutoffs go out twice: as atomics for a reader that wants one number, and in the record
    // with the other values of the same block.
    modulatedCutoff[0].store (values.cutoff1);
    modulatedCutoff[1].store (values.cutoff2);
    displayModulationBlock.write (values);
}

namespace
{
PageTelemetry::DelayDisplayTelemetry describeDelay (const Delay& delay) noexcept
{
    PageTelemetry::DelayDisplayTelemetry record;
    const auto& taps = delay.getTapTelemetry();
    record.numTaps = (int) taps.size();
    // The copy takes its length from the Delay's tap array, which therefore must not be longer
    // than the record's maxTaps.
    std::copy (taps.begin(), taps.end(), record.taps.begin());
    record.transientCount = delay.getTransientCount();
    record.maximumDelaySeconds = delay.getMaximumDelaySeconds();
    return record;
}
} // namespace

void PageTelemetry::publishDelay (const Delay* delay) noexcept
{
    if (delay != nullptr)
        delayRecord.write (describeDelay (*delay));
}

void PageTelemetry::publishLaneDelays (const RorizorozEngine& engine, const ParameterSnapshot& snapshot) noexcept
{
    std::array<const RorizorozEngine::ChainSlot*, LaneDelayTelemetry::numLanes> onLane {};

    for (int position = 0; position < engine.getProcessingCount(); ++position)
    {
        const auto& slot = engine.getSlot (engine.getProcessingSlot (position));

        // The lane test comes first because it guards the index. A lane already taken is passed
        // over, so of two Delays on lane 3 at positions 1 and 4 the one at position 1 stays. An
        // empty slot's null module casts to null and is passed over too.
        if (juce::isPositiveAndBelow (slot.lane, LaneDelayTelemetry::numLanes) && onLane[(size_t) slot.lane] == nullptr
            && dynamic_cast<const Delay*> (slot.module.get()) != nullptr)
            onLane[(size_t) slot.lane] = &slot;
    }

    for (size_t lane = 0; lane < onLane.size(); ++lane)
    {
        const auto* slot = onLane[lane];

        // A lane that holds no Delay and was last published as such needs no write. When module 7
        // leaves a lane, its stored 7 lets one default record with number -1 through, and that -1
        // stops the writes from the next block on.
        if (slot == nullptr && publishedLaneModules[lane] < 0)
            continue;

        LaneDelayTelemetry record;

        if (slot != nullptr)
        {
            // The static cast relies on the first loop, which lets only slots holding a Delay into
            // onLane.
            record.delay = describeDelay (*static_cast<const Delay*> (slot->module.get()));
            record.sync = snapshot.fxSlots.delaySync[lane];
            record.tone = snapshot.fxSlots.delayTone[lane];
            record.tempo = transportTempo.load();
            record.moduleNumber = slot->moduleNumber;
        }

        laneDelayRecords[lane].write (record);
        publishedLaneModules[lane] = record.moduleNumber;
    }
}

void PageTelemetry::publishOscillators (const SynthVoice* voice, const ParameterSnapshot& snapshot, const LfoBank& lfos) noexcept
{
    if (voice == nullptr)
        return;

    const bool active = voice->isVoiceActive();

    for (size_t n = 0; n < 2; ++n)
    {
        // Starting from the last record lets a silent voice keep its cutoff, resonance and unison
        // values on show.
        auto record = lastOscillatorRecords[n];
        const auto& osc = snapshot.oscillators[n];

        if (active)
        {
            const float level = voice->getEnvelopeValue (0);
            const std::array<float, 5> values { voice->getPitchDisplay(), voice->getCutoffDisplay(),
                                                voice->getResonanceDisplay(), voice->getFmDepthDisplay(),
                                                voice->getWarpDisplay() };

            // The changes compare with the values of the last sounding block, so they must be
            // taken before voiceValues is overwritten below. The cutoff's is scaled down: a move
            // of 500 counts as 0.05.
            record.changes = { std::abs (values[3] - record.voiceValues[3]), std::abs (values[4] - record.voiceValues[4]),
                               std::abs (osc.mutateAmount - lastMutateAmount[n]),
                               std::abs (values[1] - record.voiceValues[1]) * 1.0e-4f };
            // Fires for the one block in which the level crosses the threshold: 0.002 to 0.3 gives
            // 1, and 0.3 to 0.4 in the next block gives 0. It needs the old amplitudeLevel, so it
            // precedes that store.
            record.attackTrigger = (level > attackThreshold && record.amplitudeLevel < attackThreshold) ? 1.0f : 0.0f;
            record.amplitudeLevel = level;
            record.voiceValues = values;
            record.unisonSpread = osc.unisonSpread;
            record.unisonVoices = osc.unisonVoices;
            lastMutateAmount[n] = osc.mutateAmount;
        }
        else
        {
            // Level 0 also arms the attack trigger for the next voice that sounds.
            record.amplitudeLevel = 0.0f;
            record.voiceValues[0] = 0.0f;
            record.changes = {};
            record.attackTrigger = 0.0f;
        }

        for (int i = 0; i < LfoBank::numLfos; ++i)
            record.lfoPhases[(size_t) i] = lfos.getPhase (i);

        // The next block compares with this plain copy and never has to read the sequenced record
        // back.
        lastOscillatorRecords[n] = record;
        oscillatorRecords[n].write (record);
    }
}

// The module is looked up on each call and no pointer to it is kept. A missing engine, a missing
// module or one of another class all end as null and return false, as in the four readers below.
bool PageTelemetry::getFractureVisualState (FractureVisualState& out) const
{
    auto* fracture = fxEngine != nullptr ? dynamic_cast<Fracture*> (fxEngine->getActiveModuleForType ("Fracture")) : nullptr;
    return fracture != nullptr && fracture->readVisualState (out);
}

bool PageTelemetry::getFractureVisualState (int lane, FractureVisualState& out) const
{
    auto* fracture = fxEngine != nullptr ? dynamic_cast<Fracture*> (fxEngine->findModule ("Fracture", lane)) : nullptr;
    return fracture != nullptr && fracture->readVisualState (out);
}

bool PageTelemetry::getParallaxVisualState (int lane, ParallaxVisualState& out) const
{
    auto* parallax = fxEngine != nullptr ? dynamic_cast<Parallax*> (fxEngine->findModule ("Parallax", lane)) : nullptr;
    return parallax != nullptr && parallax->readVisualState (out);
}

bool PageTelemetry::getParallaxScopeFrame (int lane, FxScopeFrame& out) const
{
    auto* parallax = fxEngine != nullptr ? dynamic_cast<Parallax*> (fxEngine->findModule ("Parallax", lane)) : nullptr;
    return parallax != nullptr && parallax->readScope (out);
}

bool PageTelemetry::getParallaxVisualState (ParallaxVisualState& out) const
{
    auto* parallax = fxEngine != nullptr ? dynamic_cast<Parallax*> (fxEngine->getActiveModuleForType ("Parallax")) : nullptr;
    return parallax != nullptr && parallax->readVisualState (out);
}
