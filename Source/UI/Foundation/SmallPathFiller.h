#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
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
        by scale to reach the image's pixels (a kept layer's physical pixel scale); when pixels
        are part of an image, pixelOrigin is where their first one lies in the whole image.
    */
    SmallPathFiller (const juce::Image::BitmapData& pixels, float scale, juce::Point<int> pixelOrigin = {});

    /** Blends colour over the pixels the path covers, as Graphics::fillPath would; the parts
        of the path outside the image are left out.
    */
    void fill (const juce::Path& path, juce::Colour colour);

    /** What Graphics::strokePath draws: the stroke's outline, as the renderer makes it, filled. */
    void stroke (const juce::Path& path, const juce::PathStrokeType& strokeType, juce::Colour colour);

    /** What stroke gives for the closed path through the corners with PathStrokeType (thickness)
        (mitred joins): the same outline, each of its points computed as PathStrokeType computes
        it, straight into the filler's edges without a path. stroke takes this way for a path
        that is one closed polygon.
    */
    void strokePolygon (const juce::Point<float>* corners, int numCorners, float thickness, juce::Colour colour);

private:
    struct Edge
    {
        float x1, y1, x2, y2;
    };

    /** One side of a polygon with the lines a stroke's half-width to its left and right. */
    struct Side
    {
        float x1, y1, x2, y2;     // the side itself
        float lx1, ly1, lx2, ly2; // its left-hand line, forwards
        float rx1, ry1, rx2, ry2; // its right-hand line, backwards
    };

    /** The corners of a path that is one closed polygon (into polygon), else 0. */
    int closedPolygonCorners (const juce::Path& path);

    /** The outline being collected, in path coordinates; its points reach the edges scaled. */
    void startOutline (float x, float y) noexcept;
    void outlineTo (float x, float y);
    void closeOutline();

    /** Adds the outline's points from one side's line to the next one's: their meeting point,
        or, where they do not meet close enough, the first line's end and the second's start.
    */
    void joinSides (float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float maxMitreSquared);

    /** Starts collecting a shape's edges; addSegment takes each of its lines, in pixels. */
    void beginShape() noexcept;
    void addSegment (float x1, float y1, float x2, float y2);

    /** Blends the colour over the collected shape's coverage. */
    void blendShape (juce::Colour colour, bool nonZeroWinding);

    /** Adds one edge, in the image's pixels, to the coverage rows of the area it is filled in. */
    void addEdge (const Edge& edge, juce::Rectangle<int> area);

    const juce::Image::BitmapData& pixels;
    juce::AffineTransform transform;
    float scale;
    float originX, originY;
    std::vector<Edge> edges;
    float shapeLeft = 0, shapeTop = 0, shapeRight = 0, shapeBottom = 0; // the collected shape's bounds, in pixels
    std::vector<Side> sides;
    std::array<juce::Point<float>, 16> polygon;
    float outlineStartX = 0, outlineStartY = 0, outlineX = 0, outlineY = 0;
    std::vector<int> cells;             // each row's coverage steps; all zero between fills
    std::vector<std::uint64_t> touched; // each row's cells an edge touched, one bit each; all clear between fills
    juce::Path outline;

    JUCE_DECLARE_NON_COPYABLE (SmallPathFiller)
};
