#pragma once

#include "Processor/Telemetry/OscillatorScopes.h"
#include "Processor/Telemetry/PageTelemetry.h"
#include "Wavetables/OscillatorWavetablePreviews.h"
#include "Wavetables/OscillatorWavetablePublisher.h"
#include "Wavetables/WavetableAtlasDataProvider.h"
#include "Wavetables/WavetableRegistry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/*  What the wavetable atlas reads of the two oscillators: the frames of the table each plays,
    their behaviour summary, the scope cycle, the live morph position and the display values
    of the last block; and the factory behaviour precompute built on it.

    An oscillator (1 or 2) plays its Forge table in Forge mode, else its mutated table while it
    is mutated, else the registry table of its table parameter (chooseOscillatorTable, fed by
    the processor's table inputs). Message thread, or the constructing thread; the captures
    are guarded by the processor lock.
*/
class OscillatorAtlasSource final : public WavetableAtlasSource
{
public:
    using TableInputs = std::function<OscillatorTableInputs (int oscillator)>;

    OscillatorAtlasSource (juce::CriticalSection& processorLock, WavetableRegistry& registry,
                           juce::AudioProcessorValueTreeState& parameters, const PageTelemetry& telemetry,
                           const OscillatorScopes& scopes, TableInputs tableInputs);

    /** The table oscillator 1 or 2 plays; null for another oscillator. */
    std::shared_ptr<WavetableSet> getTableIdentity (int oscillator) const;

    /** A copy of the oscillator's capture, recaptured when its table changed; false (with a
        default preview) when the oscillator has no table. Holds the processor lock.
    */
    bool getRealWavetablePreview (int oscillator, WavetableAtlasPreview& out) override;

    /** Captures table, as oscillator 1 or 2 plays it, into preview, labelled "Forge", "Mutation"
        or "Library" by where the oscillator's table comes from, unless lastKey shows the
        preview already holds that table (by its serial) with the same frame count for that
        oscillator; a new capture advances revisionCounter. False, with an empty preview, for
        a table without frames. The caller holds the processor lock.
    */
    bool fillPreview (int oscillator, const std::shared_ptr<WavetableSet>& table, WavetableAtlasPreview& preview,
                      std::uint64_t& lastKey, std::uint64_t& revisionCounter) const;

    /** The summary of that capture; false when there is none or it is not valid. */
    bool getWavetableBehaviourSummary (int oscillator, WavetableBehaviourSummary& out) override;

    void copyOscillatorScopeBuffer (int oscillator, juce::AudioBuffer<float>& out) const override { scopes.copy (oscillator, out); }
    float getLiveMorphPosition (int oscillator) const noexcept override;
    OscillatorVisualTelemetry getOscillatorVisualTelemetry (int oscillator) const override;
    std::optional<float> getRawParameterValue (const juce::String& parameterId) const override;

    //==============================================================================
    /** The environment variable that asks for the precompute at construction and names its file. */
    static constexpr const char* precomputeVariable = "ORVANE_WAVETABLE_BEHAVIOR_PRECOMPUTE_OUTPUT";

    /** Analyses every built-in and Native Factory table on oscillator 1 and writes their
        behaviour models as one JSON document to output, replacing it in one step. Restores
        oscillator 1's table choice. On failure the text goes to errorOut and any earlier
        output stays as it was (FactoryBehaviourPrecompute.cpp).
    */
    bool precomputeFactoryBehaviour (const juce::File& output, juce::String* errorOut = nullptr);

    /** Runs the precompute into the file the environment variable names, when it names one;
        a failure is logged.
    */
    void precomputeWhenAsked();

private:
    /** Brings the oscillator's capture up to date with the table it plays; false when it has
        none or its capture is not valid. The caller holds the processor lock.
    */
    bool refreshCapture (int oscillator);

    juce::CriticalSection& processorLock;
    WavetableRegistry& registry;
    juce::AudioProcessorValueTreeState& parameters;
    const PageTelemetry& telemetry;
    const OscillatorScopes& scopes;
    TableInputs tableInputs;
    OscillatorWavetablePreviews previews;   // guarded by processorLock

    JUCE_DECLARE_NON_COPYABLE (OscillatorAtlasSource)
};
