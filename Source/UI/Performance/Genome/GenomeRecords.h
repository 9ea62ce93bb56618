#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/*  The records of the genome view. Ids are pooled once through JUCE's global string pool, so
    that the strand, the window and the readouts compare them by identity (the character
    pointer), never by their text.
*/
namespace orvane::performance
{

/** A parameter id (or a chain header's id) from the global string pool. */
using GenomeId = juce::String;

/** The pooled instance of an id. */
inline GenomeId poolGenomeId (const juce::String& text)
{
    return juce::StringPool::getGlobalPool().getPooledString (text);
}

/** True when two pooled ids are the same instance. */
inline bool isSameGenomeId (const GenomeId& a, const GenomeId& b) noexcept
{
    return a.getCharPointer().getAddress() == b.getCharPointer().getAddress();
}

/** One genome entry: a mapped parameter, or the header of a chain module. */
struct GenomeEntry
{
    GenomeId id;
    juce::String parameterId;
    juce::String display;
    juce::String region, controlType, rangeOrChoices, defaultText;
    int parameterOrdinal = -1;  // among the ranged parameters, from 0; -1 for a header
    int choiceCount = 0;
    float rangeStart = 0.0f, rangeEnd = 1.0f;
    float defaultNormalised = 0.5f;
    float defaultValue = 0.0f;  // in the parameter's units

    /** An entry of an id and region alone (the relevance rules read nothing else). */
    static GenomeEntry of (const juce::String& parameterId, const juce::String& region)
    {
        GenomeEntry entry;
        entry.id = poolGenomeId (parameterId);
        entry.parameterId = parameterId;
        entry.region = region;
        return entry;
    }

    /** A mod matrix entry that is not one of a route's three parameters (the mod envelopes'
        controls and switches, the extra destination selectors).
    */
    bool isModMatrixSetting() const;
};

/** A run of one region over the strand. */
struct GenomeRegionSpan
{
    juce::String region;
    int firstIndex = 0;
    int count = 0;
    float r = 0.0f, g = 0.0f, b = 0.0f;
    int activeCount = 0;
    bool modulationFlag = false; // RORIZOROZ or MOD_MATRIX
    bool arpFlag = false;        // ARP, MOD_MATRIX or RORIZOROZ
};

/** One node of the window the helix shows. */
struct GenomeWindowNode
{
    GenomeId id;
    juce::String parameterId, display, region, controlType;
    int controlKind = 0; // 1 bipolar, 2 stepped, 3 toggle, else 0
    float value01 = 0.0f;
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

/** A window node's live value and text. */
struct GenomeReadout
{
    GenomeId id;
    float value01 = 0.0f;
    float realValue = 0.0f;
    juce::String text;
};

/** What the model publishes to the page. */
struct GenomeStrandSet
{
    uint64_t generation = 0;
    std::vector<GenomeEntry> entries;
    std::vector<GenomeId> strandIds;
    std::vector<GenomeRegionSpan> regionSpans;
    std::vector<GenomeId> windowIds;
    std::vector<GenomeWindowNode> windowNodes;
    int windowStart = 0;
    int windowSize = 0;
    uint64_t strandRevision = 0;
};

/** The region colour of the genome (red, green, blue 0..1; names compared ignoring case). */
struct GenomeColour
{
    float r, g, b;
};

GenomeColour genomeRegionColour (const juce::String& region);

/** The window size in helix slots: n limited to 0..53. */
int genomeVisibleSlotCount (int n) noexcept;

/** The helix position 0..1 of window index i of n nodes, -1 outside the window. */
float genomeSlotPosition (int i, int n) noexcept;

/** Every character other than A-Z, a-z, 0-9 and '_' as '_'; "unknown" for an empty result. */
juce::String sanitizeGenomeToken (const juce::String& text);

/** The chain module's canonical type name ("dist" -> "Distortion", "equalizer" -> "EQ", ...). */
juce::String canonicalRorizorozModuleName (const juce::String& typeText);

/** The pooled header id of chain slot i: "__rorizoroz_header_" + i + "_" + the sanitised module id. */
GenomeId makeRorizorozHeaderId (const juce::String& moduleId, int slot);

} // namespace orvane::performance
