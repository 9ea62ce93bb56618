#include "CopperWrenAudioProcessor.h"

#include "ProcessorPresetAccess.h"
#include "ProcessorStateServices.h"
#include "Forge/ForgeGenerationThread.h"
#include "FX/Modules/Fracture.h"
#include "FX/Modules/Parallax.h"
#include "FX/Modules/SpectralPrism.h"
#include "FX/RorizorozEngine.h"
#include "Parameters/ListenedParameters.h"
#include "Parameters/ModulationDepth.h"
#include "Platform/MessageThread.h"
#include "Presets/PresetManager.h"
#include "Processor/Modulation/FxLaneModulationTargets.h"
#include "Processor/Modulation/OrvaneEqInstances.h"
#include "Processor/Modulation/MsegShapeJson.h"
#include "Processor/State/GlobalSettingsFile.h"
#include "Updater/ProductUpdaterCoordinator.h"
#include "Voice/Filters/FilterModelFactory.h"
#include "Voice/SynthSound.h"
#include "Voice/SynthVoice.h"
#include "Wavetables/BuiltInWavetables.h"
#include "Wavetables/ContentFolders.h"
#include "Processor/OscillatorSampleSlots.h"
#include "Processor/SampleToWavetableJobs.h"
#include "RorizorozChainState.h"

namespace
{
constexpr double minimumPreviewRate = 8000.0;
constexpr double maximumPreviewRate = 192000.0;
constexpr double previewRateTolerance = 0.5;
constexpr int numModulationChannels = 16;
constexpr int firstMacroChannel = 8;
constexpr float silentMasterDecibels = -100.0f;
constexpr float attackThreshold = 0.01f;
constexpr size_t blockMidiBytes = 64 * 1024;

const juce::NormalisableRange<float> unitRange (0.0f, 1.0f);

bool isNoteOnWithVelocity (const juce::MidiMessageMetadata& meta) noexcept
{
    return meta.numBytes >= 3 && (meta.data[0] & 0xF0) == 0x90 && meta.data[2] > 0;
}

constexpr float fxTailThreshold = 0.0005f;
constexpr double delayTailSeconds = 20.0;
constexpr double reverbTailSeconds = 15.0;
constexpr double frozenReverbTailSeconds = 30.0;
} // namespace

//==============================================================================
CopperWrenAudioProcessor::CopperWrenAudioProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMS_V2", orvane::params::createLayout()),
      snapshotReader (parameters, snapshot),
      forgeThread (std::make_unique<ForgeGenerationThread>())
{
    orvane::platform::noteMessageThread();
    buildModSlotIds();

    updaterLease = fernquartz::updater::ProductUpdaterCoordinator::acquire (fernquartz::updater::makeUpdaterConfiguration());

    genesisSubmitter.setParticipationEnabled (isGenesisParticipationEnabled());
    genesisSubmitter.startOnce();

    oscillatorState = std::make_unique<OscillatorSideState> (parameters, OscillatorSideState::Callbacks {
        [this] (int slot) { return getWavetableSetForSlot (slot); },
        [this] { publishOscillatorWavetables(); },
        [this] { sendChangeMessage(); },
        [this] { forgeThread->notify(); },
        {} });

    reactions = std::make_unique<ParameterReactions> (parameters, stateLoadGuard, stateRevision, ParameterReactions::Callbacks {
        [this] (const juce::String& id, float value) { return updateModRouteFromParameter (id, value); },
        [this] (int envelope, bool msegOn) { ensureMsegShapeForMode (envelope, msegOn); },
        [this] (int envelope, const juce::String& json) { publishMsegShape (envelope, json); },
        [this] { publishOscillatorWavetables(); },
        [this] (int slot) { rebindModulationSlotOeqRoute (slot); },
        [this] { sendChangeMessage(); },
        [this] (int oscillator) { oscillatorState->clearMutationActive (oscillator); } });

    registerListeners();
    midiLearn = std::make_unique<MidiLearnManager> (*this, parameters);
    stateServices = std::make_unique<StateServices> (*this, midiLearn.get(), &noteDnaStore);
    createNoteDnaAuthoring();
    createVoices();
    publishSampleSourcesToVoices();

    sampleSlots = std::make_unique<OscillatorSampleSlots> (parameters, sampleSourceSlots, getOrvaneAppDataFolder(),
                                                           OscillatorSampleSlots::Callbacks { [this] { publishSampleSourcesToVoices(); },
                                                                                              [this] { sendChangeMessage(); } });
    sampleToWavetableJobs = std::make_unique<SampleToWavetableJobs> (parameters, sampleSourceSlots, generatedLibrary, SampleToWavetableJobs::Callbacks {
        [this] (int oscillator, const juce::String& text) { sampleSlots->setOscillatorSampleStatusText (oscillator, text); },
        [this] (int oscillator) { oscillatorState->clearMutationActive (oscillator); },
        [this] { publishSampleSourcesToVoices(); },
        [this] { updateHostDisplay(); },
        [this] { sendChangeMessage(); } });

    buildWavetables();
    loadNativeFactoryPacks();
    scanUserWavetableLibrary();

    // The state names its oscillators' tables from the start, as every restored state does.
    hydrateWavetablesFromStableIds();

    fxEngine = std::make_unique<RorizorozEngine>();
    fxEngine->addChangeListener (this);
    chainState = std::make_unique<RorizorozChainState> (parameters, RorizorozChainState::Callbacks {
        [this] { return fxEngine.get(); },
        [this] { updateParameterSnapshot(); } });
    eqInstances = std::make_unique<OrvaneEqInstances> (parameters, modRouteTable, eqAnalyzer, OrvaneEqInstances::Callbacks {
        [this] { return fxEngine.get(); },
        [this] { sendChangeMessage(); } });

    // A new state carries the chain's three trees from the start.
    initialiseRorizorozStateTrees();
    syncRorizorozModuleStates();
    syncOrvaneEqInstancesFromChain();

    presetManager = std::make_unique<PresetManager> (parameters, makePresetAccess (*this));
    presetManager->onStateReplaced = [this] { resyncAfterPresetLoad(); };

    masterLevelValue = parameters.getRawParameterValue ("MASTER_LEVEL");
    forgeModeValues = { parameters.getRawParameterValue ("osc1_forge_mode"), parameters.getRawParameterValue ("osc2_forge_mode") };

    for (auto& scope : oscillatorScopes)
    {
        scope.setSize (1, oscillatorScopeLength);
        scope.clear();
    }
    keyboardMidi.ensureSize (blockMidiBytes);

    installDefaultMsegShapes();

    for (int envelope = 0; envelope < ORVANE::Envelopes::numEnvelopes; ++envelope)
        parameters.state.setProperty (ORVANE::Envelopes::getMsegJsonProperty (envelope), getPublishedMsegJson (envelope), nullptr);

    // Both land on slot 1 and leave it free, with its depth centred and no chain lane.
    setModulationRoute (0, 0, -1, {}, {});
    setModulationRoute (0, 0, -1, {}, {});

    updateParameterSnapshot();

    forgeThread->setExchange (oscillatorState->getExchange());
    forgeThread->startThread (juce::Thread::Priority::normal);
    startTimer (timerIntervalMs);

    runBehaviourPrecomputeWhenAsked();
}

CopperWrenAudioProcessor::~CopperWrenAudioProcessor()
{
    midiLearn->detach();
    stateServices->shutdown();
    stateServices.reset();
    midiLearn.reset();

    updaterLease.reset();

    previewPlayer.stop();

    genesisSubmitter.wakeUp();
    genesisSubmitter.signalThreadShouldExit();
    genesisSubmitter.stopThread (orvane::intent::GenesisDataSubmitter::stopTimeoutMs);

    sampleToWavetableJobs->stopWorker();
    sampleSlots->stopLoader();

    stopTimer();
    forgeThread->stopThread (ForgeGenerationThread::stopTimeoutMs);

    removeListeners();
    synth.allNotesOff (0, false);
}

//==============================================================================
void CopperWrenAudioProcessor::buildModSlotIds()
{
    for (int n = 1; n <= numModulationSlots; ++n)
        modSlotIds[(size_t) (n - 1)] = ModulationSlotIds::forSlot (n);
}

void CopperWrenAudioProcessor::syncOrvaneEqInstancesFromChain()
{
    if (eqInstances != nullptr)
        eqInstances->syncFromChain();
}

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

void CopperWrenAudioProcessor::publishSampleSourcesToVoices()
{
    for (auto& slot : sampleSourceSlots)
        slot.reclaim();

    for (auto* voice : voices)
        if (voice != nullptr)
            voice->setSampleSourceSlots (&sampleSourceSlots[0], &sampleSourceSlots[1]);
}

VoiceProcessorLink CopperWrenAudioProcessor::makeVoiceLink()
{
    VoiceProcessorLink link;
    link.filterParameterGeneration = &voiceCacheGeneration;
    link.cutoffEnvLawVersion = &cutoffEnvLawVersion;
    link.lastPitchWheel = &performanceMidi.pitchBend;
    link.lastModWheel = &performanceMidi.modWheel;
    link.transport = &voiceTempo;
    link.morphedRows = &voiceRows;
    link.msegRuntimeShapes = &voiceMsegShapes;

    for (int e = 0; e < SynthVoice::numEnvelopes; ++e)
        link.msegShapes[(size_t) e] = msegShapes.getPublisher (e);

    return link;
}

void CopperWrenAudioProcessor::createVoices()
{
    synth.clearVoices();

    for (int i = 0; i < numVoices; ++i)
    {
        auto* voice = new SynthVoice();
        voice->attachToLink (makeVoiceLink(), i);
        voices[(size_t) i] = voice;
        synth.addVoice (voice);
    }

    synth.addSound (new SynthSound());
}

void CopperWrenAudioProcessor::buildWavetables()
{
    // Indices 1 to 34 always name Basic Shapes and the procedural factory tables.
    for (auto& set : makeBuiltInWavetableSets())
        wavetableRegistry.appendToBank (std::move (set));

    wavetableRegistry.registerBuiltInWavetables();
    wavetableRegistry.rebuildAvailableWavetables();

    std::vector<VoiceTableSlots*> slots;

    for (int v = 0; v < numVoices; ++v)
        slots.push_back (getVoiceTableSlots (v));

    tablePublisher.setVoiceSlots (std::move (slots));
    tablePublisher.publishOscillatorWavetables();
}

juce::int64 CopperWrenAudioProcessor::startSampleToWavetableConversion (int oscillator, int mode)
{
    return sampleToWavetableJobs->startSampleToWavetableConversion (oscillator, mode);
}

void CopperWrenAudioProcessor::cancelSampleToWavetableConversion (int oscillator)
{
    sampleToWavetableJobs->cancelSampleToWavetableConversion (oscillator);
}

void CopperWrenAudioProcessor::handleSampleToWavetableResult (SampleToWTJobResult result)
{
    sampleToWavetableJobs->handleSampleToWavetableResult (std::move (result));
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
    syncMsegFromState();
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
    syncOrvaneEqInstancesFromChain();
    updateFxChainLatency();
}

//==============================================================================
void CopperWrenAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const int maxBlock = juce::jmax (1, maximumExpectedSamplesPerBlock);
    const int numChannels = getTotalNumOutputChannels();

    // Only the preview player takes a clamped rate; every engine below gets the host's.
    const auto previewRate = juce::jlimit (minimumPreviewRate, maximumPreviewRate, sampleRate);
    if (std::abs (previewRate - previewPlayer.previewSampleRate.load()) > previewRateTolerance)
        previewPlayer.stop();
    previewPlayer.previewSampleRate.store (previewRate);
    previewPlayer.prepared.store (true);

    synth.allNotesOff (0, false);
    synth.setCurrentPlaybackSampleRate (sampleRate);

    arpeggiator.prepare (sampleRate, maxBlock);
    arpeggiator.reset();

    for (auto* voice : voices)
        if (voice != nullptr)
            voice->prepare (sampleRate, maxBlock, numChannels);

    lfos.prepare (sampleRate);

    if (fxEngine != nullptr)
        fxEngine->prepare ({ sampleRate, (juce::uint32) maxBlock, (juce::uint32) juce::jmax (1, numChannels) });

    eqAnalyzer.prepare (sampleRate);

    // The filter page switches capture on again at its next tick; the new rate comes with it.
    filterAnalyzer.setCaptureEnabled (false);
    filterAnalyzer.setSampleRate (sampleRate);

    if (modulationSourceBuffer.getNumSamples() != maxBlock || modulationSourceBuffer.getNumChannels() != numModulationChannels)
        modulationSourceBuffer.setSize (numModulationChannels, maxBlock);

    // Sized once here so that no block ever grows them.
    mergedMidi.ensureSize (blockMidiBytes);
    chunkMidi.ensureSize (blockMidiBytes);
    arpMidi.ensureSize (Arpeggiator::maxOutputBytes);
    preparedBlockSize = maxBlock;
    preparedSampleRate = sampleRate;

    transportClock.resetForPreparation();
    outputMeter.prepare (sampleRate);
    snapshotReader.invalidate();
}

void CopperWrenAudioProcessor::releaseResources()
{
    filterAnalyzer.setCaptureEnabled (false);

    previewPlayer.prepared.store (false);
    previewPlayer.stop();
    synth.allNotesOff (0, false);
    performanceMidi.clearHeldNotes();
}

bool CopperWrenAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet().isDisabled()
        && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void CopperWrenAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int numSamples = buffer.getNumSamples();

    if (preparedBlockSize <= 0 || numSamples <= preparedBlockSize)
    {
        processChunk (buffer, midi);
        return;
    }

    // A host that sends more than it announced gets the block in prepared-size pieces, so that
    // no work buffer ever has to grow on this thread.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const int length = juce::jmin (preparedBlockSize, numSamples - start);
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        chunkMidi.clear();
        chunkMidi.addEvents (midi, start, length, -start);
        processChunk (piece, chunkMidi);
    }
}

void CopperWrenAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& hostMidi) noexcept
{
    const int numSamples = buffer.getNumSamples();

    for (const auto meta : hostMidi)
        if (isNoteOnWithVelocity (meta))
            performanceMidi.noteOnSeen (meta.data[1]);

    if (midiLearn != nullptr)
        midiLearn->processMidi (hostMidi);

    updateParameterSnapshot();

    const juce::ScopedNoDenormals noDenormals;

    if (! buffer.hasBeenCleared())
        buffer.clear();

    if (numSamples <= 0)
        return;

    updateBlockTransport (numSamples);
    renderModulationSources (numSamples);

    arpeggiator.updateParameters (snapshot);

    const bool arpOn = snapshot.arpeggiator.on;
    if (arpOn != lastArpOn)
    {
        synth.allNotesOff (0, true);
        arpeggiator.clearPendingEvents();
        performanceMidi.clearHeldNotes();
        lastArpOn = arpOn;
    }

    synth.setNoteStealingEnabled (true);

    for (auto* voice : voices)
    {
        if (voice == nullptr)
            continue;

        voice->setModulationSources (&modulationSourceBuffer);

        if (voice->isVoiceActive())
            voice->setTempo (voiceTempo);
    }

    juce::MidiBuffer* blockMidi = &hostMidi;
    {
        // The keyboard's events wait for the next block when its lock is busy.
        const juce::ScopedTryLock keyboard (keyboardLock);
        if (keyboard.isLocked() && ! keyboardMidi.isEmpty())
        {
            mergedMidi.clear();
            mergedMidi.addEvents (hostMidi, 0, -1, 0);
            mergedMidi.addEvents (keyboardMidi, 0, numSamples, 0);
            keyboardMidi.clear();
            blockMidi = &mergedMidi;
        }
    }

    for (const auto meta : *blockMidi)
        performanceMidi.handle (meta.data, meta.numBytes);

    if (! arpOn)
    {
        arpeggiator.reset();
    }
    else
    {
        arpeggiator.process (*blockMidi, arpMidi, voiceTransport, numSamples);
        blockMidi = &arpMidi;
        snapshot.arpeggiator.currentStep = arpeggiator.getPosition();
    }

    for (const auto meta : *blockMidi)
    {
        if (isNoteOnWithVelocity (meta))
        {
            lfos.retriggerEnvelopes();
            break;
        }
    }

    renderVoices (buffer, *blockMidi, numSamples);

    filterAnalyzer.pushAudio (buffer);

    evaluateBlockModulation();

    if (fxEngine != nullptr)
    {
        fxEngine->drainCommandQueue();
        if (fxModulationStale)
            fxModulationReader.read (blockModulation, fxModulation);

        fxModulationStale = false;
        fxEngine->updateModulatedParameters (fxModulation);
    }

    for (int i = 0; i < ParameterSnapshot::numMacros; ++i)
        macroOffsets[(size_t) i] = blockModulation[ModDestinationValues::macros + i];
    for (int i = 0; i < LfoBank::numLfos; ++i)
        lfoRateOffsets[(size_t) i] = blockModulation[ModDestinationValues::lfoRates + i];
    snapshot.macroModulationOffsets = macroOffsets;

    publishEnvelopeTelemetry();
    publishDisplayModulation();

    buffer.setNotClear();

    if (fxEngine != nullptr)
    {
        fxEngine->updateParameters (snapshot);

        // The chain drains the ring once more and runs with flush-to-zero on.
        juce::dsp::AudioBlock<float> block (buffer);
        fxEngine->processChain (juce::dsp::ProcessContextReplacing<float> (block));
        publishDelayTelemetry();
    }

    renderOscillatorScopes();
    publishOscillatorTelemetry();

    previewPlayer.mixInto (buffer, numSamples);
    applyMasterLevel (buffer, numSamples);
    outputMeter.process (buffer, numSamples);

    // Cleared, not freed: its storage was sized by prepareToPlay.
    arpMidi.clear();
}

void CopperWrenAudioProcessor::renderVoices (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int numSamples) noexcept
{
    // A note holds the arpeggiator step that played it for its "Arp Pos" source. Free voices
    // take the step before the render; a voice whose note started or restarted during the
    // render takes it afterwards, which covers restarts in place and stolen voices.
    const int arpStep = snapshot.arpeggiator.on ? juce::jlimit (0, ArpScheduler::numSteps - 1, arpeggiator.getPlayingStep()) : 0;

    for (size_t i = 0; i < voices.size(); ++i)
    {
        if (auto* voice = voices[i])
        {
            voiceNoteCounters[i] = voice->getNoteCounter();

            if (! voice->isVoiceActive())
                voice->setArpStep (arpStep);
        }
    }

    {
        const ORVANE::NoteDNA::RuntimeTablePin pin (noteDnaStore);

        for (auto* voice : voices)
            if (voice != nullptr)
                voice->setNoteDnaTable (pin.getTable());

        synth.renderNextBlock (buffer, midi, 0, numSamples);

        for (auto* voice : voices)
            if (voice != nullptr)
                voice->setNoteDnaTable (nullptr);
    }

    for (size_t i = 0; i < voices.size(); ++i)
        if (auto* voice = voices[i]; voice != nullptr && voice->getNoteCounter() != voiceNoteCounters[i])
            voice->setArpStep (arpStep);
}

void CopperWrenAudioProcessor::updateBlockTransport (int numSamples) noexcept
{
    const auto host = captureHostPosition (getPlayHead());
    blockTransport = updateTransportClock (host, transportClock, numSamples, preparedSampleRate);
    const auto& position = blockTransport.position;

    if (blockTransport.resync)
        arpeggiator.resync ((double) position.timeInSamples, position.tempo);

    auto& t = snapshot.transport;
    t.tempo = position.tempo;
    t.ppqPosition = position.ppqPosition;
    t.ppqPositionOfLastBarStart = position.ppqPositionOfLastBarStart;
    t.samplePosition = (double) position.timeInSamples;
    t.playing = blockTransport.playing;
    t.started = blockTransport.started;
    t.jumped = blockTransport.jumped;
    t.freeRunning = blockTransport.freeRunning;

    const double movement = blockTransport.hostPpqValid ? host.position.ppqPosition : position.ppqPosition;
    const bool moved = std::abs (movement - lastMovementPpq) > 1.0e-9;
    t.movementPpqPosition = movement;
    t.hostMoving = blockTransport.hostPpqValid && host.hasPosition
                   && (host.position.isPlaying || host.position.isRecording)
                   && (moved || blockTransport.started || blockTransport.jumped);
    t.runningWithTempo = blockTransport.playing && position.tempo > 0.0;
    lastMovementPpq = movement;

    // The arpeggiator and the voices run while the arpeggiator is on, even with the host stopped.
    voiceTransport = blockTransport;
    voiceTempo = t;
    if (snapshot.arpeggiator.on)
    {
        voiceTransport.position.isPlaying = true;
        voiceTempo.playing = true;
    }

    displayTimeSeconds.store (position.timeInSeconds);
    displayTempo.store (position.tempo);
}

void CopperWrenAudioProcessor::renderModulationSources (int numSamples) noexcept
{
    for (int i = 0; i < LfoBank::numLfos; ++i)
    {
        const auto& lfo = snapshot.lfos[(size_t) i];
        const auto base = LfoBank::computeBaseRate (lfo.sync, lfo.rateSync, lfo.rateHz, snapshot.transport.tempo);
        lfos.setBlockSettings (i, lfo.shape, lfo.bipolar, lfo.envelope,
                               LfoBank::computeEffectiveRate (base, lfoRateOffsets[(size_t) i]));
    }

    modulationSourceBuffer.clear();
    lfos.publishDisplaySettings();
    lfos.render (modulationSourceBuffer, numSamples);

    for (int i = 0; i < ParameterSnapshot::numMacros; ++i)
    {
        const auto value = juce::jlimit (0.0f, 1.0f, snapshot.macros[(size_t) i] + macroOffsets[(size_t) i]);
        juce::FloatVectorOperations::fill (modulationSourceBuffer.getWritePointer (firstMacroChannel + i), value, numSamples);
    }
}

void CopperWrenAudioProcessor::evaluateBlockModulation() noexcept
{
    // Compiled once per change of the routes: an evaluation then visits only the routes that
    // reach a field, and tells whether any field moved.
    if (snapshot.routesVersion == 0 || snapshot.routesVersion != blockRoutesVersion)
    {
        blockMatrix.routes = snapshot.routes;
        blockMatrix.osc1GrainActive = false;
        blockMatrix.osc2GrainActive = false;
        blockRoutes.compile (blockMatrix);
        displayRoutes.compile (blockMatrix);
        blockRoutesVersion = snapshot.routesVersion;
    }

    ModSourceValues sources;
    for (int i = 0; i < LfoBank::numLfos; ++i)
        sources.lfo[(size_t) i] = lfos.getLastOutput (i);
    sources.modWheel = performanceMidi.modWheelSource.load();
    sources.macros = snapshot.macros;

    blockRoutes.evaluate (blockModulation, sources);
    fxModulationStale = fxModulationStale || blockRoutes.countChanged() > 0;
}

void CopperWrenAudioProcessor::publishEnvelopeTelemetry() noexcept
{
    auto* voice = dynamic_cast<SynthVoice*> (synth.getLastStartedVoice());
    const bool active = voice != nullptr && voice->isVoiceActive();

    for (int e = 0; e < 4; ++e)
    {
        const float level = active ? voice->getEnvelopeValue (e) : 0.0f;
        envelopeLevelsForModulation[(size_t) e].store (level);
        envelopeLevelsForDisplays[(size_t) e].store (level);

        if (active)
            envelopePositions[(size_t) e].store (voice->getEnvelopeTimeSeconds (e));
    }

    if (voice != nullptr)
        performanceMidi.modWheelSource.store (voice->getModWheel());
}

void CopperWrenAudioProcessor::publishDisplayModulation() noexcept
{
    auto* voice = dynamic_cast<SynthVoice*> (synth.getLastStartedVoice());
    const bool active = voice != nullptr && voice->isVoiceActive();

    ModSourceValues sources;
    for (int i = 0; i < LfoBank::numLfos; ++i)
        sources.lfo[(size_t) i] = lfos.getLastOutput (i);
    sources.ampEnvelope = envelopeLevelsForModulation[0].load();
    sources.filterEnvelope = envelopeLevelsForModulation[1].load();
    sources.modEnvelope1 = envelopeLevelsForModulation[2].load();
    sources.modEnvelope2 = envelopeLevelsForModulation[3].load();
    if (active)
    {
        sources.velocity = voice->getVelocity();
        sources.note = ((float) voice->getCurrentlyPlayingNote() - 60.0f) / 60.0f;
    }
    sources.modWheel = performanceMidi.modWheelSource.load();
    for (int i = 0; i < ParameterSnapshot::numMacros; ++i)
        sources.macros[(size_t) i] = juce::jlimit (0.0f, 1.0f, snapshot.macros[(size_t) i] + macroOffsets[(size_t) i]);

    displayRoutes.evaluate (displayModulation, sources);
    const auto& out = displayModulation;
    using D = ModDestinationValues;

    for (int n = 0; n < 2; ++n)
    {
        // Each oscillator's table position moves with its "WT Pos" and its "Forge Pos" entries.
        const auto position = snapshot.oscillators[(size_t) n].wavetablePosition + out[D::wavetablePosition + n]
                              + out[D::wavetablePosition + 2 + n];
        modulatedWavetablePosition[(size_t) n].store (juce::jlimit (0.0f, 1.0f, position));
    }

    const auto& f1 = snapshot.filters[0];
    const auto& f2 = snapshot.filters[1];

    DisplayModulationValues values;
    values.cutoff1 = applyCutoffModulation (f1.cutoff, out[D::filter + 0]);
    values.resonance1 = applyModulationDepth (juce::jlimit (0.0f, 1.0f, f1.resonance), out[D::filter + 1], unitRange);
    values.drive1 = juce::jlimit (0.0f, 1.0f, f1.drive + out[D::filter + 2]);
    values.cutoff2 = applyCutoffModulation (f2.cutoff, out[D::filter + 3]);
    values.resonance2 = applyModulationDepth (juce::jlimit (0.0f, 1.0f, f2.resonance), out[D::filter + 4], unitRange);
    values.drive2 = juce::jlimit (0.0f, 1.0f, f2.drive + out[D::filter + 5]);
    values.balance = juce::jlimit (0.0f, 1.0f, snapshot.filterBalance + out[D::filter + 6]);
    values.filterRouteSignature = filterRouteSignature (snapshot.routes);

    modulatedCutoff[0].store (values.cutoff1);
    modulatedCutoff[1].store (values.cutoff2);
    displayModulationBlock.write (values);
}

void CopperWrenAudioProcessor::renderOscillatorScopes() noexcept
{
    // The editor copies the scopes under the processor lock; while it holds it this block
    // draws no scope frame rather than make the audio thread wait.
    const juce::ScopedTryLock sl (processorLock);

    if (! sl.isLocked() || voices[0] == nullptr)
        return;

    // Every voice is handed the same tables, chosen as the scope must choose them (the live
    // Forge table in Forge mode, else the mutated table, else the registry slot), so the first
    // voice's slots serve. A pin keeps the table alive without the registry's lock and without
    // this thread ever dropping the last reference to a set.
    auto& slots = voices[0]->getTableSlots();

    for (size_t n = 0; n < 2; ++n)
    {
        auto& oscillator = slots.oscillators[n];
        const bool forgeMode = forgeModeValues[n] != nullptr && forgeModeValues[n]->load() > 0.5f;
        const WavetableSlot::ScopedPin pin (forgeMode ? oscillator.forge : oscillator.wavetable);
        const auto* block = pin.get();

        if (block == nullptr || block->table == nullptr)
            continue;

        // The cycle only changes with the table or the position; a held patch costs nothing.
        const ScopeSource source { forgeMode, block->generation, modulatedWavetablePosition[n].load() };

        if (source != scopeSources[n])
        {
            block->table->renderFrameAt (source.position, oscillatorScopes[n]);
            scopeSources[n] = source;
        }
    }
}

void CopperWrenAudioProcessor::copyOscillatorScopeBuffer (int oscillator, juce::AudioBuffer<float>& out) const
{
    if (oscillator != 1 && oscillator != 2)
    {
        out.clear();
        return;
    }

    const juce::ScopedLock sl (processorLock);
    out.makeCopyOf (oscillatorScopes[(size_t) oscillator - 1]);
}

void CopperWrenAudioProcessor::publishOscillatorTelemetry() noexcept
{
    auto* voice = dynamic_cast<SynthVoice*> (synth.getLastStartedVoice());
    if (voice == nullptr)
        return;

    const bool active = voice->isVoiceActive();

    for (size_t n = 0; n < 2; ++n)
    {
        auto record = lastOscillatorTelemetry[n];
        const auto& osc = snapshot.oscillators[n];

        if (active)
        {
            const float level = voice->getEnvelopeValue (0);
            const std::array<float, 5> values { voice->getPitchDisplay(), voice->getCutoffDisplay(),
                                                voice->getResonanceDisplay(), voice->getFmDepthDisplay(),
                                                voice->getWarpDisplay() };

            record.changes = { std::abs (values[3] - record.voiceValues[3]), std::abs (values[4] - record.voiceValues[4]),
                               std::abs (osc.mutateAmount - lastMutateAmount[n]),
                               std::abs (values[1] - record.voiceValues[1]) * 1.0e-4f };
            record.attackTrigger = (level > attackThreshold && record.amplitudeLevel < attackThreshold) ? 1.0f : 0.0f;
            record.amplitudeLevel = level;
            record.voiceValues = values;
            record.unisonSpread = osc.unisonSpread;
            record.unisonVoices = osc.unisonVoices;
            lastMutateAmount[n] = osc.mutateAmount;
        }
        else
        {
            record.amplitudeLevel = 0.0f;
            record.voiceValues[0] = 0.0f;
            record.changes = {};
            record.attackTrigger = 0.0f;
        }

        for (int i = 0; i < LfoBank::numLfos; ++i)
            record.lfoPhases[(size_t) i] = lfos.getPhase (i);

        lastOscillatorTelemetry[n] = record;
        oscillatorTelemetry[n].write (record);
    }
}

void CopperWrenAudioProcessor::publishDelayTelemetry() noexcept
{
    const auto* delay = fxEngine->findFirstProcessingModuleOfClass<Delay>();

    if (delay == nullptr)
        return;

    DelayDisplayTelemetry record;
    const auto& taps = delay->getTapTelemetry();
    record.numTaps = (int) taps.size();
    std::copy (taps.begin(), taps.end(), record.taps.begin());
    record.transientCount = delay->getTransientCount();
    record.maximumDelaySeconds = delay->getMaximumDelaySeconds();
    delayTelemetry.write (record);
}

bool CopperWrenAudioProcessor::getFractureVisualState (FractureVisualState& out)
{
    auto* fracture = fxEngine != nullptr ? dynamic_cast<Fracture*> (fxEngine->getActiveModuleForType ("Fracture")) : nullptr;
    return fracture != nullptr && fracture->readVisualState (out);
}

bool CopperWrenAudioProcessor::getParallaxVisualState (ParallaxVisualState& out)
{
    auto* parallax = fxEngine != nullptr ? dynamic_cast<Parallax*> (fxEngine->getActiveModuleForType ("Parallax")) : nullptr;
    return parallax != nullptr && parallax->readVisualState (out);
}

std::vector<StagedRestore::FxModulationTarget> CopperWrenAudioProcessor::getFxChainModulationTargets() const
{
    std::vector<StagedRestore::FxModulationTarget> targets;

    for (auto& target : buildFxLaneModulationTargets (fxEngine.get()))
        targets.push_back ({ target.destinationId, target.lane, std::move (target.parameterId), std::move (target.displayName) });

    return targets;
}

bool CopperWrenAudioProcessor::mutateOscillator (int oscillator, bool reapply)
{
    const auto* forgeMode = juce::isPositiveAndBelow (oscillator - 1, 2) ? forgeModeValues[(size_t) oscillator - 1] : nullptr;

    if (forgeMode != nullptr && forgeMode->load() > 0.5f)
        return mutateForgeWavetable (oscillator, reapply);

    return mutateOscillatorWavetable (oscillator, reapply);
}

bool CopperWrenAudioProcessor::readOscillatorTelemetry (int oscillator, OscillatorTelemetry& out) const noexcept
{
    return oscillatorTelemetry[(size_t) (oscillator & 1)].tryRead (out);
}

void CopperWrenAudioProcessor::applyMasterLevel (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const float decibels = masterLevelValue != nullptr ? masterLevelValue->load() : 0.0f;
    const float gain = decibels > silentMasterDecibels ? juce::Decibels::decibelsToGain (decibels, silentMasterDecibels) : 0.0f;

    if (! buffer.hasBeenCleared())
        buffer.applyGain (0, numSamples, gain);
}

bool CopperWrenAudioProcessor::addKeyboardMidi (const juce::MidiMessage& message)
{
    // The audio thread merges this buffer into its reserved block buffer, so it must never
    // outgrow that reserve; releases always get through so that no note is left sounding.
    const auto isRelease = message.isNoteOff() || message.isAllNotesOff() || message.isAllSoundOff()
                           || message.isResetAllControllers();
    const juce::ScopedLock sl (keyboardLock);

    if (! isRelease && (size_t) keyboardMidi.data.size() + (size_t) message.getRawDataSize() + 6 > blockMidiBytes / 2)
        return false;

    keyboardMidi.addEvent (message, 0);
    return true;
}

void CopperWrenAudioProcessor::cancelMidiLearn()
{
    if (midiLearn != nullptr)
        midiLearn->cancelLearn();
}

MidiLearnBindingInfo CopperWrenAudioProcessor::getMidiLearnBinding (const juce::String& parameterId) const
{
    return midiLearn != nullptr ? midiLearn->getBinding (parameterId) : MidiLearnBindingInfo {};
}

//==============================================================================
void CopperWrenAudioProcessor::updateParameterSnapshot() noexcept
{
    if (snapshotReader.refresh())
        voiceCacheGeneration.fetch_add (1);

    bool routesChanged = false;

    for (int slot = 0; slot < numModulationSlots; ++slot)
    {
        const auto route = getModEqRouteSlot (slot);

        if (! isSameRoute (route, snapshot.routes[(size_t) slot]))
        {
            snapshot.routes[(size_t) slot] = route;
            routesChanged = true;
        }
    }

    // The voices rebuild their routes only when this moves; 0 would mean "not counted".
    if ((routesChanged || snapshot.routesVersion == 0) && ++snapshot.routesVersion == 0)
        snapshot.routesVersion = 1;

    for (auto* voice : voices)
        if (voice != nullptr)
            voice->setSnapshot (&snapshot);

    updateTailLength();
}

void CopperWrenAudioProcessor::updateTailLength() noexcept
{
    const auto& fx = snapshot.effects;
    const auto& slots = snapshot.fxSlots;
    double tail = 0.0;

    const auto reverbTail = [] (bool frozen) { return frozen ? frozenReverbTailSeconds : reverbTailSeconds; };

    if (fx.delayMix > fxTailThreshold)
        tail = juce::jmax (tail, delayTailSeconds);

    if (fx.reverbMix > fxTailThreshold)
        tail = juce::jmax (tail, reverbTail (fx.reverbFreeze));

    for (size_t k = 0; k < FxSlotsSnapshot::numSlots; ++k)
    {
        if (slots.delayMix[k] > fxTailThreshold)
            tail = juce::jmax (tail, delayTailSeconds);

        if (slots.reverbMix[k] > fxTailThreshold)
            tail = juce::jmax (tail, reverbTail (slots.reverbFreeze[k]));
    }

    // Hosts ask for the tail from their own threads; they get the value of the last snapshot.
    tailLengthSeconds.store (tail);
}

double CopperWrenAudioProcessor::getTailLengthSeconds() const
{
    return tailLengthSeconds.load();
}

ModRoute CopperWrenAudioProcessor::getModEqRouteSlot (int slot) noexcept
{
    return modRouteTable.readSlot (slot).toRoute();
}

bool CopperWrenAudioProcessor::updateModRouteFromParameter (const juce::String& parameterId, float value) noexcept
{
    // "MOD" + slot 1..32 (no leading zero) + a field suffix, read in one pass: every parameter
    // change comes through here, so no id is compared with the 160 slot ids.
    struct Field
    {
        const char* suffix;
        ModRouteField field;
    };

    static constexpr Field fields[] { { "_SRC", ModRouteField::source },
                                      { "_DST", ModRouteField::destination },
                                      { "_GRAIN_DST", ModRouteField::grainTarget },
                                      { "_OEQ_DST", ModRouteField::eqParameter },
                                      { "_DEPTH", ModRouteField::depth } };

    if (! parameterId.startsWith ("MOD"))
        return false;

    auto p = parameterId.getCharPointer() + 3;

    if (*p == '0')
        return false;

    int slot = 0;

    for (int digits = 0; p.isDigit() && digits < 3; ++digits, ++p)
        slot = slot * 10 + (int) (*p - '0');

    if (slot < 1 || slot > numModulationSlots)
        return false;

    for (const auto& [suffix, field] : fields)
    {
        if (p.compare (juce::CharPointer_ASCII (suffix)) == 0)
        {
            modRouteTable.setSlotField (slot - 1, field, value);
            return true;
        }
    }

    return false;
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
    if (fxLatencyStale.exchange (false))
        updateFxChainLatency();

    reactions->performPendingReactions();
    tablePublisher.publishPendingRequest();
    oscillatorState->timerTick (juce::Time::getMillisecondCounter());
    stateServices->timerTick();
}

//==============================================================================
juce::String CopperWrenAudioProcessor::addModule (int insertIndex, const juce::String& moduleType)
{
    if (fxEngine == nullptr)
        return {};

    const auto moduleId = fxEngine->addModule (insertIndex, moduleType);
    updateFxChainLatency();
    return moduleId;
}

void CopperWrenAudioProcessor::removeModule (const juce::String& moduleId)
{
    if (fxEngine != nullptr)
        fxEngine->removeModule (moduleId);

    updateFxChainLatency();
}

void CopperWrenAudioProcessor::moveModule (int fromIndex, int toIndex)
{
    if (fxEngine != nullptr)
        fxEngine->moveModule (fromIndex, toIndex);
}

void CopperWrenAudioProcessor::setModuleBypassed (const juce::String& moduleId, bool bypassed)
{
    if (fxEngine != nullptr)
        fxEngine->setModuleBypassed (moduleId, bypassed);
}

void CopperWrenAudioProcessor::setModuleLabel (const juce::String& moduleId, const juce::String& label, bool notify)
{
    if (fxEngine != nullptr)
        fxEngine->setModuleLabel (moduleId, label, notify);
}

//==============================================================================
bool CopperWrenAudioProcessor::isGenesisParticipationEnabled() const
{
    return getGlobalSettingsFile()->getBoolValue (genesisParticipationKey, true);
}

void CopperWrenAudioProcessor::setGenesisParticipationEnabled (bool enabled)
{
    auto* settings = getGlobalSettingsFile();
    settings->setValue (genesisParticipationKey, enabled);

    {
        // A failed save leaves the value in memory and marked unsaved, so the file's next
        // change or the shutdown flush tries again.
        const juce::ScopedLock sl (settings->getLock());
        settings->saveIfNeeded();
    }

    const bool stored = settings->getBoolValue (genesisParticipationKey, true);
    genesisSubmitter.setParticipationEnabled (stored);

    if (! stored)
        genesisSubmitter.requestQuarantine();

    genesisSubmitter.wakeUp();
    sendChangeMessage();
}

//==============================================================================
SynthVoice* CopperWrenAudioProcessor::getVoice (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numVoices) ? voices[(size_t) index] : nullptr;
}

VoiceTableSlots* CopperWrenAudioProcessor::getVoiceTableSlots (int voiceIndex) noexcept
{
    auto* voice = getVoice (voiceIndex);
    return voice != nullptr ? &voice->getTableSlots() : nullptr;
}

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
    threads.add (&genesisSubmitter);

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
