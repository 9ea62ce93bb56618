#pragma once

#include "Genesis/Compiler/OscillatorBody.h"
#include "Genesis/Engine/GenesisPlanRecords.h"
#include "Wavetables/WavetableBehaviourData.h"

#include <juce_data_structures/juce_data_structures.h>

/*  Small fixtures of the patch compiler's tests: seed states in the preset layout and behaviour
    data of wavetables.
*/
namespace orvane::intent::testing
{

/** A "PARAMS_V2" state holding each pair as a "PARAM" child with "id" and "value". */
inline juce::ValueTree makeSeedState (std::initializer_list<std::pair<const char*, double>> values)
{
    juce::ValueTree state ("PARAMS_V2");
    for (const auto& [id, value] : values)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", value, nullptr);
        state.appendChild (child, nullptr);
    }
    return state;
}

inline double storedValue (const juce::ValueTree& state, const juce::String& id)
{
    const auto read = readParameterValueFromState (state, id);
    return read.found ? read.value : -12345.0;
}

/** An enabled FILTER CORE plan of one active low-pass stage, through which a cutoff route is heard. */
inline FilterPlan singleLowpass()
{
    FilterPlan p;
    p.enabled = true;
    p.filterA.active = true;
    p.filterA.role = "body";
    p.filterA.model = "lp12";
    return p;
}

/** The registry of a plain installation: Basic Shapes and the 33 factory tables, no behaviour
    data.
*/
inline GenesisWavetableView factoryTablesView()
{
    GenesisWavetableView view;
    for (int index = 1; index <= 34; ++index)
        view.entries.push_back ({ index, "factory-" + juce::String (index), false, true });
    return view;
}

/** A behaviour model of one table: its aggregate features (all confidences 1), and optionally an
    authoritative two-point curve rising from roughness and brightness 0 to 1 with its calm
    region at the start.
*/
struct ModelSpec
{
    int slot;
    float brightness = 0.5f, roughness = 0.5f, flatness = 0.0f, volatility = 0.0f, zeroCross = 0.0f, jitter = 0.0f;
    float confidence = 1.0f;
    bool risingCurve = false;
    float calmStart = 0.0f, calmEnd = 0.2f;
};

inline WavetableBehaviourModel makeModel (const ModelSpec& spec)
{
    WavetableBehaviourModel m;
    m.slot = spec.slot;
    m.stableId = "table-" + juce::String (spec.slot);
    m.analysisVersion = "test";
    auto& a = m.aggregate;
    a.brightnessProxy01 = spec.brightness;
    a.roughness01 = spec.roughness;
    a.flatness01 = spec.flatness;
    a.volatility01 = spec.volatility;
    a.zeroCrossDensity01 = spec.zeroCross;
    a.centroidJitter01 = spec.jitter;
    a.brightnessConfidence01 = 1.0f;
    a.confidence01 = spec.confidence;
    a.available = true;
    if (spec.risingCurve)
    {
        m.curve.points = 2;
        m.curve.brightness01 = { 0.0f, 1.0f };
        m.curve.roughness01 = { 0.0f, 1.0f };
        m.curve.calmRegionStart01 = spec.calmStart;
        m.curve.calmRegionEnd01 = spec.calmEnd;
        m.curve.curveConfidence01 = 1.0f;
        m.curve.authoritative = true;
    }
    return m;
}

/** Behaviour data and a registry view of the given models, one visible, present entry per
    model (in the given order) plus any extra entries.
*/
struct WavetableFixture
{
    explicit WavetableFixture (std::initializer_list<ModelSpec> specs, std::vector<GenesisWavetableEntry> extraEntries = {})
    {
        std::vector<WavetableBehaviourModel> models;
        for (const auto& s : specs)
        {
            models.push_back (makeModel (s));
            view.entries.push_back ({ s.slot, "table-" + juce::String (s.slot), false, true });
        }
        for (const auto& e : extraEntries)
            view.entries.push_back (e);
        if (! models.empty())
        {
            [[maybe_unused]] const auto loaded = data.loadFromJson (WavetableBehaviourData::toJsonString (models, "1.0.0"));
            jassert (loaded);
        }
        view.behaviour = &data;
    }

    WavetableBehaviourData data;
    GenesisWavetableView view;
};

} // namespace orvane::intent::testing
