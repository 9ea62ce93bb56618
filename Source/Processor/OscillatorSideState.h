#pragma once

#include "Core/JsonText.h"
#include "Forge/ForgeExchange.h"
#include "Wavetables/OscillatorWavetablePublisher.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <mutex>

/*  What each main oscillator carries besides its parameters: the Forge recipe its live Forge
    table was made from, its mutated table and how it was made, its DNA flux, and (only stored)
    its Prism panel layout.

    The recipe, the mutation's source, seed and flag, and the DNA-flux seed live as properties
    of the parameter state tree's root (OSCn_FORGE_JSON, OSCn_IS_MUTATED, OSCn_MUTATE_SRC_TABLE,
    OSCn_MUTATE_SEED, OSCn_DNAFLUX_SEED), so they travel in saved states and presets; the
    tables are never stored but rebuilt from them after every restore and preset load.

    Forge tables and DNA-flux mutations are rendered by the Forge worker. Its results become
    live only in timerTick, on the message thread, at most one of each kind per tick, and a
    Forge result made before the last restore or Forge reset is dropped. DNA flux is polled on
    the same tick: a changed setting is submitted at most once per 40 ms per oscillator.

    Threads: everything here runs on the message thread, except the table getters (any thread,
    under a short lock of this object) and the exchange's worker side.
*/
/** The spectral-modal mutation settings, each mapped from its 0.5 .. 2.0 parameter to 0..1. */
struct SpectralModalMutationSettings
{
    float density = 0.0f;
    float decay = 0.0f;
    float gain = 0.0f;
};

/** Oscillator 1's settings, or oscillator 2's for any other value; a missing parameter reads as 1.0. */
SpectralModalMutationSettings readSpectralModalMutationSettings (const juce::AudioProcessorValueTreeState& state, int oscillator);

class OscillatorSideState
{
public:
    struct Callbacks
    {
        /** Registry slot 0..4095 (an empty slot gives slot 0's table); null outside. */
        std::function<std::shared_ptr<WavetableSet> (int slot)> getWavetableSetForSlot;
        std::function<void()> publishOscillatorWavetables;
        std::function<void()> sendChangeMessage;
        std::function<void()> wakeForgeWorker;

        /** The millisecond counter; juce::Time::getMillisecondCounter when empty. */
        std::function<uint32_t()> clock;
    };

    static constexpr int numOscillators = 2;
    static constexpr uint32_t dnaFluxIntervalMs = 40;

    OscillatorSideState (juce::AudioProcessorValueTreeState& parameters, Callbacks callbacks);

    ForgeExchange& getExchange() noexcept { return exchange; }

    /** Adds oscillator n's live Forge, mutated and DNA-flux tables to its table inputs. */
    void addTableInputs (int oscillator, OscillatorTableInputs& inputs) const;

    //==============================================================================
    // The Forge.

    /** Makes the snapshot oscillator 1's, 2's or both oscillators' (target 1, 2, 3) recipe,
        stores its JSON and queues its table; returns the request number. 0, with nothing
        written or queued, for another target or while a Forge reset runs.
    */
    int commitForgeToOscillator (const ForgePresetSnapshot& snapshot, int target);

    /** Builds a table from channel 0 of frames (at least one 2048-sample frame) and makes it
        the live Forge table of the target.
    */
    void installLiveForgeTable (const juce::AudioBuffer<float>& frames, int target);
    void publishLiveForgeWavetable (std::shared_ptr<WavetableSet> table, int target);

    /** Re-commits oscillator n's stored recipe; an absent or empty text does nothing. A refused
        text (not JSON, too long, nested too deeply) changes nothing and is reported: the
        returned message says so, and is empty otherwise.
    */
    juce::String syncForgeFromState (int oscillator);

    /** Both oscillators' syncForgeFromState; the messages of the texts refused. */
    juce::StringArray runForgeSyncStage();

    /** Stores a recipe's JSON as oscillator 1's, 2's or both oscillators' (target 3) Forge
        text, as given (also when empty), without undo; any other target does nothing.
    */
    void setOscillatorForgeJson (int target, const juce::String& json);

    /** The root property naming the Forge recipe file last picked for oscillator 1 or 2 (the
        bare file name), which its chooser shows; stored with the state.
    */
    static juce::Identifier forgeRecipeFileProperty (int oscillator);

    /** Forgets the recipe file picked for oscillator 1, 2 or both (target 3), as a send from the
        Forge page replaces what they play; any other target does nothing.
    */
    void forgetForgeRecipeFile (int target);

    /** Loads a Forge preset file into oscillator 1 or 2: switches it to the wavetable engine in
        Forge mode, stores the recipe and re-reads both oscillators' recipes. A file that is not
        a regular file of at most maxForgePresetBytes, or not JSON, changes nothing. True when
        the preset was taken.
    */
    bool loadForgePresetIntoOscillator (const juce::File& file, int oscillator);

    /** Puts oscillator 1, 2 or both (target 1, 2, 3) in the mode that plays its Forge table:
        the wavetable engine with Forge mode on, written as parameter changes the host sees.
        The oscillators that were not in that mode, as a target (0 when none changed).
    */
    int playForgeTableOn (int target);

    /** True when every oscillator of the target (1, 2, 3) is on the wavetable engine with Forge
        mode on and holds a live Forge table: what a send installed is what it plays.
    */
    bool playsForgeTableOn (int target) const;

    /** Puts the oscillator on the sample engine (Forge mode off); true when anything changed. */
    bool playSampleOn (int oscillator);

    static constexpr juce::int64 maxForgePresetBytes = orvane::json::defaultMaxLength;

    /** A restore or Forge reset: work queued for the old state is never installed. */
    void cancelPendingForgeWork() { exchange.startNewEpoch(); }

    ForgePresetSnapshot getForgeSnapshot (int oscillator) const;
    int32_t getLastAppliedForgeRequest() const noexcept { return lastAppliedForgeRequest; }

    //==============================================================================
    // Mutation.

    /** Rebuilds oscillator n's mutated table from its stored source, seed and mutation
        settings; sets its mutation-active flag only when a table was made.
    */
    void restoreMutationState (int oscillator);

    /** Both flags cleared, both mutations rebuilt, the tables published. */
    void runMutationSyncStage();

    void clearMutationActive (int oscillator) noexcept;
    bool isMutationActive (int oscillator) const noexcept;

    /** Mutates the oscillator's library table and plays the result. A new variation
        (reapply false) draws a fresh seed; a re-apply reuses the stored source table and seed
        when the oscillator is mutated, else the seed hashed from its current table, so the same
        table always re-applies to the same result. Stores the source table and seed, publishes
        the tables and sends a change message. False, with nothing changed, for an oscillator
        other than 1 or 2, a table index below 1, no source table or an empty render.
    */
    bool mutateOscillatorWavetable (int oscillator, bool reapply);

    /** Mutates the oscillator's live Forge table: its Forge snapshot is re-rendered through the
        corner generators at 256 frames and mutated on the Forge worker (the render takes longer
        than the message thread may block); the result becomes the live Forge table at a later
        timer tick, which then stores the seed. The seed follows the rules of
        mutateOscillatorWavetable, the hashed one taken from the Forge recipe. True when queued.
    */
    bool mutateForgeWavetable (int oscillator, bool reapply);

    /** The mutate page's MUTATE action (reapply false) and its automatic re-apply (true): the
        oscillator's live Forge table in Forge mode, else its library table. True when a mutated
        table was installed (Forge mode: when its render was queued).
    */
    bool mutate (int oscillator, bool reapply);

    bool isAutoMutateEnabled (int oscillator) const;
    void setAutoMutateEnabled (int oscillator, bool enabled);

    /** The inputs of the oscillator's last automatic re-apply, as the pages' trigger key: each
        page that follows the oscillator skips a re-apply another page already rendered. In
        memory only; empty at start. Message thread.
    */
    const juce::String& getLastAutoMutateKey (int oscillator) const;
    void setLastAutoMutateKey (int oscillator, const juce::String& key);

    /** The table the oscillator (1, any other value meaning 2) plays: its live Forge table in
        Forge mode (possibly none), else its mutated table while mutated, else its library table.
    */
    std::shared_ptr<WavetableSet> getOscillatorTableIdentity (int oscillator) const;

    //==============================================================================
    // The timer and DNA flux.

    /** Installs at most one finished Forge table and one DNA-flux table, then polls both
        oscillators' DNA flux.
    */
    void timerTick (uint32_t nowMs);

    /** True while a Forge or DNA-flux job is queued, rendered or waiting to be installed, or
        an oscillator's DNA flux has a submission or a stop due: the ticks then still have work.
    */
    bool hasWorkInHand() const;

    void pollDnaFlux (int oscillator, uint32_t nowMs);

    /** Starts or restarts DNA flux (reroll: with a new seed). Returns the mode used, or -1 for
        an oscillator other than 1 or 2 or while its DNA flux is disabled.
    */
    int applyDnaFlux (int oscillator, bool reroll);

    void stopDnaFlux (int oscillator);

    /** Queues a DNA-flux mutation of the oscillator's current table, replacing its queued one. */
    void queueDnaFluxMutation (int oscillator, const DnaFluxRequest& request);

    static int effectiveMutationMode (int requested) noexcept;

    bool isDnaFluxActive (int oscillator) const noexcept;

    //==============================================================================
    std::shared_ptr<WavetableSet> getLiveForgeTable (int oscillator) const;
    std::shared_ptr<WavetableSet> getMutatedTable (int oscillator) const;
    std::shared_ptr<WavetableSet> getDnaFluxTable (int oscillator) const;

private:
    struct LastRequest
    {
        int32_t mode = -1;
        int64_t seed = 0;
        bool forgeSource = false;
        float density = 1.0f, decay = 1.0f, gain = 1.0f;
        uint32_t submitTimeMs = 0;
    };

    struct Oscillator
    {
        ForgePresetSnapshot forgeSnapshot;
        std::shared_ptr<WavetableSet> liveForgeTable, mutatedTable, dnaFluxTable;   // guarded by tableLock
        std::atomic<bool> mutationActive { false };
        std::atomic<bool> dnaFluxActive { false };
        LastRequest lastRequest;
        juce::String lastAutoMutateKey;
    };

    static bool isOscillator (int oscillator) noexcept { return juce::isPositiveAndBelow (oscillator - 1, numOscillators); }
    Oscillator& at (int oscillator) noexcept { return oscillators[(size_t) (oscillator - 1)]; }
    const Oscillator& at (int oscillator) const noexcept { return oscillators[(size_t) (oscillator - 1)]; }

    /** The parameters read here, looked up once per oscillator. */
    enum class Parameter
    {
        dnaFluxEnable, dnaFluxMode, dnaFluxSourceForge, dnaFluxDensity, dnaFluxDecay, dnaFluxGain,
        wavetable, mutateMode, mutateAmount, mutateDensity, mutateDecay, mutateGain, count
    };

    /** The oscillator's state properties, by name. */
    enum class Property { forgeJson, isMutated, mutateSourceTable, mutateSeed, dnaFluxSeed, forgeMutateSeed, autoMutateEnabled, count };

    std::optional<float> parameterValue (int oscillator, Parameter parameter) const;
    const juce::Identifier& propertyId (int oscillator, Property property) const { return propertyIds[(size_t) oscillator - 1][(size_t) property]; }
    juce::var property (int oscillator, Property property, const juce::var& fallback) const;
    DnaFluxRequest readDnaFluxRequest (int oscillator, int mode, int64_t seed, float missingShaping) const;
    void remember (int oscillator, const DnaFluxRequest& request, uint32_t nowMs);

    /** Whether the oscillator's DNA flux plays the request already. */
    bool playsDnaFluxRequest (int oscillator, const DnaFluxRequest& request) const;

    bool isDnaFluxEnabled (int oscillator) const;
    int readDnaFluxMode (int oscillator) const;
    uint32_t now() const { return callbacks.clock ? callbacks.clock() : juce::Time::getMillisecondCounter(); }
    void setTable (std::shared_ptr<WavetableSet> Oscillator::*member, int oscillator, std::shared_ptr<WavetableSet> table);
    int64_t drawMutationSeed();
    int64_t storedSeed (int oscillator, Property property) const;

    juce::AudioProcessorValueTreeState& parameters;
    Callbacks callbacks;
    ForgeExchange exchange;

    std::array<Oscillator, numOscillators> oscillators;
    std::array<std::array<const std::atomic<float>*, (size_t) Parameter::count>, numOscillators> rawValues {};
    std::array<const std::atomic<float>*, numOscillators> forgeModeValues {};
    juce::Random mutationRandom { juce::Time::currentTimeMillis() };
    std::array<std::array<juce::Identifier, (size_t) Property::count>, numOscillators> propertyIds;
    mutable std::mutex tableLock;
    int32_t lastAppliedForgeRequest = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscillatorSideState)
};
