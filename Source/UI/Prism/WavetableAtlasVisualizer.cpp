/*
 * Stores what a host sets so that the header's getters can return it; no setter here checks a
 * range or asks for a repaint. Order matters only for animation, where the host's permission
 * overwrites the running flag.
 */
#include "WavetableAtlasVisualizer.h"

namespace orvane::ui
{
WavetableAtlasVisualizer::WavetableAtlasVisualizer()
{
    setOpaque (false);
}

void WavetableAtlasVisualizer::setVisualState (const SkinColourScheme& newScheme)
{
    scheme = newScheme;
}

void WavetableAtlasVisualizer::setAccentColours (juce::Colour primary, juce::Colour secondary)
{
    accentPrimary = primary;
    accentSecondary = secondary;
}

void WavetableAtlasVisualizer::setAnalyzerAids (bool enabled)
{
    analyzerAids = enabled;
}

void WavetableAtlasVisualizer::setVariant (int newVariant)
{
    variant = newVariant;
}

void WavetableAtlasVisualizer::setCameraOverride (int newOverride)
{
    cameraOverride = newOverride;
}

void WavetableAtlasVisualizer::setFramingMode (int mode)
{
    framingMode = mode;
}

void WavetableAtlasVisualizer::setFramingValues (float margin, float widthFill, float heightFill)
{
    framingValues = { margin, widthFill, heightFill };
}

void WavetableAtlasVisualizer::setHostAnimationAllowed (bool allowed)
{
    hostAnimationAllowed = allowed;
    // Replaces whatever setAnimationRunning last set, in both directions.
    animating = allowed;
}
} // namespace orvane::ui
