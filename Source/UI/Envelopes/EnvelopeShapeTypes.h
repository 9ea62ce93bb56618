#pragma once

#include "Voice/MsegShapeTypes.h"

/*  The editor's records of an MSEG shape beside the points the voices play (MsegShapeTypes.h):
    a segment carries its shape id and the tension of a custom curve, and a step sequence is
    drawn in one of two styles. All on the message thread.
*/

/** One segment of the editor's shape: a SegmentShape id (0..16; others draw as Linear) and the
    tension of a CustomCurve segment, -1..1 (its tangents are multiplied by 1 - tension).
*/
struct MsegSegment
{
    int shape = (int) ORVANE::Envelopes::SegmentShape::CustomCurve;
    float tension = 0.0f;

    bool operator== (const MsegSegment&) const = default;
};

/** How a step sequence is drawn: bars from the bottom, or bipolar cells with semitone labels. */
enum class StepVisualStyle
{
    Classic = 0,
    Sequencer = 1
};

/** The drag a press started on the envelope display. */
enum class EnvelopeDragMode
{
    None = 0,
    MovePoints = 1,
    PointCurve = 2,
    SegmentTension = 3,
    PaintSteps = 4 // an Alt press on a step of the step grid: the drag paints step levels
};

/** The MSEG editing tool of the LFO modes (activeTool). */
enum class EnvelopeTool
{
    Selection = 0,
    ShapeBrush = 1,
    StepBrush = 2
};

/** The shapes the brushes, "Insert Shape" and the panel's shape buttons stamp: id n draws as
    SegmentShape n + 2 (StepSequencer is Step); any other id as Linear.
*/
enum class BrushShape
{
    Sine = 0,
    Triangle,
    Square,
    RampUp,
    RampDown,
    ExpUp,
    ExpDown,
    LogUp,
    LogDown,
    Bounce,
    Stair,
    SampleAndHold,
    SampleAndGlide,
    Chaos,
    StepSequencer
};

/** The seven DAHDSR values an envelope display outlines: times in seconds, sustain 0..1,
    curve -1..1.
*/
struct EnvelopeShapeDefaults
{
    float delay = 0.0f;
    float attack = 0.01f;
    float hold = 0.0f;
    float decay = 0.1f;
    float sustain = 1.0f;
    float release = 0.1f;
    float curve = 0.0f;
};
