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
