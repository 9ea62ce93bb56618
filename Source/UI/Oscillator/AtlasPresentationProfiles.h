#pragma once

#include "Wavetables/WavetableAtlasPreview.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

/*  The atlas view's presentation profiles: what a frame stack deserves before it is drawn.

    selectPresentationProfile looks at how far the preview can be trusted, how fresh it is and
    what the analysis says about the table, and picks one of eight presentation families with
    its permissions, tiers, projection, resolution counts and the words that explain any
    downgrade. buildVisualGrammar turns the family and the view's colours into the tones,
    levels and caption words the drawing passes read. Both are pure and deterministic; they
    allocate only strings and run on the message thread inside paint and the animation tick,
    where the render policy keys them so that they run only when their inputs change.
*/
namespace orvane::ui
{
/** How far the atlas trusts the preview it shows. */
enum class AtlasPreviewTruth : std::int32_t
{
    empty = 0,
    realPreview = 1,
    analyticFallback = 2
};

/** The eight presentation families. */
enum class AtlasPresentationFamily : std::int32_t
{
    legacyHeroPreserving = 0,
    realReduced = 1,
    structuredBalanced = 2,
    densePrepared = 3,
    turbulentPrepared = 4,
    fallbackPrepared = 5,
    emptyState = 6,
    guardMinimal = 7
};

/** The showcase tiers of the render policy. */
enum class AtlasRenderTier : std::int32_t
{
    disabled = 0,
    restrained = 1,
    fullHero = 2
};

//==============================================================================
/** A clamp that takes a non-finite value as 0 first (a min/max clamp would keep NaN). */
inline float atlasClamp (float value, float low, float high) noexcept
{
    return juce::jlimit (low, high, std::isfinite (value) ? value : 0.0f);
}

/** The nearest integer of a value clamped as atlasClamp does. */
inline int atlasRoundClamped (float value, float low, float high) noexcept
{
    return (int) std::lround (atlasClamp (value, low, high));
}

/** The 64-bit hash step the atlas keys and revisions are built with. */
inline void atlasHashCombine (std::uint64_t& hash, std::uint64_t value) noexcept
{
    hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
}

/** The bits of a float, for hashing. */
std::uint64_t atlasFloatBits (float value) noexcept;

//==============================================================================
struct AtlasPolicyInput
{
    std::int32_t truth = 0;
    bool sourceValid = false;
    bool fresh = false;
    std::int32_t selectionState = 0;
    bool classificationUsable = false;
    std::int32_t atlasClass = 1;
    float confidence = 0.0f;
    float shellWorthiness = 0.0f;
    std::int32_t hostProfile = 0;
    bool performanceGuard = false;
    std::int32_t host = 0;
    std::array<float, 6> cameraScales { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    std::array<bool, 3> hostBytes {};
    std::int32_t variant = 0;
    std::int32_t materialPreset = 0;
    bool showcaseIneligible = true;
    bool showcaseEligible = false;
    std::uint64_t previewRevision = 0;
    std::int32_t standardCountA = 24;
    std::int32_t standardCountB = 128;
    std::int32_t guardCountA = 16;
    std::int32_t guardCountB = 96;
};

struct AtlasPolicyDecision
{
    std::int32_t family = 0;
    bool shell = false;
    bool partialShell = false;
    bool premiumCamera = false;
    bool depthCues = false;
    bool showcaseLegal = false;
    bool reducedFidelity = false;
    bool fullStack = true;
    bool frameTrace = false;
    bool frameJump = false;
    bool densityAids = false;
    bool ribbonAids = false;
    bool spectrumAids = false;
    bool densityAllowed = false;
    bool ribbonAllowed = false;
    bool spectrumAllowed = false;
    bool hero = true;
    bool occupancy = true;
    std::int32_t detailTier = 2;
    std::int32_t materialTier = 2;
    std::int32_t projection = 1;
    std::int32_t templateProfile = 0;
    std::int32_t countA = 0;
    std::int32_t countB = 0;
    std::int32_t countC = 0;
    std::int32_t hostClass = 0;
    std::int32_t host = 0;
    std::array<float, 6> cameraScales { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    std::array<bool, 3> hostBytes {};
    juce::String templateName;
    juce::String downgradeReason;
    juce::String blockReason;
    std::uint64_t previewRevision = 0;
    std::uint64_t policyRevision = 0;
};

struct AtlasVisualGrammarInput
{
    juce::Colour primary, secondary, key;
    std::int32_t truth = 0;
    std::int32_t selectionState = 0;
    std::int32_t atlasClass = 1;
    std::int32_t family = 0;
    std::int32_t templateProfile = 0;
    std::int32_t renderTier = 0;
    std::int32_t host = 0;
    std::array<float, 6> cameraScales { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    std::array<bool, 3> hostBytes {};
    bool sourceValid = false;
    bool fresh = false;
    bool reducedFidelity = false;
    bool stackEnabled = true;
    bool showcaseActive = false;
    bool densityEnabled = false;
    bool performanceGuard = false;
};

struct AtlasVisualGrammar
{
    juce::Colour primaryTone { 0x00000000 }, secondaryTone { 0x00000000 }, paperTone { 0x00000000 },
        guideTone { 0x00000000 }, stackTone { 0x00000000 }, stackSecondaryTone { 0x00000000 },
        estimatedTone { 0x00000000 }, emptyTone { 0x00000000 }, alertTone { 0x00000000 };
    float level1 = 1.0f, level2 = 1.0f, level3 = 0.0f, level4 = 0.0f, level5 = 0.0f, level6 = 1.0f,
          level7 = 1.0f, level8 = 0.5f, level9 = 0.25f, level10 = 1.0f, level11 = 0.5f;
    bool grammarSwitch = true, showcaseSwitch = false, prismSwitch = false, heroShowcaseSwitch = false;
    float level12 = 0.0f, level13 = 0.0f, level14 = 0.0f, level15 = 0.0f, level16 = 0.0f, level17 = 0.0f,
          level18 = 1.0f;
    bool heroClassSwitch = false, showcaseDepthSwitch = false;
    float captionFontSize = 9.0f, captionUnderlineAlpha = 0.2f, badgeFontSize = 10.0f, noteFontSize = 10.0f;
    float cameraScale1 = 1.0f, cameraScale2 = 1.0f, cameraScale3 = 1.0f, cameraScale4 = 1.0f, cameraScale5 = 1.0f,
          cameraScale6 = 1.0f;
    bool prismHost = false;
    juce::String modeWord, classWord, truthBadge, hostWord, truthWord;
};

//==============================================================================
/** "LegacyHeroPreserving" ... "GuardMinimal"; any other code reads "LegacyHeroPreserving". */
juce::String presentationFamilyName (int family);

/** The family, permissions, tiers, projection, counts and reasons a frame deserves. */
AtlasPolicyDecision selectPresentationProfile (const AtlasPolicyInput& input);

/** A hash of the decision's family, permissions, tiers, counts, host and preview revision. */
std::uint64_t computePolicyRevision (const AtlasPolicyDecision& decision) noexcept;

/** The tones, levels, switches, fonts and words of a family in the view's colours. */
AtlasVisualGrammar buildVisualGrammar (const AtlasVisualGrammarInput& input);

/** A fresh, valid real preview whose usable analysis belongs to this very preview. */
bool isClassificationUsable (const WavetableAtlasPreview& preview) noexcept;

/** Equal validity, class, failure, revisions and texts, and features within 0.00001. */
bool analysisEquals (const WavetableAtlasAnalysis& a, const WavetableAtlasAnalysis& b) noexcept;

//==============================================================================
// Numeric helpers of the layer builders.

/** clamp (x, 0, 1) ^ power scaled into floor..1. */
float shapeLift (float x, float floor, float power) noexcept;

/** A 0.24 / 0.52 / 0.24 smoothing of values around index (taps clamped into the vector);
    fallback for every tap of an empty vector. Clamped to 0..1.
*/
float smoothedFrameValue (const std::vector<float>& values, int index, float fallback) noexcept;

/** An S-curve about 0.5: tanh (1.2 x clamp (2 (x - 0.5), -1, 1)) / 2 + 0.5. */
float contrastCurve (float x) noexcept;

juce::Path makeTrianglePath (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c);
} // namespace orvane::ui
