#include "UI/Envelopes/GraphicalEnvelopeDisplay.h"

#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvane::test;
using ORVANE::Envelopes::ModPoint;
using ORVANE::Envelopes::SegmentShape;

namespace
{
/** A display painted with a known accent: red, so the highlight is red brightened by 0.45. */
struct Painted
{
    juce::LookAndFeel_V4 lookAndFeel;
    GraphicalEnvelopeDisplay display;

    Painted (int width, int height)
    {
        lookAndFeel.setColour (juce::Slider::thumbColourId, juce::Colour (0xffd02020));
        display.setLookAndFeel (&lookAndFeel);
        display.setSize (width, height);
    }

    ~Painted() { display.setLookAndFeel (nullptr); }

    juce::Image render() { return renderComponent (display); }

    /** An LFO cycle from a shape text, as 16 steps when asked. */
    void showLfoShape (const char* json, bool steps = false)
    {
        display.setMsegMode (true);
        display.setLfoMode (1);
        display.loadShapeJson (json);

        if (steps)
            display.convertToStepSequencer (16);
    }

    juce::Colour highlight() const { return juce::Colour (0xffd02020).brighter (0.45f); }
};

/** The alpha with which `top` was laid over `under` to give `result`, from the red channel. */
float alphaOver (juce::Colour result, juce::Colour under, juce::Colour top)
{
    return (float) (result.getRed() - under.getRed()) / (float) (top.getRed() - under.getRed());
}

TEST (EnvelopeDisplayPaint, ThePlayheadDotFollowsItsGlow)
{
    Painted painted (500, 200);
    auto& d = painted.display;
    d.dahdsr.sustain = 0.0f; // the outline stays low, the playhead over plain background
    d.rebuildCurvePath();
    d.playheadTime = 98.0 * 4.0 / 496.0; // x 100
    d.playheadLevel = 108.0f / 192.0f;   // y 90
    d.playheadGlow = 0.5f;

    const auto image = painted.render();
    const auto halo = image.getPixelAt (104, 90); // inside the halo, outside the dot
    const auto dot = image.getPixelAt (102, 90);
    EXPECT_NEAR (alphaOver (dot, halo, painted.highlight()), 0.475f, 0.02f);

    d.playheadGlow = 0.0f;
    const auto without = painted.render();
    EXPECT_EQ (without.getPixelAt (102, 90), without.getPixelAt (300, 90));
}

/** The runs of pixels along a row that differ from the row's first pixel. */
int countLines (const juce::Image& image, int y)
{
    int runs = 0;
    bool inside = false;
    const auto background = image.getPixelAt (0, y);

    for (int x = 0; x < image.getWidth(); ++x)
    {
        const auto differs = image.getPixelAt (x, y) != background;
        runs += differs && ! inside ? 1 : 0;
        inside = differs;
    }

    return runs;
}

TEST (EnvelopeDisplayPaint, TimeGridsDrawTheirLinesInsideTheView)
{
    Painted painted (500, 200);
    auto& d = painted.display;
    painted.showLfoShape (R"({"points": [{"t": 0, "l": 0.2}, {"t": 1, "l": 0.2}]})");
    EXPECT_EQ (countLines (painted.render(), 2), 15);

    // A 128-step grid in envelope mode, zoomed in: only the lines inside the view.
    d.setLfoMode (0);
    d.stepGridSteps = 128;
    d.autoFit = false;
    d.secondsPerPixel = 0.0001;
    d.viewCentre = 0.5;
    d.rebuildCurvePath();
    EXPECT_EQ (countLines (painted.render(), 2), 7); // 61/128 .. 67/128
}

TEST (EnvelopeDisplayPaint, BadgeTextsAndTheCompactDisplay)
{
    GraphicalEnvelopeDisplay display;
    display.setMsegMode (true);
    display.points = { { 0.0, 0.0 }, { 0.001, 1.0 }, { 0.5, 1.0 } };
    EXPECT_EQ (display.getStatusBadgeText(), juce::String::fromUTF8 ("Env MSEG \xe2\x80\xa2 anchored"));
    display.points.push_back ({ 1.0, 0.0 });
    EXPECT_EQ (display.getStatusBadgeText(), "Env MSEG");
    display.setLfoMode (1);
    EXPECT_EQ (display.getStatusBadgeText(), "LFO MSEG");
    display.convertToStepSequencer (16);
    display.setStepVisualStyle (StepVisualStyle::Sequencer);
    EXPECT_EQ (display.getStatusBadgeText(), juce::String::fromUTF8 ("LFO Step \xe2\x80\xa2 Sequencer \xe2\x80\xa2 16 steps"));

    for (const auto compact : { false, true })
    {
        Painted painted (470, 255);
        auto& d = painted.display;
        d.setMsegMode (true);
        d.fullScreenMenuEnabled = compact;
        const auto plain = painted.render();
        d.showStatusBadge = true;
        const auto badged = painted.render();
        EXPECT_EQ (plain.getPixelAt (10, 22) == badged.getPixelAt (10, 22), compact) << compact;
    }
}

TEST (EnvelopeDisplayPaint, StepLabelsAndTooltip)
{
    struct LabelCase
    {
        double level;
        const char* text;
    };
    for (const auto c : { LabelCase { 0.75, "+12" }, LabelCase { 0.25, "-12" }, LabelCase { 0.5, "+0" }, LabelCase { 1.0, "+24" } })
        EXPECT_EQ (GraphicalEnvelopeDisplay::semitoneLabel (c.level), c.text);

    Painted painted (470, 255);
    auto& d = painted.display;
    painted.showLfoShape (R"({"points": [{"t": 0, "l": 0.5}, {"t": 1, "l": 0.5}]})", true);
    d.points[2].l = 0.75;
    d.rebuildCurvePath();
    EXPECT_EQ (d.getStepTooltipText (2), "S3/16  +12");
    EXPECT_EQ (d.getStepTooltipText (16), juce::String());

    // The tooltip box sits above the step, inside the display even at its edges.
    const auto without = painted.render();
    d.hoveredSegmentIndex = 2;
    const auto with = painted.render();
    const auto stepX = juce::roundToInt (d.toScreen (2.5 / 16.0, 0.0).x);
    const auto above = juce::roundToInt (d.toScreen (0.0, 0.75).y) - 18;
    EXPECT_NE (with.getPixelAt (stepX, above), without.getPixelAt (stepX, above));

    d.hoveredSegmentIndex = 15;
    d.points[15].l = 1.0;
    EXPECT_TRUE (d.getStepTooltipBounds (15).getY() >= 0.0f && d.getStepTooltipBounds (15).getRight() <= 470.0f);
}

TEST (EnvelopeDisplayPaint, TheLayerUnderThePlayheadIsPaintedAgainOnlyWhenItChanges)
{
    Painted painted (470, 255);
    auto& d = painted.display;
    painted.showLfoShape (R"({"points": [{"t": 0, "l": 0.5}, {"t": 1, "l": 0.5}]})", true);
    d.setStepVisualStyle (StepVisualStyle::Sequencer);
    d.playheadActive = true;
    d.playheadGlow = 1.0f;
    d.playheadLevel = 0.5f;
    auto before = painted.render();
    const auto renders = d.getNumLayerRenders();

    // The playhead moving and a handle lighting up are drawn over the kept layer.
    for (const auto time : { 0.1, 0.6 })
    {
        d.playheadTime = time;
        d.hoveredPointIndex = time < 0.5 ? 3 : -1;
        const auto frame = painted.render();
        EXPECT_FALSE (sameImage (frame, before)) << time;
        EXPECT_EQ (d.getNumLayerRenders(), renders) << time;
        before = frame;
    }

    // Whatever the layer shows paints it afresh, and the picture is that of a first paint, even
    // for members written directly and an outline not yet rebuilt.
    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] {
        { "a step level", [&] { d.points[3].l = 0.9; } },
        { "a segment's shape", [&] { d.segments[4].shape = (int) SegmentShape::Linear; } },
        { "the hovered step", [&] { d.hoveredSegmentIndex = 5; } },
        { "a selected step", [&] { d.selectedSegments.addRange ({ 7, 9 }); } },
        { "a highlighted step", [&] { d.highlightedSteps.add (2); } },
        { "the step preview", [&] { d.stepPreviewActive = true, d.stepPreviewSegment = 6, d.stepPreviewLevel = 0.8; } },
        { "the style", [&] { d.setStepVisualStyle (StepVisualStyle::Classic); } },
        { "the view", [&] { d.viewCentre += 0.05; d.rebuildCurvePath(); } },
        { "the outline", [&] { d.curvePath.lineTo (200.0f, 40.0f); } },
        { "the accent", [&] { painted.lookAndFeel.setColour (juce::Slider::thumbColourId, juce::Colour (0xff20d020)); } },
        { "the size", [&] { d.setSize (300, 120); } },
        { "the envelope mode", [&] { d.setLfoMode (0); d.releaseTail = 0.3f; } },
        { "the DAHDSR outline", [&] { d.setMsegMode (false); d.rebuildCurvePath(); } },
        { "a DAHDSR value", [&] { d.dahdsr.sustain = 0.3f; d.rebuildCurvePath(); } },
    };

    for (const auto& change : changes)
    {
        const auto count = d.getNumLayerRenders();
        change.apply();
        const auto warm = painted.render();
        EXPECT_EQ (d.getNumLayerRenders(), count + 1) << change.what;
        d.sendLookAndFeelChange();
        EXPECT_TRUE (sameImage (warm, painted.render())) << change.what;
    }

    // Inside a parent whose last colour is translucent the kept layers still cover the display.
    {
        struct TranslucentParent final : juce::Component
        {
            void paint (juce::Graphics& g) override
            {
                g.setColour (juce::Colours::white.withAlpha (0.3f));
                g.fillRect (0, 0, 1, 1);
            }
        } parent;

        const auto alone = painted.render();
        d.setTopLeftPosition (0, 0);
        parent.setSize (d.getWidth(), d.getHeight());
        parent.addAndMakeVisible (d);
        EXPECT_TRUE (sameImage (renderComponent (parent).getClippedImage ({ 1, 1, d.getWidth() - 1, d.getHeight() - 1 }),
                                alone.getClippedImage ({ 1, 1, d.getWidth() - 1, d.getHeight() - 1 })));
        parent.removeChildComponent (&d);
    }

    // Without a playhead the whole picture is kept: a paint with nothing new copies it, and a
    // handle lighting up paints it afresh, as a first paint would.
    d.setMsegMode (true);
    d.rebuildCurvePath();
    d.playheadActive = false;
    d.playheadGlow = 0.0f;
    painted.render();
    const auto kept = d.getNumLayerRenders();
    painted.render();
    EXPECT_EQ (d.getNumLayerRenders(), kept);

    for (const auto hovered : { 1, 2 })
    {
        const auto count = d.getNumLayerRenders();
        d.hoveredPointIndex = hovered;
        const auto warm = painted.render();
        EXPECT_EQ (d.getNumLayerRenders(), count + 1) << hovered;
        d.sendLookAndFeelChange();
        EXPECT_TRUE (sameImage (warm, painted.render())) << hovered;
        d.selectedPoints.addRange ({ 0, 2 });
    }
}

} // namespace
