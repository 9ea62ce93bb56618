#pragma once

#include "MsegShapeTypes.h"
#include "Parameters/ParameterSnapshot.h"
#include "Wavetables/SampleSourceSlot.h"

#include <array>
#include <atomic>
#include <cstdint>

class MorphedRowPool;
class SharedMsegShapes;
class UnisonLayoutMemo;

/** What a voice reads of its processor besides the snapshot: the narrow link the processor
    builds for each voice. Pointers into the processor, set once before audio starts; any of
    them may be null (the voice then does without).
*/
struct VoiceProcessorLink
{
    const std::atomic<int32_t>* filterParameterGeneration = nullptr;   // bumped when a cached filter setting changed
    const std::atomic<int32_t>* cutoffEnvLawVersion = nullptr;         // below 2: the legacy cutoff envelope law
    const std::atomic<float>* lastPitchWheel = nullptr;                // 0..1, 0.5 is the centre
    const std::atomic<float>* lastModWheel = nullptr;                  // 0..1
    std::array<ORVANE::Envelopes::ShapePublisher*, 4> msegShapes {};    // the published MSEG shape of each envelope
    const TransportSnapshot* transport = nullptr;                      // the current block's transport
    std::array<SampleSourceSlot*, 2> sampleSlots {};                   // where each oscillator's sample is published
    MorphedRowPool* morphedRows = nullptr;                              // the morphed table rows all voices share
    SharedMsegShapes* msegRuntimeShapes = nullptr;                      // the envelope shapes all voices play
    UnisonLayoutMemo* unisonLayouts = nullptr;                          // the unison layouts all voices' stacks share
};
