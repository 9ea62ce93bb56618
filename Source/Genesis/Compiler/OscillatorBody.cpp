/*
 * Predicts from measured table features how harsh an oscillator will sound, and uses that to
 * choose wavetables and soften parameter writes. The registry view is built first, the tracker is
 * then filled from the candidate's state and prompt, and applyPerceptionGuard turns a proposed
 * value into the one to write. The guard takes the context as const, so the tracked positions,
 * levels, models and FM depth have to be brought up to date by whoever performs the write;
 * otherwise the next check judges an outdated body. Without behaviour models the guard returns
 * values as they came.
 */
#include "OscillatorBody.h"

#include "PromptPhrases.h"

#include "Genesis/Engine/GenesisPlanRecords.h"
#include "Genesis/GenesisVocabulary.h"
#include "Genesis/IntentParameterSchema.h"
#include "Genesis/Prompt/PromptAnalysis.h"
#include "Wavetables/WavetableBehaviourData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane::intent
{

namespace
{
constexpr float guardTolerance = 0.00001f;
constexpr float scoreTolerance = 0.000001f;
constexpr float minimumConfidenceToJudge = 0.2f;
constexpr float keepRequestedWithin = 0.1f;

float clamp01 (float v) noexcept { return std::clamp (v, 0.0f, 1.0f); }

// nearbyint follows the current rounding mode, which by default sends ties to the even neighbour:
// 2.5 gives 2 and 3.5 gives 4.
int roundHalfToEven (double v) noexcept { return (int) std::nearbyint (v); }

bool isAvailable (const WavetableBehaviourModel* model) noexcept { return model != nullptr && model->aggregate.available; }

// The per-position points may be sampled only when the curve is both marked authoritative and
// valid; otherwise the table-wide averages stand in.
bool hasUsableCurve (const WavetableBehaviourModel& model) noexcept
{
    return model.curve.authoritative && model.curve.isValid();
}

// A stable id takes precedence over the slot number. When the id has no model the result is null,
// and the slot is not tried instead.
const WavetableBehaviourModel* modelOfEntry (const WavetableBehaviourData& data, const GenesisWavetableEntry& entry)
{
    return entry.stableId.isNotEmpty() ? data.findByStableId (entry.stableId) : data.findBySlot (entry.tableIndex);
}

/** How far the guard may trust a model: its brightness and overall confidence, capped by the
    curve's when the curve speaks for the table, else taken at a little over half.
*/
float guardStrength (const WavetableBehaviourModel* model) noexcept
{
    if (! isAvailable (model))
        return 0.0f;

    // The weakest confidence decides. With brightness confidence 0.8, overall confidence 0.9 and
    // no authoritative curve, the strength is 0.8 * 0.55 = 0.44.
    const auto& a = model->aggregate;
    auto s = std::min (a.brightnessConfidence01, a.confidence01);
    s = model->curve.authoritative ? std::min (s, model->curve.curveConfidence01) : s * 0.55f;
    return clamp01 (s);
}

// Matches the whole id, so OSC1_LEVEL with suffix LEVEL gives 0 and OSC2_LEVEL gives 1. The result
// indexes the tracker's arrays, so callers must rule out -1 first.
int oscillatorOf (const juce::String& id, const char* suffix) noexcept
{
    if (id == juce::String ("OSC1_") + suffix) return 0;
    if (id == juce::String ("OSC2_") + suffix) return 1;
    return -1;
}

float readOr (const juce::ValueTree& state, const juce::String& id, float fallback)
{
    const auto read = readParameterValueFromState (state, id);
    return read.found ? read.value : fallback;
}

/** value pulled towards target by weight, the shape every level and FM pull-back shares. */
float pullTowards (float value, float target, float weight) noexcept { return value + weight * (target - value); }

// Accepts a bound of either sign, because std::clamp needs its lower limit first. A pull-back
// target can therefore never pass zero or grow beyond the original value.
float limitBetweenZeroAnd (float v, float bound) noexcept
{
    return std::clamp (v, std::min (0.0f, bound), std::max (0.0f, bound));
}
} // namespace

//==============================================================================
GenesisWavetableView GenesisWavetableView::fromRegistry (const WavetableBehaviourData* behaviour,
                                                         const std::vector<WavetableRegistryEntry>& registryEntries)
{
    GenesisWavetableView view;
    view.behaviour = behaviour;
    // Entries with index 0 or below are left out, since table numbers start at 1. Both registry
    // flags are inverted on the way: available becomes not hidden, and missing becomes not
    // present.
    for (const auto& e : registryEntries)
        if (e.index > 0)
            view.entries.push_back ({ e.index, e.id, ! e.available, ! e.missing });
    return view;
}

bool GenesisWavetableView::hasBehaviourModels() const noexcept
{
    return behaviour != nullptr && ! behaviour->getModels().empty();
}

// The pointer refers into the entries vector, so it is valid only until that vector is changed.
const GenesisWavetableEntry* GenesisWavetableView::findEntry (int tableIndex) const noexcept
{
    for (const auto& e : entries)
        if (e.tableIndex == tableIndex)
            return &e;
    return nullptr;
}

//==============================================================================
float promptEdgeTarget (const PromptAnalysis& analysis)
{
    // These words alone reach 1. The paths below end at 0.88 or less, so only this group passes
    // the 0.95 threshold at which the guard steps aside.
    if (promptHasAnyPhrase (analysis, { "harsh", "screaming", "aggressive", "distorted", "brutal" }))
        return 1.0f;

    // The strongest of the three scores counts, not their sum: digital 0.5 with lower metallic and
    // aggression gives 0.36. The later steps are floors, so they can raise this value but never
    // lower it.
    auto e = 0.72f * clamp01 (std::max ({ analysis.digital, analysis.metallic, analysis.aggression }));
    if (promptHasAnyPhrase (analysis, { "neuro", "glitch", "stutter", "industrial", "hitech" }))
        e = std::max (e, 0.88f);
    if (promptHasAnyPhrase (analysis, { "fm", "operator", "dx", "dx7" }))
        e = std::max (e, 0.68f);
    if (analysis.soundType == roleFx || analysis.soundType == roleRiser)
        e = std::max (e, 0.58f);
    return clamp01 (e);
}

void initOscillatorBodyTracker (IntentCompilerContext& context, const juce::ValueTree& clonedState,
                                const PromptAnalysis& analysis)
{
    // Only the address is kept, so the analysis must outlive the use of this context for the
    // candidate.
    context.analysis = &analysis;
    context.body = {};
    context.perceptionGuardFired = false;

    auto& body = context.body;
    for (int osc = 0; osc < 2; ++osc)
    {
        const auto prefix = juce::String ("OSC") + juce::String (osc + 1);
        // The table number has to be known before its model is looked up. A missing parameter
        // means table 1.
        const auto table = readParameterValueFromState (clonedState, prefix + "_WT_TABLE");
        body.tableIndex[(size_t) osc] = table.found ? roundHalfToEven (table.value) : 1;
        body.model[(size_t) osc] = findBehaviourModelForSlot (context, body.tableIndex[(size_t) osc]);
        body.position[(size_t) osc] = readOr (clonedState, prefix + "_WT_POSITION", 0.5f);
        body.level[(size_t) osc] = readOr (clonedState, prefix + "_LEVEL", 1.0f);
    }
    body.fmDepth = readOr (clonedState, "FM_DEPTH_A_B", 0.0f);
    body.edgeTarget = promptEdgeTarget (analysis);
}

const WavetableBehaviourModel* findBehaviourModelForSlot (const IntentCompilerContext& context, int tableIndex)
{
    const auto* view = context.wavetableView;
    if (view == nullptr || ! view->hasBehaviourModels())
        return nullptr;

    // A registered table is resolved through its entry, which may carry a stable id. Only a number
    // the registry does not list goes directly to the slot lookup.
    if (const auto* entry = view->findEntry (tableIndex))
        return modelOfEntry (*view->behaviour, *entry);

    return view->behaviour->findBySlot (tableIndex);
}

float scoreWavetableForPrompt (const PromptAnalysis& analysis, const WavetableBehaviourModel& model)
{
    const auto& a = model.aggregate;
    // Digital and metallic prompts ask for some roughness, at reduced weight, while aggression
    // counts in full. Digital 1.0 alone wants 0.65.
    const auto wantedRoughness = clamp01 (std::max ({ 0.65f * analysis.digital, 0.8f * analysis.metallic, analysis.aggression }));
    // The weights add up to 1, and roughness counts most. The last term adds up to 0.08 for
    // uncertain measurements, so of two equally fitting tables the better measured one wins.
    return 0.34f * std::abs (a.brightnessProxy01 - clamp01 (analysis.brightness))
         + 0.42f * std::abs (a.roughness01 - wantedRoughness)
         + 0.16f * std::abs (a.flatness01 - clamp01 (0.85f * analysis.digital))
         + 0.08f * (1.0f - a.confidence01);
}

int chooseWavetableTable (const IntentCompilerContext& context, int requested, int lowest, int highest)
{
    const auto* view = context.wavetableView;
    // Without models, a prompt or a valid range there is nothing to judge by, so the request
    // passes as it is, even when it lies outside the range.
    if (view == nullptr || ! view->hasBehaviourModels() || context.analysis == nullptr || highest < lowest)
        return requested;

    const auto& analysis = *context.analysis;
    const auto inRange = [lowest, highest] (int index) { return index >= lowest && index <= highest && index >= 1; };
    const auto requestedIsLegal = inRange (requested) && view->findEntry (requested) != nullptr;

    auto best = std::numeric_limits<float>::infinity();
    // Zero means that no table has been chosen yet; legal numbers start at 1, so it cannot be
    // mistaken for one.
    auto candidate = 0;
    const WavetableBehaviourModel* requestedModel = nullptr;

    if (requestedIsLegal)
    {
        // A requested table with no available model, or with confidence below 0.2, is kept without
        // comparison, because its score would say too little to justify replacing it.
        requestedModel = findBehaviourModelForSlot (context, requested);
        if (! isAvailable (requestedModel) || requestedModel->aggregate.confidence01 < minimumConfidenceToJudge)
            return requested;

        best = scoreWavetableForPrompt (analysis, *requestedModel);
        candidate = requested;
    }

    for (const auto& entry : view->entries)
    {
        if (! inRange (entry.tableIndex) || entry.hidden || ! entry.present)
            continue;

        const auto* model = modelOfEntry (*view->behaviour, entry);
        if (! isAvailable (model))
            continue;

        // The tolerance makes ties stable: on equal scores the requested table stays, and after it
        // the earlier registry entry.
        if (const auto score = scoreWavetableForPrompt (analysis, *model); score + scoreTolerance < best)
        {
            best = score;
            candidate = entry.tableIndex;
        }
    }

    if (candidate == 0)
    {
        if (requestedIsLegal)
            return requested;
        // No table could be scored, so the first registered number in the range is taken, and the
        // range's lowest number when none is registered.
        for (const auto& entry : view->entries)
            if (inRange (entry.tableIndex))
                return entry.tableIndex;
        return lowest;
    }

    // A small gain does not justify overriding the request. If the requested table scores 0.40 and
    // the best 0.32, the gap of 0.08 keeps the request; a best of 0.25 replaces it. An illegal
    // request has no model here and is replaced.
    if (candidate != requested && requestedModel != nullptr
        && scoreWavetableForPrompt (analysis, *requestedModel) - best < keepRequestedWithin)
        return requested;

    return candidate;
}

//==============================================================================
float sampleBehaviourCurve (const std::vector<float>& points, float position, float fallback)
{
    if (points.empty())
        return fallback;

    // Spreads the points evenly over 0..1. With five points, position 0.6 gives t = 2.4, so the
    // result lies 0.4 of the way from point 2 to point 3. At position 1 the next index is capped
    // at the last point, which keeps the read inside the vector.
    const auto t = clamp01 (position) * (float) (points.size() - 1);
    const auto i = (size_t) std::floor (t);
    const auto next = std::min (i + 1, points.size() - 1);
    return points[i] + (t - (float) i) * (points[next] - points[i]);
}

float perceivedHarshness (const WavetableBehaviourModel* model, float position)
{
    if (! isAvailable (model))
        return 0.0f;

    // The table-wide averages are the starting values and also the fallbacks for an empty curve.
    // Only brightness and roughness vary with position; the other features count for the whole
    // table.
    const auto& a = model->aggregate;
    auto brightness = a.brightnessProxy01;
    auto roughness = a.roughness01;
    if (hasUsableCurve (*model))
    {
        brightness = sampleBehaviourCurve (model->curve.brightness01, position, brightness);
        roughness = sampleBehaviourCurve (model->curve.roughness01, position, roughness);
    }

    // The weights add up to 1, so features within 0..1 give a result on the same scale as the
    // guard's allowance.
    return clamp01 (0.34f * roughness + 0.25f * brightness + 0.15f * a.flatness01 + 0.12f * a.volatility01
                    + 0.08f * a.zeroCrossDensity01 + 0.06f * a.centroidJitter01);
}

float applyPerceptionGuard (const IntentCompilerContext& context, const IntentParameterSpec& spec, float value,
                            float specMin, float specMax)
{
    const auto hasModels = context.wavetableView != nullptr && context.wavetableView->hasBehaviourModels();

    // Rounding the limits inwards keeps the chosen number inside the parameter's range: limits of
    // 0.5 and 64.5 allow tables 1 to 64.
    if (oscillatorOf (spec.id, "WT_TABLE") >= 0)
        return hasModels ? (float) chooseWavetableTable (context, roundHalfToEven (value), (int) std::ceil (specMin),
                                                         (int) std::floor (specMax))
                         : value;

    const auto& body = context.body;
    const auto c = body.edgeTarget;
    if (! hasModels || c >= 0.95f)
        return value;

    // A prompt without edge allows harshness up to 0.56; an edge target of 0.68 allows about 0.82.
    const auto allowance = 0.56f + 0.38f * c;

    if (const auto osc = oscillatorOf (spec.id, "WT_POSITION"); osc >= 0)
    {
        const auto* model = body.model[(size_t) osc];
        if (model == nullptr || ! hasUsableCurve (*model))
            return value;

        // The clamped position serves the judgement only; a position that passes is returned as it
        // came.
        const auto p = clamp01 (value);
        const auto harshness = perceivedHarshness (model, p);
        if (harshness <= allowance)
            return value;

        // The middle of the calm region is the goal. If it is no calmer than the requested
        // position, moving there would gain nothing, so the value stays.
        const auto calm = (model->curve.calmRegionStart01 + model->curve.calmRegionEnd01) / 2.0f;
        if (perceivedHarshness (model, calm) >= harshness)
            return value;

        const auto& a = model->aggregate;
        const auto strength = a.available ? clamp01 (std::min ({ model->curve.curveConfidence01, a.brightnessConfidence01,
                                                                 a.confidence01 }))
                                          : 0.0f;
        // Moves only part of the way. With edge 0.5, strength 0.5, position 0.9 and calm 0.3 the
        // weight is 0.6 * 0.5 = 0.3, and the position becomes 0.72.
        return p + (1.0f - 0.8f * c) * strength * (calm - p);
    }

    if (const auto osc = oscillatorOf (spec.id, "LEVEL"); osc >= 0)
    {
        // Level and FM depth scale the table's harshness at its tracked position. Even at level 0
        // a factor of 0.65 remains, so the level has a limited say in the prediction.
        const auto* model = body.model[(size_t) osc];
        const auto harshness = perceivedHarshness (model, body.position[(size_t) osc]) * (0.65f + 0.35f * clamp01 (value))
                             * (1.0f + 0.175f * body.fmDepth);
        if (harshness <= allowance || harshness <= guardTolerance)
            return value;

        // The level is scaled by allowance over harshness, then approached in part. With edge 0,
        // harshness 0.8 and level 1 the target is 0.7; a strength of 0.8 gives 0.76.
        const auto target = limitBetweenZeroAnd (allowance * value / harshness, value);
        return pullTowards (value, target, (1.0f - 0.75f * c) * guardStrength (model));
    }

    if (spec.id == "FM_DEPTH_A_B" && value > 0.0f)
    {
        // FM depth is shared by both oscillators, so the harsher of the available models is
        // judged, and its confidence sets the strength of the pull.
        auto loudest = 0.0f;
        const WavetableBehaviourModel* loudestModel = nullptr;
        for (size_t osc = 0; osc < 2; ++osc)
        {
            if (! isAvailable (body.model[osc]))
                continue;
            if (const auto h = perceivedHarshness (body.model[osc], body.position[osc]); loudestModel == nullptr || h > loudest)
            {
                loudest = h;
                loudestModel = body.model[osc];
            }
        }

        const auto strength = loudest > 0.0f ? guardStrength (loudestModel) : 0.0f;
        // The higher of the two levels is used, whichever oscillator is harsher. With level 1,
        // loudest 0.6 and depth 1 the result is 0.6 * 1.175 = 0.705, above the 0.56 that a prompt
        // without edge allows.
        const auto harshness = (0.65f + 0.35f * std::max (body.level[0], body.level[1])) * loudest * (1.0f + 0.175f * value);
        if (harshness <= allowance || harshness <= guardTolerance)
            return value;

        return pullTowards (value, limitBetweenZeroAnd (allowance * value / harshness, value), (1.0f - 0.75f * c) * strength);
    }

    return value;
}

} // namespace orvane::intent
