// The genome model's entries, strand, region spans, window and readouts.

#include "GenomeModel.h"

#include "Parameters/FxParameterIds.h"

#include <cmath>
#include <cstdio>

namespace orvane::performance
{
namespace
{
    // Five below helixSlots, so even a full window leaves free places that genomeSlotPosition
    // shares between the two ends.
    constexpr int maxWindowSize = 48;
    constexpr int helixSlots = 53;
    constexpr int maxChainModules = 8;
    constexpr int maxNameLength = 128;
    constexpr int maxValueTextLength = 96;
    // Both builds the header ids and lets refreshReadouts recognise a header entry, so the two
    // uses must keep the same text.
    constexpr const char* headerPrefix = "__rorizoroz_header_";

    // The strand's region order; the chain follows it.
    const juce::StringArray strandRegionOrder { "OSC", "FILTER", "ENV_MSEG", "LFO", "ARP", "MOD_MATRIX",
                                                "FX", "DELAY", "MIXER", "DELTA_FM", "GLOBAL", "MACRO" };
    // The index of "MOD_MATRIX" in the list above. buildStrand uses it to give that region its own
    // ordering, so it must move with any change to the list.
    constexpr int modMatrixPosition = 5;

    // Looked up by the parameter's index in readoutText, so the order of the names is their
    // meaning; the rhythm names below work the same way.
    const juce::StringArray unisonModeNames { "Classic", "Hyper", "Diffused", "Binaural", "Chaos", "Shadow", "Fifth" };
    const juce::StringArray delayRhythmNames { "Quarter notes / linear", "Eighth notes", "Dotted eighths", "Triplets", "Gallop" };

    int controlKindOf (const juce::String& controlType)
    {
        if (controlType.equalsIgnoreCase ("bipolar"))
            return 1;

        // A prefix match, unlike the other two kinds, so a control type with more text after
        // "stepped" still counts.
        if (controlType.startsWithIgnoreCase ("stepped"))
            return 2;

        return controlType.equalsIgnoreCase ("toggle") ? 3 : 0;
    }

    float normalisedOf (const juce::RangedAudioParameter& parameter)
    {
        return juce::jlimit (0.0f, 1.0f, parameter.getValue());
    }

    // Expects a value already limited to 0..1, as normalisedOf returns it.
    float realOf (const juce::RangedAudioParameter& parameter, float normalised)
    {
        return parameter.getNormalisableRange().snapToLegalValue (parameter.convertFrom0to1 (normalised));
    }

    // Adds the UTF-8 bytes without their terminator, straight into the std::string, so building a
    // signature on each refresh needs no temporary juce::String.
    void appendText (std::string& signature, const juce::String& text)
    {
        signature.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    void appendNumber (std::string& signature, int number)
    {
        // Room for the longest int, "-2147483648" with its terminator. The limit below turns a
        // negative result of snprintf into an empty append instead of a huge length.
        char digits[16];
        const auto length = std::snprintf (digits, sizeof (digits), "%d", number);
        signature.append (digits, (size_t) juce::jlimit (0, (int) sizeof (digits) - 1, length));
    }
} // namespace

//==============================================================================
GenomeColour genomeRegionColour (const juce::String& region)
{
    const auto is = [&region] (std::initializer_list<const char*> names)
    {
        for (const auto* name : names)
            if (region.equalsIgnoreCase (name))
                return true;

        return false;
    };

    if (is ({ "OSC", "DELTA_FM", "MIXER" }))         return { 0.0f, 0.78f, 1.0f };
    if (is ({ "FILTER" }))                           return { 1.0f, 0.5f, 0.035f };
    if (is ({ "ENV_MSEG" }))                         return { 0.78f, 0.22f, 1.0f };
    if (is ({ "LFO", "MOD_MATRIX", "MACRO" }))       return { 0.035f, 0.82f, 0.26f };
    if (is ({ "FX", "DELAY" }))                      return { 1.0f, 0.18f, 0.035f };
    if (is ({ "GLOBAL" }))                           return { 0.0f, 0.58f, 0.7f };
    if (is ({ "RORIZOROZ", "ARP" }))                 return { 0.16f, 0.32f, 0.36f };
    // Also the colour of "UNKNOWN", the name that rebuildRegionSpans gives to a strand id without
    // an entry or region.
    return { 0.04f, 0.72f, 0.86f };
}

int genomeVisibleSlotCount (int n) noexcept
{
    return juce::jlimit (0, helixSlots, n);
}

float genomeSlotPosition (int i, int n) noexcept
{
    const auto m = genomeVisibleSlotCount (n);

    if (i < 0 || i >= m)
        return -1.0f;

    // Centres the window on the 53 slots and scales slot 0..52 to 0..1. With n = 48 node 0 lands
    // on slot 2 (about 0.038) and node 47 on slot 49 (about 0.942); a single node lands on slot
    // 26, exactly 0.5.
    return juce::jlimit (0.0f, 1.0f, (float) (i + (helixSlots - 1) / 2 - m / 2) / (float) (helixSlots - 1));
}

juce::String sanitizeGenomeToken (const juce::String& text)
{
    juce::String result;

    // isLetterOrDigit accepts letters of other scripts as well, so the limit of 128 is what keeps
    // the result to ASCII: "my fx-1" becomes "my_fx_1". Each character gives one character, so
    // only an empty text leads to "unknown".
    for (auto c : text)
        result << ((juce::CharacterFunctions::isLetterOrDigit (c) && c < 128) || c == '_' ? c : (juce::juce_wchar) '_');

    return result.isEmpty() ? juce::String ("unknown") : result;
}

juce::String canonicalRorizorozModuleName (const juce::String& typeText)
{
    const auto name = typeText.trim();

    if (name.equalsIgnoreCase ("Distortion") || name.equalsIgnoreCase ("dist"))
        return "Distortion";

    if (name.equalsIgnoreCase ("EQ") || name.equalsIgnoreCase ("equalizer"))
        return "EQ";

    if (name.equalsIgnoreCase ("Dynamics") || name.equalsIgnoreCase ("dyn"))
        return "Dynamics";

    for (const auto* own : { "Delay", "Reverb", "Chorus", "Phaser", "Parallax", "Fracture", "Prism" })
        if (name.equalsIgnoreCase (own))
            return own;

    // A type not listed above keeps its own spelling, trimmed; an empty one stays empty and
    // addRorizorozHeaderEntry shows it as "Unknown".
    return name;
}

GenomeId makeRorizorozHeaderId (const juce::String& moduleId, int slot)
{
    // The slot is part of the id, so the same module id in two slots gives two headers: "fx 1" in
    // slot 2 becomes "__rorizoroz_header_2_fx_1".
    return poolGenomeId (headerPrefix + juce::String (slot) + "_" + sanitizeGenomeToken (moduleId));
}

//==============================================================================
bool GenomeModel::fail (const juce::String& message)
{
    // Returns false so that callers can end with it directly. The failed flag makes ensureStrands
    // refuse further builds for as long as it is set.
    lastError = message;
    ready = false;
    failed = true;
    errorPending = true;
    return false;
}

void GenomeModel::setEnabled (bool shouldBeEnabled)
{
    if (enabled == shouldBeEnabled)
        return;

    enabled = shouldBeEnabled;

    // Disabling keeps the entries and the strand, so enabling again needs no new build. Clearing
    // the signature makes the next refreshLive find a difference and publish the strand anew,
    // unless that strand is empty.
    if (! enabled)
    {
        primed = false;
        signature.clear();
        readouts.clear();
    }
}

bool GenomeModel::ensureStrands()
{
    if (ready)
        return true;

    // One build is tried per model state: after a failure, or once a build has begun, later calls
    // return at once instead of enumerating the parameters on each tick.
    if (failed || buildAttempted)
        return false;

    if (! loadAddressingMap())
        return false;

    // Keeps zero out of the published generation and strand revision, which leaves zero to a
    // default-constructed GenomeStrandSet.
    if (baseRevision == 0)
        baseRevision = 1;

    buildAttempted = true;
    strands = {};
    strands.generation = strands.strandRevision = baseRevision;

    // The count covers all ranged parameters, mapped or not. A layout where none is mapped passes
    // this test and is caught by the empty strand further down, unless the chain supplies headers.
    if (buildEntries() == 0)
        return fail ("live APVTS enumeration produced zero RangedAudioParameter entries");

    buildStrand();
    strands.strandIds = candidateIds;
    // The signature must be stored with the strand it describes; otherwise the first refreshLive
    // would see a change and raise the revision for an identical strand.
    signature = candidateSignature;
    rebuildRegionSpans();

    if (strands.strandIds.empty())
        return fail ("sparse-region genome strand produced zero live mapped entries");

    const auto length = (int) strands.strandIds.size();
    strands.windowStart = juce::jlimit (0, length - 1, strands.windowStart);
    // The reset above left the size at 0, which selects the largest window: a strand of 200 shows
    // 48 nodes, a strand of 30 shows all 30.
    strands.windowSize = juce::jmin (length, maxWindowSize, strands.windowSize < 1 ? maxWindowSize : strands.windowSize);
    rebuildWindow();

    ready = true;
    failed = false;
    lastError.clear();
    errorPending = false;
    return true;
}

int GenomeModel::buildEntries()
{
    auto& entries = strands.entries;
    entries.clear();
    // entryParameters runs parallel to entries, so one index serves both. Whatever adds to one
    // must add to the other, with null for a header.
    entryParameters.clear();
    entryIndexByParameterId.clear();
    entriesByRegion.assign ((size_t) strandRegionOrder.size(), {});

    int ordinal = 0;
    bool unmapped = false;

    for (auto* parameter : parameters.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr)
            continue;

        // Counted before the map is consulted, so the ordinals of mapped parameters do not shift
        // when others are unmapped or belong to the UI.
        const auto thisOrdinal = ordinal++;
        const auto parameterId = ranged->getParameterID();
        auto* record = findRecord (parameterId);

        if (record == nullptr)
        {
            unmapped = true;
            continue;
        }

        // Marked before the UI test, so a record that is present but deliberately left out is not
        // reported as a mismatch below.
        record->matched = true;

        if (record->region.equalsIgnoreCase ("UI"))
            continue;

        GenomeEntry entry;
        entry.id = poolGenomeId (parameterId);
        entry.parameterId = parameterId;
        entry.display = record->display.isNotEmpty() ? record->display : ranged->getName (maxNameLength);
        entry.region = record->region;
        entry.controlType = record->controlType;
        entry.rangeOrChoices = record->rangeOrChoices;
        entry.defaultText = record->defaultText;
        entry.parameterOrdinal = thisOrdinal;
        entry.choiceCount = ranged->getAllValueStrings().size();
        entry.rangeStart = ranged->getNormalisableRange().start;
        entry.rangeEnd = ranged->getNormalisableRange().end;
        entry.defaultNormalised = ranged->getDefaultValue();
        entry.defaultValue = realOf (*ranged, juce::jlimit (0.0f, 1.0f, entry.defaultNormalised));

        const auto index = (int) entries.size();
        entryIndexByParameterId[parameterId] = index;

        // An entry whose region is not in the list is stored and can be found by id, but no region
        // loop reaches it; it gets on the strand only through the mod routes or the chain.
        for (int r = 0; r < strandRegionOrder.size(); ++r)
            if (entry.region.equalsIgnoreCase (strandRegionOrder[r]))
                entriesByRegion[(size_t) r].push_back (index);

        entries.push_back (std::move (entry));
        entryParameters.push_back (ranged);
    }

    // The second half of the check: the loop above found parameters without a record, this one
    // finds records without a parameter.
    for (const auto& [id, record] : metadata)
        unmapped = unmapped || ! record.matched;

    mappingMismatch = mappingMismatch || unmapped;
    return ordinal;
}

int GenomeModel::findEntryIndex (const juce::String& parameterId) const
{
    const auto found = entryIndexByParameterId.find (parameterId);
    return found != entryIndexByParameterId.end() ? found->second : -1;
}

// Adds the id and its mark together, for example "H:OSC1_WAVE;", so that two strands with
// different ids or order have different signatures.
void GenomeModel::appendToStrand (const GenomeEntry& entry)
{
    candidateIds.push_back (entry.id);
    candidateSignature += "H:";
    appendText (candidateSignature, entry.parameterId);
    candidateSignature += ';';
}

// Fills only candidateIds and candidateSignature; the published strand stays as it is until
// ensureStrands or rebuildStrandIfChanged copies them over. The chain step may still append header
// entries to strands.entries.
void GenomeModel::buildStrand()
{
    candidateIds.clear();
    candidateSignature.clear();
    const auto& entries = strands.entries;

    for (size_t r = 0; r < entriesByRegion.size(); ++r)
    {
        if ((int) r != modMatrixPosition)
        {
            for (const auto index : entriesByRegion[r])
                if (isEntryRelevant (entries[(size_t) index]))
                    appendToStrand (entries[(size_t) index]);

            continue;
        }

        // The region's settings come first, in parameter order, and the routes follow grouped by
        // slot, so each route's three parameters stay side by side.
        for (const auto index : entriesByRegion[r])
            if (! parseModRouteId (entries[(size_t) index].parameterId) && isEntryRelevant (entries[(size_t) index]))
                appendToStrand (entries[(size_t) index]);

        for (int slot = 1; slot <= RuleParameters::maxRouteSlot; ++slot)
        {
            if (! isRouteActive (slot))
                continue;

            candidateSignature += "MODROUTE:";
            appendNumber (candidateSignature, slot);
            candidateSignature += ';';

            // An active slot 3 adds "MODROUTE:3;H:MOD3_SRC;H:MOD3_DST;H:MOD3_DEPTH;" to the
            // signature. An id without an entry is skipped and the rest of its route still shows.
            for (const auto* suffix : { "_SRC", "_DST", "_DEPTH" })
                if (const auto index = findEntryIndex ("MOD" + juce::String (slot) + suffix); index >= 0)
                {
                    candidateIds.push_back (entries[(size_t) index].id);
                    candidateSignature += "H:";
                    appendText (candidateSignature, entries[(size_t) index].parameterId);
                    candidateSignature += ';';
                }
        }
    }

    appendChain();
}

int GenomeModel::addRorizorozHeaderEntry (const juce::String& moduleId, const juce::String& canonical, int slot)
{
    const auto id = makeRorizorozHeaderId (moduleId, slot);

    // The chain is walked again on each rebuild, so a header made earlier is reused; without this
    // test the entries would grow on every refresh.
    if (const auto existing = findEntryIndex (id); existing >= 0)
        return existing;

    GenomeEntry header;
    header.id = id;
    header.parameterId = id;
    // The escaped bytes are the UTF-8 form of a middle dot, and CharPointer_UTF8 is needed for
    // JUCE to decode them as one character.
    header.display = juce::String (juce::CharPointer_UTF8 ("Rorizoroz \xc2\xb7 ")) + (canonical.isEmpty() ? juce::String ("Unknown") : canonical);
    header.region = "RORIZOROZ";
    header.controlType = "header";
    header.rangeOrChoices = "active module";
    // refreshReadouts shows this text as the header's value, so a header reads as its module id.
    header.defaultText = moduleId;

    const auto index = (int) strands.entries.size();
    entryIndexByParameterId[id] = index;
    // May reallocate the entries, which invalidates references and pointers into them. That is why
    // this method returns an index.
    strands.entries.push_back (std::move (header));
    entryParameters.push_back (nullptr);
    return index;
}

// Caches the ids and entry indices for a type and lane, including -1 for ids without an entry. The
// indices stay right because headers are only appended behind the mapped entries and do not move
// them.
const GenomeModel::SlotEntries& GenomeModel::slotEntriesFor (const juce::String& canonical, int lane)
{
    const auto key = std::make_pair (canonical, lane);

    if (const auto found = slotEntries.find (key); found != slotEntries.end())
        return found->second;

    SlotEntries slot;

    for (const auto& id : ::getRorizorozSlotParamIds (canonical, lane))
    {
        slot.ids.push_back (id);
        slot.entryIndices.push_back (findEntryIndex (id));
    }

    return slotEntries.emplace (key, std::move (slot)).first->second;
}

void GenomeModel::appendChain()
{
    if (! chainSource)
        return;

    const auto modules = chainSource();

    if (modules.empty())
        return;

    // Modules from the ninth on appear neither on the strand nor in the signature, so a change
    // among them triggers no rebuild.
    const auto count = juce::jmin ((int) modules.size(), maxChainModules);
    candidateSignature += "|RORIZOROZ:";
    appendNumber (candidateSignature, count);
    candidateSignature += ':';

    for (int i = 0; i < count; ++i)
    {
        const auto& module = modules[(size_t) i];
        const auto canonical = canonicalRorizorozModuleName (module.moduleType);

        // The type, lane and module id go into the signature as well as the parameter ids, so
        // replacing a module is noticed even when its parameters are the same. A "dist" module
        // "abc" in lane 2 at slot 0 adds "M:0:dist:Distortion:2:abc;".
        candidateSignature += "M:";
        appendNumber (candidateSignature, i);
        candidateSignature += ':';
        appendText (candidateSignature, module.moduleType);
        candidateSignature += ':';
        appendText (candidateSignature, canonical);
        candidateSignature += ':';
        appendNumber (candidateSignature, module.lane);
        candidateSignature += ':';
        appendText (candidateSignature, module.moduleId);
        candidateSignature += ';';

        const auto appendHeader = [&]
        {
            // The index is taken first and the entry read afterwards, because adding a header can
            // move the whole entries array.
            const auto index = addRorizorozHeaderEntry (module.moduleId, canonical, i);
            appendToStrand (strands.entries[(size_t) index]);
        };

        // Only lanes 0 to 7 have parameters to look up. A module elsewhere is noted and
        // represented by its header alone.
        if (module.lane < 0 || module.lane > 7)
        {
            modulesOutsideLanes.insert (module.moduleType + ":" + module.moduleId + ":" + juce::String (module.lane));
            appendHeader();
            continue;
        }

        const auto& slot = slotEntriesFor (canonical, module.lane);

        if (slot.ids.empty())
        {
            typesWithoutParameters.insert (module.moduleType);
            appendHeader();
            continue;
        }

        // A module with known parameters gets no header, and its parameters are not put through
        // the relevance rules: the module's presence in the chain is enough.
        for (size_t k = 0; k < slot.ids.size(); ++k)
        {
            if (slot.entryIndices[k] >= 0)
                appendToStrand (strands.entries[(size_t) slot.entryIndices[k]]);
            else
                idsWithoutEntry.insert (slot.ids[k]);
        }
    }
}

void GenomeModel::rebuildStrandIfChanged()
{
    buildStrand();

    // The candidate is built on every refresh, but the spans, window and revision change only when
    // the signature does, so a reader can watch strandRevision to learn when to reload.
    if (candidateSignature == signature)
        return;

    strands.strandIds = candidateIds;
    signature = candidateSignature;
    rebuildRegionSpans();
    ++strands.strandRevision;
    // Must come after the new strandIds are in place: it keeps the old window start and limits it
    // to the new length.
    rebuildWindow();
    primed = false;
}

void GenomeModel::rebuildRegionSpans()
{
    auto& spans = strands.regionSpans;
    spans.clear();
    const auto& ids = strands.strandIds;

    for (int i = 0; i < (int) ids.size(); ++i)
    {
        const auto* entry = findEntry (ids[(size_t) i]);
        const auto region = entry != nullptr && entry->region.isNotEmpty() ? entry->region : juce::String ("UNKNOWN");

        // Only neighbours merge, so a region that returns later on the strand, such as FX
        // parameters brought in by the chain, opens another span. OSC, OSC, FILTER gives OSC from
        // 0 with 2 and FILTER from 2 with 1.
        if (! spans.empty() && spans.back().region.equalsIgnoreCase (region))
        {
            ++spans.back().count;
            // Equal to count here, because a strand holds just the entries that passed its rules.
            ++spans.back().activeCount;
            continue;
        }

        const auto colour = genomeRegionColour (region);
        GenomeRegionSpan span;
        span.region = region;
        span.firstIndex = i;
        span.count = span.activeCount = 1;
        span.r = colour.r;
        span.g = colour.g;
        span.b = colour.b;
        span.modulationFlag = region.equalsIgnoreCase ("RORIZOROZ") || region.equalsIgnoreCase ("MOD_MATRIX");
        span.arpFlag = region.equalsIgnoreCase ("ARP") || region.equalsIgnoreCase ("MOD_MATRIX") || region.equalsIgnoreCase ("RORIZOROZ");
        spans.push_back (std::move (span));
    }
}

void GenomeModel::rebuildWindow()
{
    strands.windowIds.clear();
    strands.windowNodes.clear();
    const auto length = (int) strands.strandIds.size();

    if (length == 0)
        return;

    const auto size = juce::jmin (length, strands.windowSize <= 0 ? juce::jmin (length, maxWindowSize) : strands.windowSize);
    strands.windowSize = size;
    // Holds the window inside the strand: with length 100, size 48 and a start of 70 the start
    // becomes 52, so the last node is the strand's last entry.
    strands.windowStart = juce::jlimit (0, juce::jmax (length - size, 0), strands.windowStart);

    for (int i = strands.windowStart; i < juce::jmin (strands.windowStart + size, length); ++i)
    {
        const auto& id = strands.strandIds[(size_t) i];
        const auto index = findEntryIndex (id);

        // Skipped for both lists at once, since windowIds and windowNodes must stay parallel for
        // refreshReadouts.
        if (index < 0)
            continue;

        const auto& entry = strands.entries[(size_t) index];
        const auto colour = genomeRegionColour (entry.region);

        GenomeWindowNode node;
        node.id = entry.id;
        node.parameterId = entry.parameterId;
        node.display = entry.display;
        node.region = entry.region;
        node.controlType = entry.controlType;
        node.controlKind = controlKindOf (entry.controlType);
        node.r = colour.r;
        node.g = colour.g;
        node.b = colour.b;

        const auto* readout = findReadout (id);
        // The last readout or the default serves nodes without a parameter, which are the chain
        // headers; a live parameter replaces it just below.
        node.value01 = readout != nullptr ? readout->value01 : entry.defaultNormalised;

        if (const auto* parameter = entryParameters[(size_t) index])
            node.value01 = normalisedOf (*parameter);

        strands.windowIds.push_back (entry.id);
        strands.windowNodes.push_back (std::move (node));
    }
}

juce::String GenomeModel::readoutText (const GenomeEntry& entry, const juce::RangedAudioParameter& parameter,
                                       float value01, float realValue) const
{
    const auto& id = entry.parameterId;

    if (id.equalsIgnoreCase ("OSC1_UNISON_MODE") || id.equalsIgnoreCase ("OSC2_UNISON_MODE"))
        return unisonModeNames[juce::jlimit (0, unisonModeNames.size() - 1, (int) std::nearbyint (realValue))];

    if (id.equalsIgnoreCase ("DELAY_RHYTHM") || id.endsWithIgnoreCase ("_delay_rhythm"))
    {
        // Divides 0..1 into five nearly equal steps. The factor stays just under 5 so that 1.0
        // falls in the last step and not beyond it: 0.5 gives 2.4995, index 2, "Dotted eighths",
        // and 1.0 gives index 4, "Gallop".
        const auto index = (int) std::floor (juce::jlimit (0.0f, 1.0f, realValue) * 4.999f);
        return delayRhythmNames[juce::jlimit (0, delayRhythmNames.size() - 1, index)];
    }

    juce::String text;

    // The hook may answer with an empty text; the parameter's own text is then used, and after
    // that the number with four decimals.
    if ((id.equalsIgnoreCase ("OSC1_WT_TABLE") || id.equalsIgnoreCase ("OSC2_WT_TABLE")) && valueTextHook)
        text = valueTextHook (id, realValue);

    if (text.isEmpty())
        text = parameter.getText (value01, maxValueTextLength);

    return text.isNotEmpty() ? text : juce::String (realValue, 4);
}

void GenomeModel::refreshReadouts()
{
    readouts.clear();

    for (size_t w = 0; w < strands.windowIds.size(); ++w)
    {
        const auto& id = strands.windowIds[w];
        const auto index = findEntryIndex (id);

        if (index < 0)
            continue;

        const auto& entry = strands.entries[(size_t) index];

        if (const auto* parameter = entryParameters[(size_t) index])
        {
            const auto v = normalisedOf (*parameter);
            const auto r = realOf (*parameter, v);
            // Updates the node together with its readout, so the helix and the text show the same
            // moment. The index w is valid in both lists because rebuildWindow fills them in
            // pairs.
            strands.windowNodes[w].value01 = v;
            readouts.push_back ({ entry.id, v, r, readoutText (entry, *parameter, v, r) });
        }
        else if (entry.parameterId.startsWithIgnoreCase (headerPrefix))
        {
            // A header has no value of its own, so its node rests at the middle; its text is the
            // module id, or "Loaded" when that is empty.
            strands.windowNodes[w].value01 = 0.5f;
            readouts.push_back ({ entry.id, entry.defaultNormalised, entry.defaultValue,
                                  entry.defaultText.isNotEmpty() ? entry.defaultText : juce::String ("Loaded") });
        }
    }
}

bool GenomeModel::prime()
{
    // Builds the strands on the first call, which makes this or focusStrandIndex the necessary
    // step before refreshLive does anything.
    if (! enabled || ! ensureStrands())
        return false;

    refreshReadouts();
    primed = true;
    return true;
}

bool GenomeModel::refreshLive()
{
    if (! enabled || ! ready)
        return false;

    // The strand goes first, because it can replace the window whose nodes the readouts are read
    // for.
    rebuildStrandIfChanged();
    refreshReadouts();
    return true;
}

bool GenomeModel::focusStrandIndex (int index)
{
    if (! enabled || ! ensureStrands())
        return false;

    const auto length = (int) strands.strandIds.size();

    if (length == 0 || index < 0 || index >= length)
        return false;

    // Puts the index in the middle of the window, except near the ends. With length 100 and size
    // 48, index 60 starts at 36, index 10 at 0 and index 90 at 52.
    const auto start = juce::jlimit (0, juce::jmax (length - strands.windowSize, 0), index - strands.windowSize / 2);

    // False therefore also means that the window already stands there, not only that the index was
    // refused.
    if (start == strands.windowStart)
        return false;

    strands.windowStart = start;
    rebuildWindow();
    refreshReadouts();
    return true;
}

int GenomeModel::indexOfStrandId (const GenomeId& id) const
{
    // Compares by identity, so the id must come from the pool; an id that occurs twice gives its
    // first position.
    for (size_t i = 0; i < strands.strandIds.size(); ++i)
        if (isSameGenomeId (strands.strandIds[i], id))
            return (int) i;

    return -1;
}

const GenomeEntry* GenomeModel::findEntry (const GenomeId& id) const
{
    const auto index = findEntryIndex (id);
    // The map finds the entry by text and the identity test then rejects an id that is equal in
    // text but not pooled. The returned pointer lasts only until another entry is added.
    return index >= 0 && isSameGenomeId (strands.entries[(size_t) index].id, id) ? &strands.entries[(size_t) index] : nullptr;
}

const GenomeReadout* GenomeModel::findReadout (const GenomeId& id) const
{
    // The result points into readouts and is invalid after the next refreshReadouts, which clears
    // the list.
    for (const auto& readout : readouts)
        if (isSameGenomeId (readout.id, id))
            return &readout;

    return nullptr;
}

void GenomeModel::setNodeValue (const GenomeId& id, float value)
{
    // Changes only what the node displays, not the parameter; the next refreshReadouts overwrites
    // it with the live value. The loop runs on after a match, so a parameter shown twice moves in
    // both places.
    for (auto& node : strands.windowNodes)
        if (isSameGenomeId (node.id, id))
            node.value01 = juce::jlimit (0.0f, 1.0f, value);
}

} // namespace orvane::performance
