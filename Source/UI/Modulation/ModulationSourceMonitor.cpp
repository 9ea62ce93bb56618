/*
 * Answers, by source id, what range a modulation source covers and where its output stands now.
 * Ids are sorted into LFOs, envelopes, macros and the mod wheel, and live values pass through
 * clampReadoutValue, so a non-finite reading shows as 0.
 */
#include "ModulationSourceMonitor.h"

#include "ModulationMaths.h"
#include "Processor/CopperWrenAudioProcessor.h"

namespace
{
/** The LFO number 1..8 of a source id (1..4 and 9..12), else 0. */
int lfoNumberOf (int source) noexcept
{
    if (source >= 1 && source <= 4)
        return source;

    // The second group continues the count: source 9 is LFO 9 - 4 = 5, source 12 is LFO 8.
    if (source >= 9 && source <= 12)
        return source - 4;

    return 0;
}

constexpr int firstEnvelopeSource = 5, lastEnvelopeSource = 8;
constexpr int firstMacroSource = 16, lastMacroSource = 23;
constexpr int modWheelSource = 25;
} // namespace

ModulationSourceMonitor::ModulationSourceMonitor (CopperWrenAudioProcessor& p) : processor (p)
{
    auto& state = processor.getValueTreeState();

    // LFO n sits at index n - 1. A parameter that does not exist leaves a null, which
    // getSourcePolarity treats as unipolar.
    for (int n = 1; n <= (int) lfoBipolar.size(); ++n)
        lfoBipolar[(size_t) (n - 1)] = state.getRawParameterValue ("LFO" + juce::String (n) + "_BIPOLAR");
}

ModulationSourceMonitor::Polarity ModulationSourceMonitor::getSourcePolarity (int source) const noexcept
{
    if (const auto lfo = lfoNumberOf (source); lfo > 0)
    {
        const auto* bipolar = lfoBipolar[(size_t) (lfo - 1)];
        // The switch is stored as a float, so 0.5 and above counts as on.
        return { bipolar != nullptr && bipolar->load() >= 0.5f ? -1.0f : 0.0f, 1.0f, true };
    }

    const bool declared = (source >= firstEnvelopeSource && source <= lastEnvelopeSource)
                          || (source >= firstMacroSource && source <= lastMacroSource) || source == modWheelSource;
    return { 0.0f, 1.0f, declared };
}

float ModulationSourceMonitor::getSourceLiveValue (int source) const noexcept
{
    if (const auto lfo = lfoNumberOf (source); lfo > 0)
        return clampReadoutValue (processor.getModulationSources().getLfoBank().getLastOutput (lfo - 1), -1.0f, 1.0f);

    // The telemetry counts from 0: source 5 reads envelope 0, source 8 envelope 3.
    if (source >= firstEnvelopeSource && source <= lastEnvelopeSource)
        return clampReadoutValue (processor.getTelemetry().getEnvelopeDisplayLevel (source - firstEnvelopeSource), 0.0f, 1.0f);

    // Likewise source 16 reads macro 0 and source 23 macro 7.
    if (source >= firstMacroSource && source <= lastMacroSource)
        return clampReadoutValue (processor.getTelemetry().getLiveMacroValue (source - firstMacroSource), 0.0f, 1.0f);

    if (source == modWheelSource)
        return clampReadoutValue (processor.getPerformanceMidiState().modWheel.load(), 0.0f, 1.0f);

    return 0.0f;
}
