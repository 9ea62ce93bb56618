#pragma once

#include "Presets/PresetManager.h"

#include <memory>

class CopperWrenAudioProcessor;

/** The whole-state services of a processor as its preset manager uses them: saving copies,
    leases with a bounded wait, the staged restore and the undo history. Message thread.
*/
std::unique_ptr<PresetManager::ProcessorAccess> makePresetAccess (CopperWrenAudioProcessor& processor);
