#pragma once

#include "Presets/PresetManager.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/OscillatorSampleSlots.h"
#include "../Support/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace orvane::test
{

/** The factory library the build wrote (FactoryPresets, and the synthesised samples' cache). */
inline juce::File builtFactoryContent()
{
    return juce::File (ORVANE_FACTORY_CONTENT_DIR);
}

/** Installs the built library into the sandboxed home as scripts/run.sh installs it: the presets
    below the data folder, the samples below the content folder. False when a copy failed.
*/
inline bool installFactoryLibrary (const juce::File& home)
{
    const auto content = builtFactoryContent();
    const auto presets = home.getChildFile (".local/share/ORVANE/ORVANE/FactoryPresets");
    const auto samples = home.getChildFile (".config/ORVANE/ORVANE/Samples");
    presets.getParentDirectory().createDirectory();
    samples.getParentDirectory().createDirectory();

    return content.getChildFile ("FactoryPresets").copyDirectoryTo (presets)
           && (! content.getChildFile ("Samples").isDirectory() || content.getChildFile ("Samples").copyDirectoryTo (samples));
}

/** The factory records of the index, in the index's order. */
inline std::vector<PresetInfo> factoryRecords (const PresetIndex& index)
{
    std::vector<PresetInfo> records;

    for (const auto& record : index.getPresets())
        if (record.source == PresetSourceType::Factory)
            records.push_back (record);

    return records;
}

/** True once a loaded preset's samples and Forge tables have arrived (they load on workers):
    no sample loading, and a Forge table newer than forgeBefore wherever the Forge is on.
*/
inline bool hasSettledAfterLoad (CopperWrenAudioProcessor& processor, int32_t forgeBefore)
{
    if (processor.isStateLoadGuardRaised() || processor.getPresetManager().getIndex().hasScanThread())
        return false;

    for (int oscillator = 1; oscillator <= 2; ++oscillator)
    {
        if (processor.getSampleSlots().getOscillatorSampleState (oscillator).state == (int) OscillatorSampleSlotState::loading)
            return false;

        const auto* forgeMode = processor.getValueTreeState().getRawParameterValue ("osc" + juce::String (oscillator) + "_forge_mode");

        if (forgeMode != nullptr && forgeMode->load() > 0.5f
            && (processor.getLiveForgeTable (oscillator) == nullptr || processor.getForgeLastAppliedRequestId() <= forgeBefore))
            return false;
    }

    return true;
}

/** A processor at 48 kHz with 256-sample blocks, its preset scan finished. Message thread. */
inline std::unique_ptr<CopperWrenAudioProcessor> makePreparedProcessor()
{
    auto processor = std::make_unique<CopperWrenAudioProcessor>();
    processor->setPlayConfigDetails (0, 2, 48000.0, 256);
    processor->prepareToPlay (48000.0, 256);
    pumpMessagesUntil ([&] { return ! processor->getPresetManager().getIndex().hasScanThread(); }, 20000);
    return processor;
}

/** Loads one factory preset through the processor's preset manager, waits for what loads on
    workers and prepares the processor afresh, so nothing of an earlier sound rings on. The
    reason when it failed, else empty. Message thread, audio stopped.
*/
inline juce::String loadForRendering (CopperWrenAudioProcessor& processor, const PresetInfo& record)
{
    juce::String error;
    const auto forgeBefore = processor.getForgeLastAppliedRequestId();

    if (! processor.getPresetManager().loadPreset (record, ABSlot::A, &error))
        return "load failed: " + error;

    if (! pumpMessagesUntil ([&] { return hasSettledAfterLoad (processor, forgeBefore); }, 20000))
        return "its samples or Forge tables did not arrive";

    processor.releaseResources();
    processor.prepareToPlay (48000.0, 256);
    return {};
}

} // namespace orvane::test
