/*
 * Keeps level frames in a ring and turns them into stroked paths over a cached backdrop. pushFrame
 * and setControls just store, while setStyle and setBypassed also ask for a repaint. A paint first
 * refreshes the column positions from the newest frame's sample rate; makeLine then combines them
 * with a frame's levels, so that order must hold. Style 0 is drawn compact and any other value
 * expanded.
 */
#include "ReverbNebulaVisualizer.h"

#include "FxVisualizerRoles.h"
#include "RorizorozFXModuleBase.h"

#include <cmath>

namespace Rorizoroz
{
namespace
{
const auto darkFrameColour = juce::Colour (0xff384272);
const auto cyan = juce::Colour (0xff00dcff);
constexpr int expandedAgeTable[] { 0, 1, 2, 3, 5, 7, 10, 13, 17, 22, 28, 35, 43, 51, 58, 63 };

// Maps 0 dB to the top of the screen and -60 dB to the bottom, so -15 dB lies a quarter of the way
// down. NaN and both infinities count as -60 dB, which keeps them out of the path.
float levelY (juce::Rectangle<float> screen, float db) noexcept
{
    const auto c = std::isfinite (db) ? juce::jlimit (-60.0f, 0.0f, db) : -60.0f;
    return screen.getY() + (-c / 60.0f) * screen.getHeight();
}

// paintFrame and getScreenArea both take this inset and then reduce by 8; the two must agree or
// the lines leave the painted panel.
juce::Rectangle<float> frameArea (juce::Rectangle<float> bounds, int style) noexcept
{
    return bounds.reduced (style == 0 ? 2.0f : 3.0f);
}

juce::PathStrokeType roundStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace

ReverbNebulaVisualizer::ReverbNebulaVisualizer()
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
}

ReverbNebulaVisualizer::~ReverbNebulaVisualizer() = default;

void ReverbNebulaVisualizer::setStyle (int newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    repaint();
}

void ReverbNebulaVisualizer::setBypassed (bool shouldBeBypassed)
{
    if (shouldBeBypassed == bypassed)
        return;

    bypassed = shouldBeBypassed;
    repaint();
}

bool ReverbNebulaVisualizer::setControls (float newSize, float newTone, float newMix) noexcept
{
    const auto changed = newSize != size || newTone != tone || newMix != mix;
    size = newSize;
    tone = newTone;
    mix = newMix;
    return changed;
}

void ReverbNebulaVisualizer::pushFrame (const NebulaFrame& frame) noexcept
{
    frames[(size_t) writeIndex] = frame;
    // writeIndex is the next slot to fill, so once the ring is full it points at the oldest frame.
    // frameCount stops at 64 while writeIndex goes on wrapping.
    writeIndex = (writeIndex + 1) % historyLength;
    frameCount = juce::jmin (frameCount + 1, historyLength);
}

// Age 0 is the newest frame. With writeIndex 0 the newest sits in slot 63 and age 63 in slot 0;
// the second modulo brings a negative difference back into range. Ages are not checked against
// frameCount.
const ReverbNebulaVisualizer::NebulaFrame& ReverbNebulaVisualizer::getFrame (int age) const noexcept
{
    const auto newest = (writeIndex + historyLength - 1) % historyLength;
    return frames[(size_t) (((newest - age) % historyLength + historyLength) % historyLength)];
}

// Clamps each table age to the oldest frame held and drops repeats, which are adjacent because the
// table ascends. With 10 frames the result is 0, 1, 2, 3, 5, 7, 9: the entry 10 becomes 9 and the
// later ones repeat it.
std::vector<int> ReverbNebulaVisualizer::expandedAges (int count)
{
    std::vector<int> ages;

    if (count <= 0)
        return ages;

    for (const auto k : expandedAgeTable)
        if (const auto age = juce::jmin (k, count - 1); ages.empty() || ages.back() != age)
            ages.push_back (age);

    return ages;
}

// Columns are evenly spaced in frequency up to half the sample rate, so they crowd towards the
// right on this axis: at 44100 Hz column 1 is about 174 Hz and already lands 31% across. The clamp
// keeps the logarithm off zero for column 0 and puts it on the left edge; at 48000 Hz column 127
// is held at 20000 Hz, the right edge.
std::array<float, ReverbNebulaVisualizer::numColumns> ReverbNebulaVisualizer::columnPositions (juce::Rectangle<float> screen,
                                                                                               double sampleRate) noexcept
{
    std::array<float, numColumns> x {};
    const auto logRange = std::log (1000.0f);

    for (int i = 0; i < numColumns; ++i)
    {
        const auto f = juce::jlimit (20.0f, 20000.0f, (float) (sampleRate * 0.5 * i / (numColumns - 1)));
        x[(size_t) i] = std::log (f / 20.0f) / logRange * screen.getWidth() + screen.getX();
    }

    return x;
}

// Recomputes the logarithms only when the screen or the rate changed. A style change alters the
// screen through its inset, so the comparison catches it without a resize.
void ReverbNebulaVisualizer::updateColumnPositions (juce::Rectangle<float> screen, double sampleRate) noexcept
{
    if (columnCacheValid && screen == columnArea && sampleRate == columnSampleRate)
        return;

    columnX = columnPositions (screen, sampleRate);
    columnArea = screen;
    columnSampleRate = sampleRate;
    columnCacheValid = true;
}

juce::Rectangle<float> ReverbNebulaVisualizer::getScreenArea() const noexcept
{
    return frameArea (getLocalBounds().toFloat(), style).reduced (8.0f);
}

void ReverbNebulaVisualizer::resized()
{
    columnCacheValid = false;
}

// Runs inside frameLayer's draw callback. Anything read here that can change, such as style or a
// scheme colour, has to be in the key built by paint, or a stale picture could stay.
void ReverbNebulaVisualizer::paintFrame (juce::Graphics& g, bool light) const
{
    const auto& scheme = getComponentSkinColourScheme (this);
    const auto compact = style == 0;
    const auto area = frameArea (getLocalBounds().toFloat(), style);
    juce::Path framePath;
    framePath.addRoundedRectangle (area, compact ? 6.0f : 7.0f);

    const auto shadowColour = light ? FxVisualizerRoles::shadow (scheme).withAlpha (compact ? 0.2f : 0.22f)
                                    : juce::Colours::black.withAlpha (compact ? 0.75f : 0.8f);
    juce::DropShadow (shadowColour, compact ? (light ? 5 : 6) : (light ? 6 : 8), { 0, compact ? (light ? 2 : 3) : (light ? 3 : 4) })
        .drawForPath (g, framePath);

    const auto fillFrom = light ? FxVisualizerRoles::background (scheme) : juce::Colour (compact ? 0xff151821 : 0xff131721);
    const auto fillTo = light ? FxVisualizerRoles::backgroundShade (scheme) : juce::Colour (compact ? 0xff202534 : 0xff222837);
    g.setGradientFill ({ fillFrom, area.getTopLeft(), fillTo, area.getBottomRight(), false });
    g.fillPath (framePath);

    const auto stroke = light ? FxVisualizerRoles::frame (scheme).withAlpha (compact ? 0.68f : 0.74f)
                              : (compact ? darkFrameColour.withAlpha (0.6f) : darkFrameColour.interpolatedWith (cyan, 0.35f).withAlpha (0.55f));
    g.setColour (stroke);
    g.strokePath (framePath, juce::PathStrokeType (compact ? 1.1f : 1.3f));

    const auto screen = area.reduced (8.0f);
    const auto panelFrom = light ? FxVisualizerRoles::panel (scheme) : juce::Colour (0xff040507);
    const auto panelTo = light ? FxVisualizerRoles::panelShade (scheme) : juce::Colour (0xff0a0b0e);
    g.setGradientFill ({ panelFrom, screen.getTopLeft(), panelTo, screen.getBottomRight(), false });
    g.fillRect (screen);
}

// Needs columnX and columnArea as set by updateColumnPositions. Step 2 visits columns 0 to 126, so
// the compact line ends one column short of the last.
juce::Path ReverbNebulaVisualizer::makeLine (const std::array<float, numColumns>& levels, int step) const
{
    juce::Path line;
    line.preallocateSpace (3 * (numColumns / step + 1));

    for (int m = 0; m < numColumns; m += step)
    {
        const juce::Point<float> point { columnX[(size_t) m], levelY (columnArea, levels[(size_t) m]) };

        if (m == 0)
            line.startNewSubPath (point);
        else
            line.lineTo (point);
    }

    return line;
}

void ReverbNebulaVisualizer::paint (juce::Graphics& g)
{
    lastHistoryLines = 0;

    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto& scheme = getComponentSkinColourScheme (this);
    const auto light = scheme.isLightScheme();

    CachedLayerImage::Key key;
    key.add (style).add (light);

    if (light)
        key.add (FxVisualizerRoles::shadow (scheme)).add (FxVisualizerRoles::background (scheme)).add (FxVisualizerRoles::backgroundShade (scheme)).add (FxVisualizerRoles::frame (scheme)).add (FxVisualizerRoles::panel (scheme)).add (FxVisualizerRoles::panelShade (scheme));

    frameLayer.draw (g, getWidth(), getHeight(), key.get(), [this, light] (juce::Graphics& layer) { paintFrame (layer, light); });

    const auto screen = getScreenArea();

    if (frameCount > 0)
    {
        const auto& newest = getFrame (0);
        updateColumnPositions (screen, newest.sampleRate);

        const auto base = light ? scheme.fxRack.accent.interpolatedWith (FxVisualizerRoles::primary (scheme), mix * 0.45f + 0.3f)
                                : juce::Colour (0xffff8c00).interpolatedWith (cyan, mix * 0.7f + 0.3f);

        if (style == 0)
        {
            const auto n = juce::jmin (frameCount, 6);

            for (int j = 0; j < n; ++j)
            {
                // With six frames d runs from 0 to 1 in steps of 0.2, so the sixth line has zero
                // intensity and is skipped. A single frame takes d as 0, which avoids a division
                // by zero.
                const auto d = n > 1 ? (float) j / (float) (n - 1) : 0.0f;
                const auto intensity = (mix * 0.6f + 0.4f) * (1.0f - d) * (bypassed ? 0.4f : 1.0f);

                if (intensity <= 0.02f)
                    continue;

                g.setColour (base.withAlpha (intensity));
                g.strokePath (makeLine (getFrame (j).rightDb, 2), roundStroke (1.4f));
                ++lastHistoryLines;
            }

            g.setColour ((light ? FxVisualizerRoles::secondary (scheme) : juce::Colours::white).withAlpha (bypassed ? 0.35f : 0.9f));
            g.strokePath (makeLine (newest.leftDb, 2), roundStroke (1.3f));
        }
        else
        {
            const auto ages = expandedAges (frameCount);

            for (size_t l = 0; l < ages.size(); ++l)
            {
                const auto age = ages[l];
                const auto d = frameCount > 1 ? (float) age / (float) (frameCount - 1) : 0.0f;
                // The floor of 0.06 keeps old frames faintly visible: at mix and size 0.5 the
                // oldest gets 0.75 * 0.06 * 0.65, about 0.029. At mix and size 0 it falls to 0.009
                // and is skipped.
                const auto intensity = (0.5f + 0.5f * mix) * juce::jmax (1.0f - d, 0.06f) * (0.3f + 0.7f * size) * (bypassed ? 0.5f : 1.0f);

                if (intensity <= 0.01f)
                    continue;

                float hue = 0, saturation = 0, brightness = 0;
                base.getHSB (hue, saturation, brightness);
                const auto colour = juce::Colour (std::fmod (hue + 0.04f * (1.0f - d), 1.0f), saturation, brightness, base.getAlpha());
                const auto alphaByte = juce::jlimit (0, 255, juce::roundToInt (intensity * 255.0f));
                const auto line = makeLine (getFrame (age).rightDb, 1);

                g.setColour (colour.withAlpha ((juce::uint8) juce::roundToInt (0.8f * (float) alphaByte)));
                g.strokePath (line, roundStroke (1.2f));
                ++lastHistoryLines;

                // l is the place in the age list, not the age. With a full history the wide
                // strokes go to ages 0 to 3, at 0.3, 0.225, 0.15 and 0.075 of their intensity.
                if (l < 4)
                {
                    g.setColour (colour.withAlpha ((1.0f - 0.25f * (float) l) * intensity * 0.3f));
                    g.strokePath (line, roundStroke (4.0f));
                }
            }

            g.setColour ((light ? FxVisualizerRoles::secondary (scheme) : juce::Colour (0xff00ffff)).withAlpha (bypassed ? 0.4f : 0.9f));
            g.strokePath (makeLine (newest.leftDb, 1), roundStroke (1.6f));
        }
    }

    // Drawn even without frames, and over the lines; whole-pixel coordinates keep the border
    // sharp.
    g.setColour (light ? FxVisualizerRoles::outline (scheme).withAlpha (0.5f) : juce::Colours::white.withAlpha (0.08f));
    g.drawRect (juce::Rectangle<float> ((float) juce::roundToInt (screen.getX()), (float) juce::roundToInt (screen.getY()),
                                        (float) juce::roundToInt (screen.getWidth()), (float) juce::roundToInt (screen.getHeight())),
                1.0f);
}
} // namespace Rorizoroz
