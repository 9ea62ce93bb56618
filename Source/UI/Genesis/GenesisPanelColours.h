#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

struct SkinColourScheme;

namespace orvane::intent
{

/** The scheme the Genesis panels paint with: that of the nearest CustomLookAndFeel up the
    component's parent chain, else the first catalogue skin's (resolved once per process).
    Looked up anew on every paint, so a change of skin shows at the next repaint.
*/
const SkinColourScheme& getPanelSkinColourScheme (const juce::Component& component);

/** The twelve colour roles the Genesis panels read, taken from a skin's scheme: the panel
    surfaces and texts, the faint outline and rim tones, the control face, the skin's accent
    and the hover tint. Every skin defines all of them; painters scale or replace their alpha.
*/
struct GenesisPanelColours
{
    juce::Colour surfaceRaised, surface, border, highlight, shadow, controlFace;
    juce::Colour panelTop, panelBottom, textPrimary, textSecondary, accent, hoverTint;
};

GenesisPanelColours makeGenesisPanelColours (const SkinColourScheme& scheme);

/** The fixed colours of the Genesis panels, the same in every skin: the panel cyan (accent,
    previews, normal status), orange (the accepted sound, accent status), grey (labels and
    hints), the light text colour and red (failures, error status).
*/
namespace genesisPalette
{
    inline const juce::Colour cyan = juce::Colour::fromFloatRGBA (0.08f, 0.78f, 0.90f, 1.0f);
    inline const juce::Colour orange = juce::Colour::fromFloatRGBA (1.0f, 0.42f, 0.08f, 1.0f);
    inline const juce::Colour grey = juce::Colour::fromFloatRGBA (0.48f, 0.57f, 0.62f, 1.0f);
    inline const juce::Colour light = juce::Colour::fromFloatRGBA (0.86f, 0.92f, 0.96f, 1.0f);
    inline const juce::Colour red = juce::Colour::fromFloatRGBA (1.0f, 0.18f, 0.10f, 1.0f);
} // namespace genesisPalette

/** A colour with its own alpha multiplied by a factor (rounded, at most 255). */
juce::Colour withAlphaTimes (juce::Colour colour, float factor);

} // namespace orvane::intent
