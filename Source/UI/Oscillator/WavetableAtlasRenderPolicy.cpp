/*
 * Turns the newest preview and the visualizer's host, guard and variant state into a policy
 * decision, then into two plans of layer switches and intensities, and finally into rectangles.
 * evaluatePolicy replaces the decision when a hash of its inputs changes. buildLayerPlan,
 * buildShowcasePlan and updateVisualGrammar have to run in that order, because each later step
 * edits levels the earlier one has just reset, and repeating one alone would compound its scaling.
 * layoutRegions comes last, since it places the regions that the finished layer plan still has
 * enabled. Truth and showcase eligibility follow incomingPreview, while most drawing choices
 * follow chosenPreview.
 */
#include "WavetableAtlasVisualizer.h"

#include "Core/DeveloperTrace.h"

// The atlas visualizer's render policy: what the current frame may draw and how strongly,
// decided before every paint and tick.

namespace orvane::ui
{
namespace
{
// frameShape 1 selects this set in buildPolicyInput; any other shape gets the all-ones set below.
constexpr std::array<float, 6> prismCameraScales { 1.18f, 1.10f, 0.92f, 1.10f, 1.08f, 1.08f };
constexpr std::array<float, 6> standardCameraScales { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };

// An unusable classification counts as class 1, so callers branching on the class never act on a
// stale or unfounded value.
int classOf (const WavetableAtlasPreview& p) noexcept
{
    return isClassificationUsable (p) ? p.analysis.atlasClass : 1;
}

// The kind must say realPreview outright. A preview of kind 0 that getPreviewTruth would derive as
// real from isAnalytic does not qualify here.
bool isShowcaseCandidate (const WavetableAtlasPreview& p, bool guard) noexcept
{
    return ! guard && p.kind == (int) AtlasPreviewTruth::realPreview && p.populated && p.fresh && isClassificationUsable (p);
}

// Takes the worst of four clamped measures rather than an average, so a single bad one is enough
// to disqualify. With 0.1, 0.2, 0.5 and 0.3 the result is 0.5: within the structured limit of
// 0.64, but too rough for the hero's smoothness test, which allows at most 0.48.
float roughestOf (const WavetableAtlasAnalysis& a) noexcept
{
    return std::max ({ atlasClamp (a.outlierEnergy, 0.0f, 1.0f), atlasClamp (a.volatility, 0.0f, 1.0f),
                       atlasClamp (a.flatness, 0.0f, 1.0f), atlasClamp (a.roughness, 0.0f, 1.0f) });
}

// One row of a showcase preset: eight levels that replace the plan's values, and a factor that
// scales the material level already in the layer plan.
struct ShowcaseLevels
{
    std::array<float, 8> levels;
    float factor;
};

void applyShowcaseLevels (AtlasShowcasePlan& plan, AtlasLayerPlan& layers, const ShowcaseLevels& values)
{
    plan.showcaseLevel1 = values.levels[0];
    plan.showcaseLevel2 = values.levels[1];
    plan.showcaseLevel3 = values.levels[2];
    plan.showcaseLevel4 = values.levels[3];
    plan.showcaseLevel5 = values.levels[4];
    plan.showcaseLevel6 = values.levels[5];
    plan.showcaseLevel7 = values.levels[6];
    plan.showcaseLevel8 = values.levels[7];
    // Multiplies rather than assigns, so the tier, host and guard adjustments made by
    // buildLayerPlan survive. A level of 0.6 with factor 1.12 becomes 0.672. Applying a preset
    // twice would scale twice.
    layers.materialLevel = atlasClamp (values.factor * layers.materialLevel, 0.0f, 1.0f);
}
} // namespace

//==============================================================================
AtlasPreviewTruth WavetableAtlasVisualizer::getPreviewTruth() const noexcept
{
    // A stated kind wins without any validation; validate and isAnalytic are consulted only when
    // kind is 0.
    if (incomingPreview.kind != 0)
        return (AtlasPreviewTruth) incomingPreview.kind;

    if (! incomingPreview.validate())
        return AtlasPreviewTruth::empty;

    return incomingPreview.isAnalytic ? AtlasPreviewTruth::analyticFallback : AtlasPreviewTruth::realPreview;
}

const WavetableAtlasPreview& WavetableAtlasVisualizer::chosenPreview() const noexcept
{
    // The fallback can itself be invalid, so callers still have to validate the result. It is a
    // reference to a member, and changes when that member is reassigned.
    return displayStack.validate() ? displayStack : incomingPreview;
}

bool WavetableAtlasVisualizer::isHeroShowcaseEligible (const WavetableAtlasPreview& p) const noexcept
{
    if (! isShowcaseCandidate (p, performanceGuard))
        return false;

    const auto& a = p.analysis;
    const auto atlasClass = classOf (p);
    const auto conf = atlasClamp (a.confidence, 0.0f, 1.0f);
    const auto worth = atlasClamp (a.shellWorthiness, 0.0f, 1.0f);

    // Class 0 qualifies on confidence and shell worthiness alone, without any smoothness test.
    if (atlasClass == 0 && conf >= 0.52f && worth >= 0.38f)
        return true;

    // Second route, open to class 1 and to class 0 previews that just missed the first. Its
    // confidence and worth limits are slightly lower, but the signal must also be continuous and
    // smooth. Class 0 with confidence 0.51 fails above, yet passes here if the remaining measures
    // hold.
    return (atlasClass == 0 || atlasClass == 1) && conf >= 0.5f && worth >= 0.34f
           && atlasClamp (a.continuity, 0.0f, 1.0f) >= 0.68f && 1.0f - roughestOf (a) >= 0.52f
           && atlasClamp (a.zeroCrossDensity, 0.0f, 1.0f) <= 0.46f && atlasClamp (a.centroidJitter, 0.0f, 1.0f) <= 0.36f;
}

bool WavetableAtlasVisualizer::isStructuredShowcaseEligible (const WavetableAtlasPreview& p) const noexcept
{
    if (! isShowcaseCandidate (p, performanceGuard))
        return false;

    const auto& a = p.analysis;
    // Class 1 here is a real classification and not the classOf default, because
    // isShowcaseCandidate has already required a usable one. Compared with the hero's second
    // route, confidence and worth must be higher, while roughness, jitter and continuity may be
    // somewhat worse.
    return classOf (p) == 1 && atlasClamp (a.confidence, 0.0f, 1.0f) >= 0.54f
           && atlasClamp (a.shellWorthiness, 0.0f, 1.0f) >= 0.36f && roughestOf (a) <= 0.64f
           && atlasClamp (a.centroidJitter, 0.0f, 1.0f) <= 0.4f && atlasClamp (a.continuity, 0.0f, 1.0f) >= 0.6f;
}

// Describes the incoming preview even while displayStack is the one being shown, so the decision
// follows new data at once.
AtlasPolicyInput WavetableAtlasVisualizer::buildPolicyInput() const
{
    const auto& p = incomingPreview;
    const bool prism = frameShape == 1;
    const bool eligible = isHeroShowcaseEligible (p) || isStructuredShowcaseEligible (p);

    AtlasPolicyInput in;
    in.truth = (std::int32_t) getPreviewTruth();
    in.sourceValid = p.populated;
    in.fresh = p.fresh;
    in.selectionState = p.selectionState;
    in.classificationUsable = isClassificationUsable (p);
    // Passed raw, not through classOf; classificationUsable beside it tells whether the value
    // means anything.
    in.atlasClass = p.analysis.atlasClass;
    in.confidence = p.analysis.confidence;
    in.shellWorthiness = p.analysis.shellWorthiness;
    in.hostProfile = hostProfile;
    in.performanceGuard = performanceGuard;
    in.host = prism ? 1 : 0;
    in.cameraScales = prism ? prismCameraScales : standardCameraScales;
    in.hostBytes = { prism, prism, prism };
    in.variant = variant;
    in.materialPreset = materialPreset;
    in.showcaseIneligible = ! eligible;
    in.showcaseEligible = eligible;
    in.previewRevision = p.previewRevision;
    // hostProfile picks this pair of counts, whereas frameShape picks the host and camera scales
    // above; the two are independent settings. The guard counts are handed over in every case,
    // together with the performanceGuard flag.
    in.standardCountA = materialTuning.count (hostProfile == 1 ? AtlasMaterialTuning::prismCountA : AtlasMaterialTuning::standardCountA);
    in.standardCountB = materialTuning.count (hostProfile == 1 ? AtlasMaterialTuning::prismCountB : AtlasMaterialTuning::standardCountB);
    in.guardCountA = materialTuning.count (AtlasMaterialTuning::guardCountA);
    in.guardCountB = materialTuning.count (AtlasMaterialTuning::guardCountB);
    return in;
}

// Fingerprint of the state behind the policy decision. An input added to buildPolicyInput needs to
// be reflected here too, or a change in it alone will not trigger a new decision.
std::uint64_t WavetableAtlasVisualizer::computePolicyInputKey() const noexcept
{
    const auto& p = incomingPreview;
    const auto& a = p.analysis;
    std::uint64_t h = 0x14650fb0739d0383ULL;
    const auto add = [&h] (std::int64_t v) { atlasHashCombine (h, (std::uint64_t) v); };

    add ((std::int64_t) getPreviewTruth());
    atlasHashCombine (h, p.previewRevision);
    atlasHashCombine (h, p.contentRevision);
    atlasHashCombine (h, p.sourceToken);
    atlasHashCombine (h, p.identityRevision);
    add (p.populated);
    add (p.fresh);
    add (p.selectionState);
    add (p.slot);
    add (hostProfile);
    add (performanceGuard);
    add (variant);
    add (materialPreset);
    add (frameShape);
    add (a.analysisValid);
    add (a.atlasClass);
    atlasHashCombine (h, a.analysisRevision);
    atlasHashCombine (h, a.sourcePreviewRevision);
    // Hashing the float's bits makes even the smallest change in the value count as a new input.
    atlasHashCombine (h, atlasFloatBits (a.confidence));
    atlasHashCombine (h, atlasFloatBits (a.shellWorthiness));
    return h;
}

void WavetableAtlasVisualizer::evaluatePolicy()
{
    const auto key = computePolicyInputKey();

    // Revision 0 means no decision has been made yet, so the first call goes through even if the
    // key happens to equal the initial policyInputKey.
    if (key == policyInputKey && policyDecision.policyRevision != 0)
        return;

    // Read before policyDecision is overwritten; otherwise the comparison below would find the new
    // counts equal to themselves.
    const auto oldCountA = policyDecision.countA;
    const auto oldCountB = policyDecision.countB;
    policyInputKey = key;
    policyDecision = selectPresentationProfile (buildPolicyInput());

    // Content is invalidated only when a count changes; every new decision invalidates geometry
    // and layers regardless.
    if (policyDecision.countA != oldCountA || policyDecision.countB != oldCountB)
        contentDirty = true;

    markGeometryAndLayersDirty();
    writePolicyLogLine();
}

void WavetableAtlasVisualizer::writePolicyLogLine()
{
    const auto& d = policyDecision;

    // One line per policy revision: revision 0 has nothing to report, and a revision already
    // logged is skipped.
    if (d.policyRevision == 0 || d.policyRevision == lastLoggedPolicyRevision)
        return;

    lastLoggedPolicyRevision = d.policyRevision;
    const auto flag = [] (bool b) { return b ? "1" : "0"; };
    const auto projection = d.projection == 0 ? "AnalyticFlat" : d.projection == 2 ? "PremiumCamera"
                                                                                   : "BalancedCamera";

    juce::String line;
    line << "[ATLAS][policy] family=" << presentationFamilyName (d.family) << " template=" << atlasLogSafeText (d.templateName)
         << " profile=" << (d.templateProfile != 0 ? "DepthShowcase" : "FrontReadable") << " projection=" << projection
         << " shell=" << flag (d.shell) << " partialShell=" << flag (d.partialShell) << " premiumCamera=" << flag (d.premiumCamera)
         << " occupancy=" << flag (d.occupancy) << " hero=" << flag (d.hero)
         << " host=" << (d.host == 1 ? "PrismPremium" : "StandardOscillator")
         << " previewRev=" << juce::String ((juce::uint64) d.previewRevision)
         << " policyRev=" << juce::String ((juce::uint64) d.policyRevision);

    if (d.downgradeReason.isNotEmpty())
        line << " downgrade=" << atlasLogSafeText (d.downgradeReason);

    if (d.blockReason.isNotEmpty())
        line << " block=" << atlasLogSafeText (d.blockReason);

    orvane::writeDeveloperTrace (line);
}

// Starts from a reset plan and multiplies the material level through each condition that applies.
// Material tier 2 starts at 0.58; on an unreduced prism frame it becomes 0.603, without analyzer
// aids 0.676, and with density enabled 0.635. The clamp comes near the end, so intermediate
// products may exceed 1.
void WavetableAtlasVisualizer::buildLayerPlan()
{
    const auto& d = policyDecision;
    const auto& chosen = chosenPreview();
    const auto truth = getPreviewTruth();
    const bool valid = chosen.validate();
    const bool aids = analyzerAids;
    const bool prism = frameShape == 1;
    const auto chosenClass = classOf (chosen);
    const bool fallbackTruth = truth == AtlasPreviewTruth::analyticFallback;

    // Feeds only the prism boost below, where reduced content gets 1.1 instead of 1.04.
    const bool reduced = fallbackTruth || chosenClass == 2 || chosenClass == 3
                         || d.family == (int) AtlasPresentationFamily::fallbackPrepared
                         || d.family == (int) AtlasPresentationFamily::realReduced || chosen.selectionState != 2;

    auto& plan = layerPlan;
    plan = {};
    // Pane, ribbon, spectrum and caption rail are all barred on prism frames, matching
    // layoutRegions, which gives the hexagon layout no rectangles for them.
    plan.paneEnabled = valid && aids && ! prism;
    plan.ribbonEnabled = valid && aids && d.ribbonAllowed && ! prism;
    plan.densityEnabled = valid && d.densityAllowed;
    plan.spectrumEnabled = valid && aids && d.spectrumAllowed && ! prism;
    // Does not depend on valid, so the caption rail can stay visible when there is no data.
    plan.captionRailEnabled = aids && ! prism;
    plan.traceSuppressed = plan.densityEnabled || fallbackTruth || d.family == (int) AtlasPresentationFamily::fallbackPrepared
                           || d.family == (int) AtlasPresentationFamily::emptyState;
    // Holds unless the full hero branch of buildShowcasePlan releases it through frameJump.
    plan.jumpSuppressed = true;

    static constexpr float detailLevels[] = { 0.7f, 0.82f, 0.94f, 1.0f };
    static constexpr float materialLevels[] = { 0.3f, 0.42f, 0.58f, 0.7f };

    // A tier outside 0 to 3 would read past the table; it leaves the default level in place
    // instead.
    if (juce::isPositiveAndBelow (d.detailTier, 4))
        plan.detailLevel = detailLevels[d.detailTier];

    if (juce::isPositiveAndBelow (d.materialTier, 4))
        plan.materialLevel = materialLevels[d.materialTier];

    if (prism)
        plan.materialLevel *= reduced ? 1.1f : 1.04f;

    if (! aids)
        plan.materialLevel *= prism ? 1.12f : 1.18f;

    if (plan.densityEnabled)
    {
        plan.materialLevel *= prism ? 0.94f : 0.9f;
        // Class 3 with aids off gives 0.64 * 1.06 = 0.678. The fallback factor further down cuts
        // that to 0.237, and the performance guard to 0.185.
        plan.densityLevel = (chosenClass == 3 ? 0.64f : 0.5f) * (aids ? 1.0f : 1.06f);
    }

    if (plan.spectrumEnabled)
        plan.spectrumLevel = chosenClass == 0 ? 0.36f : chosenClass == 1 ? 0.44f
                                                                         : 0.58f;

    if (fallbackTruth)
    {
        plan.materialLevel *= 0.9f;
        plan.densityLevel *= 0.35f;
        plan.spectrumLevel *= 0.68f;
        plan.traceSuppressed = true;
    }

    if (performanceGuard)
    {
        plan.materialLevel *= 0.94f;
        plan.densityLevel *= 0.78f;
        plan.spectrumLevel *= 0.86f;
    }

    // Camera override 1 clears the overlays and fades the material, but raises detail: tier 0 goes
    // from 0.7 to 0.886, while tier 3 would reach 1.24 and is capped at 1.18. The pane keeps its
    // setting.
    if (cameraOverride == 1)
    {
        plan.ribbonEnabled = plan.densityEnabled = plan.spectrumEnabled = plan.captionRailEnabled = false;
        plan.materialLevel *= prism ? 0.62f : 0.66f;
        plan.densityLevel = plan.spectrumLevel = 0.0f;
        plan.detailLevel = atlasClamp (plan.detailLevel * 1.18f + 0.06f, 0.86f, 1.18f);
        plan.traceSuppressed = true;
    }

    plan.materialLevel = atlasClamp (plan.materialLevel, 0.0f, 1.0f);
    plan.hexagonRegions = prism ? 1 : 0;

    // Truth comes from the incoming preview but valid from the chosen one, so an older
    // displayStack may have enabled layers above although the incoming preview is empty.
    if (truth == AtlasPreviewTruth::empty)
    {
        plan.paneEnabled = plan.ribbonEnabled = plan.densityEnabled = plan.spectrumEnabled = false;
        plan.materialLevel = plan.densityLevel = plan.spectrumLevel = 0.0f;
    }
}

void WavetableAtlasVisualizer::buildShowcasePlan()
{
    const auto& d = policyDecision;
    const auto& chosen = chosenPreview();
    auto& plan = showcasePlan;
    auto& layers = layerPlan;
    plan = {};

    // Leaving here keeps the showcase plan at its defaults and the layer plan exactly as
    // buildLayerPlan left it.
    if (! chosen.validate() || d.reducedFidelity || d.family == (int) AtlasPresentationFamily::emptyState)
        return;

    const bool hero = isHeroShowcaseEligible (incomingPreview);
    // Excludes hero previews. One that the decision then denies a legal showcase or a full shell
    // does not drop to the structured branch; only the isometric branch remains open to it.
    const bool structured = ! hero && isStructuredShowcaseEligible (incomingPreview);
    const bool standardHost = d.host != 1;
    const bool shellAny = d.shell || d.partialShell;
    // The prism host without the performance guard; in the branches below atmosphere is possible
    // only in this state.
    const bool live = ! standardHost && ! performanceGuard;
    const bool isometric = cameraOverride == 1;

    // Shared by the two lesser showcases, which differ only in their presets. Both rule out the
    // depth camera, trace and jump, and facets and specular need a full shell, not a partial one.
    const auto restrain = [&] (const ShowcaseLevels& standard, const ShowcaseLevels& prismHost) {
        plan.showcaseActive = true;
        plan.renderTier = (int) AtlasRenderTier::restrained;
        plan.shellLayer = shellAny;
        plan.shellFacets = plan.shellSpecular = d.shell;
        plan.stackAccent = true;
        plan.showcaseTrace = false;
        plan.atmosphere = live && d.depthCues;
        plan.depthCamera = plan.showcaseJump = false;
        applyShowcaseLevels (plan, layers, standardHost ? standard : prismHost);
        layers.traceSuppressed = layers.jumpSuppressed = true;
    };

    // Eligibility of the data is not enough; the decision must also allow the showcase and grant a
    // full shell.
    if (hero && d.showcaseLegal && d.shell)
    {
        plan.showcaseActive = true;
        plan.renderTier = (int) AtlasRenderTier::fullHero;
        plan.shellLayer = plan.shellFacets = plan.shellSpecular = plan.stackAccent = true;
        plan.showcaseTrace = d.frameTrace;
        plan.atmosphere = live;
        plan.depthCamera = true;
        plan.showcaseJump = d.frameJump;

        static const ShowcaseLevels liveLevels { { 0.92f, 0.98f, 0.66f, 0.76f, 0.92f, 0.06f, 0.34f, 1.04f }, 1.12f };
        static const ShowcaseLevels standardLevels { { 0.88f, 0.92f, 0.58f, 0.74f, 0.86f, 0.035f, 0.26f, 1.01f }, 1.05f };
        static const ShowcaseLevels guardedPrismLevels { { 0.88f, 0.94f, 0.6f, 0.76f, 0.92f, 0.028f, 0.34f, 1.04f }, 1.12f };
        applyShowcaseLevels (plan, layers, live ? liveLevels : standardHost ? standardLevels
                                                                            : guardedPrismLevels);
        layers.traceSuppressed = ! d.frameTrace;
        layers.jumpSuppressed = ! d.frameJump;
    }
    else if (structured && shellAny)
    {
        restrain ({ { 0.46f, 0.52f, 0.18f, 0.8f, 0.5f, 0.008f, 0.08f, 1.01f }, 1.01f },
                  { { 0.54f, 0.58f, 0.24f, 0.82f, 0.56f, 0.015f, 0.14f, 1.04f }, 1.06f });
    }
    else if (isometric && chosen.kind == (int) AtlasPreviewTruth::realPreview && chosen.populated && chosen.fresh
             && ! performanceGuard && (chosen.analysis.atlasClass == 0 || chosen.analysis.atlasClass == 1))
    {
        restrain ({ { 0.4f, 0.5f, 0.16f, 0.88f, 0.58f, 0.008f, 0.05f, 1.01f }, 1.03f },
                  { { 0.48f, 0.56f, 0.2f, 0.92f, 0.64f, 0.012f, 0.08f, 1.04f }, 1.06f });
    }

    if (! plan.showcaseActive)
        return;

    // Adjusts whichever branch was taken, the full hero included. A live hero's level 1 drops from
    // 0.92 to 0.699, while its level 5 would rise to 1.017 and is clamped to 1.
    if (isometric)
    {
        plan.shellLayer = shellAny;
        plan.shellFacets = d.shell && ! d.reducedFidelity;
        plan.shellSpecular = d.shell;
        plan.stackAccent = true;
        plan.showcaseLevel1 *= standardHost ? 0.8f : 0.76f;
        plan.showcaseLevel2 *= 0.9f;
        plan.showcaseLevel3 *= 0.74f;
        plan.showcaseLevel4 *= standardHost ? 0.98f : 1.0f;
        plan.showcaseLevel5 = atlasClamp (plan.showcaseLevel5 * 1.04f + 0.06f, 0.0f, 1.0f);
        layers.materialLevel *= standardHost ? 0.98f : 1.0f;
    }

    // An active showcase removes the analyzer regions, so layoutRegions leaves their rectangles
    // empty. Density is not touched.
    layers.paneEnabled = layers.ribbonEnabled = layers.spectrumEnabled = layers.captionRailEnabled = false;
    layers.materialLevel = atlasClamp (layers.materialLevel, 0.0f, 1.0f);
}

void WavetableAtlasVisualizer::updateVisualGrammar()
{
    const auto& d = policyDecision;
    const auto& chosen = chosenPreview();
    const auto truth = (std::int32_t) getPreviewTruth();
    const auto chosenClass = classOf (chosen);
    auto& layers = layerPlan;
    auto& plan = showcasePlan;

    // Has to be computed before the blend below: it hashes plan levels that the blend overwrites,
    // so hashing afterwards would give a different key for unchanged input.
    std::uint64_t key = 0x14650fb0739d0383ULL;
    const auto add = [&key] (std::int64_t v) { atlasHashCombine (key, (std::uint64_t) v); };
    add (truth);
    add (chosen.selectionState);
    add (chosenClass);
    add (d.family);
    add (d.templateProfile);
    add (plan.renderTier);
    add (d.host);
    // Needed because the guard block at the end zeroes fields in the cached grammar itself.
    // Lifting the guard changes the key and so forces a rebuild that restores them.
    add (performanceGuard);
    add (layers.densityEnabled);
    add (plan.showcaseActive);
    add (incomingPreview.populated);
    add (incomingPreview.fresh);
    add (primaryColour.getARGB());
    add (secondaryColour.getARGB());
    add (keyColour.getARGB());
    atlasHashCombine (key, atlasFloatBits (layers.detailLevel));
    atlasHashCombine (key, atlasFloatBits (layers.materialLevel));
    atlasHashCombine (key, atlasFloatBits (plan.showcaseLevel1));
    atlasHashCombine (key, atlasFloatBits (plan.showcaseLevel7));

    // The grammar itself is rebuilt only for a new key; its blend into the freshly built plans
    // below applies at every evaluation, so the intensities hold steady from paint to paint.
    if (key != visualGrammarKey)
    {
        visualGrammarKey = key;

        AtlasVisualGrammarInput in;
        in.primary = primaryColour;
        in.secondary = secondaryColour;
        in.key = keyColour;
        in.truth = truth;
        in.selectionState = chosen.selectionState;
        in.atlasClass = chosenClass;
        in.family = d.family;
        in.templateProfile = d.templateProfile;
        in.renderTier = plan.renderTier;
        in.host = d.host;
        in.cameraScales = d.cameraScales;
        in.hostBytes = d.hostBytes;
        in.sourceValid = incomingPreview.populated;
        in.fresh = incomingPreview.fresh;
        in.reducedFidelity = d.reducedFidelity;
        in.stackEnabled = layers.stackEnabled;
        in.showcaseActive = plan.showcaseActive;
        in.densityEnabled = layers.densityEnabled;
        in.performanceGuard = performanceGuard;
        visualGrammar = buildVisualGrammar (in);
    }

    const auto& g = visualGrammar;
    // Each blend is weighted towards the grammar, and the plan contributes the rest. The floor of
    // 1.0 lies at or above every tier value of buildLayerPlan, so those only nudge the result.
    layers.detailLevel = atlasClamp (g.cameraScale6 * g.level7 * 0.9f + layers.detailLevel * 0.1f, 1.0f, 1.58f);
    // With a grammar level of 0.5 and a plan level of 0.7 this gives 0.44 + 0.084 = 0.524. The
    // floor of 0.08 lifts even a plan level of zero, which is why the empty case has to be zeroed
    // again below.
    layers.materialLevel = atlasClamp (g.level8 * 0.88f + layers.materialLevel * 0.12f, 0.08f, 0.64f);
    layers.densityLevel = atlasClamp (g.level4 * 0.84f + layers.densityLevel * 0.16f, 0.0f, 1.0f);
    layers.spectrumLevel = atlasClamp ((g.level11 * 0.34f + 0.12f) * 0.88f + layers.spectrumLevel * 0.12f, 0.0f, 1.0f);
    plan.showcaseLevel1 = atlasClamp (g.level3 * 0.76f * g.cameraScale5 + plan.showcaseLevel1 * 0.24f, 0.0f, 1.0f);
    plan.showcaseLevel6 = atlasClamp (g.level5 * 0.82f * g.cameraScale4 + plan.showcaseLevel6 * 0.18f, 0.0f, 1.0f);
    plan.showcaseLevel5 = atlasClamp (g.level10 * 0.9f * g.cameraScale6 + plan.showcaseLevel5 * 0.1f, 0.0f, 1.0f);
    plan.showcaseLevel7 = atlasClamp (g.level14 * 0.74f + plan.showcaseLevel7 * 0.26f, 0.0f, 1.0f);
    // Limited to a band around 1 rather than 0 to 1: a camera scale of 1.0 and a plan level of
    // 1.04 give 1.011. The blend also runs without a showcase, so a nonzero level does not imply
    // that showcaseActive is set.
    plan.showcaseLevel8 = atlasClamp (g.cameraScale2 * 0.72f + plan.showcaseLevel8 * 0.28f, 0.86f, 1.22f);
    plan.showcaseLevel2 = atlasClamp ((g.level10 * 0.46f + 0.42f) * 0.78f + plan.showcaseLevel2 * 0.22f, 0.0f, 1.16f);
    plan.showcaseLevel3 = atlasClamp ((g.level11 * 0.36f + 0.1f) * 0.76f + plan.showcaseLevel3 * 0.24f, 0.0f, 1.0f);
    plan.showcaseLevel4 = atlasClamp ((g.level8 * 0.18f + 0.56f) * 0.84f + plan.showcaseLevel4 * 0.16f, 0.52f, 0.92f);
    // The grammar can veto the depth camera but not switch it on.
    plan.depthCamera = plan.depthCamera && g.showcaseDepthSwitch;

    // Without data nothing has an intensity, whatever the blend brought in.
    if (truth == (std::int32_t) AtlasPreviewTruth::empty)
        layers.materialLevel = layers.densityLevel = layers.spectrumLevel = 0.0f;

    // Comes after the blend, since the clamps and grammar shares above would otherwise bring the
    // reduced levels back up.
    if (performanceGuard)
    {
        visualGrammar.level15 = visualGrammar.level16 = 0.0f;
        visualGrammar.heroClassSwitch = visualGrammar.showcaseDepthSwitch = false;
        plan.showcaseLevel7 *= 0.35f;
        plan.showcaseLevel3 *= 0.25f;
        plan.showcaseLevel2 *= 0.72f;
        plan.atmosphere = plan.depthCamera = plan.shellSpecular = false;
        plan.showcaseLevel6 = 0.0f;
    }
}

void WavetableAtlasVisualizer::layoutRegions (const AtlasLayout& layout)
{
    regionsHexagon = layerPlan.hexagonRegions;
    plotRect = layout.plot;
    // Cleared first, so a region that is disabled or skipped by the early return keeps no
    // rectangle from the previous layout.
    paneRect = ribbonRect = spectrumRect = captionRailRect = {};

    const auto x = plotRect.getX(), y = plotRect.getY(), w = plotRect.getWidth(), h = plotRect.getHeight();

    if (regionsHexagon == 1)
    {
        // Insets scale with the plot and are equal on opposite sides: 0.085 + 0.83 + 0.085 = 1
        // across and 0.105 + 0.79 + 0.105 = 1 down.
        innerRect = { x + 0.085f * w, y + 0.105f * h, std::max (0.83f * w, 0.0f), std::max (0.79f * h, 0.0f) };
        layoutDirty = false;
        return;
    }

    innerRect = { x + 12.0f, y + 12.0f, std::max (w - 24.0f, 0.0f), std::max (h - 24.0f, 0.0f) };
    const auto ix = innerRect.getX(), iy = innerRect.getY(), iw = innerRect.getWidth(), ih = innerRect.getHeight();

    if (layerPlan.captionRailEnabled)
        captionRailRect = { ix + 2.0f, iy + 1.0f, atlasClamp (0.18f * iw, 60.0f, 72.0f), 14.0f };

    if (layerPlan.paneEnabled)
    {
        // An inner area of 400 by 300 gives a pane 136 wide and 27 high in the lower left corner.
        // In small areas the minimum sizes take over, and the pane may then reach beyond the inner
        // area.
        const auto ph = atlasClamp (0.09f * ih, 24.0f, 30.0f);
        const auto pw = atlasClamp (0.34f * iw, 132.0f, 188.0f);
        paneRect = { ix + 4.0f, iy + ih - ph - 3.0f, pw, ph };

        // Nested because the spectrum strip sits inside the pane and has no place without it. For
        // a pane 27 high, sh is 15 and the strip is 4 high, starting 17 below the pane's top and
        // ending 6 above its bottom.
        if (layerPlan.spectrumEnabled)
        {
            const auto sh = std::max (ph - 12.0f, 0.0f);
            const auto s = std::min (sh, 4.0f);
            spectrumRect = { paneRect.getX() + 8.0f, paneRect.getY() + 6.0f + sh - s, std::max (pw - 16.0f, 0.0f), s };
        }
    }

    if (layerPlan.ribbonEnabled)
    {
        const auto rh = atlasClamp (0.032f * ih, 8.0f, 10.0f);
        const auto rw = atlasClamp (0.24f * iw, 96.0f, 132.0f);
        ribbonRect = { ix + iw - rw - 4.0f, iy + ih - rh - 5.0f, rw, rh };

        // Pane and ribbon share the bottom edge and collide when the area is narrow. At an inner
        // width of 200 the pane spans 4 to 136 and the ribbon 100 to 196, so the ribbon moves to 4
        // above the pane. At 400 they stay apart.
        const bool overlaps = ribbonRect.getX() < paneRect.getRight() && paneRect.getX() < ribbonRect.getRight()
                              && ribbonRect.getY() < paneRect.getBottom() && paneRect.getY() < ribbonRect.getBottom();

        // The empty check keeps a disabled pane, whose rectangle sits at the origin, from
        // displacing the ribbon.
        if (! paneRect.isEmpty() && overlaps)
            ribbonRect.setY (paneRect.getY() - rh - 4.0f);
    }

    layoutDirty = false;
}
} // namespace orvane::ui
