#pragma once

#include "Genesis/Engine/GenesisPlanRecords.h"

#include <juce_graphics/juce_graphics.h>

/*  How the Genesis panels name the candidates of a run: the six variation axes with their short
    labels and accent colours, and each candidate's display name, short label and tooltip, taken
    from its plan, its report or its preset name, whichever names it first. Pure functions of
    the run's plans and candidates, so the full panel, the compact panel's view state and the
    tests read the same names. Message thread (they build strings).
*/
namespace orvane::intent
{

/** The named property of a JSON object text, as text; empty for blank text, text that is not
    an object, or a missing property.
*/
juce::String readJsonTextProperty (const juce::String& jsonText, const juce::String& propertyName);

/** "Core", "Body", "Motion", "Space", "Play", "Edge" for the axes 0..5, else "Variant". */
juce::String variationAxisShortLabel (int axis);

/** The axis of a report id ("HarmonicBody" 1 ... "ExperimentalEdge" 5); every other text,
    "SafeCore" and the empty text included, is axis 0. Exact and case-sensitive.
*/
int variationAxisFromReportId (const juce::String& reportId);

/** The accent colour of an axis' tiles; the panel cyan outside 0..5. */
juce::Colour variationAxisAccentColour (int axis);

/** The lane a variation label names ("Living Motion / warm pad" gives "Living Motion"), else
    its first two words without the "Intent Candidate", "Genesis" and "Candidate" filler;
    bracketed and quoted runs stay one word. Empty when nothing is left.
*/
juce::String laneNameFromLabel (const juce::String& label);

/** "_" and "-" become spaces, and every word is capitalised with the rest in lower case:
    "high-tech" gives "High Tech", "SafeNoMutation" gives "Safenomutation".
*/
juce::String humaniseToken (const juce::String& token);

/** The glyph kind (drawUiGlyph) of candidate tile 0..3 for the run's analysed sound role: one
    row per role family; a role above 10 or below 0 gives kind 14 on every tile.
*/
int candidateGlyphKind (int soundRole, int tile);

//==============================================================================
/** The names of one run's candidates; holds references, so it lives no longer than the run. */
struct CandidateNaming
{
    const juce::Array<CandidatePlan>& plans;
    const juce::Array<IntentCandidate>& candidates;

    /** The plan's axis, else the report's "variationAxis"; 0 outside the candidate list. */
    int variationAxis (int index) const;

    /** The lane of the plan's variation name, of the report's "variationName" or of the preset
        name, else the axis' short label; "Candidate N" outside the candidate list.
    */
    juce::String displayName (int index) const;

    /** The short label of the lane the display name holds, else of the axis. */
    juce::String shortLabel (int index) const;

    /** "Candidate N - name (label)", with the preset name on a second line unless it already
        holds the display name; empty outside the candidate list.
    */
    juce::String tooltip (int index) const;

    /** The label of the hovered tile, else of the previewed one: "Current N: name" for the
        accepted candidate while nothing is previewed, "Preview N: name - not Current" for the
        previewed one, else "Candidate N: name"; empty when no tile is focused.
    */
    juce::String focusedLabel (int hoveredIndex, int previewIndex, int currentIndex) const;
};

} // namespace orvane::intent
