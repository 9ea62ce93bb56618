#pragma once

#include <juce_graphics/juce_graphics.h>

/*  Many small paths painted into a large context (a shell of facets, a honeycomb of cells).
    JUCE's software renderer builds the edge table of every filled path over all rows of the
    context's clip, so a path a few rows tall costs as much as one that covers the whole
    context. These fill or stroke a path inside the clip reduced to the path's own bounds:
    the same pixels, with a table of only the rows the path covers. Meant for contexts clipped
    to rectangles (an image's own context, a component's paint); under a path-shaped clip the
    reduction copies that clip's table and gains nothing.
*/
void fillSmallPath (juce::Graphics& g, const juce::Path& path);

/** What Graphics::strokePath draws, through fillSmallPath. */
void strokeSmallPath (juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType& stroke);
