#pragma once

#include "Processor/MsegShapeTypes.h"

#include <juce_core/juce_core.h>

/*  What the voices need to read from an MSEG shape's JSON text: its step grid. The editor
    either says so ("stepGridEnabled" with "stepGridSteps") or draws a shape of evenly spaced
    step segments, which is recognised as a grid too.

    The text is outside input (presets, projects): anything unreadable gives no grid.
    Message thread (or any thread but the audio thread): parsing allocates.
*/

/** The step grid of a shape document; {false, 1} for anything that is not one. */
ORVANE::Envelopes::MsegStepGrid parseMsegShapeJson (const juce::String& shapeJson);

/** The "t" of a point object as a double; 0 when the value is no object or has no "t". */
double readMsegPointTime (const juce::var& point);
