/*
 * Turns a state blob into the live parameter state in ordered stages, recording each stage in a
 * shared status so a failure can be named. restoreUnderLease() wraps restore() with the lease's
 * begin and end calls. restore() parses, cleans and prepares a detached tree first, swaps it in,
 * then has the host bring its engines in line with it. Between those later steps checkpoint() asks
 * whether the lease was superseded and, if so, cleans up and ends the restore.
 * applyParameterValues() is a separate path that sets parameter values alone, with no lease and no
 * status.
 */
#include "StagedRestore.h"

#include "ParameterReaders.h"

#include "StateBlob.h"
#include "StateMigrations.h"
#include "Parameters/FxParameterState.h"

#include <cmath>

namespace
{
const juce::Identifier cutoffEnvLawVersionProperty { "cutoffEnvLawVersion" };
const juce::Identifier midiLearnMapType { "MidiLearnMap" };
const juce::Identifier rorizorozChainType { "RorizorozChain" };
const juce::Identifier paramType { "PARAM" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

const char* const stateAuthorityText = "Canonical restore could not begin its state-authority substep.";
const char* const conversionText = "Preset binary state could not be converted to the expected APVTS XML root.";
const char* const noteDnaPreparationText = "NOTE DNA state preparation failed.";
const char* const sampleClearText = "Sample publication could not be cleared for canonical restore.";
const char* const noteDnaCommitText = "Prepared NOTE DNA runtime publication commit failed.";
const char* const supersededText = "Preset load was superseded by newer session state.";

// Slots count from 1, so the parameter names run from MOD1_DST to MOD32_DST.
constexpr int numModulationSlots = 32;

/** Keeps the modulation route table in a whole-table write for the life of the scope. */
struct RouteTableWrite
{
    explicit RouteTableWrite (StagedRestore::Host& h) : host (h) { host.beginRouteTableWrite(); }
    ~RouteTableWrite() { host.endRouteTableWrite(); }

    StagedRestore::Host& host;

    JUCE_DECLARE_NON_COPYABLE (RouteTableWrite)
};
} // namespace

// Lives in the live tree only while a restore runs: restore() writes it right after the
// replacement, and both its normal end and abortCleanup() remove it again.
const juce::Identifier StagedRestore::loadedHadLaneParamsProperty { "__r22_loaded_had_lane_params" };

//==============================================================================
juce::String describePresetLoadFailure (RestoreStage stage, const juce::String& detail)
{
    auto text = "Preset load failed at " + getRestoreStageName ((int32_t) stage);

    if (detail.isNotEmpty())
        text << ": " << detail;

    return text;
}

juce::String getStateConversionFailureText()
{
    return conversionText;
}

juce::String getRestoreStageName (int32_t stage)
{
    // There is no default case, so a compiler can warn when a new stage lacks a name. Numbers
    // outside the table, such as 2, which the enum skips, fall through to "UNKNOWN".
    switch ((RestoreStage) stage)
    {
        case RestoreStage::None:                     return "NONE";
        case RestoreStage::PresetFileParse:          return "PRESET_FILE_PARSE";
        case RestoreStage::StateAuthorityBegin:      return "STATE_AUTHORITY_BEGIN";
        case RestoreStage::BinaryStateConversion:    return "BINARY_STATE_CONVERSION";
        case RestoreStage::NoteDnaPrepareSync:       return "NOTEDNA_PREPARE_SYNC";
        case RestoreStage::SamplePublicationClear:   return "SAMPLE_PUBLICATION_CLEAR";
        case RestoreStage::ApvtsReplaceState:        return "APVTS_REPLACE_STATE";
        case RestoreStage::NoteDnaPublicationCommit: return "NOTEDNA_PUBLICATION_COMMIT";
        case RestoreStage::MsegSync:                 return "MSEG_SYNC";
        case RestoreStage::ForgeSync:                return "FORGE_SYNC";
        case RestoreStage::AwcSync:                  return "AWC_SYNC";
        case RestoreStage::GeneratedWtSync:          return "GENERATED_WT_SYNC";
        case RestoreStage::WtStableIdHydration:      return "WT_STABLE_ID_HYDRATION";
        case RestoreStage::SampleSync:               return "SAMPLE_SYNC";
        case RestoreStage::RorizorozRebuild:         return "RORIZOROZ_REBUILD";
        case RestoreStage::ModRouteMigration:        return "MOD_ROUTE_MIGRATION";
        case RestoreStage::StateAuthoritySuperseded: return "STATE_AUTHORITY_SUPERSEDED";
        case RestoreStage::Success:                  return "SUCCESS";
    }

    return "UNKNOWN";
}

// Stage and message change together under the lock, so a reader never pairs one stage with another
// stage's message.
void RestoreStatus::set (RestoreStage stage, const juce::String& message)
{
    const juce::ScopedLock sl (lock);
    value = { stage, message };
}

// Returns a copy, which the caller can keep while the next stage is being recorded.
RestoreStatus::Value RestoreStatus::get() const
{
    const juce::ScopedLock sl (lock);
    return value;
}

//==============================================================================
StagedRestore::StagedRestore (Host& h, juce::AudioProcessorValueTreeState& p, RestoreStatus& s)
    : host (h), parameters (p), status (s), stateType (p.state.getType())
{
}

StagedRestore::Outcome StagedRestore::restoreUnderLease (const void* data, int sizeInBytes, StateLease lease, Options options)
{
    status.set (RestoreStage::StateAuthorityBegin, {});

    // A refusal here happens before the blob is even parsed, so the parameters and the host's load
    // guard are untouched and need no cleanup.
    if (lease.isEmpty() || ! host.beginTicketedRestore (lease))
    {
        status.set (RestoreStage::StateAuthorityBegin, stateAuthorityText);
        return Outcome::refused;
    }

    const auto outcome = restore (data, sizeInBytes, lease, options);
    // The apply is closed before the question below is asked. A blob that arrived after the last
    // checkpoint therefore still turns the result into superseded, even when restore() itself
    // returned restored.
    host.endQueuedApply (lease);

    if (host.isLeaseSuperseded (lease))
    {
        status.set (RestoreStage::StateAuthoritySuperseded, supersededText);
        return Outcome::superseded;
    }

    // Other outcomes keep the stage and message that restore() recorded; overwriting them here
    // would lose the reason for the failure.
    if (outcome == Outcome::restored)
        status.set (RestoreStage::Success, warning);

    return outcome;
}

StagedRestore::Outcome StagedRestore::restore (const void* data, int sizeInBytes, StateLease lease, Options options)
{
    warning.clear();
    host.takeRefusedContent();   // anything left by a restore that was superseded
    status.set (RestoreStage::BinaryStateConversion, {});

    auto xml = StateBlob::readXml (data, sizeInBytes);

    // This refusal can return directly because the load guard is not raised yet. Every return
    // after the guard goes up must post its clearing, through abortCleanup() or at the normal end.
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType().toString()))
    {
        status.set (RestoreStage::BinaryStateConversion, conversionText);
        return Outcome::refused;
    }

    // Asked of the XML, because the parameter state adds a child for each parameter its new tree
    // lacks. After the replacement, the presence of a parameter would no longer tell what the blob
    // had stored.
    const bool hadSyncMode = StateMigrations::xmlMentions (*xml, "SYNC_MODE");
    const bool hadOscSync = StateMigrations::xmlMentions (*xml, "OSC_SYNC");
    const bool hadLaneParams = StateMigrations::xmlHasLaneParameters (*xml);

    host.raiseStateLoadGuard();
    // Being a scope object, this ends the table write on every return below, refusals and
    // superseded restores included.
    const RouteTableWrite tableWrite (host);
    host.cancelPendingForgeWork();

    auto tree = juce::ValueTree::fromXml (*xml);
    // The value tree holds its own copy of the content, so the parsed XML need not stay in memory
    // through the long stages that follow.
    xml.reset();

    // The map travels with the lease, never in the live tree; it is applied when the lease ends.
    const auto midiLearnMap = tree.getChildWithName (midiLearnMapType).createCopy();

    // Counts down so that a removal does not shift the children still to be visited. Every map
    // child goes, although only the first was copied above.
    for (int i = tree.getNumChildren(); --i >= 0;)
        if (tree.getChild (i).hasType (midiLearnMapType))
            tree.removeChild (i, nullptr);

    // A state without the property counts as law version 1. The number is only held here, since
    // the blob can still be refused.
    const auto incomingLawVersion = tree.hasProperty (cutoffEnvLawVersionProperty) ? (int) tree[cutoffEnvLawVersionProperty] : 1;

    // The EQ lanes fall back to their module's captured state before any value is clamped.
    StateMigrations::addMissingGrainParameters (tree);
    host.sanitiseOrvaneEqStateValues (tree);
    StateMigrations::sanitiseParameterValues (tree, parameters);

    // Prepared after the sanitising above, so the table is compiled from the same tree that goes
    // live, and before the replacement, so a failure can still refuse the blob.
    auto noteDna = host.prepareNoteDna (tree, options.emptyNoteDnaOnInvalid);

    if (noteDna.prepared == nullptr)
    {
        abortCleanup();
        status.set (RestoreStage::NoteDnaPrepareSync, noteDna.message.isNotEmpty() ? noteDna.message : juce::String (noteDnaPreparationText));
        return noteDna.transient ? Outcome::refusedTransiently : Outcome::refused;
    }

    warning = noteDna.message;

    // On failure the prepared Note DNA is destroyed without a commit. The refusal is marked
    // transient, which tells the caller that the same blob may be tried again.
    if (! host.clearSamplePublication())
    {
        abortCleanup();
        status.set (RestoreStage::SamplePublicationClear, sampleClearText);
        return Outcome::refusedTransiently;
    }

    status.set (RestoreStage::ApvtsReplaceState, {});
    // The listener stays detached through the replacement, the value alignment and the property
    // writes below. It is attached again before the first checkpoint, so no early return can leave
    // it off.
    host.detachStateListener();
    parameters.replaceState (tree);
    alignReportedValues();

    host.setCutoffEnvLawVersion (incomingLawVersion);
    host.stashMidiLearnMap (lease, midiLearnMap.isValid(), midiLearnMap);

    // The result is kept rather than acted on: the old tree is already gone, so stopping here
    // would leave the engines out of step with the new one.
    const bool noteDnaCommitted = noteDna.prepared->commit();
    noteDna.prepared.reset();

    // Taken only now, because replaceState() points the parameter state at another tree. A handle
    // fetched earlier would still write to the old one.
    auto live = parameters.state;
    // Reads the version back from the host instead of reusing the incoming number, so the tree
    // records the one the host reports as in force.
    live.setProperty (cutoffEnvLawVersionProperty, host.getCutoffEnvLawVersion(), nullptr);
    live.setProperty (loadedHadLaneParamsProperty, hadLaneParams, nullptr);
    host.attachStateListener();

    if (checkpoint (lease))
        return Outcome::superseded;

    // States without lane parameters predate the present chain layout. A stored chain is
    // normalised, otherwise one is rebuilt, and this must come before the stages and route
    // migration that work on the chain.
    if (! hadLaneParams)
    {
        const auto chain = live.getChildWithName (rorizorozChainType);

        if (chain.isValid())
            host.normaliseRorizorozChain (chain);
        else
            host.rebuildLegacyRorizorozChain();

        if (checkpoint (lease))
            return Outcome::superseded;
    }

    bool stopped = false;
    migrateOscillatorSync (hadSyncMode, hadOscSync, lease, stopped);

    if (stopped)
        return Outcome::superseded;

    // The order of this table is the order of execution. A new stage added here gets its status
    // entry and its checkpoint from the loop below.
    const std::pair<RestoreStage, void (Host::*)()> syncStages[] = {
        { RestoreStage::MsegSync, &Host::syncMsegFromState },
        { RestoreStage::ForgeSync, &Host::syncForgeFromState },
        { RestoreStage::AwcSync, &Host::syncMutationAndTables },
        { RestoreStage::GeneratedWtSync, &Host::restoreGeneratedWavetables },
        { RestoreStage::WtStableIdHydration, &Host::hydrateWavetablesFromStableIds },
        { RestoreStage::SampleSync, &Host::restoreOscillatorSamples },
        { RestoreStage::RorizorozRebuild, &Host::restoreRorizorozChain },
    };

    for (const auto& [stage, work] : syncStages)
    {
        status.set (stage, {});
        (host.*work)();

        if (checkpoint (lease))
            return Outcome::superseded;
    }

    status.set (RestoreStage::ModRouteMigration, {});
    migrateModulationRoutes (lease, stopped);

    if (stopped)
        return Outcome::superseded;

    host.syncOrvaneEqInstancesFromChain();

    for (int oscillator = 1; oscillator <= 2; ++oscillator)
    {
        // Rounds to the nearest table, so 2.6 gives 3. The limit keeps the cast to int defined:
        // 3.0e9 would not fit in an int and becomes 1.0e9.
        const auto index = readPlainValueOr ("OSC" + juce::String (oscillator) + "_WT_TABLE", 0.0);
        host.setOscillatorTableIndex (oscillator, (int) juce::jlimit (-1.0e9, 1.0e9, std::round (index)));
    }

    if (checkpoint (lease))
        return Outcome::superseded;

    live.removeProperty (loadedHadLaneParamsProperty, nullptr);

    // Collected after the last stage that can refuse content. The texts are added below a Note DNA
    // warning, one per line, so neither hides the other.
    if (const auto refused = host.takeRefusedContent(); ! refused.isEmpty())
        warning = (warning.isEmpty() ? juce::String() : warning + "\n") + refused.joinIntoString ("\n");

    // Reached when no checkpoint stopped the restore. This is the counterpart of abortCleanup(),
    // and it runs before the commit result is examined so that a failed commit also clears the
    // guard.
    host.incrementVoiceCacheGeneration();
    host.sendStateChangeMessage();
    host.postStateLoadGuardClear();

    if (! noteDnaCommitted)
    {
        status.set (RestoreStage::NoteDnaPublicationCommit, noteDnaCommitText);
        return Outcome::failedAfterReplace;
    }

    return Outcome::restored;
}

bool StagedRestore::applyParameterValues (const void* data, int sizeInBytes)
{
    const auto xml = StateBlob::readXml (data, sizeInBytes);

    // The tree's type as noted at construction: the live tree object may be being replaced.
    if (xml == nullptr || ! xml->hasTagName (stateType.toString()))
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);
    StateMigrations::addMissingGrainParameters (tree);
    StateMigrations::sanitiseParameterValues (tree, parameters);

    // As the parameter state's replacement does: a stored parameter without a value takes its
    // default, one the blob does not store keeps its value, and a parameter whose value already
    // is the stored one is left alone (setting it would round it through its range).
    for (const auto& child : tree)
    {
        if (! child.hasType (paramType))
            continue;

        const auto id = child[idProperty].toString();
        // Ids this build does not know give null and are skipped, so a blob holding extra
        // parameters still applies the rest.
        auto* parameter = parameters.getParameter (id);
        const auto* current = parameters.getRawParameterValue (id);

        if (parameter == nullptr || current == nullptr)
            continue;

        const auto value = child.hasProperty (valueProperty) ? (float) child[valueProperty]
                                                             : parameter->convertFrom0to1 (parameter->getDefaultValue());

        // The raw value is in the parameter's own units while the setter expects 0 to 1. On a
        // linear range of 0 to 10, a stored 5 is sent as 0.5.
        if (current->load() != value)
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    return true;
}

//==============================================================================
bool StagedRestore::checkpoint (StateLease lease)
{
    // A true result means that cleanup is done and the status is set, so the caller must return at
    // once and must not run abortCleanup() again.
    if (! host.isLeaseSuperseded (lease))
        return false;

    abortCleanup();
    status.set (RestoreStage::StateAuthoritySuperseded, supersededText);
    return true;
}

void StagedRestore::abortCleanup()
{
    // Serves refusals before the replacement too, where the property is normally absent and
    // removing it does nothing. The old tree is not put back after a later stop; a newer blob is
    // expected to replace what is there.
    parameters.state.removeProperty (loadedHadLaneParamsProperty, nullptr);
    host.incrementVoiceCacheGeneration();
    host.postStateLoadGuardClear();
}

void StagedRestore::migrateOscillatorSync (bool hadSyncMode, bool hadOscSync, StateLease lease, bool& stopped)
{
    // A state that stores both switches is restored as it was saved: a host reads every
    // parameter back and expects the values it saved, whatever the switches' combination.
    if (hadSyncMode && hadOscSync)
    {
        stopped = checkpoint (lease);
        return;
    }

    const auto syncMode = (int) readPlainValueOr ("SYNC_MODE", 0.0);
    const bool oscSyncOn = parameters.getParameter ("OSC_SYNC") != nullptr && readPlainValueOr ("OSC_SYNC", 0.0) > 0.5;
    // The on/off switch follows the mode: a state that stores only SYNC_MODE 2 ends with OSC_SYNC
    // at 1, and one that stores only SYNC_MODE 0 ends with it at 0.
    int target = syncMode > 0 ? 1 : 0;

    // States saved before the sync modes existed only had the on/off switch.
    if (! hadSyncMode && hadOscSync && oscSyncOn && syncMode == 0)
    {
        // For a state with OSC_SYNC on and no SYNC_MODE, the mode goes from 0 to 1 and the target
        // becomes 1, so the write below leaves the switch on instead of turning it off.
        setPlainValue ("SYNC_MODE", 1.0);

        if ((stopped = checkpoint (lease)))
            return;

        target = 1;
    }

    setPlainValue ("OSC_SYNC", target);
    stopped = checkpoint (lease);
}

void StagedRestore::migrateModulationRoutes (StateLease lease, bool& stopped)
{
    // Built once for all slots. The loop does not change the chain, which the earlier stages have
    // already brought into its final form.
    const auto targets = host.buildOeqModulationTargets();
    auto live = parameters.state;

    for (int slot = 1; slot <= numModulationSlots; ++slot)
    {
        const auto prefix = "MOD" + juce::String (slot);
        // The cast gives null both for a missing parameter and for one that is not a choice;
        // either way the slot is skipped.
        auto* destinationParameter = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter (prefix + "_DST"));

        if (destinationParameter == nullptr)
            continue;

        const juce::Identifier laneId (prefix + "_LANE"), parameterIdId (prefix + "_PARAM_ID"), displayId (prefix + "_DISPLAY");

        auto destination = destinationParameter->getIndex();
        // -1 stands for a route that names no lane, which is what marks it as a candidate for
        // migration below.
        auto lane = live.hasProperty (laneId) ? (int) live[laneId] : -1;
        const auto parameterIdText = live[parameterIdId].toString();
        const auto mapped = StateMigrations::mapLegacyModDestination (destination);

        // Migrates only a destination that is not yet an FX slot, that the legacy table maps
        // elsewhere and that has no lane. A route already migrated fails these tests, so a second
        // restore leaves it alone.
        if (! StateMigrations::isFxSlotDestination (destination) && mapped != destination && lane < 0)
        {
            const auto found = std::find_if (targets.begin(), targets.end(),
                                             [mapped] (const FxModulationTarget& t) { return t.destination == mapped; });

            if (found != targets.end())
            {
                // Setting the parameter notifies the host, which may answer with a newer blob. The
                // checkpoint comes before the lane properties are written, so a superseded restore
                // adds nothing more to the tree.
                setPlainValue (prefix + "_DST", found->destination);

                if ((stopped = checkpoint (lease)))
                    return;

                live.setProperty (laneId, found->lane, nullptr);
                live.setProperty (parameterIdId, found->parameterId, nullptr);
                live.setProperty (displayId, found->displayText, nullptr);
                destination = found->destination;
                lane = found->lane;
            }
        }

        // The local destination and lane were updated above, so a route migrated a moment ago is
        // resolved in the same pass. When nothing resolves, the stored properties stay as they
        // are.
        if (StateMigrations::isFxSlotDestination (destination) && lane >= 0)
        {
            if (const auto resolved = host.resolveEqModDestination (destination, lane, parameterIdText))
            {
                live.setProperty (laneId, resolved->lane, nullptr);
                live.setProperty (parameterIdId, resolved->parameterId, nullptr);
                live.setProperty (displayId, resolved->displayText, nullptr);
            }

            if ((stopped = checkpoint (lease)))
                return;
        }
    }
}

void StagedRestore::alignReportedValues()
{
    // A switch keeps the raw value a host last sent (0.19 reads "off"), and the replacement
    // leaves alone a parameter whose value already reads as the stored one; a host reading the
    // parameters back must see exactly the stored values. Stepped parameters report the
    // normalised value of their step, so only a raw value left behind differs.
    for (auto* parameter : parameters.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        // Continuous parameters are left out, since they have no steps for a raw value to sit
        // between.
        if (ranged == nullptr || ! ranged->isDiscrete())
            continue;

        const auto* stored = parameters.getRawParameterValue (ranged->getParameterID());

        if (stored == nullptr)
            continue;

        // With a stored "off" of 0.0 and a switch still reporting 0.19, the normalised value is
        // 0.0, the two differ, and 0.0 is sent. Equal values send nothing, which spares the host
        // needless notifications.
        const auto normalised = ranged->convertTo0to1 (stored->load());

        if (ranged->getValue() != normalised)
            ranged->setValueNotifyingHost (normalised);
    }
}

void StagedRestore::setPlainValue (const juce::String& parameterId, double plainValue)
{
    orvane::params::setParameterPlainValueClamped (parameters.getParameter (parameterId), plainValue);
}

double StagedRestore::readPlainValueOr (const juce::String& parameterId, double fallback) const
{
    return readParameterValueOr (parameters, parameterId, (float) fallback);
}
