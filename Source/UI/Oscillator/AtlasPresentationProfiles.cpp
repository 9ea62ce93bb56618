/*
 * Decides how a table preview may be presented and turns such decisions into colours, levels and
 * words. The selection first settles a family from the preview's truth, validity and freshness,
 * weighing the analysis scores just for a real, fresh preview, then lets the performance guard,
 * the host and the showcase flag adjust it in that order. Its last steps withdraw permissions that
 * no longer hold, and the hash is taken at the very end so that the revision describes what the
 * caller receives. The grammar builder takes the family as plain input, so it can also be given a
 * truth and a family that disagree.
 */
#include "AtlasPresentationProfiles.h"

#include <cstring>

namespace orvane::ui
{
namespace
{
// The input and decision structs carry plain 32-bit codes, so the enum values are cast once here
// and compared as integers below.
constexpr auto realPreview = (std::int32_t) AtlasPreviewTruth::realPreview;
constexpr auto analyticFallback = (std::int32_t) AtlasPreviewTruth::analyticFallback;
constexpr auto emptyTruth = (std::int32_t) AtlasPreviewTruth::empty;

constexpr auto familyFallback = (std::int32_t) AtlasPresentationFamily::fallbackPrepared;
constexpr auto familyEmpty = (std::int32_t) AtlasPresentationFamily::emptyState;

// Heroic tables on the hexagon frame get this many more frames.
constexpr double hexagonCountBonus = 1.08;

// Both counts are raised to at least 1, so a zero or negative setting still gives one frame and
// one sample; countC follows countA and has to be set again wherever countA changes later.
void setCounts (AtlasPolicyDecision& d, int countA, int countB)
{
    d.countA = std::max (countA, 1);
    d.countB = std::max (countB, 1);
    d.countC = d.countA;
}

/** The fresh, real preview branch of the profile selection. */
void selectRealProfile (AtlasPolicyDecision& d, const AtlasPolicyInput& in, bool classified, int atlasClass,
                        bool premiumEligible, float conf, float worth)
{
    const bool hasSelection = in.selectionState == 2;

    if (in.selectionState != 2)
        d.detailTier = in.selectionState != 0 ? 1 : 0;

    // Preset 0 is raised to 1 here, so a hero or structured table leaves this function with a
    // non-zero projection; later steps may still lower it.
    const auto premiumProjection = in.materialPreset != 0 ? in.materialPreset : 1;

    // The caller passes class 1 for an unclassified table, so this branch must return before the
    // switch or the table would be judged as structured on scores that don't belong to it.
    if (! classified)
    {
        d.family = (std::int32_t) AtlasPresentationFamily::realReduced;
        d.projection = 1;
        d.templateProfile = 0;
        d.materialTier = 2;
        d.frameTrace = d.frameJump = hasSelection;
        d.templateName = "real_reduced";
        d.downgradeReason = "structureUnavailable";
        d.blockReason = "truthLedDefaultNoClassification";
        return;
    }

    // A class outside 0 to 3 matches no case and keeps what the caller prepared: family 0, the
    // default template name and no shell.
    switch (atlasClass)
    {
        case 0:
            d.family = (std::int32_t) AtlasPresentationFamily::legacyHeroPreserving;
            d.projection = premiumProjection;
            // Worth 0.72 with confidence 0.5 misses the full shell on confidence but still gets
            // the partial one, because 0.72 is above 0.58; the block reason then becomes
            // heroConfidenceTooLow.
            d.shell = worth >= 0.7f && conf >= 0.55f;
            d.partialShell = d.shell || worth >= 0.58f;
            d.premiumCamera = d.showcaseLegal = premiumEligible && d.shell;
            // templateProfile still holds the requested variant at this point, so variant 1 brings
            // depth cues even without a shell. The showcase step may zero the template afterwards,
            // but it leaves these cues alone.
            d.depthCues = d.templateProfile == 1 || d.premiumCamera || d.shell;
            d.frameTrace = hasSelection;
            d.frameJump = hasSelection && d.depthCues;
            d.materialTier = 3;
            d.detailTier = hasSelection ? 3 : 2;
            d.ribbonAids = in.showcaseIneligible;
            d.templateName = "hero_preserving_default";

            if (! d.shell)
                d.blockReason = worth < 0.7f ? "heroShellWorthTooLow" : "heroConfidenceTooLow";

            break;

        case 1:
            d.family = (std::int32_t) AtlasPresentationFamily::structuredBalanced;
            d.projection = premiumProjection;
            d.partialShell = conf >= 0.52f && worth >= 0.52f;
            d.shell = conf >= 0.58f && worth >= 0.64f;
            // Eligibility starts at worth 0.62 and the shell at 0.64. With worth 0.63 and
            // confidence 0.6 the camera is granted here without a shell and taken back at the end
            // of the selection, while the depth cues it brought stay on.
            d.premiumCamera = d.showcaseLegal = premiumEligible;
            d.depthCues = d.templateProfile == 1 || premiumEligible || d.shell;
            d.frameTrace = hasSelection;
            d.frameJump = hasSelection && d.depthCues;
            d.materialTier = d.shell ? 3 : 2;

            // The caller has set tier 3 for a full selection; structured tables are held to 2, and
            // the lower tiers for other selection states are left as they are.
            if (hasSelection)
                d.detailTier = 2;

            d.ribbonAids = in.showcaseIneligible;
            d.spectrumAids = in.showcaseIneligible && conf >= 0.48f;
            d.templateName = "structured_balanced";

            // Worth is tested first, so a table failing on both scores reports its worth.
            if (! d.shell)
                d.blockReason = worth < 0.64f ? "structuredShellWorthTooLow" : "structuredConfidenceTooLow";

            break;

        case 2:
        case 3:
        {
            // Dense and turbulent tables share one branch because neither may have a shell; they
            // differ in name, reason, material tier and in the frame trace, which a dense table
            // may have from confidence 0.45 upwards.
            const bool dense = atlasClass == 2;
            d.family = (std::int32_t) (dense ? AtlasPresentationFamily::densePrepared : AtlasPresentationFamily::turbulentPrepared);
            d.projection = 1;
            d.templateProfile = 0;
            d.materialTier = dense ? 2 : 1;
            d.frameTrace = dense && hasSelection && conf >= 0.45f;
            d.frameJump = false;
            d.densityAids = d.ribbonAids = d.spectrumAids = true;
            d.templateName = dense ? "dense_prepared" : "turbulent_prepared";
            d.blockReason = dense ? "denseBlocksShell" : "turbulentBlocksShell";
            break;
        }

        default:
            break;
    }
}

// Class 1 and unknown codes both read "Structured", in line with the selection, which falls back
// to class 1 when there is no usable classification.
juce::String classWordOf (int atlasClass)
{
    switch (atlasClass)
    {
        case 0: return "Hero";
        case 2: return "Dense";
        case 3: return "Turbulent";
        default: return "Structured";
    }
}
} // namespace

//==============================================================================
std::uint64_t atlasFloatBits (float value) noexcept
{
    // Copying the bytes avoids reading a float through an integer pointer, which the language
    // leaves undefined. The result tells bit patterns apart, not values, so 0.0 and -0.0 give
    // different hashes.
    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

juce::String presentationFamilyName (int family)
{
    // The order must match the enum's codes, because the family code is used directly as the
    // index.
    static const char* const names[] = { "LegacyHeroPreserving", "RealReduced", "StructuredBalanced", "DensePrepared",
                                         "TurbulentPrepared", "FallbackPrepared", "EmptyState", "GuardMinimal" };
    return juce::isPositiveAndBelow (family, (int) std::size (names)) ? names[family] : names[0];
}

AtlasPolicyDecision selectPresentationProfile (const AtlasPolicyInput& in)
{
    // The clamp turns a NaN or infinite score into 0, so a broken analysis fails the thresholds
    // below instead of slipping through comparisons.
    const auto conf = atlasClamp (in.confidence, 0.0f, 1.0f);
    const auto worth = atlasClamp (in.shellWorthiness, 0.0f, 1.0f);

    AtlasPolicyDecision d;
    d.previewRevision = in.previewRevision;
    d.host = in.host;
    d.cameraScales = in.cameraScales;
    d.hostBytes = in.hostBytes;
    d.templateProfile = in.variant;
    d.projection = in.materialPreset;
    // Two flags packed into 0 to 3: the guard adds 2 and host profile 1 adds 1, so a guarded view
    // with that profile gives 3.
    d.hostClass = (in.performanceGuard ? 2 : 0) + (in.hostProfile == 1 ? 1 : 0);

    if (in.performanceGuard)
        setCounts (d, in.guardCountA, in.guardCountB);
    else
        setCounts (d, in.standardCountA, in.standardCountB);

    const bool real = in.truth == realPreview && in.sourceValid && in.fresh;
    const bool classified = real && in.classificationUsable;
    const auto atlasClass = classified ? in.atlasClass : 1;
    // A hero table is eligible whatever its scores, since its thresholds sit in the shell test
    // that the premium camera must pass as well; a structured table has to earn eligibility here.
    const bool premiumEligible = classified && (atlasClass == 0 || (atlasClass == 1 && worth >= 0.62f && conf >= 0.58f));

    d.detailTier = in.selectionState == 2 ? 3 : (in.selectionState != 0 ? 1 : 0);
    d.materialTier = 2;
    d.templateName = "hero_preserving_default";

    // This test comes first so that an invalid source is shown as empty even when its truth code
    // says real; the branches after it can rely on a valid source.
    if (in.truth == emptyTruth || ! in.sourceValid)
    {
        d.family = familyEmpty;
        d.reducedFidelity = true;
        d.projection = 0;
        d.templateProfile = 0;
        d.detailTier = 0;
        d.materialTier = 0;
        d.hero = false;
        d.templateName = "empty_state";
        d.downgradeReason = "emptyPreview";
        d.blockReason = "truthOrSourceInvalid";
    }
    else if (in.truth == realPreview && ! in.fresh)
    {
        d.family = (std::int32_t) AtlasPresentationFamily::realReduced;
        d.reducedFidelity = true;
        d.projection = 0;
        d.templateProfile = 0;
        d.materialTier = 1;
        d.templateName = "real_reduced";
        d.downgradeReason = "stalePreview";
        d.blockReason = "previewNotFresh";
    }
    else if (in.truth == realPreview)
    {
        selectRealProfile (d, in, classified, atlasClass, premiumEligible, conf, worth);
    }
    else
    {
        d.family = familyFallback;
        d.reducedFidelity = true;
        d.projection = 0;
        d.templateProfile = 0;
        d.materialTier = 1;
        d.detailTier = in.selectionState != 0 ? 1 : 0;
        d.frameTrace = d.frameJump = false;
        d.hero = false;
        d.ribbonAids = in.showcaseIneligible;
        d.templateName = "fallback_prepared";
        d.downgradeReason = "analyticFallback";
        d.blockReason = "truthNotReal";
    }

    // The guard replaces the family after the branches above have run, so their reasons survive: a
    // stale preview under the guard is guardMinimal but still reports stalePreview. The guard's
    // own reasons fill in just where none was given, as for a hero table that earned its shell.
    if (in.performanceGuard)
    {
        d.family = (std::int32_t) AtlasPresentationFamily::guardMinimal;
        d.shell = d.partialShell = d.premiumCamera = d.depthCues = d.showcaseLegal = d.frameTrace = d.frameJump = false;
        d.templateProfile = 0;
        // Reads reducedFidelity as the branches left it, so a guarded real, fresh preview keeps
        // projection 1 while an empty, stale or estimated one stays at 0.
        d.projection = d.reducedFidelity ? 0 : 1;
        d.materialTier = 1;
        d.detailTier = std::max (d.detailTier, 2);
        d.templateName = "guard_minimal";

        if (d.downgradeReason.isEmpty())
            d.downgradeReason = "guardMode";

        if (d.blockReason.isEmpty())
            d.blockReason = "guardBudget";

        setCounts (d, in.guardCountA, in.guardCountB);
    }

    if (in.host == 1)
    {
        d.occupancy = true;

        // Families 0 and 2 get the frame bonus: 24 x 1.08 = 25.92 rounds to 26, while 5 x 1.08 =
        // 5.4 stays 5. A guarded decision has family 7 by now, so its reduced budget isn't
        // enlarged.
        if (d.family == 0 || d.family == 2)
        {
            d.hero = true;

            if (d.countA > 0)
                d.countA = std::max (d.countA, (int) std::lround (d.countA * hexagonCountBonus));

            d.countC = d.countA;
        }
    }

    // Runs after the guard and host steps so that it has the last word on template and projection:
    // projection 2 falls to 1, and reduced or unreal previews fall to 0.
    if (in.showcaseIneligible)
    {
        d.templateProfile = 0;

        if (d.family == familyFallback || d.family == familyEmpty || d.reducedFidelity)
            d.projection = 0;
        else if (d.projection == 2)
            d.projection = 1;
    }

    // The aids record what the family would like and the allowed flags what may be used; a dense
    // table asks for three aids but is allowed none once showcaseIneligible is false.
    d.densityAllowed = d.densityAids && in.showcaseIneligible;
    d.ribbonAllowed = d.ribbonAids && in.showcaseIneligible;
    d.spectrumAllowed = d.spectrumAids && in.showcaseIneligible;

    const bool chaotic = classified && (atlasClass == 2 || atlasClass == 3);

    // Holds the rule, whatever the branches above set, that an unreal, stale, dense or turbulent
    // table has no full shell.
    if (! real || chaotic)
    {
        d.shell = false;

        if (chaotic)
            d.partialShell = false;
    }

    // Has to follow the shell corrections above, since the premium camera and showcase permission
    // depend on the final shell flag.
    if (! premiumEligible || ! d.shell)
        d.premiumCamera = d.showcaseLegal = false;

    // Under the guard the family is already guardMinimal, so this test doesn't match, but the
    // guard's branch has cleared the same flags.
    if (d.family == familyFallback || d.family == familyEmpty)
        d.shell = d.partialShell = d.premiumCamera = d.depthCues = d.showcaseLegal = d.frameTrace = d.frameJump = false;

    if (d.reducedFidelity)
        d.fullStack = false;

    // Any change to a hashed field must come before this call, or the revision would describe an
    // earlier state of the decision.
    d.policyRevision = computePolicyRevision (d);
    return d;
}

std::uint64_t computePolicyRevision (const AtlasPolicyDecision& d) noexcept
{
    // Each step mixes the value with the running hash, so the order of the fields is part of the
    // result, and reordering them changes every revision. The aids, camera scales, host bytes and
    // texts aren't mixed in, so a change in those alone leaves the revision the same.
    std::uint64_t h = 0x4f4c49535941544cULL;
    atlasHashCombine (h, (std::uint64_t) (std::int64_t) d.family);

    for (const bool b : { d.shell, d.partialShell, d.premiumCamera, d.depthCues, d.showcaseLegal, d.reducedFidelity,
                          d.fullStack, d.frameTrace, d.frameJump })
        atlasHashCombine (h, b ? 1 : 0);

    for (const auto v : { d.detailTier, d.materialTier, d.projection, d.templateProfile, d.countA, d.countB, d.countC,
                          d.hostClass, d.host })
        atlasHashCombine (h, (std::uint64_t) (std::int64_t) v);

    atlasHashCombine (h, d.previewRevision);
    return h;
}

AtlasVisualGrammar buildVisualGrammar (const AtlasVisualGrammarInput& in)
{
    const juce::Colour silver (0xff96a6bc), pale (0xfff4f7fc), steel (0xffb0bac8), alert (0xffdd7c5c);

    // Truth and family are tested separately, so empty and fallback can both hold when the two
    // disagree; where both are tested in a chain, their order decides.
    const bool empty = in.truth == emptyTruth || in.family == familyEmpty;
    const bool fallback = in.truth == analyticFallback || in.family == familyFallback;
    // Stricter than the input flag: an estimated or empty preview gets no showcase levels,
    // although modeWord below follows the raw flag and still says "Showcase".
    const bool showcase = in.showcaseActive && ! fallback && ! empty;
    const bool dense = in.atlasClass == 2 || in.atlasClass == 3;
    const bool prism = in.host == 1;

    AtlasVisualGrammar g;
    // The second argument of interpolatedWith is the share of the other colour, so a dense table
    // takes 20 percent of the silvered key colour and other classes 10 percent.
    g.stackTone = in.primary.interpolatedWith (in.key.interpolatedWith (silver, 0.26f), in.atlasClass == 2 ? 0.2f : 0.1f);
    g.stackSecondaryTone = in.secondary.interpolatedWith (pale, in.atlasClass == 3 ? 0.12f : 0.05f);
    g.estimatedTone = in.primary.interpolatedWith (in.key, 0.22f).interpolatedWith (steel, 0.58f);
    g.emptyTone = in.key.interpolatedWith (silver, 0.1f).brighter (0.04f);

    if (empty)
        g.primaryTone = g.emptyTone.interpolatedWith (in.primary, 0.06f);
    else if (fallback)
        g.primaryTone = g.estimatedTone.interpolatedWith (in.primary, 0.16f);
    else if (dense)
        g.primaryTone = in.primary.interpolatedWith (in.key, 0.08f);
    else
        g.primaryTone = in.primary;

    if (fallback)
        g.secondaryTone = in.secondary.interpolatedWith (steel, 0.3f).interpolatedWith (silver, 0.08f);
    else if (dense)
        g.secondaryTone = in.secondary.interpolatedWith (pale, 0.04f);
    else
        g.secondaryTone = in.secondary;

    g.paperTone = pale;
    g.guideTone = in.key.interpolatedWith (silver, prism ? 0.05f : 0.03f);
    g.alertTone = alert;

    // One row of the level table per line, the first test that holds giving the value.
    // clang-format off
    g.level1 = empty ? 1.06f : showcase ? 1.54f : dense ? 1.38f : fallback ? 1.24f : 1.22f;
    // A table can be dense and in showcase at once, so the order of the tests matters and differs
    // by row: level1 takes the showcase value 1.54, but this row takes the dense 0.78.
    g.level2 = fallback ? 0.74f : dense ? 0.78f : showcase ? 0.84f : 0.82f;
    g.level3 = (empty || fallback) ? 0.0f : showcase ? (in.renderTier == (int) AtlasRenderTier::fullHero ? 0.76f : 0.5f) : 0.08f;
    g.level4 = in.atlasClass == 2 ? 0.78f : in.atlasClass == 3 ? 0.86f : fallback ? 0.2f : 0.0f;
    g.level5 = empty ? 0.0f : fallback ? 0.04f : showcase ? 0.12f : 0.06f;
    // A stale or invalid real preview gets the full 1.0, like an empty or estimated one; 0.9 needs
    // both freshness and a valid source.
    g.level6 = (empty || fallback) ? 1.0f : (in.fresh && in.sourceValid) ? 0.9f : 1.0f;
    g.level7 = empty ? 1.1f : showcase ? 1.4f : dense ? 1.34f : fallback ? 1.24f : 1.16f;
    g.level8 = fallback ? 0.26f : dense ? 0.34f : showcase ? 0.42f : 0.4f;
    g.level9 = fallback ? 0.1f : showcase ? 0.18f : 0.16f;
    g.level10 = empty ? 1.1f : fallback ? 1.22f : showcase ? 1.34f : dense ? 1.28f : 1.16f;
    g.level11 = dense ? 0.62f : showcase ? 0.72f : fallback ? 0.38f : 0.54f;
    g.grammarSwitch = true;
    g.showcaseSwitch = showcase && ! dense && ! fallback;
    g.prismSwitch = prism && ! empty;
    g.heroShowcaseSwitch = showcase && (in.atlasClass == 0 || in.atlasClass == 1);
    g.level12 = empty ? 0.0f : showcase ? 0.34f : dense ? 0.22f : 0.2f;
    g.level13 = fallback ? 0.1f : dense ? 0.2f : 0.16f;
    g.level14 = dense ? 0.2f : showcase ? 0.28f : 0.18f;
    g.level15 = empty ? 0.0f : showcase ? 0.1f : fallback ? 0.02f : 0.05f;
    g.level16 = prism ? (showcase ? 0.16f : 0.07f) : (showcase ? 0.07f : 0.03f);
    g.level17 = showcase ? 190.0f : 128.0f;
    g.level18 = prism ? 0.92f : 1.0f;
    g.heroClassSwitch = showcase && in.atlasClass == 0;
    g.showcaseDepthSwitch = showcase && ! fallback && ! empty;
    g.captionFontSize = prism ? 9.4f : 9.0f;
    g.captionUnderlineAlpha = (fallback || ! in.sourceValid || ! in.fresh) ? 0.34f : 0.2f;
    g.badgeFontSize = prism ? 10.4f : 10.0f;
    g.noteFontSize = prism ? 10.2f : 10.0f;
    // The camera factors scale entries 0, 1 and 3 of the input; the other three entries aren't
    // read here.
    g.cameraScale1 = prism ? in.cameraScales[0] : in.cameraScales[0] * 0.99f;
    g.cameraScale2 = prism ? 1.04f : 1.0f;
    g.cameraScale3 = prism ? in.cameraScales[1] * 1.03f : in.cameraScales[1];
    g.cameraScale4 = prism ? 1.04f : 1.0f;
    g.cameraScale5 = showcase ? in.cameraScales[3] * 1.02f : in.cameraScales[3];
    g.cameraScale6 = prism ? 1.08f : 1.04f;
    g.prismHost = prism;
    g.modeWord = in.showcaseActive ? "Showcase" : "Analyzer";
    g.classWord = empty ? juce::String ("Empty") : classWordOf (in.atlasClass);
    g.truthBadge = in.truth == realPreview ? "WT REAL" : in.truth == analyticFallback ? "WT ESTIMATED" : "WT NO DATA";
    g.hostWord = prism ? "Prism" : "Standard";
    g.truthWord = in.truth == realPreview ? "Real" : in.truth == analyticFallback ? "Estimated" : "No Data";
    // clang-format on

    if (in.performanceGuard)
    {
        // Applied after the table, so the guard dims whichever value was chosen: a showcase
        // level17 goes from 190 to 174.8, and a level that is 0 stays 0.
        g.level5 *= 0.78f;
        g.level3 *= 0.9f;
        g.level11 *= 0.9f;
        g.level12 *= 0.84f;
        g.level15 *= 0.72f;
        g.level16 *= 0.7f;
        g.level17 *= 0.92f;
    }

    return g;
}

bool isClassificationUsable (const WavetableAtlasPreview& p) noexcept
{
    // The revision match rejects an analysis made for an earlier preview, which could still be
    // usable in itself but would describe a different table.
    return p.kind == realPreview && p.populated && p.fresh && p.analysis.isUsable()
           && p.previewRevision == p.analysis.sourcePreviewRevision;
}

bool analysisEquals (const WavetableAtlasAnalysis& a, const WavetableAtlasAnalysis& b) noexcept
{
    // The exact fields are compared first, so a different revision ends the comparison before any
    // feature or text is looked at.
    if (a.analysisValid != b.analysisValid || a.atlasClass != b.atlasClass || a.failureReason != b.failureReason
        || a.analysisRevision != b.analysisRevision || a.sourcePreviewRevision != b.sourcePreviewRevision)
        return false;

    // Both arrays must list the features in the same order, since they are compared by index; a
    // new feature has to be added to each.
    const float valuesA[] = { a.continuity, a.roughness, a.flatness, a.frameDelta, a.zeroCrossDensity, a.centroidJitter,
                              a.outlierEnergy, a.correlationMean, a.correlationMin, a.derivativeEnergy, a.crestFactor,
                              a.entropy, a.volatility, a.shellWorthiness, a.confidence, a.classMargin };
    const float valuesB[] = { b.continuity, b.roughness, b.flatness, b.frameDelta, b.zeroCrossDensity, b.centroidJitter,
                              b.outlierEnergy, b.correlationMean, b.correlationMin, b.derivativeEnergy, b.crestFactor,
                              b.entropy, b.volatility, b.shellWorthiness, b.confidence, b.classMargin };

    // Written as a negated "less than" so that a NaN counts as different; an analysis containing
    // one is therefore unequal even to itself.
    for (size_t i = 0; i < std::size (valuesA); ++i)
        if (! (std::abs (valuesA[i] - valuesB[i]) < 0.00001f))
            return false;

    return a.descriptorText == b.descriptorText && a.detailText == b.detailText;
}

//==============================================================================
float shapeLift (float x, float floor, float power) noexcept
{
    // With x 0.25, floor 0.2 and power 0.5 the root gives 0.5, and 0.5 x 0.8 + 0.2 = 0.6. For a
    // positive power, x 0 or NaN gives the floor itself.
    const auto lifted = std::pow (atlasClamp (x, 0.0f, 1.0f), power) * (1.0f - floor) + floor;
    return atlasClamp (lifted, 0.0f, 1.0f);
}

float smoothedFrameValue (const std::vector<float>& values, int index, float fallback) noexcept
{
    const auto tap = [&] (int i) {
        if (values.empty())
            return fallback;

        // Past either end the edge value is repeated: for values 0, 1, 0 and index 0 the taps are
        // 0, 0 and 1, giving 0.24, while index 1 gives 0.52.
        return values[(size_t) juce::jlimit (0, (int) values.size() - 1, i)];
    };

    // The weights add up to 1, so a constant run keeps its level and an empty vector returns the
    // fallback, clamped. One NaN among the taps makes the whole result 0.
    return atlasClamp (0.24f * tap (index - 1) + 0.52f * tap (index) + 0.24f * tap (index + 1), 0.0f, 1.0f);
}

float contrastCurve (float x) noexcept
{
    // The input is held to -1..1 before the curve, so the output runs from about 0.083 at x 0 to
    // about 0.917 at x 1 and never reaches either limit. A NaN lands on the midpoint 0.5.
    const auto centred = atlasClamp (2.0f * (x - 0.5f), -1.0f, 1.0f);
    return atlasClamp (std::tanh (centred * 1.2f) * 0.5f + 0.5f, 0.0f, 1.0f);
}

juce::Path makeTrianglePath (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    juce::Path path;
    path.startNewSubPath (a);
    path.lineTo (b);
    path.lineTo (c);
    path.closeSubPath();
    return path;
}
} // namespace orvane::ui
