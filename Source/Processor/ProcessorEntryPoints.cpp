/*
 * Calls made on the processor are cast down to the full processor object and passed on to the part
 * of it that does the work, whose answer goes back to the caller. No state is kept here, so order
 * and ownership rules are those of the part reached. A few calls add a step: a chain write also
 * renews the copy that saves read, a table publication or Forge reset that could not finish wakes
 * the timer to complete it, and the MIDI learn calls allow for an absent manager. Undo and intent
 * calls pass through one accessor each, so they share one history and one transactions object.
 * Restores take a lease that the caller must have acquired first and releases afterwards.
 */
#include "ProcessorEntryPoints.h"

#include "CopperWrenAudioProcessor.h"
#include "ProcessorStateServices.h"
#include "RorizorozChainState.h"
#include "SampleToWavetableJobs.h"
#include "Forge/ForgeGenerationThread.h"
#include "Genesis/Transactions/StateHash.h"
#include "Processor/Modulation/OrvaneEqInstances.h"

// The cast has no runtime check. It holds because the protected constructor leaves this class
// usable only as a base, and the object must really be a CopperWrenAudioProcessor; another class
// deriving from this one would make the cast undefined. It must not run from this class's
// constructor or destructor, when the derived object's members do not exist. The cast also needs
// the complete processor type, hence its header above.
CopperWrenAudioProcessor& ProcessorEntryPoints::processor() noexcept { return static_cast<CopperWrenAudioProcessor&> (*this); }
// The const overload lets const entry points reach the processor without casting constness away,
// so they can call just its const accessors.
const CopperWrenAudioProcessor& ProcessorEntryPoints::processor() const noexcept { return static_cast<const CopperWrenAudioProcessor&> (*this); }

//==============================================================================
bool ProcessorEntryPoints::findOeqAnalyzerSlot (const juce::String& id, int& slot, uint64_t& serial, uint64_t& routeGeneration) const
{
    // The three reference parameters get no values here, so what they hold after a false return is
    // decided by the bridge. Callers should test the result before using them.
    return processor().getOeqAnalyzerBridge().findSlot (id, slot, serial, routeGeneration);
}

// The module goes through by reference, so no ownership moves with this call; the id is the key
// the other analyzer calls use to name the same instance.
bool ProcessorEntryPoints::bindOeqAnalyzerSlot (ORVANE::DSP::OrvaneEQ& module, const juce::String& id) { return processor().getOeqAnalyzerBridge().bindModule (module, id); }
bool ProcessorEntryPoints::setOeqAnalyzerEnabled (const juce::String& id, bool enabled) { return processor().getOeqAnalyzerBridge().setEnabled (id, enabled); }
// The count travels as a number, unlike the plain flags of the enabled and bypassed calls around
// it, so it should not be reduced to true or false on the way.
bool ProcessorEntryPoints::setOeqAnalyzerVisible (const juce::String& id, int count) { return processor().getOeqAnalyzerBridge().setVisible (id, count); }
bool ProcessorEntryPoints::setOeqAnalyzerModuleBypassed (const juce::String& id, bool bypassed) { return processor().getOeqAnalyzerBridge().setModuleBypassed (id, bypassed); }
// The names cross here: this call fills a spectrum frame, while the type called an analyzer
// snapshot is filled by readOeqBandSnapshot below. Pick the call by its output type.
bool ProcessorEntryPoints::readOeqAnalyzerSnapshot (const juce::String& id, ORVANE::DSP::OrvaneEQSpectrumFrame& out) { return processor().getOeqAnalyzerBridge().readSpectrumFrame (id, out); }
bool ProcessorEntryPoints::readOeqBandSnapshot (const juce::String& id, ORVANE::DSP::OrvaneEQAnalyzerSnapshot& out) { return processor().getOeqAnalyzerBridge().readBandSnapshot (id, out); }

//==============================================================================
juce::String ProcessorEntryPoints::attachOrvaneEqInstance (int insertIndex, int lane) { return processor().getFxChain().getEqInstances().attach (insertIndex, lane); }
// The id is the text that attachOrvaneEqInstance returned. An empty text from there means nothing
// was recorded, so there is no instance to detach.
bool ProcessorEntryPoints::detachOrvaneEqInstance (const juce::String& instanceId) { return processor().getFxChain().getEqInstances().detach (instanceId); }

// The instance keeps its id while its place changes, so routes and analyzer calls that name it by
// id need no new key. Insert index and lane are given together, as they are on attaching.
bool ProcessorEntryPoints::reassignOrvaneEqLanes (const juce::String& instanceId, int insertIndex, int newLane)
{
    return processor().getFxChain().getEqInstances().reassignLanes (instanceId, insertIndex, newLane);
}

// No band parameter is passed, because it is read from the slot's own destination. That
// destination must therefore be written before this call.
bool ProcessorEntryPoints::routeModulationToOeqParameter (int slot, const juce::String& instanceId) { return processor().getFxChain().getEqInstances().routeSlotToInstance (slot, instanceId); }
void ProcessorEntryPoints::refreshOeqModulationDisplayNames() { processor().getFxChain().getEqInstances().refreshDisplayNames(); }

//==============================================================================
void ProcessorEntryPoints::initialiseRorizorozStateTrees() { processor().getFxChain().getChainState().initialiseStateTrees(); }
void ProcessorEntryPoints::syncRorizorozModuleStates() { processor().getFxChain().getChainState().syncModuleStates(); }

void ProcessorEntryPoints::restoreRorizorozModuleParameters (const juce::String& moduleId, const juce::String& typeName)
{
    processor().getFxChain().getChainState().restoreModuleParameters (moduleId, typeName);
}

// An empty array means that no Slot failed to restore; the texts are messages about failures, not
// a list of the modules rebuilt.
juce::StringArray ProcessorEntryPoints::restoreRorizorozChain() { return processor().getFxChain().getChainState().restoreChain(); }
void ProcessorEntryPoints::writeRorizorozChainFromEngine (const juce::ValueTree& uiTree)
{
    // The tree must be written before the saving copy is refreshed. In the other order a save from
    // another thread would still store the chain as it was before the edit.
    processor().getFxChain().getChainState().writeChainTreeFromEngine (uiTree);
    processor().getStateServices().refreshSavingSnapshot();
}

//==============================================================================
bool ProcessorEntryPoints::updateModRouteFromParameter (const juce::String& id, float value) noexcept
{
    // This is the way in for single parameter changes and goes straight to the route table. Edits
    // that set a whole route go through the route editor instead, by setModulationRoute.
    return processor().getModEqRouteTable().setFieldFromParameter (id, value);
}

// The slot is read and converted just as updateParameterSnapshot does it for each slot of a block,
// so the caller sees the route in the form the audio snapshot compares and stores.
ModRoute ProcessorEntryPoints::getModEqRouteSlot (int slot) noexcept { return processor().getModEqRouteTable().readSlot (slot).toRoute(); }

//==============================================================================
int ProcessorEntryPoints::setModulationRoute (int source, int destination, int lane, const juce::String& parameterId, const juce::String& displayText)
{
    return processor().getRouteEditor().setModulationRoute (source, destination, lane, parameterId, displayText);
}

// The slot number is handed on without a range check here, as in the other slot calls of this
// group.
void ProcessorEntryPoints::clearModulationSlot (int slot) { processor().getRouteEditor().clearModulationSlot (slot); }

// An empty optional means that no EQ target was found for the three values, so callers must test
// it before reading the target.
std::optional<StagedRestore::FxModulationTarget> ProcessorEntryPoints::resolveEqModDestination (int destination, int lane, const juce::String& parameterId) const
{
    return processor().getRouteEditor().resolveEqModDestination (destination, lane, parameterId);
}

// This is a different editor operation from clearModulationSlot: it concerns the slot's tie to an
// EQ instance, so one cannot stand in for the other.
void ProcessorEntryPoints::clearModulationSlotOeqInstance (int slot) { processor().getRouteEditor().clearSlotEqInstance (slot); }
void ProcessorEntryPoints::rebindModulationSlotOeqRoute (int slot) { processor().getRouteEditor().rebindSlotEqRoute (slot); }

//==============================================================================
bool ProcessorEntryPoints::drainFilterResponseQueue (ORVANE::Visualization::AnalyzerSpectrum& out) noexcept
{
    // processChunk feeds the analyzer after the voices are rendered and before the FX chain runs,
    // so the spectrum shows the voices' mix without effects, preview player or master level.
    return processor().getFilterAnalyzer().drainNewestSpectrum (out);
}

//==============================================================================
std::shared_ptr<WavetableSet> ProcessorEntryPoints::getWavetableSetForSlot (int slot) const { return processor().getWavetables().registry.getWavetableSetForSlot (slot); }
// The choice is made by table index here and by stable id in setOscillatorWavetableStableId. Both
// go to the same selection object, so a caller must not pass one kind of key where the other is
// meant.
void ProcessorEntryPoints::setOscillatorWavetable (int oscillator, int index) { processor().getWavetables().selection.setOscillatorWavetable (oscillator, index); }
juce::String ProcessorEntryPoints::getOscillatorWavetableStableId (int oscillator) const { return processor().getWavetables().selection.getOscillatorWavetableStableId (oscillator); }
void ProcessorEntryPoints::setOscillatorWavetableStableId (int oscillator, const juce::String& id) { processor().getWavetables().selection.setOscillatorWavetableStableId (oscillator, id); }
void ProcessorEntryPoints::hydrateWavetablesFromStableIds() { processor().getWavetables().selection.hydrateWavetablesFromStableIds(); }
// The caller is not told when a publication fails, since the function returns nothing. A false
// result from the publisher just wakes the timer, and until a retry succeeds the new tables are
// not published.
void ProcessorEntryPoints::publishOscillatorWavetables()
{
    // A publication that found every retirement place pinned is retried on the fast ticks.
    if (! processor().getWavetables().publisher.publishOscillatorWavetables())
        processor().wakeTimer();
}

//==============================================================================
void ProcessorEntryPoints::loadNativeFactoryPacks() { processor().getWavetables().files.loadNativeFactoryPacks(); }
void ProcessorEntryPoints::scanUserWavetableLibrary() { processor().getWavetables().files.scan(); }
int ProcessorEntryPoints::importUserWavetableFile (const juce::File& file) { return processor().getWavetables().files.importFile (file); }

//==============================================================================
juce::int64 ProcessorEntryPoints::startSampleToWavetableConversion (int oscillator, int mode)
{
    // The returned number identifies the started job, not a table. The converted table arrives
    // later, through handleSampleToWavetableResult.
    return processor().getSampleToWavetableJobs().startSampleToWavetableConversion (oscillator, mode);
}

void ProcessorEntryPoints::cancelSampleToWavetableConversion (int oscillator)
{
    // Cancelling goes by oscillator, not by the job number that starting returned, so the caller
    // need not have kept that number.
    processor().getSampleToWavetableJobs().cancelSampleToWavetableConversion (oscillator);
}

void ProcessorEntryPoints::handleSampleToWavetableResult (SampleToWTJobResult result)
{
    // The result was taken by value and is moved on, which spares a copy of the data it holds. It
    // must not be read here after this line.
    processor().getSampleToWavetableJobs().handleSampleToWavetableResult (std::move (result));
}

//==============================================================================
int ProcessorEntryPoints::registerGeneratedWavetable (const GeneratedWavetableMetadata& metadata, std::shared_ptr<WavetableSet> table)
{
    // Moving the pointer passes this call's share of the table on without touching the reference
    // count. The metadata is a reference, so it must stay valid until the call returns.
    return processor().getWavetables().generated.registerGeneratedWavetable (metadata, std::move (table));
}

void ProcessorEntryPoints::scanGeneratedWavetables() { processor().getWavetables().generated.scanGeneratedWavetables(); }

void ProcessorEntryPoints::setOscillatorGeneratedAssignment (int oscillator, const juce::String& id, bool assigned)
{
    processor().getWavetables().generated.setOscillatorGeneratedAssignment (oscillator, id, assigned);
}

// This needs no id, unlike setOscillatorGeneratedAssignment with its flag at false, so it suits
// callers that do not know which generated table is assigned.
void ProcessorEntryPoints::clearOscillatorGeneratedAssignment (int oscillator) { processor().getWavetables().generated.clearOscillatorGeneratedAssignment (oscillator); }
void ProcessorEntryPoints::writeGeneratedWavetablesState() { processor().getWavetables().generated.writeGeneratedWavetablesState(); }
void ProcessorEntryPoints::restoreGeneratedWavetables() { processor().getWavetables().generated.restoreGeneratedWavetables(); }
// Conversions are started and cancelled through the jobs object, but their status is kept by the
// generated-table library. Code that changes a conversion's progress must update it there to be
// seen here.
SampleToWavetableStatus ProcessorEntryPoints::getSampleToWavetableStatus (int oscillator) const { return processor().getWavetables().generated.getStatus (oscillator); }

//==============================================================================
int ProcessorEntryPoints::commitForgeToOscillator (const ForgePresetSnapshot& recipe, int target) { return processor().getOscillatorState().commitForgeToOscillator (recipe, target); }
void ProcessorEntryPoints::forgetForgeRecipeFile (int target) { processor().getOscillatorState().forgetForgeRecipeFile (target); }
// One letter separates this from playsForgeTableOn below: this one changes what the oscillator
// plays, the other is const and merely asks.
int ProcessorEntryPoints::playForgeTableOn (int target) { return processor().getOscillatorState().playForgeTableOn (target); }
bool ProcessorEntryPoints::playsForgeTableOn (int target) const { return processor().getOscillatorState().playsForgeTableOn (target); }
bool ProcessorEntryPoints::playSampleOn (int oscillator) { return processor().getOscillatorState().playSampleOn (oscillator); }
int32_t ProcessorEntryPoints::getForgeLastAppliedRequestId() const { return processor().getOscillatorState().getLastAppliedForgeRequest(); }
// Three kinds of outcome become two answers. A finished reset returns true; a busy worker returns
// false and wakes the timer; anything else, such as another reset already running, returns false
// with no wake, because no restart is left for the timer to do.
bool ProcessorEntryPoints::resetForge()
{
    // The calling thread may be held here for as long as the timeout while the worker leaves, so
    // this does not belong on the audio thread.
    const auto result = processor().getForgeThread().reset (ForgeGenerationThread::resetTimeoutMs);

    // A worker that did not leave in time is started again by the timer once it has.
    if (result == ForgeGenerationThread::ResetResult::workerBusy)
        processor().wakeTimer();

    // False does not always mean that nothing will happen: after a busy worker the restart is
    // still to come, so a caller should not answer it by resetting in a loop.
    return result == ForgeGenerationThread::ResetResult::done;
}
// Despite the name this is the oscillator's ordinary scope buffer. It shows the live Forge table
// while the oscillator is in Forge mode; with Forge mode off, renderOscillatorScopes draws the
// mutated or registry table into it instead.
void ProcessorEntryPoints::copyForgePreviewBuffer (int oscillator, juce::AudioBuffer<float>& destination) const { copyOscillatorScopeBuffer (oscillator, destination); }
bool ProcessorEntryPoints::mutateOscillatorWavetable (int oscillator, bool reapply) { return processor().getOscillatorState().mutateOscillatorWavetable (oscillator, reapply); }
bool ProcessorEntryPoints::mutateForgeWavetable (int oscillator, bool reapply) { return processor().getOscillatorState().mutateForgeWavetable (oscillator, reapply); }
bool ProcessorEntryPoints::mutateOscillator (int oscillator, bool reapply) { return processor().getOscillatorState().mutate (oscillator, reapply); }
bool ProcessorEntryPoints::isAutoMutateEnabled (int oscillator) const { return processor().getOscillatorState().isAutoMutateEnabled (oscillator); }
void ProcessorEntryPoints::setAutoMutateEnabled (int oscillator, bool enabled) { processor().getOscillatorState().setAutoMutateEnabled (oscillator, enabled); }
juce::String ProcessorEntryPoints::getLastAutoMutateKey (int oscillator) const { return processor().getOscillatorState().getLastAutoMutateKey (oscillator); }
void ProcessorEntryPoints::setLastAutoMutateKey (int oscillator, const juce::String& key) { processor().getOscillatorState().setLastAutoMutateKey (oscillator, key); }
// The caller shares ownership, so the table it gets stays alive while it holds the pointer, even
// if another live table replaces it meanwhile.
std::shared_ptr<WavetableSet> ProcessorEntryPoints::getLiveForgeTable (int oscillator) const { return processor().getOscillatorState().getLiveForgeTable (oscillator); }
int ProcessorEntryPoints::applyDnaFlux (int oscillator, bool reroll) { return processor().getOscillatorState().applyDnaFlux (oscillator, reroll); }
// Unlike applyDnaFlux, which returns a number at once, a queued request gives the caller no
// result, so success cannot be judged from this call.
void ProcessorEntryPoints::queueDnaFluxMutation (int oscillator, const DnaFluxRequest& request) { processor().getOscillatorState().queueDnaFluxMutation (oscillator, request); }
void ProcessorEntryPoints::setOscillatorForgeJson (int target, const juce::String& json) { processor().getOscillatorState().setOscillatorForgeJson (target, json); }
bool ProcessorEntryPoints::loadForgePresetIntoOscillator (const juce::File& file, int oscillator) { return processor().getOscillatorState().loadForgePresetIntoOscillator (file, oscillator); }

//==============================================================================
bool ProcessorEntryPoints::getFractureVisualState (FractureVisualState& out) { return processor().getTelemetry().getFractureVisualState (out); }
bool ProcessorEntryPoints::getParallaxVisualState (ParallaxVisualState& out) { return processor().getTelemetry().getParallaxVisualState (out); }
// The overloads differ just by the lane argument. Without a lane, as above, the telemetry decides
// which one is shown; with it, the caller names the lane.
bool ProcessorEntryPoints::getFractureVisualState (int lane, FractureVisualState& out) { return processor().getTelemetry().getFractureVisualState (lane, out); }
bool ProcessorEntryPoints::getParallaxVisualState (int lane, ParallaxVisualState& out) { return processor().getTelemetry().getParallaxVisualState (lane, out); }
bool ProcessorEntryPoints::getParallaxScopeFrame (int lane, FxScopeFrame& out) { return processor().getTelemetry().getParallaxScopeFrame (lane, out); }

//==============================================================================
orvane::intent::IntentTransactions& ProcessorEntryPoints::getIntentTransactions() noexcept { return processor().getStateServices().intentTransactions; }

// Message and report may be null, which is their default, and are passed on as they come. This
// layer neither tests nor fills them, so the transactions object has to allow for null.
bool ProcessorEntryPoints::applyIntentCandidatePreview (const juce::ValueTree& candidate, juce::String* message,
                                                        orvane::intent::IntentTransactionReport* report,
                                                        const juce::StringArray& candidateWrites)
{
    return getIntentTransactions().applyIntentCandidatePreview (candidate, message, report, candidateWrites);
}

// A full preset preview takes no report and no list of candidate writes, so callers that need
// either must use applyIntentCandidatePreview.
bool ProcessorEntryPoints::applyIntentFullPresetPreview (const juce::ValueTree& candidate, juce::String* message)
{
    return getIntentTransactions().applyIntentFullPresetPreview (candidate, message);
}

// No candidate is passed, since what the preview changed is remembered by the transactions object.
// That is why applying, restoring and accepting must reach the same object through
// getIntentTransactions.
bool ProcessorEntryPoints::restoreIntentPreview (juce::String* message, orvane::intent::IntentTransactionReport* report)
{
    return getIntentTransactions().restoreIntentPreview (message, report);
}

bool ProcessorEntryPoints::acceptIntentPreview (juce::String* message) { return getIntentTransactions().acceptIntentPreview (message); }

// Here the caller supplies the state to go back to, whereas restoreIntentPreview relies on what
// the transactions object remembers.
bool ProcessorEntryPoints::restoreIntentTransactionSnapshot (const juce::ValueTree& snapshot, juce::String* message)
{
    return getIntentTransactions().restoreIntentTransactionSnapshot (snapshot, message);
}

void ProcessorEntryPoints::removeIntentInsertedModules() { getIntentTransactions().removeIntentInsertedModules(); }
// A ValueTree is a counted handle to shared nodes, so returning it by value copies no nodes at
// this level.
juce::ValueTree ProcessorEntryPoints::captureIntentSeedState() { return getIntentTransactions().captureIntentSeedState(); }
juce::ValueTree ProcessorEntryPoints::copyParameterState() { return getIntentTransactions().copyParameterState(); }
// This works on the given tree alone and touches no processor, which is why it can be static and
// used without an instance.
juce::String ProcessorEntryPoints::hashState (const juce::ValueTree& tree) { return orvane::intent::hashStateSnapshot (tree); }

//==============================================================================
void ProcessorEntryPoints::cancelMidiLearn()
{
    // The processor may have no manager, a case processChunk tests for as well. There is then no
    // learning to cancel and the call does nothing.
    if (auto* manager = processor().getMidiLearnManager())
        manager->cancelLearn();
}

MidiLearnBindingInfo ProcessorEntryPoints::getMidiLearnBinding (const juce::String& parameterId) const
{
    const auto* manager = processor().getMidiLearnManager();
    // Without a manager the caller gets a default-constructed binding, not an error, so pages can
    // ask at any time without testing for the manager first.
    return manager != nullptr ? manager->getBinding (parameterId) : MidiLearnBindingInfo {};
}

//==============================================================================
juce::ValueTree ProcessorEntryPoints::copyStateForSave() { return processor().getStateServices().copyStateForSave(); }
void ProcessorEntryPoints::setUiStateProperty (const juce::Identifier& property, const juce::var& value) { processor().getStateServices().setUiProperty (property, value); }
juce::MemoryBlock ProcessorEntryPoints::serializeFullState() { return processor().getStateServices().serializeFullState(); }
juce::MemoryBlock ProcessorEntryPoints::serializeStateWithMidiLearn() { return processor().getStateServices().serializeStateWithMidiLearn(); }

bool ProcessorEntryPoints::restoreStateUnderLease (const void* data, int sizeInBytes, StateLease lease)
{
    // The lease is neither acquired nor released here. The caller acquires it, checks that it is
    // not empty, restores, and then releases it, also when the restore fails. The data pointer is
    // borrowed and must stay readable for sizeInBytes bytes during the call.
    return processor().getStateServices().restoreStateUnderLease (data, sizeInBytes, lease);
}

bool ProcessorEntryPoints::canonicalRestore (const void* data, int sizeInBytes, StateLease lease)
{
    return processor().getStateServices().canonicalRestore (data, sizeInBytes, lease);
}

// The leading :: is needed. Inside the class the plain name finds this member first, so without it
// the function would call itself without end instead of the free function.
juce::String ProcessorEntryPoints::getRestoreStageName (int32_t stage) { return ::getRestoreStageName (stage); }
// The status is returned as a value from the moment of the call, so a restore running on another
// thread may already have moved past it.
RestoreStatus::Value ProcessorEntryPoints::getRestoreStatus() const { return processor().getStateServices().restoreStatus.get(); }
// Acquiring goes through the state services, not straight to the authority, because a lease also
// involves the state revision and the route table's write hold.
StateLease ProcessorEntryPoints::acquireStateLease (StateLeaseReason reason, int maxWaitMs) { return processor().getStateServices().acquireReplacementLease (reason, maxWaitMs); }
// Each lease obtained from acquireStateLease should come back through here. The release must take
// the same way through the services as the acquisition, so that the route table's write hold ends
// with the lease.
void ProcessorEntryPoints::releaseStateLease (StateLease lease) { processor().getStateServices().releaseReplacementLease (lease); }
// This asks the authority directly, since a query changes neither the lease nor the route table.
bool ProcessorEntryPoints::isStateLeaseCurrent (StateLease lease) const { return processor().getStateServices().authority.isLeaseCurrent (lease); }
bool ProcessorEntryPoints::isStateLeaseSuperseded (StateLease lease) const { return processor().getStateServices().authority.isLeaseSuperseded (lease); }
StateAuthority& ProcessorEntryPoints::getStateAuthority() noexcept { return processor().getStateServices().authority; }
bool ProcessorEntryPoints::hasPendingHostState() const { return processor().getStateServices().hasPendingHostBlob(); }

//==============================================================================
UndoHistory& ProcessorEntryPoints::getUndoHistory() noexcept { return processor().getStateServices().undoHistory; }
UndoSnapshot ProcessorEntryPoints::captureUndoSnapshot() { return getUndoHistory().captureSnapshot(); }
// A begun transaction is closed by endUndoTransaction or abortUndoTransaction. Nothing here
// enforces the pairing, so a caller that can return early must close it on that path too.
void ProcessorEntryPoints::beginUndoTransaction (const juce::String& name) { getUndoHistory().beginTransaction (name); }
void ProcessorEntryPoints::endUndoTransaction() { getUndoHistory().endTransaction(); }
void ProcessorEntryPoints::abortUndoTransaction() { getUndoHistory().abortTransaction(); }
void ProcessorEntryPoints::undo() { getUndoHistory().undo(); }
void ProcessorEntryPoints::redo() { getUndoHistory().redo(); }
UndoSnapshot ProcessorEntryPoints::capturePresetLoadUndoSnapshot() { return getUndoHistory().capturePresetLoadSnapshot(); }
// The snapshot is the state from before the change: capture it first, make the change, then push
// it. Captured after the change, it would give an undo step that leads back to the state already
// in force.
void ProcessorEntryPoints::pushUndoSnapshot (const UndoSnapshot& before) { getUndoHistory().pushSnapshot (before); }
void ProcessorEntryPoints::pushCurrentStateAsUndoStep() { getUndoHistory().pushCurrentStateAsStep(); }
void ProcessorEntryPoints::resetUndoHistory() { getUndoHistory().clear(); }

//==============================================================================
std::shared_ptr<const std::vector<ORVANE::Envelopes::ModPoint>> ProcessorEntryPoints::getMsegPoints (int envelope) const
{
    // Reading goes to the publication, while publishing goes to the shapes object that holds it.
    // The vector is const and shared, so a reader can keep using it after a newer shape is
    // published.
    return processor().getMsegShapes().getPublication().getPoints (envelope);
}

std::shared_ptr<const std::vector<ORVANE::Envelopes::SegmentShape>> ProcessorEntryPoints::getMsegSegmentShapes (int envelope) const
{
    // Points and segment shapes come from separate calls, so a caller that needs a matching pair
    // must make both with no publication in between.
    return processor().getMsegShapes().getPublication().getSegmentShapes (envelope);
}

juce::String ProcessorEntryPoints::getPublishedMsegJson (int envelope) const { return processor().getMsegShapes().getPublication().getPublishedJson (envelope); }
void ProcessorEntryPoints::publishMsegShape (int envelope, const juce::String& json) { processor().getMsegShapes().publish (envelope, json); }
void ProcessorEntryPoints::syncMsegFromState() { processor().getMsegShapes().syncFromState(); }
void ProcessorEntryPoints::installDefaultMsegShapes() { processor().getMsegShapes().installDefaults(); }
void ProcessorEntryPoints::ensureMsegShapeForMode (int envelope, bool switchedOn) { processor().getMsegShapes().ensureShapeForMode (envelope, switchedOn); }

//==============================================================================
std::shared_ptr<WavetableSet> ProcessorEntryPoints::getOscillatorTableIdentity (int oscillator) const
{
    return processor().getAtlasSource().getTableIdentity (oscillator);
}

bool ProcessorEntryPoints::getRealWavetablePreview (int oscillator, WavetableAtlasPreview& out)
{
    return processor().getAtlasSource().getRealWavetablePreview (oscillator, out);
}

// The method can be const because what it remembers between calls belongs to the caller: lastKey
// and revisionCounter are passed by reference. A caller should keep one such pair with each
// preview and pass the same pair every time; sharing it between oscillators would mix up their
// keys.
bool ProcessorEntryPoints::fillOscillatorWavetablePreview (int oscillator, const std::shared_ptr<WavetableSet>& table,
                                                           WavetableAtlasPreview& preview, std::uint64_t& lastKey,
                                                           std::uint64_t& revisionCounter) const
{
    return processor().getAtlasSource().fillPreview (oscillator, table, preview, lastKey, revisionCounter);
}

// Both scope entry points end here, copyForgePreviewBuffer included, so a change to this forward
// also changes what the Forge preview shows.
void ProcessorEntryPoints::copyOscillatorScopeBuffer (int oscillator, juce::AudioBuffer<float>& out) const
{
    processor().getAtlasSource().copyOscillatorScopeBuffer (oscillator, out);
}

bool ProcessorEntryPoints::precomputeFactoryBehaviour (const juce::File& output, juce::String* errorOut)
{
    // The error pointer may be null, its default, and is passed on untested; the returned bool is
    // then the caller's sole sign of failure.
    return processor().getAtlasSource().precomputeFactoryBehaviour (output, errorOut);
}

//==============================================================================
bool ProcessorEntryPoints::isGenesisParticipationEnabled() const { return processor().getGenesis().isEnabled(); }
// The flag is not cached at this level: the getter above asks the same object, so a change made
// elsewhere is seen at the next query.
void ProcessorEntryPoints::setGenesisParticipationEnabled (bool enabled) { processor().getGenesis().setEnabled (enabled); }

//==============================================================================
void ProcessorEntryPoints::publishSampleSourcesToVoices() { processor().getVoices().publishSampleSources(); }
