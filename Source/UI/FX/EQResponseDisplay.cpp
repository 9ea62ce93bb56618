/*
 * Turns five stored parameter values into an EQ curve and three band markers, drawn over a cached
 * grid. Each tick compares fresh values with drawnValues; a change stores them, empties
 * responsePath and asks for a repaint, and paint then rebuilds the path from drawnValues. An empty
 * responsePath is the shared sign that the curve must be built again, and resized uses it too. The
 * curve comes from smooth weighting formulas, not from filter coefficients.
 */
#include "EQResponseDisplay.h"

#include "FxPanelControls.h"

#include <cmath>

namespace Rorizoroz
{
namespace
{
const auto curveColour = juce::Colour (0xff4edba0);
const float lowLog = std::log10 (20.0f), highLog = std::log10 (20000.0f);

// Log mapping: 20 Hz lands on the left edge, 20 kHz on the right and 1 kHz at (3 - 1.301) / 3,
// about 57% across. Nothing is clamped here, and hz must be above zero.
float xOf (juce::Rectangle<float> plot, float hz) noexcept
{
    return plot.getX() + plot.getWidth() * (std::log10 (hz) - lowLog) / (highLog - lowLog);
}

float yOf (juce::Rectangle<float> plot, float db) noexcept
{
    const auto range = EQResponseDisplay::maxDb - EQResponseDisplay::minDb;
    // 0 dB gives 18 / 36, the middle. The clamp matters because bands add up: with mid and high at
    // +12 dB and the mid at 5 kHz, the sum there is about 19 dB and is drawn at the 18 dB edge.
    return plot.getBottom() - plot.getHeight() * juce::jlimit (0.0f, 1.0f, (db - EQResponseDisplay::minDb) / range);
}

juce::Rectangle<float> plotArea (float w, float h) noexcept
{
    // The 8 and 6 px margins are written out again as the clip origin in paintBackdrop and paint,
    // so all three must change together.
    return { 8.0f, 6.0f, juce::jmax (0.0f, w - 16.0f), juce::jmax (0.0f, h - 12.0f) };
}
} // namespace

bool EQResponseDisplay::Values::operator== (const Values& o) const noexcept
{
    return lowGain == o.lowGain && midFreq == o.midFreq && midGain == o.midGain && highGain == o.highGain && midQ == o.midQ;
}

EQResponseDisplay::EQResponseDisplay (juce::AudioProcessorValueTreeState& state, const juce::String& lowGainId,
                                      const juce::String& midFreqId, const juce::String& midGainId,
                                      const juce::String& highGainId, const juce::String& midQId)
{
    const juce::String* ids[] { &lowGainId, &midFreqId, &midGainId, &highGainId, &midQId };

    // The order of ids fixes the index readValues uses for each source. The pointers lead into
    // state, which must outlive this component.
    for (size_t i = 0; i < sources.size(); ++i)
        sources[i] = { state.getRawParameterValue (*ids[i]), state.getParameter (*ids[i]) };

    setInterceptsMouseClicks (false, false);
    // The sources must be filled before this first read, and the timer starts last so that no tick
    // meets a half-built object.
    drawnValues = readValues();
    startTimer (timerIntervalMs);
}

EQResponseDisplay::~EQResponseDisplay()
{
    stopTimer();
}

float EQResponseDisplay::gainDb (float value) noexcept
{
    // 0 gives -12 dB, 0.5 gives 0 dB and 1 gives +12 dB; the input is not clamped.
    return (value - 0.5f) * 24.0f;
}

float EQResponseDisplay::midFrequencyHz (float value) noexcept
{
    // Equal steps of value multiply the frequency equally: 0 gives 200 Hz, 0.5 gives 200 * 5 =
    // 1000 Hz and 1 gives 5000 Hz.
    return 200.0f * std::pow (25.0f, juce::jlimit (0.0f, 1.0f, value));
}

std::array<float, EQResponseDisplay::numPoints> EQResponseDisplay::computeResponseDb (const Values& v) noexcept
{
    const auto gL = gainDb (v.lowGain), gM = gainDb (v.midGain), gH = gainDb (v.highGain);
    // The bell's standard deviation in decades: Q 1 gives 1.3 and Q 18 about 0.07. The lower limit
    // also keeps the division away from zero.
    const auto bandwidth = 1.3f / juce::jlimit (minQ, maxQ, v.midQ);
    const auto logM = std::log10 (midFrequencyHz (v.midFreq));
    const auto logL = std::log10 (lowShelfHz), logH = std::log10 (highShelfHz);

    std::array<float, numPoints> db {};

    for (int i = 0; i < numPoints; ++i)
    {
        const auto t = (float) i / (float) (numPoints - 1);
        const auto l = lowLog + t * (highLog - lowLog);
        // Logistic weights shape the shelves: each is 0.5 at its corner, and one decade past it,
        // at 1500 Hz for the low shelf, 1 / (1 + e^4.44) leaves about 1% of the gain. The opposite
        // sign in wH makes that shelf rise with frequency.
        const auto wL = 1.0f / (1.0f + std::exp (4.0f * (l - logL) / 0.9f));
        const auto wH = 1.0f / (1.0f + std::exp (-4.0f * (l - logH) / 0.9f));
        const auto d = (l - logM) / bandwidth;
        const auto bell = std::exp (-0.5f * d * d);
        db[(size_t) i] = wL * gL + wH * gH + bell * gM;
    }

    return db;
}

juce::Point<float> EQResponseDisplay::bandMarker (const Values& v, int band) noexcept
{
    if (band == 0)
        return { lowShelfHz, gainDb (v.lowGain) };

    if (band == 1)
        return { midFrequencyHz (v.midFreq), gainDb (v.midGain) };

    return { highShelfHz, gainDb (v.highGain) };
}

bool EQResponseDisplay::hasValues() const noexcept
{
    for (const auto& source : sources)
        if (source.raw == nullptr)
            return false;

    return true;
}

EQResponseDisplay::Values EQResponseDisplay::readValues() const noexcept
{
    const Values defaults;
    const auto read = [this] (size_t i, float fallback) { return readPlainOrDefault (sources[i].raw, sources[i].parameter, fallback); };
    return { read (0, defaults.lowGain), read (1, defaults.midFreq), read (2, defaults.midGain), read (3, defaults.highGain),
             read (4, defaults.midQ) };
}

void EQResponseDisplay::tick()
{
    const auto values = readValues();

    // Equal values alone do not end the tick: an empty path still needs a paint to fill it.
    if (values == drawnValues && ! responsePath.isEmpty())
        return;

    drawnValues = values;
    responsePath.clear();
    repaint();
}

void EQResponseDisplay::resized()
{
    // The path holds pixel positions for the old size, so it cannot be kept.
    responsePath.clear();
}

void EQResponseDisplay::buildResponsePath (juce::Rectangle<float> plot)
{
    responsePath.clear();

    if (! hasValues())
        return;

    const auto db = computeResponseDb (drawnValues);

    for (int i = 0; i < numPoints; ++i)
    {
        // The same even spacing as in computeResponseDb, so point i lands on its frequency without
        // going through xOf.
        const auto t = (float) i / (float) (numPoints - 1);
        const juce::Point<float> point { plot.getX() + t * plot.getWidth(), yOf (plot, db[(size_t) i]) };

        if (i == 0)
            responsePath.startNewSubPath (point);
        else
            responsePath.lineTo (point);
    }
}

void EQResponseDisplay::paintBackdrop (juce::Graphics& g, float w, float h, juce::Rectangle<float> plot) const
{
    const juce::Rectangle<float> card { 0.0f, 0.0f, w, h };
    g.setGradientFill ({ juce::Colour::fromFloatRGBA (0.07f, 0.09f, 0.12f, 1.0f), 0.0f, 0.0f,
                         juce::Colour::fromFloatRGBA (0.01f, 0.02f, 0.05f, 1.0f), 0.0f, h, false });
    g.fillRoundedRectangle (card, 6.0f);
    // A radial shade, darkest in the centre; its second point is a corner, so it fades out just as
    // it reaches the corners.
    g.setGradientFill ({ juce::Colours::black.withAlpha ((juce::uint8) 0x66), w * 0.5f, h * 0.5f, juce::Colours::transparentBlack,
                         0.0f, 0.0f, true });
    g.fillRoundedRectangle (card, 6.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0f));
    g.drawRoundedRectangle (card, 6.0f, 1.0f);

    if (plot.getWidth() <= 0.0f || plot.getHeight() <= 0.0f)
        return;

    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (8, 6, juce::roundToInt (plot.getWidth()), juce::roundToInt (plot.getHeight()));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0d));

    for (const auto hz : { 60.0f, 200.0f, 1000.0f, 4000.0f, 12000.0f })
        g.drawVerticalLine (juce::roundToInt (xOf (plot, hz)), plot.getY(), plot.getBottom());

    for (const auto db : { -12.0f, 0.0f, 12.0f })
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (db == 0.0f ? 0x2e : 0x12)));
        g.drawHorizontalLine (juce::roundToInt (yOf (plot, db)), plot.getX(), plot.getRight());
    }
}

void EQResponseDisplay::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    if (w <= 0.0f || h <= 0.0f)
        return;

    const auto plot = plotArea (w, h);
    // The key stays 0 because the backdrop depends on nothing but the size, which is passed
    // separately.
    backdrop.draw (g, getWidth(), getHeight(), 0, [&] (juce::Graphics& layer) { paintBackdrop (layer, w, h, plot); });

    if (plot.getWidth() <= 0.0f || plot.getHeight() <= 0.0f || ! hasValues())
        return;

    {
        // This block ends the clip before the markers, so a dot near the plot's edge is not cut by
        // it.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (8, 6, juce::roundToInt (plot.getWidth()), juce::roundToInt (plot.getHeight()));

        if (responsePath.isEmpty())
            buildResponsePath (plot);

        g.setColour (curveColour.withAlpha ((juce::uint8) 0x1a));
        g.strokePath (responsePath, juce::PathStrokeType (2.2f));
        g.setColour (curveColour.withAlpha ((juce::uint8) 0xf2));
        g.strokePath (responsePath, juce::PathStrokeType (1.0f));
    }

    for (int band = 0; band < 3; ++band)
    {
        // A marker sits at its band's own gain, not on the summed curve, so it can lie off the
        // line where bands overlap.
        const auto marker = bandMarker (drawnValues, band);
        const juce::Rectangle<float> dot { xOf (plot, marker.x) - 4.0f, yOf (plot, marker.y) - 4.0f, 8.0f, 8.0f };
        g.setColour (curveColour.withAlpha ((juce::uint8) 0x59));
        g.fillEllipse (dot);
        g.setColour (curveColour.withAlpha ((juce::uint8) 0xe6));
        g.drawEllipse (dot, 1.0f);
    }
}
} // namespace Rorizoroz
