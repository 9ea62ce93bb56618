#include "CopperWrenAudioProcessor.h"

#include "FX/RorizorozEngine.h"
#include "Forge/ForgeGenerationThread.h"
#include "Parameters/ListenedParameters.h"
#include "Presets/PresetManager.h"
#include "Processor/GlobalSettingsFile.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "Updater/ProductUpdaterCoordinator.h"
#include "Voice/SynthSound.h"
#include "Voice/SynthVoice.h"
#include "Wavetables/BuiltInWavetables.h"
#include "Wavetables/ContentFolders.h"
#include "Wavetables/SampleAssetManager.h"
#include "Wavetables/SampleToWavetableConversionManager.h"

namespace
{
constexpr float fxTailThreshold = 0.0005f;
constexpr double delayTailSeconds = 20.0;
constexpr double reverbTailSeconds = 15.0;
constexpr double frozenReverbTailSeconds = 30.0;

/** The parameters that decide which table an oscillator plays. */
bool isOscillatorTableInput (const juce::String& parameterId) noexcept
{
    return parameterId == "OSC1_WT_TABLE" || parameterId == "OSC2_WT_TABLE"
        || parameterId == "osc1_forge_mode" || parameterId == "osc2_forge_mode";
}
} // namespace

//==============================================================================
CopperWrenAudioProcessor::CopperWrenAudioProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMS_V2", orvane::params::createLayout()),
      snapshotReader (parameters, snapshot),
      forgeThread (std::make_unique<ForgeGenerationThread> (*this))
{
    buildModSlotIds();
    syncOrvaneEqInstancesFromChain();

    updaterLease = fernquartz::updater::ProductUpdaterCoordinator::acquire (fernquartz::updater::makeUpdaterConfiguration());

    genesisSubmitter.setParticipationEnabled (isGenesisParticipationEnabled());
    genesisSubmitter.startOnce();

    registerListeners();
    createVoices();
    mutationRandom.setSeed (juce::Time::currentTimeMillis());

    sampleAssetManager = std::make_unique<ORVANE::Sampling::SampleAssetManager> (getOrvaneAppDataFolder());
    sampleToWavetableManager = std::make_unique<SampleToWavetableConversionManager> (getGeneratedWavetablesFolder());

    buildWavetables();

    fxEngine = std::make_unique<RorizorozEngine>();

    presetManager = std::make_unique<PresetManager> (parameters);
    presetManager->onPresetLoaded = [this] { resyncAfterPresetLoad(); };

    updateParameterSnapshot();

    forgeThread->startThread (juce::Thread::Priority::normal);
    startTimer (timerIntervalMs);
}

CopperWrenAudioProcessor::~CopperWrenAudioProcessor()
{
    updaterLease.reset();

    previewPlayer.stop();

    genesisSubmitter.wakeUp();
    genesisSubmitter.signalThreadShouldExit();
    genesisSubmitter.stopThread (orvane::intent::GenesisDataSubmitter::stopTimeoutMs);

    sampleToWavetableManager.reset();
    sampleAssetManager.reset();

    stopTimer();
    forgeThread->stopThread (ForgeGenerationThread::stopTimeoutMs);

    removeListeners();
    synth.allNotesOff (0, false);
}

//==============================================================================
void CopperWrenAudioProcessor::buildModSlotIds()
{
    for (int n = 1; n <= numModulationSlots; ++n)
    {
        auto& ids = modSlotIds[(size_t) (n - 1)];
        const auto prefix = "MOD" + juce::String (n);
        ids.source = prefix + "_SRC";
        ids.destination = prefix + "_DST";
        ids.grainDestination = prefix + "_GRAIN_DST";
        ids.eqDestination = prefix + "_OEQ_DST";
        ids.depth = prefix + "_DEPTH";
        ids.laneProperty = prefix + "_LANE";
        ids.eqInstanceProperty = prefix + "_OEQ_INSTANCE_ID";
    }
}

void CopperWrenAudioProcessor::syncOrvaneEqInstancesFromChain()
{
    // The FX chain holds no ORVANE EQ instance in this build, so no slot can bind to one;
    // the routes come from the slot parameters and the slots' lane and instance properties.
    std::array<ModEqInstanceSpec, ModEqRouteTable::numLanes> instances {};
    std::array<ModRouteSpec, numModulationSlots> routes {};

    const auto plainValue = [this] (const juce::String& id)
    {
        auto* value = parameters.getRawParameterValue (id);
        return value != nullptr ? value->load() : 0.0f;
    };

    for (size_t i = 0; i < routes.size(); ++i)
    {
        const auto& ids = modSlotIds[i];
        auto& route = routes[i];
        route.source = juce::roundToInt (plainValue (ids.source));
        route.destination = juce::roundToInt (plainValue (ids.destination));
        route.grainTarget = juce::roundToInt (plainValue (ids.grainDestination));
        route.eqParameter = juce::roundToInt (plainValue (ids.eqDestination));
        route.depth = plainValue (ids.depth);
        route.lane = (int32_t) parameters.state.getProperty (ids.laneProperty, -1);
        route.instanceId = parameters.state.getProperty (ids.eqInstanceProperty).toString();
    }

    modRouteTable.rebuild (instances, routes);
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

void CopperWrenAudioProcessor::createVoices()
{
    synth.clearVoices();

    for (int i = 0; i < numVoices; ++i)
    {
        auto* voice = new SynthVoice();
        voice->attachToProcessor (*this, i);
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

OscillatorTableInputs CopperWrenAudioProcessor::getOscillatorTableInputs (int oscillator) const
{
    OscillatorTableInputs inputs;
    const auto n = juce::String (oscillator);

    if (const auto* table = parameters.getRawParameterValue ("OSC" + n + "_WT_TABLE"))
        inputs.tableParameter = table->load();

    if (const auto* forge = parameters.getRawParameterValue ("osc" + n + "_forge_mode"))
        inputs.forgeMode = forge->load() > 0.5f;

    return inputs;
}

void CopperWrenAudioProcessor::resyncAfterPresetLoad()
{
    publishOscillatorWavetables();
    hydrateWavetablesFromStableIds();
    sendChangeMessage();
}

//==============================================================================
void CopperWrenAudioProcessor::prepareToPlay (double, int)
{
}

void CopperWrenAudioProcessor::releaseResources()
{
}

bool CopperWrenAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet().isDisabled()
        && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void CopperWrenAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    updateParameterSnapshot();
    buffer.clear();
}

//==============================================================================
void CopperWrenAudioProcessor::updateParameterSnapshot() noexcept
{
    if (snapshotReader.refresh())
        voiceCacheGeneration.fetch_add (1);

    for (int slot = 0; slot < numModulationSlots; ++slot)
        snapshot.routes[(size_t) slot] = getModEqRouteSlot (slot);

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
    if (! parameterId.startsWith ("MOD"))
        return false;

    for (int slot = 0; slot < numModulationSlots; ++slot)
    {
        const auto& ids = modSlotIds[(size_t) slot];

        if (parameterId == ids.source)
            modRouteTable.setSlotField (slot, ModRouteField::source, value);
        else if (parameterId == ids.destination)
            modRouteTable.setSlotField (slot, ModRouteField::destination, value);
        else if (parameterId == ids.grainDestination)
            modRouteTable.setSlotField (slot, ModRouteField::grainTarget, value);
        else if (parameterId == ids.eqDestination)
            modRouteTable.setSlotField (slot, ModRouteField::eqParameter, value);
        else if (parameterId == ids.depth)
            modRouteTable.setSlotField (slot, ModRouteField::depth, value);
        else
            continue;

        return true;
    }

    return false;
}

void CopperWrenAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (updateModRouteFromParameter (parameterID, newValue))
        return;

    // Host automation may arrive on the audio thread: off the message thread this only
    // raises a request that the timer publishes.
    if (isOscillatorTableInput (parameterID))
        tablePublisher.handleTableInputChanged();
}

void CopperWrenAudioProcessor::timerCallback()
{
    tablePublisher.publishPendingRequest();
}

//==============================================================================
juce::AudioProcessorEditor* CopperWrenAudioProcessor::createEditor()
{
    return new CopperWrenAudioProcessorEditor (*this);
}

void CopperWrenAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void CopperWrenAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->hasTagName (parameters.state.getType()))
        {
            parameters.replaceState (juce::ValueTree::fromXml (*xml));
            hydrateWavetablesFromStableIds();
            tablePublisher.handleTableInputChanged();
        }
}

//==============================================================================
juce::String CopperWrenAudioProcessor::addModule (const juce::String& moduleType, int insertPosition)
{
    return fxEngine != nullptr ? fxEngine->addModule (moduleType, insertPosition) : juce::String();
}

void CopperWrenAudioProcessor::removeModule (const juce::String& moduleId)
{
    if (fxEngine != nullptr)
        fxEngine->removeModule (moduleId);
}

void CopperWrenAudioProcessor::moveModule (int fromIndex, int toIndex)
{
    if (fxEngine != nullptr)
        fxEngine->moveModule (fromIndex, toIndex);
}

void CopperWrenAudioProcessor::setModuleEnabled (const juce::String& moduleId, bool enabled)
{
    if (fxEngine != nullptr)
        fxEngine->setModuleEnabled (moduleId, enabled);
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
    return juce::isPositiveAndBelow (oscillator - 1, 2) ? oscillatorTableIndex[(size_t) (oscillator - 1)].load() : 0;
}

juce::Array<const juce::Thread*> CopperWrenAudioProcessor::getWorkerThreads() const
{
    juce::Array<const juce::Thread*> threads;
    threads.add (&eqAnalyzer.getWorkerThread());
    threads.add (&filterAnalyzer.getWorkerThread());
    threads.add (&genesisSubmitter);

    if (sampleAssetManager != nullptr)
        threads.add (&sampleAssetManager->getWorkerThread());

    if (sampleToWavetableManager != nullptr)
        threads.add (sampleToWavetableManager.get());

    if (presetManager != nullptr)
        threads.add (&presetManager->getIndex().getScanThread());

    threads.add (forgeThread.get());
    return threads;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CopperWrenAudioProcessor();
}
