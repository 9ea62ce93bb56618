#pragma once

#include "ArpCoreDrawing.h"

#include <functional>

namespace OrvaneUI::ArpCore
{
/** A closed ring of 73 points whose radius wobbles six and twelve times around the centre. */
juce::Path makeMandalaRing (juce::Point<float> centre, float baseRadius, float scale, float rotation, float wobblePhase);

/** The emblem: a chamfered tile with two counter-turning rings, six spokes, a hexagon hub and
    a pulsing dot, at the phase.
*/
void drawMiniMandala (juce::Graphics& g, juce::Rectangle<float> bounds, const ArpCorePalette& palette, float phase);

/*  The arpeggiator page's small animated emblem. Purely decorative: its only inputs are time
    and the palette the page copies in before it paints. The phase advances by 0.55 units per
    second of ticks, each tick counting at most 250 ms, and only while the emblem is showing;
    it never takes mouse clicks. Message thread.
*/
class MiniMandalizerCore : public juce::Component
    , private juce::Timer
{
public:
    MiniMandalizerCore();
    ~MiniMandalizerCore() override;

    ArpCorePalette palette;

    /** Whether the emblem counts as showing (isShowing() when empty; headless tests set it). */
    std::function<bool()> showingTest;

    /** One animation tick at the time given in milliseconds on the high-resolution counter. */
    void tick (double nowMs);

    double getPhase() const noexcept { return phase; }

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;

    double phase = 0.0;
    double lastTickMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MiniMandalizerCore)
};
} // namespace OrvaneUI::ArpCore
