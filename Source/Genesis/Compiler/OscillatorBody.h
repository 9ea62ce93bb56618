#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <vector>

class WavetableBehaviourData;
struct WavetableBehaviourModel;
struct WavetableRegistryEntry;

/*  The patch compiler's model of how harsh the oscillator body of a candidate will sound.

    Genesis writes wavetable tables, positions, oscillator levels and FM depth without hearing
    the result. The wavetable library's behaviour data (per-table features and per-position
    curves) stands in for listening: it picks, for a requested table, the table whose measured
    character best fits the prompt, and the perception guard pulls position, level and FM
    writes back when the predicted harshness exceeds what the prompt allows. The compiler
    context keeps the body as the candidate has it at each moment; every approved write passes
    through the guard and updates it.

    Message thread, inside a Genesis run; the behaviour data and registry entries are read only.
*/
namespace orvane::intent
{

struct PromptAnalysis;
struct IntentParameterSpec;

/** One table an oscillator may select, as the run sees it. */
struct GenesisWavetableEntry
{
    int tableIndex = 0;             // OSCn_WT_TABLE value, 1-based (1 is Basic Shapes)
    juce::String stableId;
    bool hidden = false;            // not offered to the user
    bool present = true;            // the table exists and can be played
};

/** The wavetable library as a Genesis run sees it: the behaviour data (may be absent) and the
    registry's tables in registry order. The caller keeps both alive for the whole run.
*/
struct GenesisWavetableView
{
    const WavetableBehaviourData* behaviour = nullptr;
    std::vector<GenesisWavetableEntry> entries;

    /** The view of the registry's entries (those that received an index), in their order. */
    static GenesisWavetableView fromRegistry (const WavetableBehaviourData* behaviour,
                                              const std::vector<WavetableRegistryEntry>& registryEntries);

    /** True when the behaviour data holds at least one model. */
    bool hasBehaviourModels() const noexcept;

    /** The first entry of that table index, or null. */
    const GenesisWavetableEntry* findEntry (int tableIndex) const noexcept;
};

/** The body as the candidate has it: per oscillator its table, that table's behaviour model,
    its wavetable position and level; the FM depth; and how much edge the prompt allows (0..1).
*/
struct OscillatorBodyTracker
{
    std::array<int, 2> tableIndex { 1, 1 };
    std::array<const WavetableBehaviourModel*, 2> model { nullptr, nullptr };
    std::array<float, 2> position { 0.5f, 0.5f };
    std::array<float, 2> level { 1.0f, 1.0f };
    float fmDepth = 0.0f;
    float edgeTarget = 0.0f;
};

/** What every compile stage of a run gets besides the candidate state. Built once per run over
    the run's wavetable view, reset for each candidate by initOscillatorBodyTracker.
*/
struct IntentCompilerContext
{
    explicit IntentCompilerContext (const GenesisWavetableView* view = nullptr) noexcept : wavetableView (view) {}

    const GenesisWavetableView* wavetableView = nullptr;    // may be absent
    const PromptAnalysis* analysis = nullptr;               // the candidate's prompt, kept by the run
    OscillatorBodyTracker body;
    bool perceptionGuardFired = false;                      // a write was pulled back by the guard
};

/** Resets the tracker and fills it from the cloned seed state and the prompt: tables (whole
    numbers, 1 when absent) and their models, positions (0.5), levels (1), FM depth (0) and the
    edge target; clears the guard flag.
*/
void initOscillatorBodyTracker (IntentCompilerContext& context, const juce::ValueTree& clonedState,
                                const PromptAnalysis& analysis);

/** How much edge the prompt allows, 0..1: 1 for harsh words, otherwise from the digital,
    metallic and aggression scores, raised for aggressive genres, FM words and fx or riser roles.
*/
float promptEdgeTarget (const PromptAnalysis& analysis);

/** The behaviour model of a table index: by its registry entry's stable id when it has one,
    else by slot; null without a view or behaviour models.
*/
const WavetableBehaviourModel* findBehaviourModelForSlot (const IntentCompilerContext& context, int tableIndex);

/** How far a table's measured character lies from what the prompt asks for (lower fits better). */
float scoreWavetableForPrompt (const PromptAnalysis& analysis, const WavetableBehaviourModel& model);

/** The table to write for a requested index within lowest..highest: the requested one unless a
    present, visible table of that range fits the prompt by 0.1 or more better.
*/
int chooseWavetableTable (const IntentCompilerContext& context, int requested, int lowest, int highest);

/** The value to write after the perception guard: a table write is chosen by fit; a position,
    level or FM depth write that would sound harsher than the prompt allows is pulled back
    towards calm; every other value passes unchanged.
*/
float applyPerceptionGuard (const IntentCompilerContext& context, const IntentParameterSpec& spec, float value,
                            float specMin, float specMax);

/** Predicted harshness 0..1 of a table at a position 0..1; 0 for none or an unavailable model. */
float perceivedHarshness (const WavetableBehaviourModel* model, float position);

/** A curve's value at position 0..1 by linear interpolation over its points; fallback when empty. */
float sampleBehaviourCurve (const std::vector<float>& points, float position, float fallback);

} // namespace orvane::intent
