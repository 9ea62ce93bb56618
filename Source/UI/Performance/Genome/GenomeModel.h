#pragma once

#include "GenomeAddressingMap.h"
#include "GenomeRecords.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <optional>
#include <map>
#include <set>
#include <string>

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
    /** One module of the FX chain as the genome reads it. */
    struct ChainModule
    {
        juce::String moduleId, moduleType;
        int lane = -1;
    };

    /** The chain's modules in chain order; by default the processor's FX chain (none when the
        parameter set belongs to another processor).
    */
    using ChainSource = std::function<std::vector<ChainModule>()>;

    explicit GenomeModel (juce::AudioProcessorValueTreeState& parameterSet);

    //==============================================================================
    /** Clears the table, reads the addressing map and fills the table; true on success. On a
        failure the message becomes the last error and the model is failed until reset().
    */
    bool loadAddressingMap();

    /** Drops the strand set and the readouts and allows a new build (with a fresh map load);
        the next build carries a generation one higher.
    */
    void reset();

    /** No effect when unchanged; turning it off clears primed, the signature and the readouts. */
    void setEnabled (bool shouldBeEnabled);

    /** Builds the entries and the strand once per reset; true when ready. */
    bool ensureStrands();

    /** False unless enabled and built; then refreshes the readouts and is primed. */
    bool prime();

    /** Builds the strand afresh and takes it only when its signature changed. */
    void rebuildStrandIfChanged();

    /** The values and texts of the window's parameters. */
    void refreshReadouts();

    /** rebuildStrandIfChanged and refreshReadouts when enabled and ready. */
    bool refreshLive();

    /** Moves the window to centre the strand index; false when nothing moved. */
    bool focusStrandIndex (int index);

    int indexOfStrandId (const GenomeId& id) const;
    const GenomeEntry* findEntry (const GenomeId& id) const;
    const GenomeReadout* findReadout (const GenomeId& id) const;
    void setNodeValue (const GenomeId& id, float value);

    /** The text of a wavetable slot readout (parameter id, real value); empty for the default. */
    std::function<juce::String (const juce::String&, float)> valueTextHook;

    /** Replaces where the chain is read from (tests build chains the engine cannot hold). */
    void setChainSource (ChainSource source) { chainSource = std::move (source); }

    const GenomeStrandSet& getStrandSet() const noexcept { return strands; }
    const std::vector<GenomeReadout>& getReadouts() const noexcept { return readouts; }
    const std::string& getSignature() const noexcept { return signature; }
    uint64_t getBaseRevision() const noexcept { return baseRevision; }
    bool isEnabled() const noexcept { return enabled; }
    bool isPrimed() const noexcept { return primed; }
    bool hasMappingMismatch() const noexcept { return mappingMismatch; }

    /** What the chain step could not place: types with no parameters, ids without an entry,
        modules outside the eight lanes (recorded once each, for diagnostics).
    */
    const std::set<juce::String>& getTypesWithoutParameters() const noexcept { return typesWithoutParameters; }
    const std::set<juce::String>& getIdsWithoutEntry() const noexcept { return idsWithoutEntry; }
    const std::set<juce::String>& getModulesOutsideLanes() const noexcept { return modulesOutsideLanes; }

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

    bool fail (const juce::String& message);
    /** Fills the entries from the parameter set; returns how many ranged parameters it holds. */
    int buildEntries();
    void buildStrand();
    void appendToStrand (const GenomeEntry& entry);
    void appendChain();
    int addRorizorozHeaderEntry (const juce::String& moduleId, const juce::String& canonical, int slot);
    int findEntryIndex (const juce::String& parameterId) const;
    void rebuildRegionSpans();
    void rebuildWindow();
    juce::String readoutText (const GenomeEntry& entry, const juce::RangedAudioParameter& parameter, float value01,
                              float realValue) const;

    // The ids of a chain module's parameters and the entries they have, found once per type and lane.
    struct SlotEntries
    {
        std::vector<juce::String> ids;
        std::vector<int> entryIndices; // -1 where the id has no entry
    };

    const SlotEntries& slotEntriesFor (const juce::String& canonical, int lane);

    juce::AudioProcessorValueTreeState& parameters;
    std::unordered_map<juce::String, juce::RangedAudioParameter*> parametersById;
    RuleParameters rules;

    ChainSource chainSource;

    GenomeAddressTable metadata;
    juce::String mapPath, sourceLabel, lastError;

    GenomeStrandSet strands;
    std::vector<GenomeReadout> readouts;
    std::vector<juce::RangedAudioParameter*> entryParameters;       // by entry index, nullptr for headers
    std::unordered_map<juce::String, int> entryIndexByParameterId;
    std::vector<std::vector<int>> entriesByRegion;                   // the strand's region order
    std::map<std::pair<juce::String, int>, SlotEntries> slotEntries;

    // The strand under construction; its buffers are kept between ticks.
    std::vector<GenomeId> candidateIds;
    std::string candidateSignature, signature;

    std::set<juce::String> typesWithoutParameters, idsWithoutEntry, modulesOutsideLanes;

    uint64_t baseRevision = 0;
    bool enabled = false, ready = false, failed = false, buildAttempted = false, errorPending = false,
         mappingMismatch = false, primed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenomeModel)
};

} // namespace orvane::performance
