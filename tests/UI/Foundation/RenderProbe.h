#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

/*  Headless rendering helpers for the UI foundation tests: paint into a software image and
    probe pixels.
*/
namespace orvane::test
{
inline juce::Image makeCanvas (int width, int height, juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    return image;
}

/** Paints the component (and its children) into a new image of its size over a background. */
inline juce::Image renderComponent (juce::Component& component, juce::Colour background = juce::Colours::black)
{
    auto image = makeCanvas (component.getWidth(), component.getHeight(), background);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

/** True when both images have the same size and every pixel alike. */
inline bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

/** The largest channel difference of two colours (alpha included). */
inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}

/** The largest channel difference of two images of one size, over all their pixels. */
inline int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int best = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            best = std::max (best, colourDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)));

    return best;
}

/** Max channel minus min channel: 0 for greys, large for saturated colours. */
inline int chroma (juce::Colour c)
{
    return std::max ({ c.getRed(), c.getGreen(), c.getBlue() }) - std::min ({ c.getRed(), c.getGreen(), c.getBlue() });
}

/** The largest chroma within `radius` pixels of the point. */
inline int peakChromaNear (const juce::Image& image, juce::Point<float> p, int radius = 1)
{
    int best = 0;

    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            best = std::max (best, chroma (image.getPixelAt (juce::roundToInt (p.x) + dx, juce::roundToInt (p.y) + dy)));

    return best;
}

/** The largest difference between two images within `radius` pixels of the point. */
inline int peakDifferenceNear (const juce::Image& a, const juce::Image& b, juce::Point<float> p, int radius = 1)
{
    int best = 0;

    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
        {
            const auto x = juce::roundToInt (p.x) + dx, y = juce::roundToInt (p.y) + dy;
            best = std::max (best, colourDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)));
        }

    return best;
}

/** The pixel of the area that differs most from `reference`. */
inline juce::Colour mostDifferentPixel (const juce::Image& image, juce::Rectangle<int> area, juce::Colour reference)
{
    juce::Colour best = reference;
    int bestDistance = -1;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto c = image.getPixelAt (x, y); colourDistance (c, reference) > bestDistance)
                bestDistance = colourDistance (c, reference), best = c;

    return best;
}

/** Number of pixels of the area that differ from `reference` by more than `tolerance`. */
inline int countDifferentPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour reference,
                                 int tolerance = 8)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (colourDistance (image.getPixelAt (x, y), reference) > tolerance)
                ++count;

    return count;
}

/** Number of pixels where two images of one size differ by more than `tolerance`. */
inline int countPixelsApart (const juce::Image& a, const juce::Image& b, int tolerance)
{
    int count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (colourDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > tolerance)
                ++count;

    return count;
}

/** A point at `radius` from `centre` at an angle measured clockwise from 12 o'clock. */
inline juce::Point<float> pointAtAngle (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}
} // namespace orvane::test
