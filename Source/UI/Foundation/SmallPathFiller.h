#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/*  Thousands of small paths filled with solid colours straight into an ARGB image's pixels (a
    shell of facets a few pixels across, painted into a kept layer). The software renderer's own
    fill builds an edge table for each path (an edge walked in steps of up to 1/256 of a row,
    each step an edge point), sorts every row's points and then blends; for shapes this small
    the table, its sorting and the context's state around each fill cost far more than the
    pixels. This filler walks the edges in the renderer's own steps but adds each step's share
    straight into a row of coverage cells, which summed from the left give each pixel the
    coverage the renderer's runs give it, and blends the colour at that coverage as the
    renderer's solid fill does: the same anti-aliasing, with pixels a level or two apart where
    the renderer rounds a run's level. Both winding rules are followed. One scratch row buffer
    is kept and grows to the largest shape; message thread.
*/
class SmallPathFiller
{
public:
    /** Fills into pixels (an ARGB image's, written in place), with path coordinates multiplied
        by scale to reach the image's pixels (a kept layer's physical pixel scale).
    */
    SmallPathFiller (const juce::Image::BitmapData& pixels, float scale);

    /** Blends colour over the pixels the path covers, as Graphics::fillPath would; the parts
        of the path outside the image are left out.
    */
    void fill (const juce::Path& path, juce::Colour colour);

    /** What Graphics::strokePath draws: the stroke's outline, as the renderer makes it, filled. */
    void stroke (const juce::Path& path, const juce::PathStrokeType& strokeType, juce::Colour colour);

private:
    struct Edge
    {
        float x1, y1, x2, y2;
    };

    /** Adds one edge, in the image's pixels, to the coverage rows of the area it is filled in. */
    void addEdge (const Edge& edge, juce::Rectangle<int> area);

    const juce::Image::BitmapData& pixels;
    juce::AffineTransform transform;
    float scale;
    std::vector<Edge> edges;
    struct Span
    {
        int first, last; // the row's first and last cells touched
    };

    std::vector<int> cells; // each row's coverage steps; all zero between fills
    std::vector<Span> spans;
    juce::Path outline;

    JUCE_DECLARE_NON_COPYABLE (SmallPathFiller)
};
