/*
 * Answers the atlas's questions about oscillators 1 and 2 from three places: the table in use, the
 * telemetry and the raw parameters. For the table, tableInputs and the registry go through
 * chooseOscillatorTable, refreshCapture brings the capture in previews up to date, and the preview
 * and summary getters read it under one hold of processorLock. The morph position and display
 * values come from PageTelemetry and do not take that lock.
 */
#include "OscillatorAtlasSource.h"

#include <limits>

namespace
{
// Forge mode wins over a mutation, and a mutated flag without a mutatedTable still reads
// "Library".
const char* getPreviewOriginLabel (const OscillatorTableInputs& inputs) noexcept
{
    return inputs.forgeMode ? "Forge" : (inputs.mutated && inputs.mutatedTable != nullptr ? "Mutation" : "Library");
}
} // namespace

OscillatorAtlasSource::OscillatorAtlasSource (juce::CriticalSection& lock, WavetableRegistry& r,
                                              juce::AudioProcessorValueTreeState& p, const PageTelemetry& t,
                                              const OscillatorScopes& s, TableInputs inputs)
    : processorLock (lock), registry (r), parameters (p), telemetry (t), scopes (s), tableInputs (std::move (inputs))
{
}

std::shared_ptr<WavetableSet> OscillatorAtlasSource::getTableIdentity (int oscillator) const
{
    if (oscillator != 1 && oscillator != 2)
        return {};

    return chooseOscillatorTable (tableInputs (oscillator), registry);
}

bool OscillatorAtlasSource::refreshCapture (int oscillator)
{
    if (oscillator != 1 && oscillator != 2)
        return false;

    // One set of inputs serves both the table choice and the label, so the two cannot disagree.
    const auto inputs = tableInputs (oscillator);
    const auto table = chooseOscillatorTable (inputs, registry);
    return table != nullptr && previews.fill (oscillator, table, getPreviewOriginLabel (inputs));
}

bool OscillatorAtlasSource::getRealWavetablePreview (int oscillator, WavetableAtlasPreview& out)
{
    // Held over both the capture and the copy, because another capture would overwrite the preview
    // being copied.
    const juce::ScopedLock sl (processorLock);
    const auto captured = refreshCapture (oscillator);
    out = captured ? previews.get (oscillator) : WavetableAtlasPreview {};
    return captured;
}

bool OscillatorAtlasSource::fillPreview (int oscillator, const std::shared_ptr<WavetableSet>& table,
                                         WavetableAtlasPreview& preview, std::uint64_t& lastKey,
                                         std::uint64_t& revisionCounter) const
{
    const auto inputs = tableInputs (oscillator == 1 ? 1 : 2);
    return OscillatorWavetablePreviews::fillPreview (oscillator, table.get(), getPreviewOriginLabel (inputs), preview,
                                                     lastKey, revisionCounter);
}

bool OscillatorAtlasSource::getWavetableBehaviourSummary (int oscillator, WavetableBehaviourSummary& out)
{
    const juce::ScopedLock sl (processorLock);
    // Cleared first, so a failed capture leaves a default summary and not the caller's earlier
    // one.
    out = {};

    // Read in place: a summary is asked for every view tick, and a copy of the frames is megabytes.
    if (! refreshCapture (oscillator))
        return false;

    out = makeBehaviourSummary (previews.get (oscillator));
    return out.isValid();
}

float OscillatorAtlasSource::getLiveMorphPosition (int oscillator) const noexcept
{
    // NaN cannot be mistaken for a real position, as 0 could.
    if (oscillator != 1 && oscillator != 2)
        return std::numeric_limits<float>::quiet_NaN();

    return telemetry.getModulatedWavetablePosition (oscillator - 1);
}

OscillatorVisualTelemetry OscillatorAtlasSource::getOscillatorVisualTelemetry (int oscillator) const
{
    OscillatorVisualTelemetry values {};
    // Indices 2 and 8 are the two whose resting value is not zero; they stand when there is no
    // telemetry to read.
    values[2] = 20000.0f;
    values[8] = 1.0f;

    PageTelemetry::OscillatorTelemetry t;
    if ((oscillator != 1 && oscillator != 2) || ! telemetry.readOscillatorTelemetry (oscillator - 1, t))
        return values;

    values[0] = t.amplitudeLevel;
    values[1] = t.voiceValues[0];
    values[2] = t.voiceValues[1];
    values[3] = t.voiceValues[2];
    values[5] = t.voiceValues[3];
    values[6] = t.voiceValues[4];
    values[7] = t.unisonSpread;
    values[8] = (float) t.unisonVoices;

    // Fills indices 9 to 14. Indices 4 and 15 are not written here and keep their initial value.
    for (size_t i = 0; i < 6; ++i)
        values[9 + i] = t.lfoPhases[i];

    values[16] = t.changes[0];
    values[17] = t.changes[2];
    values[18] = t.changes[3];
    values[19] = t.attackTrigger;
    return values;
}

std::optional<float> OscillatorAtlasSource::getRawParameterValue (const juce::String& parameterId) const
{
    // The pointer is null for an id that names no parameter, which becomes an empty optional and
    // not a zero.
    if (const auto* value = parameters.getRawParameterValue (parameterId))
        return value->load();

    return std::nullopt;
}
