/*
 * Turns planned performance macros into modulation routes, macro labels and report lines. Planned
 * routes are first screened against noise, sub and filter balance rules; the macros are then taken
 * in index order through effect tests, a possible depth raise, a redundancy test and the choice of
 * a macro and route slots. Until the last step the patch state is only read and writes are queued,
 * so a later macro learns of earlier ones through the used and committed sets, not through the
 * state. Queued writes go out together at the end, or not at all if a parameter id is absent from
 * the schema. Rejected routes and macros become degradation reasons and the compile goes on.
 */
#include "PerformanceMacroCompile.h"

#include "ApprovedParameterWrites.h"
#include "ModRouteSlots.h"
#include "PromptPhrases.h"

#include "Genesis/Engine/GenesisPlanRecords.h"
#include "Genesis/GenesisVocabulary.h"
#include "Genesis/IntentParameterSchema.h"
#include "Genesis/Planner/RouteEffect.h"
#include "Genesis/Prompt/PromptAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace orvane::intent
{

namespace
{
constexpr float tolerance = 0.000001f;
constexpr int macroCount = 8;
// Macro 1 is source 16 and macro 8 is source 23.
constexpr int firstMacroSource = 16;    // macro m is modulation source m + 15
// 32 halvings shrink the search interval about four billion times, which brings ordinary depths
// down to float precision.
constexpr int raiseBisectionSteps = 32;

// Destination indices as stored in a route's DST parameter. They must agree with the indices
// resolveRouteDestination returns, because the two are compared directly.
constexpr int cutoff1 = 8, cutoff2 = 11, filterBalance = 14, subLevel = 19, noiseLevel = 20;

// Selector parameters are held as floats, so a stored 16.9999 has to read as 17; a plain cast
// would cut it to 16.
int roundedInt (double v) { return (int) std::nearbyint (v); }

float readOr (const juce::ValueTree& state, const juce::String& id, float fallback)
{
    const auto read = readParameterValueFromState (state, id);
    return read.found ? read.value : fallback;
}

// A depth within tolerance of zero has no sign here, so it matches nothing, not even another zero.
bool sameNonZeroSign (float a, float b) { return (a > tolerance && b > tolerance) || (a < -tolerance && b < -tolerance); }

juce::String defaultMacroLabel (int macro) { return "MACRO " + juce::String (macro); }

// A macro parameter that the state does not hold counts as zero.
bool isMacroAtZero (const juce::ValueTree& state, int macro)
{
    const auto read = readParameterValueFromState (state, "MACRO" + juce::String (macro));
    return ! read.found || std::abs (read.value) <= tolerance;
}

// A route already in the patch, with the slot it occupies so that a matching planned route can
// point to it instead of taking a new one.
struct ExistingRoute
{
    int slot;
    int destination;
    float depth;
};

// Scans every modulation slot, not just the performance range, so a macro that is routed from an
// ordinary slot is not taken for a free one.
std::vector<ExistingRoute> collectMacroRoutes (const juce::ValueTree& state, int macro)
{
    std::vector<ExistingRoute> routes;
    for (int slot = 1; slot <= modRouteSlots::count; ++slot)
    {
        const auto source = roundedInt (readOr (state, modRouteParameterId (slot, "SRC"), 0.0f));
        const auto destination = roundedInt (readOr (state, modRouteParameterId (slot, "DST"), 0.0f));
        const auto depth = readOr (state, modRouteParameterId (slot, "DEPTH"), 0.0f);
        // Macro 3 is looked up as source 18. A slot without a destination, or with a depth near
        // zero, does not count as a route.
        if (source == macro + firstMacroSource - 1 && destination != 0 && std::abs (depth) > tolerance)
            routes.push_back ({ slot, destination, depth });
    }
    return routes;
}

/** One planned macro on its way through the compile: its plan and the routes still kept. */
struct MacroWorkItem
{
    PerformanceMacroPlan macro;
    std::vector<MacroRouteTarget> routes;
    // Stays infinite unless screenRoutes bounds a noise route; raiseDepthToPrimaryImpact later
    // uses it as a ceiling.
    float noiseDepthBound = std::numeric_limits<float>::infinity();   // the headroom under the noise endpoint
};

// Order and depth are dropped on purpose: two macros that move the same destinations by different
// amounts compare equal in the redundancy test.
std::set<int> destinationsOf (const std::vector<MacroRouteTarget>& routes)
{
    std::set<int> indices;
    for (const auto& r : routes)
        indices.insert (r.destinationIndex);
    return indices;
}

/** What the prompt says about noise and sub, computed once per compile. */
struct PromptContexts
{
    bool noiseNegative = false, noiseContext = false, noiseDominant = false, tonalRole = false, subContext = false;
};

PromptContexts readPromptContexts (const juce::ValueTree& state, const PerformanceCompileInputs& in)
{
    const auto& a = in.analysis;
    const auto role = (int) a.soundType;
    const auto noise = readOr (state, "NOISE_LEVEL", 0.0f);
    const auto sub = readOr (state, "SUB_LEVEL", 0.0f);
    const auto create = in.seedMode.equalsIgnoreCase (seedModeName (createFromInit));

    PromptContexts c;
    // Negative wording wins over everything below: once this is true, noiseContext and
    // noiseDominant are both false, even if the prompt also has a noise word.
    c.noiseNegative = a.hasTerm ("no-noise") || a.hasTerm ("no-hiss") || a.hasTerm ("clean") || promptNegatesTerm (a, "noise")
                   || promptNegatesTerm (a, "hiss") || promptHasAnyPhrase (a, { "clean", "noiseless" })
                   || promptHasPhrase (a, "without static");

    const auto noiseWords = ! c.noiseNegative
                         && (promptHasAnyPhrase (a, { "noise", "hiss", "breath", "breathy", "dust", "dusty", "wind", "foley",
                                                      "static", "grit", "noisy" })
                             || a.hasTerm ("noise") || a.hasTerm ("hiss") || a.hasTerm ("breathy") || a.hasTerm ("dusty"));
    c.noiseDominant = ! c.noiseNegative
                   && promptHasAnyPhrase (a, { "noise dominant", "noise-dominant", "mostly noise", "pure noise", "noise texture",
                                               "noise sound" });
    // The range test relies on the enumerators from roleBass to roleArp staying contiguous; a role
    // inserted between them becomes tonal.
    c.tonalRole = (role >= roleBass && role <= roleArp) || role == roleStab;

    // A narrow exception for a dark bass made from the init patch: with no noise in the state, an
    // explicit wish for a brightness or air control is enough to allow a noise route.
    const auto darkBassBrightnessControl = create && role == roleBass && in.variationLane == laneHarmonicBody && noise <= tolerance
                                        && a.hasTerm ("dark") && a.brightness <= 0.35f
                                        && promptHasAnyPhrase (a, { "brightness control", "performance brightness", "air control" });

    // Any one ground is enough: noise words, audible noise in a named or non-init seed, the dark
    // bass exception, or a role that is not tonal. Noise already in an init-based patch proves
    // nothing without named authority.
    c.noiseContext = ! c.noiseNegative
                  && (noiseWords || (in.namedAuthority && noise > tolerance) || (! create && noise > tolerance)
                      || darkBassBrightnessControl || ! c.tonalRole);

    // Bass and drone roles qualify by themselves; other roles need low-end wording, or a sub level
    // already in the state that does not merely come from an init-based patch.
    c.subContext = role == roleBass || role == roleDrone || promptHasAnyPhrase (a, { "sub", "low", "weight", "weighted" })
                || promptHasAnyPhrase (a, { "low end", "low-end", "sub bass" }) || a.hasTerm ("sub") || a.hasTerm ("deep")
                || (sub > tolerance && (! create || in.namedAuthority));
    return c;
}

/** The compile of one plan: its working sets, queues and the degrader. */
class PerformanceCompile
{
public:
    // The inputs are held by reference and must outlive this object. The prompt contexts are read
    // from the state member, which is why state is declared before prompt.
    PerformanceCompile (IntentCompilerContext& contextToUse, juce::ValueTree stateToWrite, const PerformanceCompileInputs& inputs,
                        PatchCompileReport& reportToFill, PerformancePlan& resultToFill)
        : context (contextToUse), state (std::move (stateToWrite)), in (inputs), report (reportToFill), result (resultToFill),
          prompt (readPromptContexts (state, inputs))
    {
    }

    void run()
    {
        // Requested totals are taken from the untouched plan, before screening, so they can be
        // compared with the applied and skipped counts.
        result = PerformancePlan();
        result.strategyId = in.planned.strategyId;
        result.macrosRequested = in.planned.macros.size();
        for (const auto& m : in.planned.macros)
            result.routesRequested += m.routes.size();

        std::vector<MacroWorkItem> items;
        // All macros are screened before one is compiled, because the duplicate test below needs
        // the full list.
        for (const auto& planned : in.planned.macros)
            items.push_back (screenRoutes (planned));

        // Lower macro indices go first and so have first choice of macros and route slots; they
        // also win when two macros turn out redundant.
        std::stable_sort (items.begin(), items.end(),
                          [] (const MacroWorkItem& x, const MacroWorkItem& y) { return x.macro.macroIndex < y.macro.macroIndex; });

        // If two plans ask for the same macro index, both are rejected; neither counts as the
        // original.
        for (auto& item : items)
            compileMacro (item, std::count_if (items.begin(), items.end(), [&item] (const MacroWorkItem& other)
                                               { return other.macro.macroIndex == item.macro.macroIndex; }) > 1);

        commitWrites();
    }

private:
    // Reasons are kept once per list, while skippedActions gets a line on each call. Three routes
    // failing for the same reason in separate calls give one reason, a degradation count raised by
    // at most one, and three action lines.
    void degrade (const juce::String& reason)
    {
        result.skippedReasons.addIfNotAlreadyThere (reason);
        report.degradationReasons.addIfNotAlreadyThere (reason);
        report.degradationCount = report.degradationReasons.size();
        report.skippedActions.add ("Performance plan degraded: " + reason);
    }

    // Drops count routes for one shared reason. A count of zero still records the reason, which
    // happens when a macro without surviving routes is rejected for its identity.
    void skipRoutes (int count, const juce::String& reason)
    {
        result.routesSkipped += count;
        degrade (reason);
    }

    // The route is judged together with its macro's other routes, on the state as it was before
    // this plan; routes queued for earlier macros are not in it.
    RouteEffectResult evaluate (const MacroRouteTarget& route, const std::vector<MacroRouteTarget>& macroRoutes) const
    {
        return evaluateRouteEffect (route, macroRoutes, state, in.seedState, in.seedMode, in.resolvedFilterPlan);
    }

    static juce::String failureCode (const RouteEffectResult& r)
    {
        return r.code.isEmpty() ? juce::String (routecode::destinationIneffective) : r.code;
    }

    //==============================================================================
    // Phase 1: each planned route is allowed, safe and bounded, or skipped with its reason.
    MacroWorkItem screenRoutes (const PerformanceMacroPlan& planned)
    {
        MacroWorkItem item;
        item.macro = planned;
        item.macro.requestedMacroIndex = planned.macroIndex;
        item.macro.appliedMacroIndex = 0;
        item.macro.macroRemapped = false;
        item.macro.ownershipStatus = "free";
        item.macro.routes.clear();

        for (const auto& route : planned.routes)
        {
            auto depth = route.depth;
            const auto lookup = resolveRouteDestination (route.destination);
            const auto index = lookup.index;

            // Must come first: NaN makes each later comparison false, so it would slip through the
            // noise, sub and depth limits.
            if (! std::isfinite (depth))
            {
                skipRoutes (1, "performance_depth_out_of_policy");
                continue;
            }
            if (! lookup.found)
            {
                skipRoutes (1, routecode::destinationNotAllowlisted);
                continue;
            }
            // The first route to a destination wins and a later one is dropped; the depths are not
            // added up.
            if (destinationsOf (item.routes).count (index) > 0)
            {
                skipRoutes (1, "macro_route_conflict");
                continue;
            }
            // Only routes that raise noise need proof from the prompt; a negative depth passes
            // without it.
            if (index == noiseLevel && depth > tolerance)
            {
                if (! prompt.noiseContext)
                {
                    skipRoutes (1, prompt.noiseNegative ? "hidden_noise_negative_intent" : "hidden_noise_context_unproven");
                    continue;
                }
                if (! prompt.noiseDominant)
                {
                    // The limit is on the level reached, not on the depth. For a tonal role with
                    // the noise level at 0.05 the headroom is 0.12 - 0.05 = 0.07, so a planned
                    // depth of 0.30 becomes 0.07. A noise-dominant prompt skips this limit.
                    const auto endpoint = prompt.tonalRole ? 0.12f : 0.2f;
                    const auto headroom = endpoint - readOr (state, "NOISE_LEVEL", 0.0f);
                    if (headroom <= tolerance)
                    {
                        skipRoutes (1, "hidden_noise_endpoint_bound");
                        continue;
                    }
                    // Stored even when the planned depth already fits, since the depth may be
                    // raised later and must still stay under the same endpoint.
                    item.noiseDepthBound = headroom;
                    if (depth > headroom)
                    {
                        depth = headroom;
                        report.appliedActions.add ("A2 bounded Noise performance endpoint to " + juce::String (endpoint, 2) + ".");
                    }
                }
            }
            if (index == subLevel && depth > tolerance && ! prompt.subContext)
            {
                skipRoutes (1, "hidden_sub_context_unproven");
                continue;
            }
            // With a high-pass cleanup filter, the balance at full macro must end within
            // 0.12..0.60. From a base of 0.50, a depth of 0.25 would reach 0.75; the endpoint is
            // clamped to 0.60 and the depth becomes 0.10.
            if (index == filterBalance && in.resolvedFilterPlan.filterB.role == "highpass_cleanup")
            {
                // If the state has no balance parameter, the balance of the resolved filter plan
                // serves as the base.
                const auto base = readOr (state, "FILTER_BALANCE", in.resolvedFilterPlan.balance);
                const auto endpoint = std::clamp (base + depth, 0.12f, 0.60f);
                if (std::abs (endpoint - (base + depth)) > tolerance)
                {
                    depth = endpoint - base;
                    report.appliedActions.add ("Reduced highpass_cleanup FilterBalance route to legal 0.12..0.60 endpoint envelope.");
                }
            }
            item.routes.push_back ({ route.destination, index, depth });
        }

        // Ordering by destination makes the later steps independent of the plan's route order:
        // which route is raised first, and which one goes without when slots run out.
        std::stable_sort (item.routes.begin(), item.routes.end(),
                          [] (const MacroRouteTarget& x, const MacroRouteTarget& y) { return x.destinationIndex < y.destinationIndex; });
        return item;
    }

    //==============================================================================
    // Phase 2: one macro's effect passes, primary impact, identity and placement.
    bool isPerceptible (const MacroRouteTarget& route, const std::vector<MacroRouteTarget>& routes) const
    {
        return isPerceptibleRouteChange (route.destinationIndex, evaluate (route, routes));
    }

    // One perceptible route is enough for the whole macro; the others only have to be effective.
    bool hasPrimaryImpactRoute (const std::vector<MacroRouteTarget>& routes) const
    {
        return std::any_of (routes.begin(), routes.end(), [&] (const MacroRouteTarget& r) { return isPerceptible (r, routes); });
    }

    // The trial depth is put into the list itself, because evaluate looks at both the route and
    // its neighbours. The old depth is put back before returning, so callers see the list
    // unchanged.
    bool isPerceptibleAtDepth (std::vector<MacroRouteTarget>& routes, size_t k, float trialDepth) const
    {
        const auto kept = routes[k].depth;
        routes[k].depth = trialDepth;
        const auto perceptible = isPerceptible (routes[k], routes);
        routes[k].depth = kept;
        return perceptible;
    }

    // Looks for the smallest depth, in the planned direction, at which route k becomes
    // perceptible. Returns false and leaves the route alone if the policy limit does not allow
    // one.
    bool raiseDepthToPrimaryImpact (std::vector<MacroRouteTarget>& routes, size_t k, int keptCount, float noiseDepthBound)
    {
        const auto d = routes[k].depth;
        if (std::abs (d) <= tolerance)
            return false;

        auto limit = macroRouteDepthLimit (routes[k].destinationIndex, std::max (1, keptCount));
        if (std::abs (d) > limit + tolerance)
            return false;

        // Raising never undoes the noise endpoint: a noise route stays under the headroom it was
        // bounded to.
        if (routes[k].destinationIndex == noiseLevel && d > 0.0f)
            limit = std::min (limit, noiseDepthBound);

        const auto sign = d < 0.0f ? -1.0f : 1.0f;
        // The limit is tried first. If even the largest permitted depth is not perceptible there
        // is nothing to search for, and the bisection needs a passing upper end.
        if (! isPerceptibleAtDepth (routes, k, sign * limit))
            return false;

        // Invariant: high is a depth that passed, low one that did not. From 0.10 with a limit of
        // 0.50 the first trial is 0.30; if that passes, the next is 0.20, otherwise 0.40.
        auto low = std::abs (d), high = limit;
        for (int step = 0; step < raiseBisectionSteps; ++step)
        {
            const auto mid = (low + high) / 2.0f;
            (isPerceptibleAtDepth (routes, k, sign * mid) ? high : low) = mid;
        }

        // Takes high, not the last midpoint, because only high is known to have passed.
        routes[k].depth = sign * high;
        report.appliedActions.add ("A1 raised semantic Macro route depth within the frozen R1.2 policy to meet the primary-impact floor: "
                                   + routes[k].destination + " -> " + compileReportNumber (routes[k].depth) + ".");
        return true;
    }

    // Free means untouched in three ways: value at zero, default label and no routes. A macro with
    // a custom label but no routes is not free, though it may still be reusable.
    bool isMacroFree (int m) const
    {
        return isMacroAtZero (state, m) && readMacroLabel (state, m).equalsIgnoreCase (defaultMacroLabel (m))
            && collectMacroRoutes (state, m).empty();
    }

    bool isMacroCompatibleReuse (int m, const MacroWorkItem& item) const
    {
        const auto label = readMacroLabel (state, m);
        if (! isMacroAtZero (state, m) || label.equalsIgnoreCase (defaultMacroLabel (m))
            || ! label.equalsIgnoreCase (item.macro.label.trim()))
            return false;

        // Each route already on the macro must be in the plan with the same depth, or reuse would
        // keep a movement the plan did not ask for. The reverse is not needed: extra planned
        // routes get new slots.
        for (const auto& existing : collectMacroRoutes (state, m))
        {
            const auto matched = std::any_of (item.routes.begin(), item.routes.end(), [&existing] (const MacroRouteTarget& r)
                                              { return r.destinationIndex == existing.destination && sameNonZeroSign (r.depth, existing.depth)
                                                    && std::abs (r.depth - existing.depth) <= tolerance; });
            if (! matched)
                return false;
        }
        return true;
    }

    // The requested macro is preferred, first as a reuse and then as a free one; after that any
    // reusable macro comes before any free one, each searched from 1 to 8. Zero means that none
    // fits.
    int chooseMacroSlot (const MacroWorkItem& item) const
    {
        const auto r = item.macro.macroIndex;
        const auto unused = [this] (int m) { return usedMacros.count (m) == 0; };

        if (unused (r) && isMacroCompatibleReuse (r, item))
            return r;
        if (unused (r) && isMacroFree (r))
            return r;
        for (int m = 1; m <= macroCount; ++m)
            if (unused (m) && isMacroCompatibleReuse (m, item))
                return m;
        for (int m = 1; m <= macroCount; ++m)
            if (unused (m) && isMacroFree (m))
                return m;
        return 0;
    }

    /** The routes that pass the route check, each judged against all of them. */
    std::vector<MacroRouteTarget> effectivePass (const std::vector<MacroRouteTarget>& routes, int keptCount, bool checkDepth)
    {
        std::vector<MacroRouteTarget> passed;
        for (const auto& route : routes)
        {
            const auto effect = evaluate (route, routes);
            // Judged against the list as it came in, so a route that fails here still counts as a
            // neighbour for the ones after it.
            if (! effect.effective)
                skipRoutes (1, failureCode (effect));
            else if (checkDepth && std::abs (route.depth) > macroRouteDepthLimit (route.destinationIndex, keptCount) + tolerance)
                skipRoutes (1, "performance_depth_out_of_policy");
            else
                passed.push_back (route);
        }
        return passed;
    }

    void compileMacro (MacroWorkItem& item, bool duplicated)
    {
        const auto& planned = item.macro;
        // The depth limits use the number of screened routes throughout, even when later passes
        // drop some.
        const auto keptCount = (int) item.routes.size();

        // A planned index outside 1..8 or a blank label rejects the whole macro.
        if (planned.macroIndex < 1 || planned.macroIndex > macroCount || planned.label.trim().isEmpty())
        {
            skipRoutes (keptCount, "no_safe_macro_identity");
            return;
        }
        if (duplicated)
        {
            skipRoutes (keptCount, "macro_route_conflict");
            degrade ("no_safe_macro_identity");
            return;
        }

        const auto accepted = effectivePass (item.routes, keptCount, true);
        // Run again on the survivors, since dropping a route can change the effect of those that
        // remain. The depths have not changed, so their limit is not tested twice.
        auto routes = effectivePass (accepted, keptCount, false);
        // No new reason is needed: each lost route has already recorded its own.
        if (routes.empty())
            return;

        if (! hasPrimaryImpactRoute (routes))
        {
            auto raised = false;
            // At most one route is raised, the first that can reach the floor; the others keep
            // their planned depths.
            for (size_t k = 0; k < routes.size() && ! raised; ++k)
                raised = raiseDepthToPrimaryImpact (routes, k, keptCount, item.noiseDepthBound);

            const auto brightnessCutoffRoute = std::any_of (routes.begin(), routes.end(), [] (const MacroRouteTarget& r)
                                                            { return r.depth > tolerance && (r.destinationIndex == cutoff1 || r.destinationIndex == cutoff2); });
            // Only adds an explanation to the report; the macro is still rejected by the test that
            // follows.
            if (! raised && planned.role.trim().equalsIgnoreCase ("brightness") && brightnessCutoffRoute)
                report.skippedActions.add ("A1 preserved static filter intent and omitted under-impact BRIGHTNESS cutoff routing because "
                                           "no model/role-proven alternate brightness target was planned.");

            if (! hasPrimaryImpactRoute (routes))
            {
                skipRoutes ((int) routes.size(), "performance_primary_impact_unmet");
                return;
            }
        }

        // A raised depth may have altered how the other routes behave, so all are tested once
        // more. Here a single failure drops the whole macro, not just the route.
        for (const auto& route : routes)
        {
            if (! evaluate (route, routes).effective
                || std::abs (route.depth) > macroRouteDepthLimit (route.destinationIndex, keptCount) + tolerance)
            {
                skipRoutes ((int) routes.size(), "performance_depth_out_of_policy");
                return;
            }
        }

        const auto destinations = destinationsOf (routes);
        const auto roleKey = planned.role.trim().toLowerCase();
        // Compared only with macros already placed. An empty role never clashes, so unnamed macros
        // are told apart by their destinations alone.
        if (committedDestinations.count (destinations) > 0 || (roleKey.isNotEmpty() && committedRoles.count (roleKey) > 0))
        {
            skipRoutes ((int) routes.size(), "performance_redundant_macro");
            return;
        }

        item.routes = routes;   // the compatibility test of a reused macro looks at the final routes
        const auto m = chooseMacroSlot (item);
        if (m == 0)
        {
            skipRoutes ((int) routes.size(), "no_safe_macro_identity");
            return;
        }
        // The macro is reserved in this set because the state does not show it as taken until the
        // final write.
        usedMacros.insert (m);

        PerformanceMacroPlan macro;
        macro.macroIndex = macro.requestedMacroIndex = planned.macroIndex;
        macro.appliedMacroIndex = m;
        macro.macroRemapped = m != planned.macroIndex;
        macro.role = planned.role;
        macro.label = planned.label;
        // Nothing has been written since the choice, so this test gives the same answer as it did
        // inside chooseMacroSlot.
        macro.ownershipStatus = isMacroCompatibleReuse (m, item) ? "compatible_reuse" : "free";
        if (macro.macroRemapped)
            report.appliedActions.add ("Performance Macro safely remapped requested " + juce::String (planned.macroIndex) + " -> "
                                       + juce::String (m) + " without degradation.");

        // Empty for a free macro, so all its routes need new slots; only a reused macro can have
        // matches.
        const auto existing = collectMacroRoutes (state, m);
        for (const auto& route : routes)
        {
            PerformanceMacroRoute placed;
            placed.destination = route.destination;
            placed.depth = route.depth;
            placed.applied = true;

            const auto reused = std::find_if (existing.begin(), existing.end(), [&route] (const ExistingRoute& e)
                                              { return e.destination == route.destinationIndex && sameNonZeroSign (e.depth, route.depth)
                                                    && std::abs (e.depth - route.depth) <= tolerance; });
            if (reused != existing.end())
            {
                // Nothing is queued for a match, since the patch already holds the route, but it
                // still counts as applied.
                placed.reusedExisting = true;
                placed.appliedSlot = reused->slot;
            }
            else if (const auto slot = findFreePerformanceSlot(); slot != 0)
            {
                // The slot still reads as empty in the state, so without this mark the next route
                // would be given the same one.
                usedSlots.insert (slot);
                // A cutoff route for macro 2 writes SRC 17 and DST 8 plus its depth.
                queuedWrites.push_back ({ modRouteParameterId (slot, "SRC"), (float) (m + firstMacroSource - 1) });
                queuedWrites.push_back ({ modRouteParameterId (slot, "DST"), (float) route.destinationIndex });
                queuedWrites.push_back ({ modRouteParameterId (slot, "DEPTH"), route.depth });
                placed.appliedSlot = slot;
            }
            else
            {
                // Running out of slots costs only this route; the macro goes ahead with those
                // already placed.
                skipRoutes (1, "no_free_performance_route_slot");
                continue;
            }

            macro.routes.add (placed);
            ++result.routesApplied;
        }

        if (macro.routes.isEmpty())
        {
            // No route found a place, so the macro is released for later items, and its role and
            // destinations are not recorded as committed.
            usedMacros.erase (m);
            return;
        }

        ++result.macrosApplied;
        if (roleKey.isNotEmpty())
            committedRoles.insert (roleKey);
        committedDestinations.insert (destinations);
        // Only a default label is replaced; a reused macro keeps its own text, including its upper
        // and lower case.
        if (readMacroLabel (state, m).equalsIgnoreCase (defaultMacroLabel (m)))
            queuedLabels.push_back ({ m, planned.label.trim() });
        result.macros.add (macro);
    }

    // A slot is free when both source and destination are zero, whatever its depth; parameters
    // missing from the state read as zero. Zero is returned when the performance range is full.
    int findFreePerformanceSlot() const
    {
        for (int slot = modRouteSlots::firstPerformance; slot <= modRouteSlots::lastPerformance; ++slot)
            if (usedSlots.count (slot) == 0 && roundedInt (readOr (state, modRouteParameterId (slot, "SRC"), 0.0f)) == 0
                && roundedInt (readOr (state, modRouteParameterId (slot, "DST"), 0.0f)) == 0)
                return slot;
        return 0;
    }

    //==============================================================================
    void commitWrites()
    {
        // All ids are checked before the first write, so one unknown id leaves parameters and
        // labels as they were instead of leaving a route half written.
        for (const auto& write : queuedWrites)
        {
            if (! in.schema.find (write.id).has_value())
            {
                report.addError ("Performance compiler pre-write validation lost catalog authority for " + write.id + ".");
                return;
            }
        }

        // The lookup can be dereferenced without a test because the loop above found every id.
        for (const auto& write : queuedWrites)
            writeApprovedParameter (context, state, *in.schema.find (write.id), write.value, report);

        // Labels are properties of the tree, not schema parameters, so they bypass the approved
        // write; the null argument means no undo step is recorded.
        if (state.isValid())
            for (const auto& label : queuedLabels)
                state.setProperty (juce::Identifier ("MACRO" + juce::String (label.macro) + "_LABEL"), label.text, nullptr);

        report.appliedActions.add ("Applied atomic native-effectiveness + A1 primary-impact semantic Macro plan using exact "
                                   "32-destination authority and MOD9..16 allocation.");
    }

    struct QueuedWrite
    {
        juce::String id;
        float value;
    };

    struct QueuedLabel
    {
        int macro;
        juce::String text;
    };

    IntentCompilerContext& context;
    juce::ValueTree state;
    const PerformanceCompileInputs& in;
    PatchCompileReport& report;
    PerformancePlan& result;
    const PromptContexts prompt;

    // Claims made during this compile that the state cannot show yet. The committed sets are
    // filled only once a macro has at least one placed route.
    std::set<int> usedMacros, usedSlots;
    std::set<juce::String> committedRoles;
    std::set<std::set<int>> committedDestinations;
    std::vector<QueuedWrite> queuedWrites;
    std::vector<QueuedLabel> queuedLabels;
};
} // namespace

// A missing or blank label reads as the default one, so a macro that was never named and one
// stored as "MACRO 3" are treated alike.
juce::String readMacroLabel (const juce::ValueTree& state, int macro)
{
    const auto label = state.getProperty (juce::Identifier ("MACRO" + juce::String (macro) + "_LABEL")).toString().trim();
    return label.isNotEmpty() ? label : defaultMacroLabel (macro);
}

// The state is passed by value, but a ValueTree is a handle to shared data, so the writes reach
// the caller's patch. Whatever result held before is replaced.
void compilePerformanceMacroPlan (IntentCompilerContext& context, juce::ValueTree state, const PerformanceCompileInputs& inputs,
                                  PatchCompileReport& report, PerformancePlan& result)
{
    PerformanceCompile (context, std::move (state), inputs, report, result).run();
}

} // namespace orvane::intent
