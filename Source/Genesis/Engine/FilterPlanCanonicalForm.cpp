/*
 * Brings filter plans into one canonical form and measures how far apart two filter plans or two
 * performance plans are. FilterPlan::canonicalize settles both slots first and then the rules that
 * tie Filter-B to Filter-A. filterPlanDistance canonicalizes copies before comparing, so leftovers
 * in unused fields add no distance. performancePlanDistance instead reduces each plan to its
 * applied routes and compares those sets. Distances run from 0 for alike to 1 at most.
 */
#include "FilterPlanCanonicalForm.h"

#include <cmath>
#include <map>

namespace orvane::intent
{

namespace
{
// Model indices run 0..12; the token loop and the range check both rely on this count matching
// filterCoreModelToken.
constexpr int numFilterModels = 13;
constexpr int defaultModelIndex = 1;    // lp12

// Unlike the clamp in CandidateDiversity.cpp, this one turns a NaN or infinity into 0, so a broken
// field adds no distance.
float clamp01 (float value)
{
    return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
}

/** value limited to low..high; a NaN or infinity takes fallback. */
float finiteWithin (float value, float low, float high, float fallback)
{
    return std::isfinite (value) ? juce::jlimit (low, high, value) : fallback;
}

/** A non-negative amount up to high; NaN, infinities and negatives give 0. */
float amountUpTo (float value, float high)
{
    return std::isfinite (value) && value > 0.0f ? juce::jmin (value, high) : 0.0f;
}

bool sameWord (const juce::String& a, const juce::String& b)
{
    return a.trim().equalsIgnoreCase (b.trim());
}

// An unknown model gives -1 and the morph model has its character forced to 0, so neither has a
// character worth comparing.
bool hasCharacterSelection (const juce::String& model)
{
    const auto index = filterModelIndex (model);
    return index >= 0 && index != filterCoreMorphModel;
}
} // namespace

//==============================================================================
int filterModelIndex (const juce::String& model)
{
    const auto word = model.trim();

    for (int index = 0; index < numFilterModels; ++index)
        if (word.equalsIgnoreCase (filterCoreModelToken (index)))
            return index;

    return -1;
}

juce::String filterModelToken (int index)
{
    // Takes the -1 of filterModelIndex as well, so an unknown name passed through both functions
    // becomes the default model.
    return filterCoreModelToken (index >= 0 && index < numFilterModels ? index : defaultModelIndex);
}

void FilterSlotPlan::canonicalize()
{
    // Runs before the inactive check, so an inactive slot keeps its model, in canonical spelling,
    // while its other fields are reset.
    model = filterModelToken (filterModelIndex (model));

    if (! active)
    {
        role = filterCoreNone;
        cutoffSemantic = cutoffAbsoluteHz;
        cutoffHz = 20000.0f;
        linkedOffsetSemitones = linkedSpreadSemitones = resonance = drive = envAmount = 0.0f;
        character = 0;
        return;
    }

    cutoffHz = finiteWithin (cutoffHz, 20.0f, 20000.0f, 20000.0f);
    linkedOffsetSemitones = finiteWithin (linkedOffsetSemitones, -48.0f, 48.0f, 0.0f);
    linkedSpreadSemitones = amountUpTo (linkedSpreadSemitones, 60.0f);
    resonance = amountUpTo (resonance, 1.0f);
    drive = amountUpTo (drive, 1.0f);
    envAmount = finiteWithin (envAmount, -10000.0f, 10000.0f, 0.0f);
    // The model is canonical by now, so the lookup finds it. Other models keep a character of
    // 0..3.
    character = filterModelIndex (model) == filterCoreMorphModel ? 0 : juce::jlimit (0, 3, character);
}

void canonicalizeFilterSlot (FilterSlotPlan& slot)
{
    slot.canonicalize();
}

void FilterPlan::canonicalize()
{
    // Switching the slots off here, before they are canonicalized below, is what makes them reset
    // to neutral values. An existing strategyId is kept.
    if (! enabled)
    {
        if (strategyId.isEmpty())
            strategyId = filterCoreNone;

        filterA.active = filterB.active = false;
        routing = routingSerial;
        balance = 0.0f;
        link = false;
        keytrack = 1.0f;
    }

    filterA.canonicalize();
    filterB.canonicalize();

    routing = routing.equalsIgnoreCase (routingParallel) ? routingParallel : routingSerial;
    balance = amountUpTo (balance, 1.0f);
    keytrack = std::isfinite (keytrack) ? juce::jlimit (0.0f, 2.0f, keytrack) : 1.0f;

    // A link needs an active Filter-B. Clearing it before the next block keeps an inactive slot on
    // its absolute cutoff.
    if (! filterB.active)
        link = false;

    // Must follow the slot canonicalization, which would otherwise leave the envelope and
    // resonance cleared here open to being read too early by the pair test's callers.
    if (link)
    {
        filterB.envAmount = 0.0f;

        if (isLinkedLowHighPair())
        {
            filterB.cutoffSemantic = cutoffLinkedSpreadSemitones;
            filterB.resonance = 0.0f;
        }
        else
        {
            filterB.cutoffSemantic = cutoffLinkedOffsetSemitones;
        }
    }
    else if (filterB.active)
    {
        filterB.cutoffSemantic = cutoffAbsoluteHz;
    }
}

bool FilterPlan::isLinkedLowHighPair() const
{
    if (! (enabled && link && filterA.active && filterB.active))
        return false;

    const auto modelA = filterA.model.trim().toLowerCase();
    return (modelA == "lp24_ladder" || modelA == "lp12") && filterB.model.trim().toLowerCase() == "hp12";
}

//==============================================================================
float cutoffDistance (const FilterSlotPlan& a, const FilterSlotPlan& b)
{
    // Hertz and semitones cannot be compared, so different cutoff semantics count as fully apart.
    if (! sameWord (a.cutoffSemantic, b.cutoffSemantic))
        return 1.0f;

    const auto semantic = a.cutoffSemantic.trim();

    if (semantic.equalsIgnoreCase (cutoffAbsoluteHz))
    {
        // A cutoff that is not a number sits where the canonical form would put it.
        const auto hzA = (double) finiteWithin (a.cutoffHz, 20.0f, 20000.0f, 20000.0f);
        const auto hzB = (double) finiteWithin (b.cutoffHz, 20.0f, 20000.0f, 20000.0f);
        // The range 20..20000 Hz spans a factor of 1000, so its full width gives 1. 200 against
        // 2000 Hz is a factor of 10 and gives 1/3.
        return clamp01 ((float) (std::abs (std::log (hzA / hzB)) / std::log (1000.0)));
    }

    // Offsets run from -48 to 48, a span of 96; the spread below runs from 0 to 60.
    if (semantic.equalsIgnoreCase (cutoffLinkedOffsetSemitones))
        return clamp01 (std::abs (a.linkedOffsetSemitones - b.linkedOffsetSemitones) / 96.0f);

    if (semantic.equalsIgnoreCase (cutoffLinkedSpreadSemitones))
        return clamp01 (std::abs (a.linkedSpreadSemitones - b.linkedSpreadSemitones) / 60.0f);

    return 1.0f;
}

float FilterSlotPlan::distanceTo (const FilterSlotPlan& other, bool ignoreEnvAmount, bool ignoreResonance) const
{
    const auto r = ignoreResonance ? 0.0f : clamp01 (std::abs (resonance - other.resonance));
    const auto f = cutoffDistance (*this, other);
    const auto d = clamp01 (std::abs (drive - other.drive));
    const auto e = ignoreEnvAmount ? 0.0f : clamp01 (std::abs (envAmount - other.envAmount) / 20000.0f);
    const auto c = hasCharacterSelection (model) && hasCharacterSelection (other.model)
                       ? clamp01 ((float) std::abs (character - other.character) / 3.0f)
                       : 0.0f;

    // The weights add up to 1.0. An ignored part counts as 0 and its weight is not shared out, so
    // ignoring both envelope and resonance limits the result to 0.65.
    return clamp01 (0.2f * r + 0.4f * f + 0.15f * d + 0.15f * e + 0.1f * c);
}

float filterPlanDistance (const FilterPlan& planA, const FilterPlan& planB)
{
    // Works on copies, so the caller's plans keep their own values.
    auto a = planA;
    auto b = planB;
    a.canonicalize();
    b.canonicalize();

    if (! a.enabled && ! b.enabled)
        return 0.0f;

    const bool bothEnabled = a.enabled && b.enabled;
    // With one plan disabled its slots are inactive too: against a plan with both slots active the
    // result is 0.15 + 0.02 + 0.03 = 0.20.
    float g = bothEnabled ? 0.0f : 0.15f;

    if (a.filterA.active != b.filterA.active)
        g += 0.02f;

    if (a.filterB.active != b.filterB.active)
        g += 0.03f;

    if (bothEnabled)
    {
        if (! a.routing.equalsIgnoreCase (b.routing))
            g += 0.1f;

        if (a.link != b.link)
            g += 0.1f;

        g += 0.05f * clamp01 (std::abs (a.balance - b.balance));
        // Keytrack runs 0..2, so half the gap brings it to 0..1.
        g += 0.02f * clamp01 (std::abs (a.keytrack - b.keytrack) * 0.5f);
    }

    if (a.filterA.active && b.filterA.active)
    {
        if (! a.filterA.role.equalsIgnoreCase (b.filterA.role))
            g += 0.08f;

        if (! a.filterA.model.equalsIgnoreCase (b.filterA.model))
            g += 0.1f;

        g += 0.03f * a.filterA.distanceTo (b.filterA);
    }

    if (a.filterB.active && b.filterB.active)
    {
        if (! a.filterB.role.equalsIgnoreCase (b.filterB.role))
            g += 0.12f;

        if (! a.filterB.model.equalsIgnoreCase (b.filterB.model))
            g += 0.15f;

        // A linked Filter-B follows Filter-A: its envelope is not its own, and a low/high pair
        // has no resonance of its own either.
        g += 0.05f * a.filterB.distanceTo (b.filterB, a.link || b.link, a.isLinkedLowHighPair() || b.isLinkedLowHighPair());
    }

    return clamp01 (g);
}

//==============================================================================
float jaccardDistance (const std::set<juce::String>& a, const std::set<juce::String>& b)
{
    // Without this, two empty sets would divide 0 by 0 below.
    if (a.empty() && b.empty())
        return 0.0f;

    size_t shared = 0;
    for (const auto& text : a)
        shared += b.count (text);

    const auto together = a.size() + b.size() - shared;
    return 1.0f - (float) shared / (float) together;
}

namespace
{
/** The applied routes of a plan, as role#destination keys with their depths, and the roles of
    the macros that have at least one of them.
*/
struct AppliedRoutes
{
    std::set<juce::String> keys;
    std::map<juce::String, float> depths;
    std::set<juce::String> roles;
};

AppliedRoutes collectAppliedRoutes (const PerformancePlan& plan)
{
    AppliedRoutes collected;

    for (const auto& macro : plan.macros)
    {
        // Just macros placed on slots 1..8 count; a macro without a slot adds neither routes nor a
        // role.
        if (macro.appliedMacroIndex < 1 || macro.appliedMacroIndex > 8)
            continue;

        const auto role = macro.role.trim().toLowerCase();
        bool hasRoute = false;

        for (const auto& route : macro.routes)
        {
            const auto destination = route.destination.trim().toLowerCase();

            if (! route.applied || destination.isEmpty() || ! std::isfinite (route.depth))
                continue;

            const auto key = role + "#" + destination;
            collected.keys.insert (key);
            // When a role reaches one destination twice, the key is kept once and the later depth
            // wins.
            collected.depths[key] = route.depth;
            hasRoute = true;
        }

        // A role counts once a usable route was found, so a macro with none adds no difference.
        if (hasRoute)
            collected.roles.insert (role);
    }

    return collected;
}
} // namespace

float performancePlanDistance (const PerformancePlan& planA, const PerformancePlan& planB)
{
    const auto a = collectAppliedRoutes (planA);
    const auto b = collectAppliedRoutes (planB);

    const auto k = jaccardDistance (a.keys, b.keys);
    const auto m = jaccardDistance (a.roles, b.roles);

    float gapSum = 0.0f;
    int shared = 0;

    for (const auto& [key, depthA] : a.depths)
    {
        const auto found = b.depths.find (key);

        if (found == b.depths.end())
            continue;

        const auto depthB = found->second;
        const bool signsDiffer = (depthA < 0.0f) != (depthB < 0.0f);
        // Opposite signs count as a full gap, with 0 taken as positive. Otherwise the sizes are
        // compared: 0.2 against 0.55 gives 0.35 / 0.7 = 0.5.
        gapSum += signsDiffer ? 1.0f : juce::jmin (1.0f, std::abs (std::abs (depthA) - std::abs (depthB)) / 0.7f);
        ++shared;
    }

    // Without shared routes there are no depths to compare and the gap is 0. Plans with no route
    // or role in common thus reach 0.45 + 0.35 = 0.80.
    const auto gap = shared > 0 ? gapSum / (float) shared : 0.0f;
    return clamp01 (0.45f * k + 0.35f * m + 0.2f * gap);
}

} // namespace orvane::intent
