/*
 * Turns a value change of the unison strip into a short message bubble. The handler compares the
 * caller's clock with the strip's last recorded interaction, and only for a recent one does it
 * create, parent and show the caller's bubble with the text built here. The time passed in must
 * come from the same millisecond counter the strip stamps with, as the two are subtracted.
 */
#include "UnisonModeFeedback.h"

#include "OscillatorSkinRoles.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UnisonModeStrip.h"

namespace
{
constexpr float bubbleFontHeight = 14.0f;
constexpr int bubbleShowMs = 1200;
} // namespace

juce::AttributedString makeUnisonModeBubbleText (const juce::String& modeName, juce::Colour modeColour, int voiceCount,
                                                 juce::Colour textColour)
{
    const auto plain = EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, bubbleFontHeight);
    const auto bold = EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, bubbleFontHeight, juce::Font::bold);

    juce::AttributedString text;
    text.setJustification (juce::Justification::centred);
    text.setWordWrap (juce::AttributedString::byWord);
    text.append ("UNISON: ", plain, textColour);
    text.append (modeName, bold, modeColour);
    text.append ("  x" + juce::String (voiceCount), plain, textColour);
    return text;
}

bool handleUnisonModeChange (UnisonModeStrip& strip, juce::Component& owner, std::unique_ptr<juce::BubbleMessageComponent>& bubble,
                             const SkinColourScheme* scheme, juce::uint32 nowMs)
{
    const auto mode = juce::jlimit (0, UnisonModeStrip::numModes - 1, juce::roundToInt (strip.getValue()));

    // The unsigned difference survives a wrap of the counter: a stamp 50 ms before the wrap and a
    // time 100 ms after it give 150, inside the window.
    if (nowMs - strip.getLastInteractionMs() > unisonUserChangeWindowMs)
        return false;

    if (bubble == nullptr)
        bubble = std::make_unique<juce::BubbleMessageComponent>();

    auto* top = owner.getTopLevelComponent();

    // The owner may sit in another window than at the last change, so the bubble moves to the
    // current top level.
    if (bubble->getParentComponent() != top)
        top->addChildComponent (*bubble);

    const auto textColour = (scheme != nullptr ? OscillatorSkinRoles::accentText (*scheme)
                                               : strip.getLookAndFeel().findColour (juce::Label::textColourId))
                                .withAlpha ((juce::uint8) 0xd9);

    bubble->toFront (false);
    bubble->setVisible (true);
    bubble->showAt (&strip, makeUnisonModeBubbleText (strip.getModeName (mode), strip.getModeColour (mode), strip.getVoiceCount(), textColour),
                    bubbleShowMs);
    return true;
}
