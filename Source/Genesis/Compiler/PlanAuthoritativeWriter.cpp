/*
 * Decides whether a parameter value may reach the candidate's state. Values enter through
 * writeParameter, where the intent suppressors see them first, then the family table and the
 * FX-style reservation; what is left goes to writeApproved, which needs a schema entry. A
 * modulation route is a slot choice followed by three passes through that same gate. The bypass
 * flag, shared by all calls on one writer, lifts the two middle checks but neither the suppressors
 * nor the schema lookup.
 */
#include "PlanAuthoritativeWriter.h"

#include "ApprovedParameterWrites.h"
#include "ModRouteSlots.h"

#include "Genesis/Engine/GenesisPlanRecords.h"
#include "Genesis/GenesisVocabulary.h"
#include "Genesis/IntentParameterSchema.h"

namespace orvane::intent
{

namespace
{
/** One row of the family table: an id matches when it is one of the exact ids, starts with one
    of the prefixes or contains one of the parts; any of the row's families then admits it.
*/
struct FamilyRow
{
    std::initializer_list<const char*> exact;
    std::initializer_list<const char*> prefixes;
    std::initializer_list<const char*> parts;
    std::initializer_list<const char*> families;
};

// Rows overlap, and an id collects the families of every row it matches. OSC1_WT_TABLE matches one
// row by its prefix OSC1_ and the next by the part WT_, so a plan with only "modulation" still
// admits it. Matching is case-sensitive, for ids and families alike.
const FamilyRow familyRows[] = {
    { { "ATTACK", "DECAY", "SUSTAIN", "RELEASE" }, {}, {}, { "envelope", "performance" } },
    { {}, { "FILTER1_" }, {}, { "filter", "distortion", "experimental" } },
    { { "SUB_LEVEL", "NOISE_LEVEL" }, { "OSC1_", "OSC2_" }, {}, { "osc_core", "osc_body", "wavetable", "experimental", "warp" } },
    { {}, { "FM_" }, { "WT_", "WARP", "MUTATE" }, { "wavetable", "osc_core", "osc_body", "modulation", "experimental", "warp" } },
    { { "VOICES" }, {}, { "UNISON", "SPREAD", "WIDTH" }, { "unison", "width", "osc_body", "osc_core", "performance" } },
    { {}, { "DELAY_" }, {}, { "FX_delay" } },
    { {}, { "REVERB_" }, {}, { "FX_reverb" } },
    { {}, { "CHORUS_", "PHASER_" }, {}, { "FX_chorus_phaser", "width" } },
    { {}, { "LFO", "MOD" }, {}, { "modulation" } },
    { { "FILTER1_DRIVE" }, { "DIST_" }, {}, { "distortion", "experimental" } },
    { { "GLIDE_TIME", "VOICES", "ATTACK", "DECAY", "SUSTAIN", "RELEASE" }, { "ARP_" }, {}, { "performance" } },
};

bool rowMatches (const FamilyRow& row, const juce::String& id)
{
    for (const auto* e : row.exact)
        if (id == e)
            return true;
    for (const auto* p : row.prefixes)
        if (id.startsWith (p))
            return true;
    for (const auto* p : row.parts)
        if (id.contains (p))
            return true;
    return false;
}

// The family table lists the ARP_ prefix only under "performance". These five ids get through for
// an arp sound without that family; other ARP_ ids do not.
bool isArpCoreParameter (const juce::String& id)
{
    return id == "ARP_ON" || id == "ARP_MODE" || id == "ARP_OCTAVES" || id == "ARP_RATE_SYNC" || id == "ARP_GATE";
}
} // namespace

bool familiesAdmitParameter (const juce::StringArray& families, const juce::String& id)
{
    if (families.isEmpty())
        return true;

    for (const auto& row : familyRows)
        if (rowMatches (row, id))
            for (const auto* family : row.families)
                if (families.contains (family))
                    return true;
    // An id that no row matches also ends here, so with a non-empty family list a new parameter
    // stays refused until a row covers it.
    return false;
}

// The ValueTree is a shared handle, so writes through this copy change the caller's tree. Schema,
// context, report and recipe are kept as references and must outlive the writer; the suppressors
// and the seed mode are copied.
PlanAuthoritativeWriter::PlanAuthoritativeWriter (const ParameterSchema& schemaToUse, IntentCompilerContext& contextToUse,
                                                  juce::ValueTree stateToWrite, PatchCompileReport& reportToFill,
                                                  const AbsoluteSuppressors& flags, const RecipePlan& recipeToFollow,
                                                  const juce::String& planSeedMode, int analysedSoundRole)
    : schema (schemaToUse),
      context (contextToUse),
      state (std::move (stateToWrite)),
      report (reportToFill),
      suppressors (flags),
      recipe (recipeToFollow),
      seedMode (planSeedMode),
      soundRole (analysedSoundRole)
{
}

bool PlanAuthoritativeWriter::writeApproved (const juce::String& id, float value)
{
    if (const auto spec = schema.find (id))
        return writeApprovedParameter (context, state, *spec, value, report);

    report.skippedActions.add ("Rejected non-approved parameter ID: " + id);
    return false;
}

bool PlanAuthoritativeWriter::admitsByPrimaryFamilies (const juce::String& id) const
{
    // VISUALIZATION_MODE matches no row of the family table, so without this exception any
    // non-empty family list would refuse it.
    return id == "VISUALIZATION_MODE" || (soundRole == roleArp && isArpCoreParameter (id))
        || familiesAdmitParameter (recipe.primaryParamFamilies, id);
}

bool PlanAuthoritativeWriter::isReservedByFxStyle (const juce::String& id) const
{
    // Delay and reverb are reserved by any style but "none", while the modulation style must be
    // exactly "ensemble" or "phaser", so it reserves at most one of the two effects.
    const auto& fx = recipe.fxPlan;
    return (fx.delayStyle != "none" && id.startsWith ("DELAY_")) || (fx.reverbStyle != "none" && id.startsWith ("REVERB_"))
        || (fx.modulationStyle == "ensemble" && id.startsWith ("CHORUS_"))
        || (fx.modulationStyle == "phaser" && id.startsWith ("PHASER_"));
}

bool PlanAuthoritativeWriter::writeParameter (const juce::String& id, float value)
{
    // Whatever the suppressors write through this callback goes straight to the schema lookup,
    // past the family and style checks.
    const auto approved = [this] (const juce::String& approvedId, float approvedValue)
    { return writeApproved (approvedId, approvedValue); };

    if (const auto suppressed = suppressWriteByIntent (suppressors, id, approved, report); isHandled (suppressed))
        return handledResult (suppressed);

    if (! bypass && ! admitsByPrimaryFamilies (id))
    {
        report.skippedActions.add ("Plan-authoritative skip: " + id + " is outside primary families ["
                                   + recipe.primaryParamFamilies.joinIntoString (", ") + "].");
        // A family skip counts as handled, so true does not prove that a value was written;
        // writeGenesisModRoute therefore tests the families itself.
        return true;
    }

    if (! bypass && isReservedByFxStyle (id))
        return true;   // the semantic FX layer writes the styled parameters

    return writeApproved (id, value);
}

bool PlanAuthoritativeWriter::writeGenesisModRoute (int preferredSlot, int firstSlot, int lastSlot, float source,
                                                    float destination, float depth, const juce::String& routeName,
                                                    const juce::String& policy)
{
    auto slot = preferredSlot;
    if (seedMode == seedModeName (variationOfCurrent) && ! isModSlotEmpty (state, preferredSlot))
    {
        // Zero means no slot found, which relies on slots being numbered from 1. With a range of 9
        // to 16, preferred slot 9 and slots 9 and 10 in use, the search stops at 11. Other seed
        // modes take the preferred slot without looking at its content.
        slot = 0;
        for (int s = firstSlot; s <= lastSlot && slot == 0; ++s)
            if (s != preferredSlot && isModSlotEmpty (state, s))
                slot = s;
    }

    if (slot == 0)
    {
        report.skippedActions.add ("modRouteSkippedNoEmptySlot: skipped " + routeName + " because VariationOfCurrent has no empty "
                                   + policy + " slot.");
        return false;
    }

    // Writes the family check skips count as handled, but then no route exists to report.
    const auto skippedByFamilies = ! bypass && ! admitsByPrimaryFamilies (modRouteParameterId (slot, "SRC"));

    // Each result is stored before any is tested, so all three calls are made even when one fails
    // or the families refuse the route.
    const auto sourceWritten = writeParameter (modRouteParameterId (slot, "SRC"), source);
    const auto destinationWritten = writeParameter (modRouteParameterId (slot, "DST"), destination);
    const auto depthWritten = writeParameter (modRouteParameterId (slot, "DEPTH"), depth);
    if (skippedByFamilies || ! (sourceWritten && destinationWritten && depthWritten))
        return false;

    report.appliedActions.add ("Applied complete Genesis mod route " + routeName + " in MOD" + juce::String (slot) + " (" + policy
                               + ")" + (slot == preferredSlot ? "." : " after empty-slot remap."));
    return true;
}

} // namespace orvane::intent
