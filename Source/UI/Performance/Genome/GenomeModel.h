#pragma once

#include "GenomeAddressingMap.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <optional>

/*  The genome model: the performance page's view of the live parameter set as genome
    entries. It holds the addressing map's table (loaded once per reset) and decides, tick by
    tick, which parameters currently shape the sound: the wavetable controls only while an
    oscillator plays its wavetable, an effect's controls only while its mix is open, an
    envelope's ADSR or MSEG controls by its mode switch, and so on.

    Every rule reads current values through the parameter set (nothing is remembered between
    ticks); only the parameter objects themselves are looked up once, at construction.
    Message thread only.
*/
namespace orvane::performance
{

/** One genome entry: a mapped parameter and the region the map gives it. */
struct GenomeEntry
{
    juce::String id;
    juce::String region;

    /** A mod matrix entry that is not one of a route's three parameters (the mod envelopes'
        controls and switches, the extra destination selectors).
    */
    bool isModMatrixSetting() const;
};

/** A route parameter's slot (1..32) and suffix ("SRC", "DST" or "DEPTH" as written). */
struct ModRouteId
{
    int slot = 0;
    juce::String suffix;
};

/** "MOD" (exact case), a slot 1..32, "_", then SRC, DST or DEPTH (any case); nothing else. */
std::optional<ModRouteId> parseModRouteId (const juce::String& id);

/** The index of the first destination text that reads as no destination ("none", "off",
    "no destination", "no dest", "disabled"; trimmed, any case); 0 when none does.
*/
int firstEmptyChoiceIndex (const juce::StringArray& choices);

/** True for a per-step id: the text after its last '_' is all digits with a value of at most 16. */
bool isIndexedStepId (const juce::String& id);

class GenomeModel
{
public:
    explicit GenomeModel (juce::AudioProcessorValueTreeState& parameterSet);

    //==============================================================================
    /** Clears the table, reads the addressing map and fills the table; true on success. On a
        failure the message becomes the last error and the model is failed until reset().
    */
    bool loadAddressingMap();

    /** Forgets the map and the failure, so that the next load reads the map again. */
    void reset();

    /** The record of a parameter id (exact case), or nullptr when the id is unmapped. */
    const GenomeAddressRecord* findRecord (const juce::String& parameterId) const;
    GenomeAddressRecord* findRecord (const juce::String& parameterId);

    const GenomeAddressTable& getAddressTable() const noexcept { return metadata; }
    const juce::String& getMapPath() const noexcept { return mapPath; }
    const juce::String& getSourceLabel() const noexcept { return sourceLabel; }
    const juce::String& getLastError() const noexcept { return lastError; }
    bool isReady() const noexcept { return ready; }
    bool hasFailed() const noexcept { return failed; }
    bool isErrorPending() const noexcept { return errorPending; }

    //==============================================================================
    /** Whether the entry currently shapes the sound. */
    bool isEntryRelevant (const GenomeEntry& entry) const;

    bool isRouteActive (int slot) const;
    bool isOscEngineType (int oscillator, int engine) const;
    bool isDnaFluxEnabled (int oscillator) const;
    bool isEqEngaged() const;

    bool isOscParameterRelevant (const juce::String& id) const;
    bool isEnvelopeParameterRelevant (const juce::String& id) const;
    bool isFxParameterRelevant (const juce::String& id) const;
    bool isLfoParameterRelevant (const juce::String& id) const;
    bool isMixerParameterRelevant (const juce::String& id) const;
    bool isArpParameterRelevant (const juce::String& id) const;
    bool isDeltaFmParameterRelevant (const juce::String& id) const;

private:
    juce::RangedAudioParameter* findParameter (const juce::String& id) const;

    /** The parameters the rules read, looked up once (nullptr when the set has none). Their
        values are read afresh on every question.
    */
    struct RuleParameters
    {
        static constexpr int maxRouteSlot = 32, maxLfo = 16;

        std::array<juce::RangedAudioParameter*, maxRouteSlot + 1> routeDestination {};
        std::array<int, maxRouteSlot + 1> routeEmptyChoice {};
        std::array<juce::RangedAudioParameter*, 3> engineType {}, dnaFluxEnable {};
        std::array<juce::RangedAudioParameter*, maxLfo + 1> lfoSync {};
        std::array<juce::RangedAudioParameter*, 4> envelopeSwitch {};
        std::array<juce::RangedAudioParameter*, 3> eqGain {};
        std::array<juce::RangedAudioParameter*, 9> fxMix {};
        juce::RangedAudioParameter *arpOn = nullptr, *subLevel = nullptr, *noiseLevel = nullptr, *syncMode = nullptr,
                                   *deltaLevel = nullptr, *deltaAmount = nullptr, *fmDepthDeltaA = nullptr,
                                   *fmDepthDeltaB = nullptr;
    };

    void findRuleParameters();
    juce::RangedAudioParameter* findLfoSync (int lfo) const;

    juce::AudioProcessorValueTreeState& parameters;
    std::unordered_map<juce::String, juce::RangedAudioParameter*> parametersById;
    RuleParameters rules;

    GenomeAddressTable metadata;
    juce::String mapPath, sourceLabel, lastError;
    bool ready = false, failed = false, errorPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenomeModel)
};

} // namespace orvane::performance
