/*
 * Splits a card into artwork, gap, text and action columns, and paints the artwork column. The
 * layout is plain arithmetic on the width and height, so callers can rebuild it on each resize or
 * paint and get the same columns. The painter takes its area from that layout and draws nothing
 * when the area is empty.
 */
#include "UI/Browser/StoreCardPainting.h"

#include "UI/Foundation/UiGlyphs.h"

namespace orvane
{

StoreCardLayout::StoreCardLayout (int w, int h, int textWidthReduction) : width (w), height (h)
{
    const auto hasInner = w >= 19 && h >= 19;
    innerWidth = hasInner ? w - 2 * inset : 0;
    innerHeight = hasInner ? h - 2 * inset : 0;
    artworkSide = juce::jmin (innerWidth, innerHeight);

    // The gap and then the action column take what they can from the width left over, and the text
    // gets the remainder. For 300 by 100 with a reduction of 10: side 82, rest 200, gap 14, action
    // 84, rest 102, so textX is 105, textWidth 92 and actionX 207.
    auto rest = innerWidth - artworkSide;
    const auto gap = juce::jmin (maxGap, rest);
    rest -= gap;
    actionWidth = juce::jmin (maxActionWidth, rest);
    rest -= actionWidth;

    textX = inset + artworkSide + gap;
    textWidth = juce::jmax (0, rest - textWidthReduction);
    actionX = textX + rest;
}

juce::Rectangle<float> StoreCardLayout::getArtworkArea() const noexcept
{
    // On a narrow card the area is taller than wide: 60 by 100 gives 42 by 82.
    return { (float) inset, (float) inset, (float) artworkSide, (float) innerHeight };
}

void drawStoreArtwork (juce::Graphics& g, const StoreCardLayout& layout, const juce::Image& image,
                       const store::ProductMetadata& metadata, StoreArtworkFit fit)
{
    const auto area = layout.getArtworkArea();

    if (area.isEmpty())
        return;

    constexpr float corner = 4.0f;
    const auto s = area.getWidth(), d = area.getHeight();
    {
        const juce::Graphics::ScopedSaveState saved (g);
        juce::Path clip;
        clip.addRoundedRectangle (area, corner);
        g.reduceClipRegion (clip);

        if (image.isValid())
        {
            // In an 82 by 82 area, a 400 by 200 picture is squeezed to 82 by 82 by stretch; fill
            // scales it to 164 by 82 and the clip cuts 41 off each side.
            const auto placement = fit == StoreArtworkFit::stretch ? juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                                                                   : juce::RectanglePlacement (juce::RectanglePlacement::centred
                                                                                               | juce::RectanglePlacement::fillDestination);
            g.setOpacity (1.0f);    // images take the current colour's alpha
            g.drawImage (image, area, placement);
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (metadata.primaryColor, area.getX(), area.getY(), metadata.secondaryColor,
                                                     area.getX() + s, area.getY() + d, false));
            g.fillRect (area);
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 61));
            g.fillRect (area.getX() + 3.0f, area.getY() + 3.0f, s - 6.0f, d - 6.0f);
            drawUiGlyph (g, { area.getX() + 8.0f, area.getY() + 8.0f, s - 16.0f, d - 16.0f }, metadata.icon,
                         metadata.primaryColor.interpolatedWith (juce::Colours::white, 0.55f), 0.8f, 0.0);
        }
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 26));
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, s - 1.0f, d - 1.0f, corner, 1.0f);
}

} // namespace orvane
