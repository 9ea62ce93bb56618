/*
 * Lays out and paints the strip that holds the source orbs and the button for adding a route, and
 * starts the drag of a single source chip. The bar builds its orbs once, then resized shares the
 * space between title and button among them. Painting goes through a cached backdrop image that is
 * redrawn when its key of size, scale and colours changes. The button's face and text are drawn by
 * a separate look that takes its fill from one shared function, so the text contrast is worked out
 * against the face really drawn.
 */
#include "SourceDock.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "ScaledSprite.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"

namespace
{
constexpr float cornerSize = 5.0f;

juce::Colour consoleColour (const juce::Component& component, int entry)
{
    return findSkinColourScheme (component).console[(size_t) entry];
}

/** The dock button's face: a wash of the accent while hovered or pressed, else the field fill. */
juce::Colour dockButtonFill (const juce::Button& button, bool hot, bool down)
{
    // Both washes are translucent, 0x3d (61 of 255, about 24%) when pressed and 0x29 (41 of 255,
    // about 16%) when hot, so the bar's gradient shows through them. Pressed wins over hot.
    const auto accent = consoleColour (button, SourceBar::accentEntry);
    return down ? accent.withAlpha ((juce::uint8) 0x3d)
                : (hot ? accent.withAlpha ((juce::uint8) 0x29) : consoleColour (button, SourceBar::buttonFillEntry));
}
} // namespace

//==============================================================================
void FilterDockButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                        bool highlighted, bool down)
{
    const auto accent = consoleColour (button, SourceBar::accentEntry);
    const auto hot = highlighted || button.hasKeyboardFocus (true);
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();

    g.setColour (dockButtonFill (button, hot, down));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, cornerSize);

    g.setColour (accent.withAlpha (down ? 1.0f : (hot ? 0.9f : 0.58f)));
    // The half-pixel inset keeps the 1 px outline, which is centred on its path, inside the button
    // instead of cut off at the edge.
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), cornerSize, 1.0f);
}

void FilterDockButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const auto hot = highlighted || button.hasKeyboardFocus (true);
    const auto quiet = ! hot && ! down;
    // The label holds 4.5:1 on the face over either end of the bar's gradient.
    const auto fill = dockButtonFill (button, hot, down);
    auto text = consoleColour (button, SourceBar::accentEntry).withAlpha (quiet ? 0.88f : 1.0f);

    // The second pass starts from the first pass's colour, so the order of the ends can matter.
    // The fill is laid over each end first because the text is read against that blend, not
    // against the bare fill.
    for (const auto end : { SourceBar::gradientTopEntry, SourceBar::gradientBottomEntry })
        text = holdingContrast (text, consoleColour (button, end).overlaidWith (fill), textContrastRatio);

    g.setColour (text);
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 11.0f, juce::Font::bold));
    g.drawFittedText (button.getButtonText(), 2, 2, std::max (button.getWidth() - 4, 0), std::max (button.getHeight() - 4, 0),
                      juce::Justification::centred, 1);
}

//==============================================================================
SourceBar::SourceBar (CopperWrenAudioProcessor* p, juce::AudioProcessorValueTreeState& state,
                      std::function<void (const SourceDetailRequest&)> onSourceDetail, std::function<void()> onAddRoute, int)
    : processor (p), parameterState (state), sourceDetailCallback (std::move (onSourceDetail))
{
    setLookAndFeel (&lookAndFeel);
    // The orbs must exist before the loop below can add them. Their bounds come later, from
    // resized.
    buildSourceOrbs (orbs, parameterState, processor);

    for (auto* orb : orbs)
        addAndMakeVisible (orb);

    addAndMakeVisible (addRouteButton);
    addRouteButton.onClick = std::move (onAddRoute);
    addRouteButton.setButtonText ("+ ROUTE");
    addRouteButton.setTooltip ("Add a new modulation route");
    addRouteButton.setLookAndFeel (&buttonLookAndFeel);
    addRouteButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

SourceBar::~SourceBar()
{
    // JUCE requires a look to be detached before it is destroyed. buttonLookAndFeel is declared
    // after the button and so dies first, and lookAndFeel dies before the bar's Component base.
    addRouteButton.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void SourceBar::resized()
{
    // At 900 x 56 the title takes 116, the margin 12, the button 92 x 40 at (796, 8) and the gap
    // 8, which leaves 672 for the orbs. Narrow bars shrink these parts in proportion to the width.
    const auto w = getWidth(), h = getHeight();
    const auto titleWidth = titleWidthFor (w);
    const auto margin = std::min (w / 30, 12);
    const auto buttonWidth = std::min (w / 6, 92);
    const auto gap = std::min (w / 45, 8);
    const auto buttonHeight = std::min (std::max (h - 8, 0), 40);

    addRouteButton.setBounds (w - margin - buttonWidth, h / 2 - buttonHeight / 2, buttonWidth, buttonHeight);

    const auto area = std::max (w - gap - margin - buttonWidth - titleWidth, 0);
    const auto n = orbs.size();

    for (int i = 0; i < n; ++i)
    {
        // Multiplying before dividing spreads the remainder, and each slot starts where the last
        // one ended. With 672 for 16 orbs a slot is 42 wide and the side is min (38, 44, 44) = 38
        // at height 56, so the first orb is centred at (0 + 42 + 232) / 2 = 137. An empty list
        // never reaches the division.
        const auto from = i * area / n, to = (i + 1) * area / n;
        const auto side = std::max (std::min ({ to - from - 4, h - 12, 44 }), 0);
        const auto centre = (from + to + 2 * titleWidth) / 2;
        orbs[i]->setBounds (centre - side / 2, h / 2 - side / 2, side, side);
    }
}

void SourceBar::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();

    if (w <= 0 || h <= 0)
        return;

    // The backdrop and title change only with the size and the pixel scale: drawn once into
    // an image at the context's scale and copied on every frame.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto& console = findSkinColourScheme (*this).console;
    // The key holds the four colours paintBackdrop reads, so a skin change redraws the image as a
    // resize does. A colour added to the backdrop has to be added here too, or the old picture
    // stays.
    const BackdropKey key { w, h, scale, console[gradientTopEntry], console[gradientBottomEntry], console[topEdgeEntry], console[titleEntry] };

    if (! (key == backdropKey) || ! backdrop.isValid())
    {
        backdropKey = key;
        renderScaledSprite (backdrop, w, h, scale, juce::Image::RGB, [&] (juce::Graphics& bg) { paintBackdrop (bg, console); });
    }

    drawScaledSprite (g, backdrop, scale);
}

void SourceBar::paintBackdrop (juce::Graphics& g, const ConsoleColours& console) const
{
    const auto w = getWidth(), h = getHeight();
    g.setGradientFill (juce::ColourGradient::vertical (console[gradientTopEntry], 0.0f, console[gradientBottomEntry], (float) h));
    g.fillRect (0, 0, w, h);
    g.setColour (console[topEdgeEntry]);
    g.fillRect (0, 0, w, 1);

    const auto titleWidth = titleWidthFor (w);
    g.setColour (console[titleEntry]);
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 11.0f, juce::Font::bold));
    // At width 900 the text starts at min (116 / 7, 17) = 16 and is 95 wide, ending 5 px short of
    // the orbs' area. The 42 px box is centred on the height.
    g.drawFittedText ("MODULATION\nSOURCES", std::min (titleWidth / 7, 17), (h - 42) / 2, std::max (titleWidth - 21, 0), 42,
                      juce::Justification::centredLeft, 2);
}

//==============================================================================
void ModSourceComponent::setSourceId (int id)
{
    sourceId = id;
    setName ("ModSourceComponent id=" + juce::String (id));
}

void ModSourceComponent::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The chip takes its colour from the look in force, so the panel around it decides the tint.
    // Black stands in where that look has no thumb colour.
    const auto colour = getLookAndFeel().isColourSpecified (juce::Slider::thumbColourId)
                            ? getLookAndFeel().findColour (juce::Slider::thumbColourId).withAlpha ((juce::uint8) 0xcc)
                            : juce::Colours::black;

    g.setColour (colour);
    g.drawEllipse (2.0f, 2.0f, std::max (w - 4.0f, 0.0f), std::max (h - 4.0f, 0.0f), 2.0f);
    // The dot keeps a margin of 0.3 x width on all four sides: a 20 x 24 chip gets an 8 x 12 dot
    // at (6, 6).
    g.fillEllipse (0.3f * w, 0.3f * w, std::max (0.4f * w, 0.0f), std::max (h - 0.6f * w, 0.0f));
}

void ModSourceComponent::mouseDown (const juce::MouseEvent& event)
{
    // The source id is the whole drag description, in the same form as an orb's drag, so a drop
    // target can treat both alike. With an invalid image JUCE drags a snapshot of this component.
    // Without a container among the parents nothing happens.
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
        container->startDragging (juce::var (sourceId), this, juce::ScaledImage(), false, nullptr, &event.source);
}
