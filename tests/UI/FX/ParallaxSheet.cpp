#include "ParallaxSheet.h"

#include "FX/Modules/Parallax.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/FX/ParallaxFieldVisualizer.h"

#include <cmath>

namespace orvane::test
{
namespace
{
juce::AudioBuffer<float> sheetBlock (float spread)
{
    juce::AudioBuffer<float> block (2, 512);

    for (int i = 0; i < 512; ++i)
    {
        const auto t = (float) i * 0.049f;
        block.setSample (0, i, 0.42f * std::sin (t) + 0.1f * std::sin (t * 3.1f));
        block.setSample (1, i, 0.42f * std::sin (t + spread) - 0.08f * std::sin (t * 2.3f));
    }

    return block;
}

/** One row of the sheet: a record and whether the module is bypassed. */
struct FieldRow
{
    float width, depth, centerLock, air, mix, skew, correlation, precedence;
    bool bypassed;
};

constexpr FieldRow fieldRows[] {
    { 0.40f, 0.30f, 0.80f, 0.20f, 0.35f, -0.40f, 0.82f, 0.50f, false }, // FOCUSED
    { 0.85f, 0.65f, 0.30f, 0.40f, 1.00f, 0.25f, -0.35f, 0.75f, false }, // IMMERSIVE
    { 0.72f, 0.45f, 0.40f, 0.30f, 0.60f, 0.004f, -0.004f, 0.25f, false }, // WIDE
    { 0.60f, 0.75f, 0.50f, 0.20f, 0.50f, -1.00f, 0.10f, 0.00f, false }, // DEEP
    { 0.50f, 0.50f, 0.50f, 0.70f, 0.45f, 0.60f, 0.40f, 0.90f, false }, // AIRLIT
    { 0.00f, 0.00f, 0.00f, 0.00f, 0.00f, 0.00f, 0.00f, 0.00f, false }, // BALANCED, nothing yet
    { 0.47f, 0.24f, 0.62f, 0.18f, 0.40f, 0.10f, 0.55f, 0.24f, true },  // bypassed
};

/** Feeds the display the row's record and block for a breath and settles it there. */
void feedField (Rorizoroz::ParallaxFieldVisualizer& field, const FieldRow& row, int index)
{
    ParallaxVisualState s;
    s.width = row.width;
    s.depth = row.depth;
    s.bloom = 0.35f;
    s.centerLock = row.centerLock;
    s.correlation = row.correlation;
    s.midShare = 0.62f;
    s.sideShare = 0.38f;
    s.anchor = 0.45f;
    s.precedence = row.precedence;
    s.skew = row.skew;
    s.air = row.air;
    s.mix = row.mix;

    field.isOnScreen = [] { return true; };
    field.setBypassed (row.bypassed);

    if (index != 5)
        for (int i = 0; i < 38; ++i)
        {
            field.setVisualState (s);
            field.tick();
        }

    if (index != 5)
        field.pushAudioSnapshot (sheetBlock (0.4f + 0.3f * (float) index));

    field.snapToTargets();
    field.isOnScreen = [] { return false; };
}
} // namespace

juce::Image paintParallaxFieldSheet (const SkinDescriptor& skin, float scale)
{
    CopperWrenAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
    shell.applyTheme (skin.id, 1, false);

    constexpr int rows = (int) std::size (fieldRows);
    const int width = 10 + 352 + 10 + 272 + 10, height = 10 + rows * 154;
    juce::Component host;
    shell.addChildComponent (host);
    host.setBounds (0, 0, width, height);
    std::vector<std::unique_ptr<Rorizoroz::ParallaxFieldVisualizer>> fields;

    for (int r = 0; r < rows; ++r)
        for (const auto expanded : { true, false })
        {
            auto& field = *fields.emplace_back (std::make_unique<Rorizoroz::ParallaxFieldVisualizer>());
            field.setExpanded (expanded);
            field.setBounds (expanded ? juce::Rectangle<int> (10, 10 + r * 154, 352, 144) : juce::Rectangle<int> (372, 10 + r * 154 + 38, 272, 68));
            host.addAndMakeVisible (field);
            feedField (field, fieldRows[r], r);
        }

    host.setVisible (true);
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale), true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        const auto& scheme = shell.getLookAndFeel();
        g.fillAll (scheme.findColour (juce::ResizableWindow::backgroundColourId));
        host.paintEntireComponent (g, false);
    }

    fields.clear();
    shell.removeChildComponent (&host);
    return image;
}
} // namespace orvane::test
