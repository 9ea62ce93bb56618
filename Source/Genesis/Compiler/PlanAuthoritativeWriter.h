#pragma once

#include "AbsoluteSuppression.h"

#include <juce_data_structures/juce_data_structures.h>

/*  The gate of the sound-type mapping and the semantic FX layer. Each value passes, in order,
    the prompt's absolute suppressors, the plan's primary parameter families, the plan's FX
    styles (which reserve the styled FX parameters for the semantic FX layer) and the schema's
    allowlist before the approved write. The same writer places complete modulation routes in a
    slot range; for a candidate varying the current patch it never overwrites a slot the user's
    patch already uses.

    Lives for one candidate compile; message thread.
*/
namespace orvane::intent
{

struct IntentCompilerContext;
struct PatchCompileReport;
struct RecipePlan;
class ParameterSchema;

/** True when one of the families admits the parameter id by the writer's family table (an empty
    list admits all): what a plan with these primary families lets the builders write.
*/
bool familiesAdmitParameter (const juce::StringArray& families, const juce::String& id);

class PlanAuthoritativeWriter
{
public:
    /** Holds, without owning, what one candidate's writes need: seedMode is the plan's seed mode
        text and soundRole the analysed sound type.
    */
    PlanAuthoritativeWriter (const ParameterSchema& schema, IntentCompilerContext& context, juce::ValueTree state,
                             PatchCompileReport& report, const AbsoluteSuppressors& suppressors, const RecipePlan& recipe,
                             const juce::String& seedMode, int soundRole);

    /** True when handled: written, rewritten or dropped by a suppressor, skipped by the family
        check or reserved by an FX style. False when the approved write failed or the id is not
        in the schema.
    */
    bool writeParameter (const juce::String& id, float value);

    /** True when one of the plan's primary families admits the id (an empty list admits all). */
    bool admitsByPrimaryFamilies (const juce::String& id) const;

    /** Writes MODn_SRC, MODn_DST and MODn_DEPTH of one slot of first..last and logs the complete
        route. A candidate varying the current patch keeps the user's routes: a used preferred
        slot moves to the first empty one, and no empty slot skips the route. True when all three
        writes were made; a route outside the plan's families is not written and gives false.
    */
    bool writeGenesisModRoute (int preferredSlot, int firstSlot, int lastSlot, float source, float destination,
                               float depth, const juce::String& routeName, const juce::String& policy);

    /** While set, the family check and the FX-style reservation are skipped; the semantic FX
        layer and the explicit LFO-to-cutoff fallback set it around their own writes.
    */
    void setBypass (bool shouldBypass) noexcept { bypass = shouldBypass; }
    bool isBypassed() const noexcept { return bypass; }

    const juce::ValueTree& getState() const noexcept { return state; }
    const AbsoluteSuppressors& getSuppressors() const noexcept { return suppressors; }

private:
    bool isReservedByFxStyle (const juce::String& id) const;
    bool writeApproved (const juce::String& id, float value);

    const ParameterSchema& schema;
    IntentCompilerContext& context;
    juce::ValueTree state;
    PatchCompileReport& report;
    AbsoluteSuppressors suppressors;
    const RecipePlan& recipe;
    juce::String seedMode;
    int soundRole;
    bool bypass = false;
};

} // namespace orvane::intent
