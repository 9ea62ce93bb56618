/*
 * Checks how candidates get their names, axis labels, glyph kinds and tooltips, through tables of
 * inputs and expected texts. The first two tests cover the free functions that clean up labels and
 * read report fields. The last two build a CandidateNaming from plans and candidates, matched by
 * index, and check which source wins when several could supply a name or an axis. Indices are
 * zero-based, while the numbers in the expected texts start at one.
 */
#include "UI/Genesis/GenesisCandidateNaming.h"

#include <gtest/gtest.h>

using namespace orvane::intent;

namespace
{
IntentCandidate makeCandidate (const juce::String& id, const juce::String& presetName, const juce::String& reportJson = {})
{
    IntentCandidate c;
    c.candidateId = id;
    c.presetInfo.name = presetName;
    c.reportJson = reportJson;
    return c;
}

CandidatePlan makePlan (const juce::String& variationName, int axis)
{
    CandidatePlan p;
    p.variationName = variationName;
    p.variationAxis = axis;
    return p;
}
} // namespace

TEST (GenesisCandidateNaming, LaneNamesFromLabels)
{
    struct Case { const char* label; const char* lane; };

    // The lane is what precedes a slash, so a leading slash leaves nothing. Filler such as "Intent
    // Candidate" is dropped whatever its case, and a label made of filler alone gives an empty
    // lane. Otherwise two words remain: "a__b||c" gives "a b". A quoted phrase counts as one word,
    // and an opening bracket holds together all that follows, even past its closing partner, so
    // "Warm (pad lead) bright" survives whole. "richer body" is picked out from behind "Dark
    // Reese" and capitalised, while "a b" keeps its case.
    for (const auto& c : { Case { "Living Motion / warm pad motion", "Living Motion" },
                           Case { "Intent Candidate Glassy Pluck Variant", "Glassy Pluck" },
                           Case { "Candidate", "" },
                           Case { "  ", "" },
                           Case { "genesis CANDIDATE polished space lead", "Polished Space" },
                           Case { "Dark Reese richer body", "Richer Body" },
                           Case { "Warm [pad lead", "Warm [pad lead" },
                           Case { "Warm (pad lead) bright", "Warm (pad lead) bright" },
                           Case { "'soft key' - dusty_tape", "'soft key' dusty" },
                           Case { "Solo", "Solo" },
                           Case { "  a__b||c ", "a b" },
                           Case { "/ after slash", "" } })
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (laneNameFromLabel (c.label), c.lane);
    }
}

TEST (GenesisCandidateNaming, TokensAxesAndJsonProperties)
{
    struct Words { const char* in; const char* out; };

    // Underscores, hyphens and spaces separate words, and runs of them count once. Capitals inside
    // a word do not split it: they are lowered, so "SafeNoMutation" becomes one word.
    for (const auto& w : { Words { "SafeNoMutation", "Safenomutation" }, Words { "high-tech", "High Tech" },
                           Words { "bass", "Bass" }, Words { "_", "" }, Words { "", "" },
                           Words { "new_SOUND--in transform", "New Sound In Transform" } })
        EXPECT_EQ (humaniseToken (w.in), w.out) << w.in;

    const char* shortLabels[] { "Variant", "Core", "Body", "Motion", "Space", "Play", "Edge", "Variant" };
    // The table is shifted by one so that axis -1 reads entry 0. Both ends, -1 and 6, lie outside
    // the real axes 0 to 5 and must give "Variant".
    for (int axis = -1; axis <= 6; ++axis)
        EXPECT_EQ (variationAxisShortLabel (axis), shortLabels[axis + 1]) << axis;

    struct Id { const char* id; int axis; };
    // Matching is case-sensitive: "fxdepth" is unknown and gives 0, as the empty id does. A result
    // of 0 therefore does not tell "SafeCore" from an unrecognised id.
    for (const auto& i : { Id { "SafeCore", 0 }, Id { "HarmonicBody", 1 }, Id { "MotionMatrix", 2 }, Id { "FXDepth", 3 },
                           Id { "PerformanceShape", 4 }, Id { "ExperimentalEdge", 5 }, Id { "fxdepth", 0 }, Id { "", 0 } })
        EXPECT_EQ (variationAxisFromReportId (i.id), i.axis) << i.id;

    struct Glyphs { int role; std::array<int, 4> kinds; };
    // Roles 1 and 4 share a set of tiles, as do 9 and 10. Roles 11 and -1 have no set of their own
    // and show kind 14 on each tile.
    for (const auto& r : { Glyphs { 0, { 5, 8, 0, 11 } }, Glyphs { 1, { 0, 9, 7, 14 } }, Glyphs { 4, { 0, 9, 7, 14 } },
                           Glyphs { 8, { 10, 12, 4, 9 } }, Glyphs { 9, { 7, 12, 3, 11 } }, Glyphs { 10, { 7, 12, 3, 11 } },
                           Glyphs { 11, { 14, 14, 14, 14 } }, Glyphs { -1, { 14, 14, 14, 14 } } })
        for (int tile = 0; tile < 4; ++tile)
            EXPECT_EQ (candidateGlyphKind (r.role, tile), r.kinds[(size_t) tile]) << r.role << " tile " << tile;

    EXPECT_EQ (variationAxisAccentColour (1).getARGB(), 0xffffb34au);
    EXPECT_EQ (variationAxisAccentColour (5).getARGB(), 0xffff6a3du);
    EXPECT_EQ (variationAxisAccentColour (9).getARGB(), 0xff14c7e6u) << "any other axis takes the cyan";

    struct Json { const char* text; const char* value; };
    // The root must be an object: an array holding the property's name as a string gives nothing.
    // Malformed or blank text gives an empty string too, and a number comes back as its text, so 3
    // reads as "3".
    for (const auto& j : { Json { R"({"variationName":"Richer Body / x"})", "Richer Body / x" },
                           Json { R"(  {"other":1} )", "" }, Json { R"(["variationName"])", "" },
                           Json { "not json", "" }, Json { "   ", "" }, Json { R"({"variationName":3})", "3" } })
        EXPECT_EQ (readJsonTextProperty (j.text, "variationName"), j.value) << j.text;
}

TEST (GenesisCandidateNaming, DisplayNamesShortLabelsAndTooltipsFallThroughPlanReportPresetAndAxis)
{
    // Two plans face five candidates, so candidates from index 2 on have no plan and must fall
    // back to their own report, preset or axis.
    const juce::Array<CandidatePlan> plans { makePlan ("Living Motion / warm pad motion", 2), makePlan ("Candidate", 1) };
    const juce::Array<IntentCandidate> candidates {
        makeCandidate ("a", "Living Motion Warm Pad"),
        makeCandidate ("b", "Glow Pad", R"({"variationName":"Genesis Candidate","variationAxis":"FXDepth"})"),
        makeCandidate ("c", "Glow Pad Two", R"({"variationName":"Polished Space / shimmer","variationAxis":"FXDepth"})"),
        makeCandidate ("d", "", R"({"variationAxis":"ExperimentalEdge"})"),
        makeCandidate ("e", "Candidate", "{broken"),
    };
    const CandidateNaming naming { plans, candidates };

    struct Case { int index; int axis; const char* name; const char* label; const char* tooltip; };

    // The plan's axis outranks the report's: candidate 1 stays on axis 1 although its report says
    // "FXDepth", which is 3. The tooltip adds the preset name on a second line when the display
    // name does not already cover it: "Living Motion Warm Pad" is left out after "Living Motion",
    // but "Glow Pad Two" follows "Polished Space". An index outside the candidates still gets a
    // numbered name, but an empty tooltip.
    for (const auto& c : {
             Case { 0, 2, "Living Motion", "Motion", "Candidate 1 - Living Motion (Motion)" },
             // The plan's "Candidate" names nothing, nor does the report's; the preset name does.
             Case { 1, 1, "Glow Pad", "Body", "Candidate 2 - Glow Pad (Body)" },
             Case { 2, 3, "Polished Space", "Space", "Candidate 3 - Polished Space (Space)\nGlow Pad Two" },
             Case { 3, 5, "Edge", "Edge", "Candidate 4 - Edge (Edge)" },
             Case { 4, 0, "Core", "Core", "Candidate 5 - Core (Core)\nCandidate" },
             Case { 5, 0, "Candidate 6", "Core", "" },
             Case { -1, 0, "Candidate 0", "Core", "" },
         })
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (naming.variationAxis (c.index), c.axis);
        EXPECT_EQ (naming.displayName (c.index), c.name);
        EXPECT_EQ (naming.shortLabel (c.index), c.label);
        EXPECT_EQ (naming.tooltip (c.index), c.tooltip);
    }
}

TEST (GenesisCandidateNaming, TheFocusedLabelFollowsHoverThenPreviewAndMarksTheCurrentCandidate)
{
    const juce::Array<CandidatePlan> plans { makePlan ("Safe Core / x", 0), makePlan ("Richer Body", 1),
                                             makePlan ("Living Motion", 2) };
    // The presets are named unlike the plans, so a name taken from the wrong source would show up
    // in the label.
    const juce::Array<IntentCandidate> candidates { makeCandidate ("a", "A"), makeCandidate ("b", "B"),
                                                    makeCandidate ("c", "C") };
    const CandidateNaming naming { plans, candidates };

    struct Case { int hovered, preview, current; const char* label; };

    // A hovered index wins even when it is invalid: 3 gives an empty label instead of falling back
    // to preview 0. Hovering the current candidate reads "Current" while no preview is active, and
    // plain "Candidate" once there is one. A preview is marked "not Current" even when its index
    // equals the current one, and a current candidate with neither hover nor preview gives no
    // label.
    for (const auto& c : { Case { 2, 0, -1, "Candidate 3: Living Motion" },
                           Case { -1, 0, -1, "Preview 1: Safe Core - not Current" },
                           Case { -1, 1, 1, "Preview 2: Richer Body - not Current" },
                           Case { -1, -1, 1, "" },
                           Case { 1, -1, 1, "Current 2: Richer Body" },
                           Case { 1, 0, 1, "Candidate 2: Richer Body" },
                           Case { 3, 0, -1, "" } })
    {
        SCOPED_TRACE (juce::String (c.hovered) + "/" + juce::String (c.preview) + "/" + juce::String (c.current));
        EXPECT_EQ (naming.focusedLabel (c.hovered, c.preview, c.current), c.label);
    }
}
