#pragma once

#include <juce_core/juce_core.h>

/*  Which roles a stored MSEG text holds (MsegShapeJson.cpp, beside the role picker). */
namespace ORVANE::Envelopes
{

/** True when the text parses to an object with an "env" or an "lfo" member (the dual form). */
bool isDualMsegJson (const juce::String& text);

/** True when the text is the dual form and holds the role ("lfo" when useLfo) as an object
    with members; a missing, null or empty member is no role.
*/
bool hasMsegRole (const juce::String& text, bool useLfo);

} // namespace ORVANE::Envelopes
