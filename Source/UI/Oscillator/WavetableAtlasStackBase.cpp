#include "WavetableAtlasVisualizer.h"

#include "UI/Oscillator/OscillatorSkinRoles.h"

#include <cstring>

// The atlas picture's kept base: the backdrop, density, shell and stack passes as the last
// paint left them in the picture's pixels, the key of what they were drawn from, and the copy
// back when that key holds.

namespace orvane::ui
{
namespace
{
/** Copies the pixels of one image into another of the same size and format. */
void copyPixels (const juce::Image& source, juce::Image& target)
{
    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (target, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < from.height; ++y)
        std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) (from.width * from.pixelStride));
}
} // namespace

std::uint64_t WavetableAtlasVisualizer::computeStackBaseKey (const AtlasLayout& layout, juce::Rectangle<int> stackPixels) const
{
    // What the backdrop, the density image, the shell and the stack read, as the values they
    // read: the animation reaches them only through the material energy, the shell's rim, the
    // sculpted ribs' phase and the frame paths (counted by their rebuilds), so a drifting atlas
    // whose stack stays still keeps its base. The passes over the base read the rest.
    CachedLayerImage::Key key;
    const auto addRectangle = [&key] (juce::Rectangle<float> r) { key.add (r.getX()).add (r.getY()).add (r.getWidth()).add (r.getHeight()); };

    key.add (getWidth()).add (getHeight()).add (stackPixels.getX()).add (stackPixels.getY()).add (stackPixels.getWidth()).add (stackPixels.getHeight());
    addRectangle (layout.frame);
    addRectangle (layout.plot);
    addRectangle (plotRect);

    const auto& r = rebuildCounts;
    key.add (r.framePaths).add (r.patches).add (r.density).add (densityImage.isValid()).add (shellRimColour());
    key.add (activeFrameIndex()).add (getPreviewTruth()).add (cameraOverride).add (frameShape).add (backdropStyle).add (analyzerAids).add (performanceGuard);
    key.add (presentationFlags);

    const auto& d = policyDecision;
    key.add (policyInputKey).add (d.policyRevision).add (d.family).add (d.shell).add (d.partialShell).add (d.depthCues).add (d.showcaseLegal);
    key.add (d.reducedFidelity).add (d.fullStack).add (d.templateProfile).add (d.hostBytes);

    const auto& l = layerPlan;
    key.add (l.stackEnabled).add (l.densityEnabled).add (l.detailLevel).add (l.materialLevel).add (l.densityLevel);

    const auto& s = showcasePlan;
    key.add (s.showcaseActive).add (s.renderTier).add (s.shellLayer).add (s.stackAccent).add (s.atmosphere).add (s.showcaseLevel3).add (s.showcaseLevel4).add (s.showcaseLevel6);

    const auto& v = visualGrammar;
    for (const auto tone : { v.primaryTone, v.secondaryTone, v.paperTone, v.guideTone, v.stackTone, v.stackSecondaryTone, v.estimatedTone })
        key.add (tone);

    key.add (v.level2).add (v.level5).add (v.level10).add (v.level11).add (v.prismSwitch).add (v.cameraScale4);
    key.add (frameSummary.effectiveClass).add (frameSummary.sourceValid).add (frameSummary.fresh).add (frameSummary.realAnalysis);

    key.add (visualState.isLightScheme()).add (OscillatorSkinRoles::atlasPanelOutline (visualState)).add (OscillatorSkinRoles::atlasFrameOutline (visualState));

    key.add (getMaterialEnergy());

    if (presentationFlags[AtlasFlag::sculptedFallback] && getPreviewTruth() == AtlasPreviewTruth::analyticFallback)
        key.add (animation.driftPhaseC);

    for (int word = 0; word < 24; ++word)
        key.add (smoothedWord (word));

    return key.get();
}

bool WavetableAtlasVisualizer::copyKeptStackBase (std::uint64_t key)
{
    auto picture = pictureLayer.getImage();

    if (key != stackBaseKey || ! stackBase.isValid() || stackBase.getBounds() != picture.getBounds() || stackBase.getFormat() != picture.getFormat())
        return false;

    copyPixels (stackBase, picture);
    return true;
}

void WavetableAtlasVisualizer::keepStackBase (std::uint64_t key)
{
    const auto picture = pictureLayer.getImage();

    if (! stackBase.isValid() || stackBase.getBounds() != picture.getBounds() || stackBase.getFormat() != picture.getFormat())
        stackBase = juce::Image (picture.getFormat(), picture.getWidth(), picture.getHeight(), false, juce::SoftwareImageType());

    copyPixels (picture, stackBase);
    stackBaseKey = key;
    ++stackBaseRenders;
}
} // namespace orvane::ui
