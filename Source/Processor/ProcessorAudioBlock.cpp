#include "CopperWrenAudioProcessor.h"

#include "FX/Modules/Delay.h"
#include "FX/RorizorozEngine.h"
#include "Voice/SynthVoice.h"

// The processing block, in its order: the block's transport, the modulation sources and
// routes, the voices, the FX chain, the telemetry for the pages, the master level and meter;
// and the snapshot and tail length it works from.

namespace
{
constexpr float silentMasterDecibels = -100.0f;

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
    modulationSources.render (snapshot, numSamples);

    arpeggiator.updateParameters (snapshot);

    const bool arpOn = snapshot.arpeggiator.on;
    if (arpOn != lastArpOn)
    {
        voices.getSynth().allNotesOff (0, true);
        arpeggiator.clearPendingEvents();
        performanceMidi.clearHeldNotes();
        lastArpOn = arpOn;
    }

    voices.getSynth().setNoteStealingEnabled (true);
    voices.startBlock (modulationSources.getBuffer(), transport.getVoiceTempo());

    juce::MidiBuffer* blockMidi = &keyboardMidi.takeMerged (hostMidi, numSamples);

    for (const auto meta : *blockMidi)
        performanceMidi.handle (meta.data, meta.numBytes);

    if (! arpOn)
    {
        arpeggiator.reset();
    }
    else
    {
        arpeggiator.process (*blockMidi, arpMidi, transport.getVoiceTransport(), numSamples);
        blockMidi = &arpMidi;
        snapshot.arpeggiator.currentStep = arpeggiator.getPosition();
    }

    for (const auto meta : *blockMidi)
    {
        if (isNoteOnWithVelocity (meta))
        {
            modulationSources.retriggerEnvelopes();
            break;
        }
    }

    // The arpeggiator step each note that starts now holds for its "Arp Pos" source.
    const int arpStep = arpOn ? juce::jlimit (0, ArpScheduler::numSteps - 1, arpeggiator.getPlayingStep()) : 0;
    voices.render (buffer, *blockMidi, numSamples, arpStep, noteDnaStore);

    filterAnalyzer.pushAudio (buffer);

    evaluateBlockModulation();

    auto& fxEngine = fxChain->getEngine();
    fxEngine.drainCommandQueue();
    fxEngine.updateModulatedParameters (blockModulation.readFxOffsets());

    modulationSources.takeOffsets (blockModulation.getValues(), snapshot);

    publishEnvelopeTelemetry();

    buffer.setNotClear();

    fxEngine.updateParameters (snapshot);

    // The chain drains the ring once more and runs with flush-to-zero on.
    juce::dsp::AudioBlock<float> block (buffer);
    fxEngine.processChain (juce::dsp::ProcessContextReplacing<float> (block));
    telemetry.publishDelay (fxEngine.findFirstProcessingModuleOfClass<Delay>());
    telemetry.publishLaneDelays (fxEngine, snapshot);

    renderOscillatorScopes();
    telemetry.publishOscillators (voices.getLastStartedVoice(), snapshot, modulationSources.getLfoBank());

    previewPlayer.mixInto (buffer, numSamples);
    applyMasterLevel (buffer, numSamples);
    outputMeter.process (buffer, numSamples);

    // Cleared, not freed: its storage was sized by prepareToPlay.
    arpMidi.clear();
}

void CopperWrenAudioProcessor::updateBlockTransport (int numSamples) noexcept
{
    transport.update (getPlayHead(), numSamples, preparedSampleRate, snapshot.arpeggiator.on, snapshot.transport);
    const auto& position = transport.getBlockTransport().position;

    if (transport.getBlockTransport().resync)
        arpeggiator.resync ((double) position.timeInSamples, position.tempo);

    telemetry.publishTransport (position.timeInSeconds, position.tempo);
}

void CopperWrenAudioProcessor::evaluateBlockModulation() noexcept
{
    if (blockModulation.compileWhenChanged (snapshot))
        telemetry.compileDisplayRoutes (blockModulation.getMatrix());

    blockModulation.evaluate (modulationSources.getRouteSources (performanceMidi.modWheelSource.load(), snapshot));
}

void CopperWrenAudioProcessor::publishEnvelopeTelemetry() noexcept
{
    const auto* voice = voices.getLastStartedVoice();
    telemetry.publishEnvelopes (voice);

    if (voice != nullptr)
        performanceMidi.modWheelSource.store (voice->getModWheel());

    telemetry.publishDisplayModulation (voice, modulationSources.getPlayedSources (performanceMidi.modWheelSource.load(), snapshot), snapshot);
}

void CopperWrenAudioProcessor::renderOscillatorScopes() noexcept
{
    auto* slots = voices.getTableSlots (0);

    if (slots == nullptr)
        return;

    // Every voice is handed the same tables, chosen as the scope must choose them (the live
    // Forge table in Forge mode, else the mutated table, else the registry slot), so the first
    // voice's slots serve.
    std::array<bool, 2> forgeMode {};

    for (size_t n = 0; n < 2; ++n)
        forgeMode[n] = forgeModeValues[n] != nullptr && forgeModeValues[n]->load() > 0.5f;

    scopes.render (*slots, forgeMode,
                   { telemetry.getModulatedWavetablePosition (0), telemetry.getModulatedWavetablePosition (1) });
}

void CopperWrenAudioProcessor::applyMasterLevel (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const float decibels = masterLevelValue != nullptr ? masterLevelValue->load() : 0.0f;
    const float gain = decibels > silentMasterDecibels ? juce::Decibels::decibelsToGain (decibels, silentMasterDecibels) : 0.0f;

    if (! buffer.hasBeenCleared())
        buffer.applyGain (0, numSamples, gain);
}

//==============================================================================
void CopperWrenAudioProcessor::updateParameterSnapshot() noexcept
{
    if (snapshotReader.refresh())
        voiceCacheGeneration.fetch_add (1);

    bool routesChanged = false;

    for (int slot = 0; slot < numModulationSlots; ++slot)
    {
        const auto route = modRouteTable.readSlot (slot).toRoute();

        if (! isSameRoute (route, snapshot.routes[(size_t) slot]))
        {
            snapshot.routes[(size_t) slot] = route;
            routesChanged = true;
        }
    }

    // The voices rebuild their routes only when this moves; 0 would mean "not counted".
    if ((routesChanged || snapshot.routesVersion == 0) && ++snapshot.routesVersion == 0)
        snapshot.routesVersion = 1;

    voices.setSnapshot (&snapshot);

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
