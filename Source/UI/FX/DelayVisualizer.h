#pragma once

#include "UI/Foundation/CachedLayerImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

namespace Rorizoroz
{
/*  The display of the Delay card: the delay's taps on a time axis, each a glowing dot placed by
    its time within the window (left to right) and its pan (up is left), sized and lit by its
    level, with a tick under it; behind them a framed screen with a centre line, a time grid
    (sixteenths of the tempo when synced, tenths of a second otherwise) that scrolls right, and
    an input edge on the left that flashes on each delay event.

    The owner writes the public members and sets repaintPending; the 16 ms timer scrolls the
    grid, fades the flash and repaints only when something asked for it. Taps whose values are
    not finite are not drawn, levels count as 0..1, and the grid's phase stays finite whatever
    the size, tempo or window. Takes no mouse input. Message thread only.
*/
class DelayVisualizer final : public juce::Component
    , private juce::Timer
{
public:
    struct DelayTap
    {
        double time = 0.0;  // seconds from the input
        float level = 0.0f; // 0..1
        float pan = 0.0f;   // -1 left .. 1 right
    };

    DelayVisualizer();
    ~DelayVisualizer() override;

    /** Kept for the owner: 0 compact, 1 expanded; the picture does not depend on it. */
    void setLayoutMode (int mode);
    int getLayoutMode() const noexcept { return layoutMode; }

    /** Installed by the Delay card for tap edits; the display itself never calls them. */
    std::function<void (int tap, float time, float pan)> onTapMoved;
    std::function<void (int tap, float level)> onTapLevelChanged;

    bool tempoSynced = false;
    double tempoBpm = 120.0;
    double windowSeconds = 1.0; // the owner keeps it at 0.01 or more
    float hueShift = 0.0f;      // hue rotation of the taps, in fifths of a turn
    std::vector<DelayTap> taps;
    float pulse = 0.0f; // the input edge's flash, 0..1
    juce::Colour accentColour { 0xFF00FFFF };
    bool repaintPending = false;

    /** One step of the 16 ms timer: scrolls the grid by half a pixel, fades the pulse and
        repaints when asked to.
    */
    void tick();

    /** The grid's scroll offset in pixels, 0 up to the wrap length. */
    float getGridPhase() const noexcept { return gridPhase; }

    /** The distance between grid lines for the current size, tempo, sync and window. */
    float getGridSpacing() const noexcept;

    /** The plot rectangle inside the frame. */
    juce::Rectangle<float> getPlotArea() const noexcept;

    void paint (juce::Graphics& g) override;

    /** How many repaints the timer has asked for. */
    int getNumRepaintsAsked() const noexcept { return repaintsAsked; }

    /** How many times the frame (the layer under the grid and taps) has been painted afresh. */
    int getNumFrameRenders() const noexcept { return frame.getNumRenders(); }

private:
    void timerCallback() override { tick(); }
    void paintFrame (juce::Graphics& g, bool light) const;

    int layoutMode = 0;
    std::array<float, 256> levelBuffer {}; // the centre trace; flat
    float gridPhase = 0.0f;
    int repaintsAsked = 0;
    CachedLayerImage frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayVisualizer)
};
} // namespace Rorizoroz
