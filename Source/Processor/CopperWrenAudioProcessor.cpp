#include "CopperWrenAudioProcessor.h"

#include "Online/StoreProductCatalogOwner.h"

#include "OscillatorSideState.h"
#include "ParameterReactions.h"
#include "ProcessorPresetAccess.h"
#include "ProcessorStateServices.h"
#include "Forge/ForgeGenerationThread.h"
#include "FX/RorizorozEngine.h"
#include "Parameters/ListenedParameters.h"
#include "Platform/MessageThread.h"
#include "Platform/TimerCallbackHold.h"
#include "Presets/PresetManager.h"
#include "Processor/Modulation/MsegShapeJson.h"
#include "Updater/ProductUpdaterCoordinator.h"
#include "Voice/Filters/FilterModelFactory.h"
#include "Voice/ResidentPages.h"
#include "Voice/SynthVoice.h"
#include "Voice/VoiceProcessorLink.h"
#include "Wavetables/ContentFolders.h"
#include "Processor/OscillatorSampleSlots.h"
#include "Processor/SampleToWavetableJobs.h"
#include "RorizorozChainState.h"

namespace
{
constexpr double minimumPreviewRate = 8000.0;
constexpr double maximumPreviewRate = 192000.0;
} // namespace

//==============================================================================
CopperWrenAudioProcessor::CopperWrenAudioProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMS_V2", orvane::params::createLayout()),
      snapshotReader (parameters, snapshot),
      storeProductCatalog (orvane::store::makeStoreProductCatalog (orvane::store::makeBuiltInStoreProducts())),
      forgeThread (std::make_unique<ForgeGenerationThread>())
{
    orvane::platform::noteMessageThread();

    updaterLease = std::make_unique<fernquartz::updater::ProductUpdaterLease> (
        fernquartz::updater::ProductUpdaterCoordinator::acquire (fernquartz::updater::makeUpdaterConfiguration()));

    genesis.start();

    oscillatorState = std::make_unique<OscillatorSideState> (parameters, OscillatorSideState::Callbacks {
        [this] (int slot) { return getWavetableSetForSlot (slot); },
        [this] { publishOscillatorWavetables(); },
        [this] { sendChangeMessage(); },
        [this] { forgeThread->wake(); wakeTimer(); },
        {} });

    reactions = std::make_unique<ParameterReactions> (parameters, stateLoadGuard, stateRevision, ParameterReactions::Callbacks {
        [this] (const juce::String& id, float value) { return modRouteTable.setFieldFromParameter (id, value); },
        [this] (int envelope, bool msegOn) { msegShapes.ensureShapeForMode (envelope, msegOn); },
        [this] (int envelope, const juce::String& json) { msegShapes.publish (envelope, json); },
        [this] { publishOscillatorWavetables(); },
        [this] (int slot) { rebindModulationSlotOeqRoute (slot); },
        [this] { sendChangeMessage(); },
        [this] (int oscillator) { oscillatorState->clearMutationActive (oscillator); } });

    registerListeners();
    midiLearn = std::make_unique<MidiLearnManager> (*this, parameters);
    stateServices = std::make_unique<StateServices> (*this, midiLearn.get(), &noteDnaStore);
    createNoteDnaAuthoring();
    voices.create (makeVoiceLink());
    voices.publishSampleSources();

    sampleSlots = std::make_unique<OscillatorSampleSlots> (parameters, voices.getSampleSourceSlots(), getOrvaneAppDataFolder(),
                                                           OscillatorSampleSlots::Callbacks { [this] { voices.publishSampleSources(); },
                                                                                              [this] { sendChangeMessage(); } });
    sampleToWavetableJobs = std::make_unique<SampleToWavetableJobs> (parameters, voices.getSampleSourceSlots(), wavetables.generated, SampleToWavetableJobs::Callbacks {
        [this] (int oscillator, const juce::String& text) { sampleSlots->setOscillatorSampleStatusText (oscillator, text); },
        [this] (int oscillator) { oscillatorState->clearMutationActive (oscillator); },
        [this] { voices.publishSampleSources(); },
        [this] { updateHostDisplay(); },
        [this] { sendChangeMessage(); } });

    wavetables.build (voices.getAllTableSlots());
    loadNativeFactoryPacks();
    scanUserWavetableLibrary();

    // The state names its oscillators' tables from the start, as every restored state does.
    hydrateWavetablesFromStableIds();

    fxChain = std::make_unique<ProcessorFxChain> (parameters, modRouteTable, eqAnalyzer, eqAnalyzerBridge, ProcessorFxChain::Callbacks {
        [this] { updateParameterSnapshot(); },
        [this] { sendChangeMessage(); },
        [this] (int samples) { setLatencySamples (samples); },
        [this] { wakeTimer(); } });
    telemetry.setFxEngine (&fxChain->getEngine());

    // A new state carries the chain's three trees from the start.
    initialiseRorizorozStateTrees();
    syncRorizorozModuleStates();
    fxChain->syncEqInstancesFromChain();

    presetManager = std::make_unique<PresetManager> (parameters, makePresetAccess (*this));
    presetManager->onStateReplaced = [this]
    {
        // The init preset replaced the sound a Genesis preview would restore: the preview ends.
        getIntentTransactions().dropPrePreviewState();
        resyncAfterPresetLoad();
    };

    // The first sound is the init sound, the same "Init" as the preset library's init. Its Forge
    // documents are what the Forge page opens on; the live Forge tables stay the initial ones
    // until the first send, as no table is asked of the Forge thread before anyone plays one.
    PresetManager::writeInitSoundChoices (parameters);

    masterLevelValue = parameters.getRawParameterValue ("MASTER_LEVEL");
    forgeModeValues = { parameters.getRawParameterValue ("osc1_forge_mode"), parameters.getRawParameterValue ("osc2_forge_mode") };

    msegShapes.installDefaults();

    for (int envelope = 0; envelope < ORVANE::Envelopes::numEnvelopes; ++envelope)
        parameters.state.setProperty (ORVANE::Envelopes::getMsegJsonProperty (envelope), getPublishedMsegJson (envelope), nullptr);

    // Both land on slot 1 and leave it free, with its depth centred and no chain lane.
    setModulationRoute (0, 0, -1, {}, {});
    setModulationRoute (0, 0, -1, {}, {});

    updateParameterSnapshot();

    // The state is whole only now (the chain's trees, the MSEG texts): a host that asks for it
    // from another thread before the first timer tick gets this, not the copy taken when the
    // state services were made.
    stateServices->refreshSavingSnapshot();

    forgeThread->setExchange (oscillatorState->getExchange());
    forgeThread->startThread (juce::Thread::Priority::normal);
    startTimer (timerIntervalMs);
    timerLive = true;

    atlasSource.precomputeWhenAsked();

    // A host may build the plug-in on a thread of its own while the message thread runs. The
    // parameter tree's flush timer (started before the tree held its parameters) and every
    // other timer have waited for the instance to be whole; the preset index, which calls its
    // listeners back on the message thread, is joined only now for the same reason.
    presetManager->startIndex();
    constructionHold.release();
}

CopperWrenAudioProcessor::~CopperWrenAudioProcessor()
{
    midiLearn->detach();
    stateServices->shutdown();
    stateServices.reset();
    midiLearn.reset();

    updaterLease.reset();

    previewPlayer.stop();

    genesis.stop();

    sampleToWavetableJobs->stopWorker();
    sampleSlots->stopLoader();

    timerLive = false;
    stopTimer();
    forgeThread->stop();

    removeListeners();
    voices.getSynth().allNotesOff (0, false);
}

//==============================================================================
void CopperWrenAudioProcessor::createNoteDnaAuthoring()
{
    noteDnaAuthoring = std::make_unique<ORVANE::NoteDNA::AuthoringController> (parameters, noteDnaStore);
    noteDnaAuthoring->onBeginEditScope = [this] (const juce::String& name) { beginUndoTransaction (name); };
    noteDnaAuthoring->onEndEditScope = [this] { endUndoTransaction(); };
    noteDnaAuthoring->onAbandonEditScope = [this] { abortUndoTransaction(); };
    noteDnaAuthoring->onRuntimePublished = [this]
    {
        if (presetManager != nullptr)
            presetManager->handleProcessorStateChanged();

        sendChangeMessage();
    };

    if (auto initial = noteDnaAuthoring->prepareStateReplacement (parameters.copyState()); initial.isPrepared())
        initial.commit();
}

double CopperWrenAudioProcessor::evaluateFilterResponse (int slot, double frequencyHz, float cutoffOverrideHz) const
{
    const juce::String prefix (slot == 0 ? "FILTER1_" : "FILTER2_");
    const auto read = [this, &prefix] (const char* name)
    {
        const auto* value = parameters.getRawParameterValue (prefix + name);
        return value != nullptr ? value->load() : 0.0f;
    };

    const auto cutoff = cutoffOverrideHz > 0.0f ? cutoffOverrideHz : read ("CUTOFF");
    return ORVANEFilters::evaluateFilterModelResponse ((int) read ("TYPE"), getSampleRate(), cutoff, read ("RESONANCE"),
                                                       read ("DRIVE"), (int) read ("CHARACTER"), frequencyHz);
}

void CopperWrenAudioProcessor::registerListeners()
{
    for (const auto& id : orvane::params::listenedParameterIds())
        parameters.addParameterListener (id, this);

    parameters.state.addListener (this);

    for (auto* parameter : getParameters())
        parameter->addListener (this);
}

void CopperWrenAudioProcessor::removeListeners()
{
    parameters.state.removeListener (this);

    for (const auto& id : orvane::params::listenedParameterIds())
        parameters.removeParameterListener (id, this);

    for (auto* parameter : getParameters())
        parameter->removeListener (this);
}

VoiceProcessorLink CopperWrenAudioProcessor::makeVoiceLink()
{
    VoiceProcessorLink link;
    link.filterParameterGeneration = &voiceCacheGeneration;
    link.cutoffEnvLawVersion = &cutoffEnvLawVersion;
    link.lastPitchWheel = &performanceMidi.pitchBend;
    link.lastModWheel = &performanceMidi.modWheel;
    link.transport = &transport.getVoiceTempo();

    for (int e = 0; e < SynthVoice::numEnvelopes; ++e)
        link.msegShapes[(size_t) e] = msegShapes.getPublication().getPublisher (e);

    return link;
}

OscillatorTableInputs CopperWrenAudioProcessor::getOscillatorTableInputs (int oscillator) const
{
    OscillatorTableInputs inputs;
    const auto n = juce::String (oscillator);

    if (const auto* table = parameters.getRawParameterValue ("OSC" + n + "_WT_TABLE"))
        inputs.tableParameter = table->load();

    if (const auto* forge = parameters.getRawParameterValue ("osc" + n + "_forge_mode"))
        inputs.forgeMode = forge->load() > 0.5f;

    oscillatorState->addTableInputs (oscillator, inputs);
    return inputs;
}

bool CopperWrenAudioProcessor::withdrawSamplePublication()
{
    return sampleSlots->clearSamplePublicationForRestore();
}

void CopperWrenAudioProcessor::resyncAfterPresetLoad()
{
    // The preset manager replaced the state in place (the init preset): everything derived
    // from the tree follows it; the change message goes out once the messages are handled.
    // Without their properties the envelopes take the default shape.
    msegShapes.syncFromState();
    oscillatorState->runForgeSyncStage();
    oscillatorState->runMutationSyncStage();
    hydrateWavetablesFromStableIds();

    if (! withdrawSamplePublication())
    {
        // The chain stays as it is; its module states still follow the parameters.
        syncRorizorozModuleStates();
        return;
    }

    sampleSlots->restoreOscillatorSamples();

    // An init preset leaves an empty chain tree, which restores no module, and no module
    // states: the capture writes them for the chain as it now is.
    restoreRorizorozChain();
    syncRorizorozModuleStates();
    fxChain->syncEqInstancesFromChain();
    fxChain->updateLatency();
}

//==============================================================================
void CopperWrenAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const int maxBlock = juce::jmax (1, maximumExpectedSamplesPerBlock);
    const int numChannels = getTotalNumOutputChannels();

    // Only the preview player takes a clamped rate; every engine below gets the host's.
    previewPlayer.prepare (juce::jlimit (minimumPreviewRate, maximumPreviewRate, sampleRate));

    arpeggiator.prepare (sampleRate, maxBlock);
    arpeggiator.reset();

    voices.prepare (sampleRate, maxBlock, numChannels);

    modulationSources.prepare (sampleRate, maxBlock);

    if (fxChain != nullptr)
        fxChain->getEngine().prepare ({ sampleRate, (juce::uint32) maxBlock, (juce::uint32) juce::jmax (1, numChannels) });

    eqAnalyzer.prepare (sampleRate);

    // The filter page switches capture on again at its next tick; the new rate comes with it.
    filterAnalyzer.setCaptureEnabled (false);
    filterAnalyzer.setSampleRate (sampleRate);

    // Sized once here so that no block ever grows them.
    keyboardMidi.prepare();
    chunkMidi.ensureSize (blockMidiReserveBytes);
    arpMidi.ensureSize (Arpeggiator::maxOutputBytes);
    preparedBlockSize = maxBlock;
    preparedSampleRate = sampleRate;

    transport.prepare();
    outputMeter.prepare (sampleRate);
    snapshotReader.invalidate();

    // What the processor holds by value (the snapshot the first block reads everything into,
    // the block's state) is made resident too, so the first block takes no page fault.
    makeResident (*this);
}

void CopperWrenAudioProcessor::releaseResources()
{
    filterAnalyzer.setCaptureEnabled (false);

    previewPlayer.release();
    voices.getSynth().allNotesOff (0, false);
    performanceMidi.clearHeldNotes();
}

bool CopperWrenAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet().isDisabled()
        && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void CopperWrenAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    reactions->parameterChanged (parameterID, newValue);
}

void CopperWrenAudioProcessor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    reactions->propertyChanged (tree, property);
}

void CopperWrenAudioProcessor::timerCallback()
{
    fxChain->updateLatencyWhenStale();

    reactions->performPendingReactions();
    wavetables.publisher.publishPendingRequest();
    oscillatorState->timerTick (juce::Time::getMillisecondCounter());
    forgeThread->restartIfLeft();
    stateServices->timerTick();

    orvane::platform::keepTimerEvery (*this, timerJobsHaveWorkLeft() ? timerIntervalMs : restingIntervalMs);
}

bool CopperWrenAudioProcessor::timerJobsHaveWorkLeft() const
{
    return fxChain->isLatencyStale() || reactions->hasPendingReactions() || wavetables.publisher.isPublicationPending()
        || oscillatorState->hasWorkInHand() || forgeThread->isRestartPending() || stateServices->hasWorkLeft();
}

void CopperWrenAudioProcessor::wakeTimer() noexcept
{
    if (timerLive.load() && orvane::platform::isMessageThread())
        orvane::platform::keepTimerEvery (*this, timerIntervalMs);
}

//==============================================================================
juce::String CopperWrenAudioProcessor::addModule (int insertIndex, const juce::String& moduleType) { return fxChain->addModule (insertIndex, moduleType); }
void CopperWrenAudioProcessor::removeModule (const juce::String& moduleId) { fxChain->removeModule (moduleId); }
void CopperWrenAudioProcessor::moveModule (int fromIndex, int toIndex) { fxChain->moveModule (fromIndex, toIndex); }
void CopperWrenAudioProcessor::setModuleBypassed (const juce::String& moduleId, bool bypassed) { fxChain->setModuleBypassed (moduleId, bypassed); }

void CopperWrenAudioProcessor::setModuleLabel (const juce::String& moduleId, const juce::String& label, bool notify)
{
    fxChain->setModuleLabel (moduleId, label, notify);
}

//==============================================================================
int CopperWrenAudioProcessor::getOscillatorTableIndex (int oscillator) const noexcept
{
    return reactions->getCurrentTableIndex (oscillator);
}

PresetManager& CopperWrenAudioProcessor::getPresetManager() noexcept
{
    return *presetManager;
}

juce::Array<const juce::Thread*> CopperWrenAudioProcessor::getWorkerThreads() const
{
    juce::Array<const juce::Thread*> threads;
    threads.add (&eqAnalyzer.getWorkerThread());
    threads.add (&filterAnalyzer.getWorkerThread());
    threads.add (&genesis.getSubmitter());

    if (auto* loader = sampleSlots != nullptr ? sampleSlots->getLoader() : nullptr)
        threads.add (&loader->getWorkerThread());

    if (auto* manager = sampleToWavetableJobs != nullptr ? sampleToWavetableJobs->getManager() : nullptr)
        threads.add (manager);

    threads.add (forgeThread.get());
    return threads;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CopperWrenAudioProcessor();
}
