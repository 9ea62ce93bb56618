#include "SmallPathPainting.h"

void fillSmallPath (juce::Graphics& g, const juce::Path& path)
{
    if (path.isEmpty())
        return;

    // One pixel of margin keeps every partly covered pixel inside after rounding and scaling.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (path.getBounds().getSmallestIntegerContainer().expanded (1));
    g.fillPath (path);
}

void strokeSmallPath (juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType& stroke)
{
    juce::Path outline;
    stroke.createStrokedPath (outline, path, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
    fillSmallPath (g, outline);
}
