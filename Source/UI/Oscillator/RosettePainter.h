#pragma once

#include "UI/Foundation/CachedLayerImage.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <utility>
#include <vector>

/*  The six-fold rosette that the classic mandala and the wavetable flower view draw: a cycle of
    n points laid six times around a centre, each copy across a 60-degree sector, in six layers
    (primary and secondary, two fills and a line each, turning at 0.5 and -0.25 rad/s).
*/
namespace RosettePainter
{
/** How the figure is drawn. A point of value s sits at (base + (0.95 - base) (s + 1) / 2) x
    the layer's scale x radius; twoPassLines adds the glow stroke under the line stroke (curved
    joints, rounded ends), otherwise the lines are single, mitered, butt-ended strokes.
*/
struct Style
{
    juce::Point<float> centre;
    float radius = 0.0f;
    float base = 0.25f;
    bool twoPassLines = false;
    float lineFactor = 1.0f, widthFactor = 1.0f, glowFactor = 1.0f, fillFactor = 1.0f, overallFactor = 1.0f;

    bool operator== (const Style&) const = default;
};

/** Channel 0 of a block as `length` points by linear interpolation across the whole block
    (WaveResampling), a non-finite point drawn as silence (0). False, with the output untouched,
    for a block without samples.
*/
bool resampleCycle (const juce::AudioBuffer<float>& block, float* output, int length) noexcept;

/** The hexagon about a centre: corners at 30 + 60 k degrees clockwise from straight up, so
    flat top and bottom edges and points at the left and right.
*/
juce::Path makeHexagon (juce::Point<float> centre, float radius);

/** The caller's storage between frames, so that a frame does not allocate. */
struct Scratch
{
    juce::Path path;
    std::vector<std::pair<float, float>> fan; // cos and sin of the sample angles of copy 0

    /** The six layers' outlines at no turn (the fills' petals, the line strokes, both passes
        of a two-pass line), and the cycle, style and pixel scale they were made for: a frame
        turns them into place, as the whole layer turns, and they are built again only when
        one of those changed.
    */
    struct KeptLayers
    {
        std::vector<float> samples;
        Style style;
        float scale = 0.0f;
        juce::Path petals[4], glow[2], core[2];
        float petalReach[2] {}; // how far from the centre each turn's petals reach
        float lineReach[2] {};  // and each line's outlines
        int generation = 0;     // counts the builds
        bool fresh = true;      // built for this frame, not yet drawn
    } keptLayers;

    /** The fills of one turn (two of each colour's) drawn together at no turn, on the device's
        pixels, kept while their colours, the petals, the radius, the scale and where the centre
        falls on the pixel grid stay the same; each frame turns the picture into `turned` (the
        round gradient turns with nothing), so no petal is filled or clipped while the figure
        turns. The pair of one turn lie over the other turn's first fill, which is nearly clear.
        Kept only once a cycle has held for a frame: a cycle that changes every frame fills
        each petal as it comes.
    */
    struct TurnedFills
    {
        CachedLayerImage upright;
        juce::Image turned;
        float disc = 0.0f; // the radius turned in the last frame, in pixels
    };
    std::array<TurnedFills, 2> turnedFills;

    /** The four fills' round gradients at the device's pixels, kept while their colours, the
        radius, the scale and where the centre falls on the pixel grid stay the same: the
        gradient turns with nothing, so each frame fills its petals from the picture instead of
        working out the gradient pixel by pixel.
    */
    std::array<CachedLayerImage, 4> fills;

    /** Off: every fill works out its gradient pixel by pixel, as the kept pictures stand for. */
    bool keepGradients = true;

    /** Off: each fill is laid through its own turned petal, as the turned pictures stand for. */
    bool turnFills = true;
};

/** A clip round the figure and the radius about the figure's centre within which it takes
    nothing away: the layers that stay inside that circle are drawn without it.
*/
struct Clip
{
    const juce::Path* outline = nullptr;
    float clearRadius = 0.0f;
};

/** Draws the six layers of the cycle (n > 1 points) at the time in milliseconds. contextTurn
    is the turn g carries on top of an upright frame, in the caller's own coordinates (a
    component's own transform, see MandalaVisualizer::paint): the fills' kept pictures are
    laid in that frame, on its pixels. A context turned or skewed otherwise still draws the
    same picture, resampling the kept gradients. A clip, when given, bounds every layer.
*/
void paintLayers (juce::Graphics& g, const float* samples, int n, const Style& style, juce::Colour primary,
                  juce::Colour secondary, double timeMs, Scratch& scratch, const juce::AffineTransform& contextTurn = {},
                  const Clip& clip = {});
} // namespace RosettePainter
