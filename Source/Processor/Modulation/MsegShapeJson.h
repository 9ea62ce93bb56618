#pragma once

#include "Voice/MsegShapeTypes.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/*  The MSEG shape model and its JSON text.

    Each of the four envelopes (0 amplitude, 1 filter, 2 modulation 1, 3 modulation 2) can run a
    multi-segment shape: points joined by shaped segments, segment i running from point i to
    point i + 1. The shapes travel as JSON text in the state tree's root properties
    AMP_MSEG_JSON, FILTER_MSEG_JSON, MOD1_MSEG_JSON and MOD2_MSEG_JSON, in one of three forms:

      a shape document  {"points": [{"t": .., "l": .., "c": ..}, ..], "segments": [1, 1, ..],
                         "segTension": [..], "stepGridEnabled": b, "stepGridSteps": n,
                         "stepVisualStyle": "classic" | "sequencer"}
      a bare array      [{"t": .., "l": .., "c": ..}, ..]   (oldest form, no segments)
      a dual document   {"env": <shape document>, "lfo": <shape document>}

    The readers here never fail: they repair what they can and fall back to a default shape.
    The text is outside input (presets, projects), so the readers bound the nesting they parse
    and convert numbers without overflow; sanitiseMsegShape makes what reaches the voices safe.

    Everything here is pure and thread-agnostic; it allocates, so never call it on the audio
    thread. The point, segment and step-grid types are those the voices play
    (MsegShapeTypes.h).
*/
namespace ORVANE::Envelopes
{

static constexpr int32_t maxSegmentShapeId = 16;
static constexpr int32_t maxStepGridSteps = 128;

/** The state-tree property holding an envelope's (0..3) shape text: AMP_MSEG_JSON,
    FILTER_MSEG_JSON, MOD1_MSEG_JSON, MOD2_MSEG_JSON.
*/
const juce::Identifier& getMsegJsonProperty (int envelope);

/** The id of an envelope's (0..3) MSEG play-mode parameter; 0.5 or more plays the LFO role. */
const char* getMsegPlayModeParameterId (int envelope);

/** Points and segment shapes of one shape. */
struct MsegShape
{
    std::vector<ModPoint> points;
    std::vector<SegmentShape> shapes;
};

//==============================================================================
/** The shapes the processor builds itself. */
MsegShape makeEnvelopeDefaultShape();   // (0, 0), (0.001, 1), (0.5, 1); Linear, Linear
MsegShape makeLfoDefaultShape();        // (0, 0.5), (0.25, 1), (0.75, 0), (1, 0.5); 3 x Linear
MsegShape makeParseDefaultShape();      // (0, 0), (0.001, 1), (0.25, 1), (0.5, 1); 3 x Linear

/** The shape an envelope gets when it is switched to MSEG without one: the parse default's
    points with ExpUp, ExpDown, Linear, LogDown (one entry more than segments).
*/
MsegShape makeModeFallbackShape();

//==============================================================================
/** Reads points and segments from any of the three forms, never failing:
    - an object gives one point per object element of "points" (a missing key reads 0) and one
      shape per element of "segments", converted to an integer;
    - an array gives one point per object element and no shapes;
    - anything else, empty or unparsable text gives no points.
    Fewer than two points give the parse default. When the shape count is not the point count
    minus one, the shapes become that many CustomCurve entries. Points keep the text's order
    and values; nothing is sorted or clamped (see sanitiseMsegShape).
*/
void parseMsegShape (const juce::String& text, std::vector<ModPoint>& points, std::vector<SegmentShape>& shapes);

/** The step grid of a shape text:
    - not an object: (off, 1);
    - "stepGridEnabled" true: (on, "stepGridSteps" clamped to 1..128);
    - otherwise a grid is inferred when the "points" array has n >= 2 elements, "segments" has
      n - 1 entries that are all Step, the first gap is positive and every later gap is within
      5 % of it (a non-object point reads time 0): (on, n - 1 clamped to 1..128); else (off, 1).
*/
MsegStepGrid readMsegStepGrid (const juce::String& shapeText);

/** Picks one role out of a dual document. When the text parses to an object with an "env" or
    an "lfo" member, returns the member of the asked role ("lfo" when useLfo) written as JSON;
    when that member is missing, null or an object without members, the other role's member is
    taken instead. Any other text is returned unchanged, so a plain shape passes through.
*/
juce::String selectMsegShapeJson (const juce::String& text, bool useLfo);

/** The points and segments (as parseMsegShape reads them) and the step grid (as
    readMsegStepGrid) of the role selectMsegShapeJson picks, with the text parsed once.
*/
MsegStepGrid parseMsegShapeRole (const juce::String& text, bool useLfo, std::vector<ModPoint>& points,
                                 std::vector<SegmentShape>& shapes);

/** A shape document object holding "points" (each {"t", "l", "c"}, in the given order) and
    "segments"; writers that carry more keys append them to it.
*/
juce::var msegShapeToVar (const std::vector<ModPoint>& points, const std::vector<SegmentShape>& shapes);

/** A shape document holding only "points" and "segments", in JUCE's default JSON layout. */
juce::String msegShapeToJson (const std::vector<ModPoint>& points, const std::vector<SegmentShape>& shapes);

/** The dual document {"env": .., "lfo": ..}; a text that is empty or does not parse becomes a
    null member.
*/
juce::String buildMsegJson (const juce::String& envelopeText, const juce::String& lfoText);

//==============================================================================
/** The longest point time a published shape holds, in seconds of shape time. */
static constexpr double maxPublishedPointTime = 1000.0;

/** Makes a parsed shape safe for the voices: points with a non-finite value are dropped, the
    first maxShapePoints kept, times clamped to 0..maxPublishedPointTime, levels to 0..1 and
    curves to -1..1, and the points sorted by time (stable), so that voices never sort. Unknown
    segment ids become CustomCurve. Entries beyond the last segment are cut off; when points
    were dropped or entries are missing, the shapes become CustomCurve entries. Fewer than two
    points give the parse default.
*/
void sanitiseMsegShape (std::vector<ModPoint>& points, std::vector<SegmentShape>& shapes);

/** JSON text parsed with its nesting bounded: text nested deeper than maxJsonNesting parses to
    a void var instead of exhausting the stack.
*/
juce::var parseBoundedJson (const juce::String& text);

static constexpr int maxJsonNesting = 64;

} // namespace ORVANE::Envelopes

/** The voices' name for ORVANE::Envelopes::readMsegStepGrid. */
ORVANE::Envelopes::MsegStepGrid parseMsegShapeJson (const juce::String& shapeJson);

/** The "t" of a point object as a double; 0 when the value is no object or has no "t". */
double readMsegPointTime (const juce::var& point);
