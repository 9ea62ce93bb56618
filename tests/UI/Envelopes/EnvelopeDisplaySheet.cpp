/*
 * Paints one sheet that shows the envelope display in several prepared states, one per row, at a
 * large and a compact size. Each entry from kinds() holds a function that puts a new display into
 * its state by calling its setters and writing its fields. The sheet function runs that function
 * for each cell, takes a snapshot and draws it into the shared image, so no window is needed.
 */
#include "EnvelopeDisplaySheet.h"

#include "UI/Envelopes/GraphicalEnvelopeDisplay.h"
#include "UI/Foundation/CustomLookAndFeel.h"

#include <functional>

namespace orvane::test
{
namespace
{
constexpr int largeWidth = 470, largeHeight = 255, compactWidth = 300, compactHeight = 110, gap = 10;

const char* const stepShape = R"({"points": [{"t": 0, "l": 0.5}, {"t": 1, "l": 0.5}]})";

// The flat shape is loaded and converted first, because the levels are then written straight into
// the 17 points that 16 steps need. Such direct writes don't redraw the curve, hence the rebuild
// at the end.
void makeSteps (GraphicalEnvelopeDisplay& d, StepVisualStyle style)
{
    d.setLfoMode (1);
    d.loadShapeJson (stepShape);
    d.convertToStepSequencer (16);
    const double levels[] { 0.75, 0.5, 0.25, 1.0, 0.9, 0.5, 0.1, 0.0, 0.6, 0.65, 0.35, 0.5, 0.8, 0.2, 0.55, 0.45 };

    for (size_t i = 0; i < 16; ++i)
        d.points[i].l = levels[i];

    // The closing point repeats the first level, 0.75, so the cycle ends where it starts.
    d.points.back().l = levels[0];
    d.highlightedSteps.add (3);
    // Set after the conversion, which would put the look back to Classic.
    d.stepVisualStyle = style;
    d.hoveredSegmentIndex = 2;
    d.rebuildCurvePath();
}

struct Kind
{
    const char* name;
    // Receives a new display that already has its size and look and feel.
    std::function<void (GraphicalEnvelopeDisplay&)> set;
};

std::vector<Kind> kinds()
{
    return {
        { "DAHDSR", [] (GraphicalEnvelopeDisplay& d) {
             d.dahdsr = { 0.1f, 0.4f, 0.2f, 0.6f, 0.55f, 1.2f, 0.4f };
             // The playhead fields are written by hand, which freezes it at time 0.9 and level
             // 0.8.
             d.playheadActive = true;
             d.playheadGlow = 1.0f;
             d.playheadTime = 0.9;
             d.playheadLevel = 0.8f;
             d.rebuildCurvePath();
         } },
        { "Env MSEG", [] (GraphicalEnvelopeDisplay& d) {
             d.setMsegMode (true);
             d.loadShapeJson (R"({"points": [{"t": 0, "l": 0}, {"t": 0.2, "l": 1, "c": -0.6}, {"t": 0.6, "l": 0.45},
                                              {"t": 1.1, "l": 0.6}, {"t": 1.6, "l": 0}],
                                   "segments": [0, 8, 2, 10], "segTension": [0.4, 0, 0, 0]})");
             d.setReleaseTail (0.3f);
             // The range excludes its end, so points 1, 2 and 3 are selected.
             d.selectedPoints.addRange ({ 1, 4 });
             d.hoveredSegmentIndex = 3;
             d.showStatusBadge = true;
         } },
        { "LFO MSEG", [] (GraphicalEnvelopeDisplay& d) {
             d.setMsegMode (true);
             d.setLfoMode (1);
             d.loadShapeJson (R"({"points": [{"t": 0, "l": 0.5}, {"t": 0.25, "l": 1}, {"t": 0.5, "l": 0.5}, {"t": 0.75, "l": 0},
                                              {"t": 1, "l": 0.5}], "segments": [2, 2, 13, 15]})");
             d.playheadActive = true;
             d.playheadGlow = 0.8f;
             d.playheadTime = 0.4;
             d.playheadLevel = 0.7f;
             d.showStatusBadge = true;
         } },
        { "LFO Step Classic", [] (GraphicalEnvelopeDisplay& d) {
             d.setMsegMode (true);
             makeSteps (d, StepVisualStyle::Classic);
             d.showStatusBadge = true;
         } },
        { "LFO Step Sequencer", [] (GraphicalEnvelopeDisplay& d) {
             d.setMsegMode (true);
             makeSteps (d, StepVisualStyle::Sequencer);
         } },
    };
}
} // namespace

juce::Image paintEnvelopeDisplaySheet (const SkinDescriptor& skin)
{
    CustomLookAndFeel lookAndFeel;
    lookAndFeel.applySkin (skin);

    const auto all = kinds();
    const auto rows = (int) all.size();
    // With five kinds the sheet is 470 + 300 + 30 = 800 pixels wide and 5 * 265 + 10 = 1335 high.
    juce::Image sheet (juce::Image::ARGB, largeWidth + compactWidth + 3 * gap, rows * (largeHeight + gap) + gap, true);
    juce::Graphics g (sheet);
    g.fillAll (lookAndFeel.getColourScheme().panel.background);

    for (int row = 0; row < rows; ++row)
    {
        for (const auto compact : { false, true })
        {
            // A new display for each cell keeps one kind's state out of the next.
            GraphicalEnvelopeDisplay display;
            display.setLookAndFeel (&lookAndFeel);
            display.setSize (compact ? compactWidth : largeWidth, compact ? compactHeight : largeHeight);
            display.fullScreenMenuEnabled = compact;
            all[(size_t) row].set (display);

            const auto image = display.createComponentSnapshot (display.getLocalBounds(), true, 1.0f);
            // Both columns use the large row height: row 2 starts at y 10 + 2 * 265 = 540, the
            // compact image at x 490.
            g.drawImageAt (image, compact ? largeWidth + 2 * gap : gap, gap + row * (largeHeight + gap));
            display.setLookAndFeel (nullptr);
        }
    }

    return sheet;
}

} // namespace orvane::test
