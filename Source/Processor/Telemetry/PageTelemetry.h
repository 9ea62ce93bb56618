#pragma once

#include "Core/SequencedRecord.h"
#include "FX/Modules/Delay.h"
#include "Parameters/ParameterSnapshot.h"
#include "Processor/Modulation/LfoBank.h"
#include "Processor/Modulation/ModulationDisplay.h"
#include "Voice/ModulationMatrix.h"

#include <array>
#include <atomic>

struct FractureVisualState;
struct FxScopeFrame;
struct ParallaxVisualState;
class RorizorozEngine;
class SynthVoice;

/*  What the processing block leaves for the pages each block, and where the pages read it.

    The processor owns one PageTelemetry and calls its publish... members from the processing
    block, in the block's order (envelopes, display modulation, the chain's Delay, the
    oscillators); every publish runs on the audio thread and never allocates, locks or waits.
    The readers run on any thread unless they say otherwise: single values are atomics, records
    are sequenced (a read that races a write fails and the caller keeps its picture).
*/
class PageTelemetry
{
public:
    /** One oscillator as its panel's reactive displays see it. */
    struct OscillatorTelemetry
    {
        float amplitudeLevel = 0.0f;
        std::array<float, 5> voiceValues { 0.0f, 20000.0f, 0.0f, 0.0f, 0.0f };   // pitch, cutoff, resonance, FM depth, warp
        float unisonSpread = 0.0f;
        int32_t unisonVoices = 1;
        float attackTrigger = 0.0f;
        std::array<float, 4> changes {};       // |d FM depth|, |d warp|, |d mutate amount|, |d cutoff| x 1e-4
        std::array<float, LfoBank::numLfos> lfoPhases {};
    };

    /** What the delay display draws: the chain's first Delay (in processing order) as of the
        last block that had one.
    */
    struct DelayDisplayTelemetry
    {
        static constexpr int maxTaps = 32;
        int numTaps = 0;
        std::array<DelayTapTelemetry, maxTaps> taps {};
        int transientCount = 0;
        double maximumDelaySeconds = 0.0;
    };

    /** What one lane's Delay panel draws: the Delay the chain runs on that lane as of the last
        block (the first in processing order when several claim it), with the lane's own sync
        flag and tone, the host tempo and the module's number, which tells one module from the
        next on the lane; -1 when the lane holds no Delay.
    */
    struct LaneDelayTelemetry
    {
        static constexpr int numLanes = 8;
        DelayDisplayTelemetry delay;
        bool sync = false;
        float tone = 0.0f;
        double tempo = 120.0;
        int moduleNumber = -1;
    };

    /** The chain whose active Fracture and Parallax modules the visual states come from (null:
        none). Message thread, before the first block.
    */
    void setFxEngine (RorizorozEngine* engine) noexcept { fxEngine = engine; }

    //==============================================================================
    // Audio thread, once per block.

    /** The last started voice's four envelope levels (0 when it is silent or absent) and,
        while it sounds, their positions.
    */
    void publishEnvelopes (const SynthVoice* voice) noexcept;

    /** Compiles the display's own copy of the block's routes; when the routes changed. */
    void compileDisplayRoutes (const ModulationMatrix& matrix) noexcept { displayRoutes.compile (matrix); }

    /** Evaluates the routes for the displays from sources (LFOs, mod wheel and macros filled
        in; the envelopes, velocity and note are taken here) and publishes the macros' values,
        the modulated table positions, cutoffs and the display modulation record.
    */
    void publishDisplayModulation (const SynthVoice* voice, ModSourceValues sources, const ParameterSnapshot& snapshot) noexcept;

    /** The first Delay of the chain in processing order; nothing when there is none. */
    void publishDelay (const Delay* delay) noexcept;

    /** Every lane's Delay record, after the chain ran (tempo as publishTransport last stored
        it); a lane whose Delay went is written once as holding none.
    */
    void publishLaneDelays (const RorizorozEngine& engine, const ParameterSnapshot& snapshot) noexcept;

    /** Both oscillators' records from the last started voice (nothing without one). */
    void publishOscillators (const SynthVoice* voice, const ParameterSnapshot& snapshot, const LfoBank& lfos) noexcept;

    /** The block's transport time and tempo, for the displays that show them. */
    void publishTransport (double seconds, double tempo) noexcept
    {
        transportSeconds.store (seconds);
        transportTempo.store (tempo);
    }

    //==============================================================================
    // The pages' side.

    /** The envelope's (0..3) level as the modulation sources took it this block. */
    float getEnvelopeLevel (int envelope) const noexcept { return envelopeLevelsForModulation[(size_t) envelope].load(); }
    float getEnvelopeDisplayLevel (int envelope) const noexcept { return envelopeLevelsForDisplays[(size_t) envelope].load(); }
    double getEnvelopePosition (int envelope) const noexcept { return envelopePositions[(size_t) envelope].load(); }
    float getModulatedWavetablePosition (int oscillator) const noexcept { return modulatedWavetablePosition[(size_t) (oscillator & 1)].load(); }
    float getModulatedCutoff (int filter) const noexcept { return modulatedCutoff[(size_t) (filter & 1)].load(); }
    /** Macro 0..7 (other values wrap) as the last block played it: its knob plus what routes to
        it add, 0..1.
    */
    float getLiveMacroValue (int macro) const noexcept { return liveMacroValues[(size_t) (macro & 7)].load (std::memory_order_relaxed); }
    double getTransportTimeSeconds() const noexcept { return transportSeconds.load(); }
    double getTransportTempo() const noexcept { return transportTempo.load(); }
    const DisplayModulationBlock& getDisplayModulationBlock() const noexcept { return displayModulationBlock; }

    /** Oscillator 0 or 1 (other values wrap); false when a write raced the read. Before the
        first block with a voice the record reads as its defaults (open cutoff, one voice).
    */
    bool readOscillatorTelemetry (int oscillator, OscillatorTelemetry& out) const noexcept
    {
        const auto& record = oscillatorRecords[(size_t) (oscillator & 1)];

        if (record.getSequence() == 0)
        {
            out = {};
            return true;
        }

        return record.tryRead (out);
    }

    /** The latest delay display record (no taps before a Delay has run); false when a write
        raced the read, and the caller keeps its picture.
    */
    bool readDelayTelemetry (DelayDisplayTelemetry& out) const noexcept { return delayRecord.tryRead (out); }

    /** Lane 0..7's Delay record (moduleNumber -1 before a Delay ran there, and after it went);
        false for another lane or when a write raced the read, and the caller keeps its picture.
    */
    bool readLaneDelayTelemetry (int lane, LaneDelayTelemetry& out) const noexcept
    {
        if (! juce::isPositiveAndBelow (lane, LaneDelayTelemetry::numLanes))
            return false;

        if (laneDelayRecords[(size_t) lane].getSequence() == 0)
        {
            out = {};
            return true;
        }

        return laneDelayRecords[(size_t) lane].tryRead (out);
    }

    /** How many times lane 0..7's Delay record has been written, times two (odd while a write
        is under way); 0 for another lane. A reader that saw the same count has nothing new.
    */
    uint32_t getLaneDelaySequence (int lane) const noexcept
    {
        return juce::isPositiveAndBelow (lane, LaneDelayTelemetry::numLanes) ? laneDelayRecords[(size_t) lane].getSequence() : 0u;
    }

    /** Copies the next unread visual record of the chain's active Fracture module, oldest
        first; false (out untouched) with no such module or nothing new. Message thread.
    */
    bool getFractureVisualState (FractureVisualState& out) const;

    /** The same for the chain's active Parallax module. Message thread. */
    bool getParallaxVisualState (ParallaxVisualState& out) const;

    /** The same for the Fracture or Parallax module on an FX lane (0..7), for the card of that
        module; false for another lane or type. Each ring has one reader: the card of its lane,
        or the active module's reader above when both look at the same module. Message thread.
    */
    bool getFractureVisualState (int lane, FractureVisualState& out) const;
    bool getParallaxVisualState (int lane, ParallaxVisualState& out) const;

    /** The oldest unread output frame of the Parallax module on an FX lane (0..7), the frame of
        the record above; false for another lane or type or nothing new. The lane's card is the
        ring's one reader. Message thread.
    */
    bool getParallaxScopeFrame (int lane, FxScopeFrame& out) const;

private:
    RorizorozEngine* fxEngine = nullptr;

    std::array<std::atomic<float>, 4> envelopeLevelsForModulation {}, envelopeLevelsForDisplays {};
    std::array<std::atomic<double>, 4> envelopePositions {};
    std::array<std::atomic<float>, 2> modulatedWavetablePosition {};
    std::array<std::atomic<float>, 2> modulatedCutoff { { { 20000.0f }, { 20000.0f } } };
    std::array<std::atomic<float>, 8> liveMacroValues {};
    std::atomic<double> transportSeconds { 0.0 }, transportTempo { 120.0 };

    CompiledModulationMatrix displayRoutes;
    ModDestinationValues displayModulation;
    DisplayModulationBlock displayModulationBlock;

    std::array<SequencedRecord<OscillatorTelemetry>, 2> oscillatorRecords;
    std::array<OscillatorTelemetry, 2> lastOscillatorRecords {};
    std::array<float, 2> lastMutateAmount {};
    SequencedRecord<DelayDisplayTelemetry> delayRecord;
    std::array<SequencedRecord<LaneDelayTelemetry>, LaneDelayTelemetry::numLanes> laneDelayRecords;
    std::array<int, LaneDelayTelemetry::numLanes> publishedLaneModules { -1, -1, -1, -1, -1, -1, -1, -1 }; // audio thread
};
