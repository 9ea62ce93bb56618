#include "UI/FX/OrvaneEqSheet.h"

#include "UI/FX/OrvaneEQVisuals.h"

namespace orvane::test
{
juce::Image paintOrvaneEqVisualsSheet (const SkinDescriptor& skin)
{
    using namespace Rorizoroz;
    using namespace Rorizoroz::OrvaneEQVisuals;
    const auto palette = OrvaneEQPalette::fromScheme (resolveSkinColourScheme (skin));

    juce::Image image (juce::Image::ARGB, 760, 470, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setGradientFill ({ palette[0], 0, 0, palette[1], 0, 470, false });
    g.fillAll();

    const auto caption = [&] (const juce::String& text, float x, float y)
    { drawFittedText (g, text, x, 200.0f, y, makeFont (11.0f, semiBold, 0.12f), palette[20], 1, 0.86f); };

    caption ("WORDMARK AND EMBLEM", 20, 16);
    drawHexEmblem (g, { 20, 30, 28, 32 }, palette);
    drawWordmark (g, { 58, 38, 180, 13 }, palette);
    drawHexEmblem (g, { 20, 76, 56, 64 }, palette);
    drawWordmark (g, { 90, 92, 420, 30 }, palette);
    drawFittedText (g, "SPECTRAL DYNAMIC PROCESSOR", 90, 300, 136, makeFont (11.0f, medium, 0.2f), palette[76], 1, 0.86f);

    caption ("CHEVRONS", 560, 16);
    for (int d = -1; d <= 1; ++d)
        drawChevron (g, { 590.0f + 40.0f * (float) (d + 1), 44.0f }, 14.0f, d, palette[19], 1.6f);

    caption ("BAND TYPES ON / OFF", 20, 166);
    const char* names[] = { "LP", "HP", "LS", "HS", "PK", "NT", "BP" };
    for (int type = 0; type < 7; ++type)
    {
        for (int on = 0; on < 2; ++on)
        {
            const juce::Rectangle<float> box (20.0f + 100.0f * (float) type, 180.0f + 36.0f * (float) on, 88.0f, 28.0f);
            if (on == 0)
                drawRaisedBox (g, box, 4.0f, palette, 1.0f);
            else
                drawWell (g, box, 1, 4.0f, palette);

            g.setColour (on == 0 ? palette[25] : palette[23]);
            g.strokePath (makeBandTypeIconPath (type, { box.getX() + 8, box.getY() + 7, 30, 14 }),
                          juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            drawFittedText (g, names[type], box.getX() + 44, 40, box.getCentreY(), makeFont (12.0f, semiBold, 0.1f),
                            on == 0 ? palette[25] : palette[23], 1, 0.86f);
        }
    }

    caption ("LEGEND DOTS, WELL, RAISED BOX, RANGE", 20, 270);
    for (int band = 0; band < 6; ++band)
        drawLegendDot (g, 30.0f + 70.0f * (float) band, 294.0f, "B" + juce::String (band + 1), 11.0f, 4.0f, palette[59 + band], palette, 10.0f);
    drawFadingRule (g, 450.0f, 282.0f, 306.0f, palette[9].withAlpha (1.0f));
    drawWell (g, { 20, 318, 200, 26 }, 4, 5.0f, palette);
    drawRaisedBox (g, { 240, 318, 120, 26 }, 5.0f, palette, 1.0f);
    drawFittedText (g, "ACTIVE", 240, 120, 331, makeFont (12.0f, bold, 0.12f), palette[25], 36, 0.86f);
    drawRangeStrip (g, { 380, 318, 180, 26 }, 11.0f, palette);
    drawFittedText (g, "A LABEL TOO LONG FOR ITS BOX", 580, 150, 331, makeFont (12.0f, semiBold, 0.1f), palette[19], 1, 0.86f);

    caption ("KNOB 0, 0.5, 1, HOVERED, DISABLED, SMALL", 20, 366);
    constexpr float start = -2.35f, end = 2.35f;
    const struct { float value; bool disabled, hovered; float scale; } knobs[] = {
        { 0.0f, false, false, 1.0f }, { 0.5f, false, false, 1.0f }, { 1.0f, false, false, 1.0f },
        { 0.5f, false, true, 1.0f },  { 0.5f, true, false, 1.0f },  { 0.7f, false, false, 0.6f },
    };
    for (size_t i = 0; i < std::size (knobs); ++i)
        drawKnob (g, { 60.0f + 100.0f * (float) i, 420.0f }, knobs[i].scale, knobs[i].value, start, end, knobs[i].disabled,
                  knobs[i].hovered, palette);

    return image;
}
} // namespace orvane::test
