#pragma once

#include "UI/Foundation/SkinColourScheme.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

class UnisonModeStrip;

/** The bubble's text: "UNISON: " and "  x<voices>" in the text colour around the mode's name
    in bold in its colour, all Rajdhani 14, centred, wrapped by word.
*/
juce::AttributedString makeUnisonModeBubbleText (const juce::String& modeName, juce::Colour modeColour, int voiceCount,
                                                 juce::Colour textColour);

/** A change that follows a press, drag, wheel or key on the strip within this many ms is the
    user's; automation, preset loads and undo show no bubble.
*/
inline constexpr juce::uint32 unisonUserChangeWindowMs = 220;

/** The strip's value-change feedback: after a user change, shows "UNISON: <mode>  x<voices>"
    for 1200 ms in the owner's one bubble (made on first use and kept in `bubble`) on the top
    level of the owner's hierarchy, placed at the strip. The text colour is the scheme's accent
    text, or without a scheme the label text colour of the strip's look-and-feel, at alpha
    0xd9. Returns whether the bubble was shown. Message thread.
*/
bool handleUnisonModeChange (UnisonModeStrip& strip, juce::Component& owner, std::unique_ptr<juce::BubbleMessageComponent>& bubble,
                             const SkinColourScheme* scheme, juce::uint32 nowMs = juce::Time::getMillisecondCounter());
