#pragma once

#include "UI/Foundation/CachedLayerImage.h"
#include "UI/Foundation/FrameTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Rorizoroz
{
/*  The Distortion card's view of the static transfer curve of its settings: the dry identity
    line and the mixed curve of the chosen algorithm, coloured by algorithm, shaded by tone and
    saturated by mix, faint while bypassed. In the focus view the curve's width breathes.

    The panel writes the state below and sets dirty; the scope's 33 ms timer advances the phase
    and repaints after a change, or on every tick in the focus view. The card under the curves
    (shadow, body, plot, grid) is kept as a picture. Message thread only.
*/
class DistortionScope final : public juce::Component
    , private FrameTimer
{
public:
    DistortionScope();
    ~DistortionScope() override;

    bool expandedView = false;
    float drive = 0.5f, tone = 0.5f, mix = 0.5f;
    int algorithm = 0;
    bool bypassed = false;
    float phase = 0.0f;
    bool dirty = true;

    static constexpr int numPoints = 160;
    static constexpr int timerIntervalMs = 33;

    /** The algorithm's output for an input x in -1..1 at a drive of 0..1 (single precision). */
    static float transferCurve (int algorithm, float drive, float x) noexcept;

    /** The algorithm's colour, shaded by tone and re-saturated by mix (its alpha unused). */
    static juce::Colour curveColour (int algorithm, float tone, float mix);

    /** One tick of the timer. */
    void tick();

    void paint (juce::Graphics& g) override;

    int getNumCardRenders() const noexcept { return card.getNumRenders(); }

private:
    void timerCallback() override { tick(); }
    void paintCard (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour colour) const;
    void drawCurves (juce::Graphics& g, juce::Rectangle<float> plot, float widthFactor, juce::Colour colour);

    juce::Path dryPath, mixedPath;
    CachedLayerImage card;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DistortionScope)
};
} // namespace Rorizoroz
