#pragma once

#include "UI/Foundation/CachedLayerImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace Rorizoroz
{
/*  The Reverb card's display: a history of the last 64 level frames drawn as a nebula of fading
    lines across a logarithmic frequency axis (20 Hz to 20 kHz), one line per recent frame from
    its second levels (the reverb's output), and the newest frame's first levels (the input) as a
    bright line on top. Compact (style 0) draws up to five history lines over every second
    column, expanded (style 1) up to sixteen over all 128 with a glow on the newest four.

    It has no timer: the Reverb card pushes frames and control values and repaints it. The frame
    and screen under the lines are kept as a picture. Message thread only.
*/
class ReverbNebulaVisualizer final : public juce::Component
{
public:
    static constexpr int numColumns = 128;
    static constexpr int historyLength = 64;

    struct NebulaFrame
    {
        std::array<float, numColumns> leftDb {};
        std::array<float, numColumns> rightDb {};
        double sampleRate = 44100.0;
    };

    ReverbNebulaVisualizer();
    ~ReverbNebulaVisualizer() override;

    /** 0 compact, 1 expanded; repaints when it changed. */
    void setStyle (int newStyle);
    int getStyle() const noexcept { return style; }

    /** Dims the drawing; repaints when it changed. */
    void setBypassed (bool shouldBeBypassed);
    bool isBypassed() const noexcept { return bypassed; }

    /** The card's size, tone and mix, 0..1; true when one of them changed. No repaint. */
    bool setControls (float newSize, float newTone, float newMix) noexcept;

    /** Takes a frame into the history (the oldest is overwritten after 64). No repaint. */
    void pushFrame (const NebulaFrame& frame) noexcept;

    int getFrameCount() const noexcept { return frameCount; }
    const NebulaFrame& getFrame (int age) const noexcept;

    /** The ages the expanded style draws with the given number of frames, newest first. */
    static std::vector<int> expandedAges (int frameCount);

    /** The x of each column over a screen rectangle at a sample rate. */
    static std::array<float, numColumns> columnPositions (juce::Rectangle<float> screen, double sampleRate) noexcept;

    /** The screen the lines are drawn in, for the current style and size. */
    juce::Rectangle<float> getScreenArea() const noexcept;

    /** How many history lines the last paint drew. */
    int getLastHistoryLines() const noexcept { return lastHistoryLines; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void updateColumnPositions (juce::Rectangle<float> screen, double sampleRate) noexcept;
    void paintFrame (juce::Graphics& g, bool light) const;
    juce::Path makeLine (const std::array<float, numColumns>& levels, int step) const;

    int style = 0;
    bool bypassed = false;
    std::array<NebulaFrame, historyLength> frames {};
    int writeIndex = 0, frameCount = 0;
    float size = 0.5f, tone = 0.5f, mix = 0.5f;
    std::array<float, numColumns> columnX {};
    juce::Rectangle<float> columnArea;
    double columnSampleRate = 0.0;
    bool columnCacheValid = false;
    int lastHistoryLines = 0;
    CachedLayerImage frameLayer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReverbNebulaVisualizer)
};
} // namespace Rorizoroz
