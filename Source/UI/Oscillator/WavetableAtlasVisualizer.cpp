/*
 * Holds the atlas view's settings, frame layout, animation switch and owner's camera framing; it
 * draws and projects nothing itself. The setters store values, set dirty flags for the caches that
 * depend on them and ask for a repaint, so the rebuilding is left to later work. Incoming atlas
 * frames are compared with the last one to decide which flags to raise. Animation follows
 * visibility: a change of state starts or stops the timer, and both paths reset the tick clocks
 * and bring the smoothed metrics level with the display metrics. A framing change stores its
 * target at once and keeps only the remaining difference, which fades with the clock.
 */
#include "WavetableAtlasVisualizer.h"

#include "UI/Oscillator/OscillatorSkinRoles.h"
#include "UI/Foundation/ScreenVisibility.h"

namespace orvane::ui
{
namespace
{
// Leaves out the selected frame and the selection state, which setAtlasFrame compares by itself
// because they invalidate fewer caches. The confidence test is written as a negated "less than",
// so a NaN on either side counts as a difference.
bool previewContentDiffers (const WavetableAtlasPreview& a, const WavetableAtlasPreview& b)
{
    return a.previewRevision != b.previewRevision || a.contentRevision != b.contentRevision
           || a.sourceToken != b.sourceToken || a.identityRevision != b.identityRevision || a.frameCount != b.frameCount
           || a.sourceSamplesPerFrame != b.sourceSamplesPerFrame || a.samplesPerFrame != b.samplesPerFrame
           || a.tableIndex != b.tableIndex || a.sourceEngine != b.sourceEngine || a.kind != b.kind || a.hasRealFrames != b.hasRealFrames
           || a.isAnalytic != b.isAnalytic || a.slot != b.slot || ! (std::abs (a.confidence - b.confidence) < 0.00001f)
           || a.sourceLabel != b.sourceLabel || a.fromProcessor != b.fromProcessor || a.hasSelectedFrame != b.hasSelectedFrame
           || a.synthetic != b.synthetic || a.hasMorphAxis != b.hasMorphAxis || a.fresh != b.fresh || a.populated != b.populated
           || a.statusText != b.statusText || a.validate() != b.validate() || ! analysisEquals (a.analysis, b.analysis);
}
} // namespace

AtlasLayout buildHexagonFrame (juce::Rectangle<float> area, float inset, float radiusScale, float innerScaleToUse)
{
    // A negative inset is let through here and enlarges the area, whereas the rectangle layout in
    // computeLayout raises it to 0.
    const auto a = atlasClamp (inset, -1.0e6f, 1.0e6f);
    const juce::Rectangle<float> bounds (area.getX() + a, area.getY() + a, std::max (area.getWidth() - 2.0f * a, 0.0f),
                                         std::max (area.getHeight() - 2.0f * a, 0.0f));
    const auto centre = bounds.getCentre();
    const auto radius = std::min (bounds.getWidth(), bounds.getHeight()) * 0.5f * atlasClamp (radiusScale, 0.1f, 1.0f);

    AtlasLayout layout;

    for (int i = 0; i < 6; ++i)
    {
        // Angles run clockwise from straight up. Starting at 30 degrees puts vertices at 30 and
        // 330, which share a height and so give the flat top edge. With radius 100 the first
        // vertex lies 50 right of and about 86.6 above the centre.
        const auto theta = juce::degreesToRadians (30.0f + 60.0f * (float) i);
        const juce::Point<float> vertex (centre.x + radius * std::sin (theta), centre.y - radius * std::cos (theta));

        if (i == 0)
            layout.outline.startNewSubPath (vertex);
        else
            layout.outline.lineTo (vertex);
    }

    layout.outline.closeSubPath();
    layout.frame = bounds;
    const auto outlineBounds = layout.outline.getBounds();
    const auto k = atlasClamp (innerScaleToUse, 0.1f, 1.0f);
    // The share is taken from the outline's own bounds, not from the inset area, so the plot
    // follows radiusScale too. For radius 100 the outline is 200 by about 173.2; an inner scale of
    // 0.86 gives a plot of about 153.1 by 122.1, moved up by about 2.1.
    layout.plot = outlineBounds.withSizeKeepingCentre (0.89f * outlineBounds.getWidth() * k, 0.82f * outlineBounds.getHeight() * k)
                      .translated (0.0f, -0.012f * outlineBounds.getHeight());
    layout.shaped = true;
    return layout;
}

juce::String atlasPresentationRevisionName (int revision)
{
    static const char* const names[] = { "Legacy Baseline",
                                         "Camera V2",
                                         "Camera V2 + Stable Fallback Revision",
                                         "Full First Milestone",
                                         "Camera V2 + Material V2",
                                         "Camera V2 + Material V2 + Sculpted Fallback",
                                         "Camera V2 + Material V2 + Sculpted Fallback + Runtime Ownership",
                                         "Full Presentation V2" };
    // The JUCE helper accepts 0, so the extra test for at least 1 keeps revision 0 from reading
    // index -1.
    return names[juce::isPositiveAndNotGreaterThan (revision, 8) && revision >= 1 ? revision - 1 : 3];
}

juce::String atlasRenderTierName (int tier)
{
    switch (tier)
    {
        case 1: return "Restrained";
        case 2: return "FullHero";
        default: return "Disabled";
    }
}

juce::String atlasLogSafeText (const juce::String& text)
{
    juce::String safe;
    safe.preallocateBytes (text.getNumBytesAsUTF8());

    // Besides the ASCII controls and delete, this replaces the C1 range and the Unicode line and
    // paragraph separators. Each character gives exactly one, so the text keeps its length in
    // characters.
    for (auto c : text)
        safe << ((c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == 0x2028 || c == 0x2029) ? juce::juce_wchar (' ') : c);

    return safe;
}

//==============================================================================
WavetableAtlasVisualizer::WavetableAtlasVisualizer()
{
    // Must be set before updateAnimationState below, which treats an empty test as not showing.
    showingTest = [this] { return isShownOnScreen (*this); };
    setOpaque (false);
    // The member starts at preset 1, so this call passes the equality check and really writes the
    // constants.
    setMaterialPreset (2);
    updateAnimationState();
}

WavetableAtlasVisualizer::~WavetableAtlasVisualizer()
{
    stopAnimation();
}

void WavetableAtlasVisualizer::markAllDirty() noexcept
{
    contentDirty = true;
    markGeometryAndLayersDirty();
}

void WavetableAtlasVisualizer::markGeometryAndLayersDirty() noexcept
{
    framePathsDirty = patchesDirty = layoutDirty = true;
    paneDirty = ribbonDirty = densityDirty = spectrumDirty = true;
}

//==============================================================================
void WavetableAtlasVisualizer::setHostProfile (int profile)
{
    if (profile == hostProfile)
        return;

    hostProfile = profile;
    markAllDirty();
    repaint();
}

void WavetableAtlasVisualizer::setPerformanceGuard (bool enabled)
{
    if (enabled == performanceGuard)
        return;

    performanceGuard = enabled;
    // Slow paints counted under the previous setting must not count towards the new one.
    slowPaintCount = 0;
    markAllDirty();
    repaint();
}

void WavetableAtlasVisualizer::setMaterialPreset (int preset)
{
    if (preset == materialPreset)
        return;

    materialPreset = preset;
    static constexpr float constants[3][4] = { { 0.9f, 0.38f, 0.08f, -0.06f },
                                               { 0.88f, 0.45f, 0.08f, -0.16f },
                                               { 0.9f, 0.49f, 0.06f, -0.19f } };

    // Only the first four tuning values are overwritten. An unknown preset is still stored and
    // still dirties the layers, but the constants stay as the last known preset left them.
    if (juce::isPositiveAndBelow (preset, 3))
        std::copy (std::begin (constants[preset]), std::end (constants[preset]), materialTuning.values.begin());

    markGeometryAndLayersDirty();
    repaint();
}

void WavetableAtlasVisualizer::setFrameShape (int shape)
{
    if (shape == frameShape)
        return;

    frameShape = shape;
    markGeometryAndLayersDirty();
    repaint();
}

void WavetableAtlasVisualizer::setFrameGeometry (float inset, float radiusScale, float innerScaleToUse)
{
    // Values are kept raw and clamped when the layout is computed. There is no comparison with the
    // old ones, so each call dirties the geometry and layers.
    frameInset = inset;
    hexRadiusScale = radiusScale;
    innerScale = innerScaleToUse;
    markGeometryAndLayersDirty();
    repaint();
}

void WavetableAtlasVisualizer::setColours (juce::Colour primary, juce::Colour secondary)
{
    if (primary == primaryColour && secondary == secondaryColour)
        return;

    primaryColour = primary;
    secondaryColour = secondary;
    repaint();
}

void WavetableAtlasVisualizer::setVisualState (const OscillatorVisualState& state)
{
    // Stored before the comparison below, so the newest skin is held even when the three derived
    // colours are unchanged and no repaint is requested.
    visualState = state;
    const bool light = state.isLightScheme();
    const auto primary = light ? OscillatorSkinRoles::tableAccentA (state) : juce::Colour (0xff1CA3F7);
    const auto secondary = light ? OscillatorSkinRoles::tableAccentB (state) : juce::Colour (0xffE39A28);
    const auto key = light ? OscillatorSkinRoles::recess (state) : state.panel.background;

    if (primary == primaryColour && secondary == secondaryColour && key == keyColour)
        return;

    primaryColour = primary;
    secondaryColour = secondary;
    keyColour = key;
    repaint();
}

void WavetableAtlasVisualizer::setPresentationFlags (const AtlasPresentationFlags& newFlags)
{
    bool cameraChanged = false;

    // Relies on the four camera flags being neighbours in AtlasFlag, at indices 0 to 3; reordering
    // that enum would change what counts as a camera change.
    for (size_t i = AtlasFlag::cameraV2; i <= AtlasFlag::cameraV2Framing; ++i)
        cameraChanged = cameraChanged || newFlags[i] != presentationFlags[i];

    presentationFlags = newFlags;
    fitState = {};

    if (cameraChanged)
        framePathsDirty = patchesDirty = layoutDirty = true;

    repaint();
}

void WavetableAtlasVisualizer::setAtlasFrame (const WavetableAtlasPreview& preview)
{
    // Both comparisons have to run before incomingPreview is overwritten.
    const bool contentChanged = previewContentDiffers (preview, incomingPreview);
    const bool selectionChanged = preview.selectedFrame != incomingPreview.selectedFrame
                                  || preview.selectionState != incomingPreview.selectionState;
    incomingPreview = preview;

    // Moving only the selection, say from frame 3 to 4, keeps the resampled content, the layout
    // and the ribbon. An identical frame raises no flag but still repaints.
    if (contentChanged)
        contentDirty = layoutDirty = paneDirty = ribbonDirty = densityDirty = spectrumDirty = true;
    else if (selectionChanged)
        paneDirty = densityDirty = spectrumDirty = true;

    repaint();
}

AtlasLayout WavetableAtlasVisualizer::computeLayout() const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    AtlasLayout layout;

    if (frameShape == 1)
        return buildHexagonFrame ({ 0.0f, 0.0f, w, h }, frameInset, hexRadiusScale, innerScale);

    // For a 200 by 100 view with inset 12 and inner scale 0.86, the frame is 176 by 76 and the
    // plot about 151.4 by 65.4 around the same centre. An inset larger than half a side gives a
    // zero size, not a negative one.
    const auto i = atlasClamp (frameInset, 0.0f, 1.0e6f);
    layout.frame = { i, i, std::max (w - 2.0f * i, 0.0f), std::max (h - 2.0f * i, 0.0f) };
    const auto s = atlasClamp (innerScale, 0.1f, 1.0f);
    const auto fw = layout.frame.getWidth() * s;
    const auto fh = layout.frame.getHeight() * s;
    layout.plot = { layout.frame.getCentreX() - 0.5f * fw, layout.frame.getCentreY() - 0.5f * fh, fw, fh };
    layout.outline.addRectangle (layout.frame);
    layout.shaped = false;
    return layout;
}

//==============================================================================
void WavetableAtlasVisualizer::updateAnimationState()
{
    const bool showing = atlasVisible && showingTest != nullptr && showingTest();

    if (showing == animating)
        return;

    // Set before the call because startAnimation starts the timer only when this is true.
    animating = showing;

    if (animating)
        startAnimation();
    else
        stopAnimation();
}

void WavetableAtlasVisualizer::resetTickClocks() noexcept
{
    lastTickSeconds = lastGeometryRefreshSeconds = 0.0;
}

void WavetableAtlasVisualizer::startAnimation()
{
    // Smoothing resumes from the current metrics instead of gliding from values left over from
    // before the pause.
    smoothedMetrics = displayMetrics;
    resetTickClocks();

    if (animating)
        startTimer (animationIntervalMs);

    repaint();
}

void WavetableAtlasVisualizer::stopAnimation()
{
    stopTimer();
    resetTickClocks();
    smoothedMetrics = displayMetrics;

    if (cameraTransition.active) // no frame would show the rest of it
        snapCamera();
}

//==============================================================================
void WavetableAtlasVisualizer::setActive (bool active)
{
    atlasVisible = active;
    updateAnimationState();

    // updateAnimationState returns early when the animation was already off, so this makes the
    // stop's resets happen in that case as well. After a stop just made, repeating it is harmless.
    if (! active)
        stopAnimation();
}

AtlasViewScale WavetableAtlasVisualizer::getShownViewScale() const noexcept
{
    const auto& t = cameraTransition;

    if (! t.active)
        return viewScale;

    const auto progress = (float) juce::jlimit (0.0, 1.0, (clockMs() - t.startMs) / cameraTransitionMs);
    // Smoothstep easing. At 60 of 240 ms, progress is 0.25 and eased is 0.15625, so a start offset
    // of 0.4 has 0.3375 left and a start scale ratio of 2 has come down to 1.84375.
    const auto eased = progress * progress * (3.0f - 2.0f * progress);
    const auto left = 1.0f - eased;
    return { viewScale.offsetY + t.offsetY * left, viewScale.scaleX * (t.scaleX + (1.0f - t.scaleX) * eased),
             viewScale.scaleY * (t.scaleY + (1.0f - t.scaleY) * eased) };
}

void WavetableAtlasVisualizer::setViewScale (float offsetY, float scaleX, float scaleY)
{
    // The floor also keeps the divisions by the target scales below away from zero.
    const AtlasViewScale target { offsetY, juce::jmax (scaleX, 0.05f), juce::jmax (scaleY, 0.05f) };

    if (target == viewScale)
        return;

    // Read before viewScale and the transition are replaced, so a change made in mid-transition
    // continues from the framing on display without a jump.
    const auto shown = getShownViewScale();
    viewScale = target;
    cameraTransition = {};

    // The start is stored relative to the target: going from scale 1 to 2 stores 0.5, which eases
    // to 1.
    if (cameraAnimationEnabled && animating && shown != target)
        cameraTransition = { true, shown.offsetY - target.offsetY, shown.scaleX / target.scaleX, shown.scaleY / target.scaleY, clockMs() };

    markGeometryAndLayersDirty();
    repaint();
}

void WavetableAtlasVisualizer::advanceCameraTransition() noexcept
{
    if (! cameraTransition.active)
        return;

    if (clockMs() - cameraTransition.startMs >= cameraTransitionMs)
        cameraTransition = {};

    // Also reached on the step that ends the transition, so the geometry is projected once more at
    // the exact target. The layout does not depend on the view scale and stays valid.
    framePathsDirty = patchesDirty = true;
}

void WavetableAtlasVisualizer::setCameraAnimationEnabled (bool enabled)
{
    cameraAnimationEnabled = enabled;

    if (! enabled)
        snapCamera();
}

void WavetableAtlasVisualizer::snapCamera()
{
    if (! cameraTransition.active)
        return;

    // viewScale already holds the target, so dropping the transition is enough to show it.
    cameraTransition = {};
    markGeometryAndLayersDirty();
    repaint();
}

void WavetableAtlasVisualizer::resetCameraFraming (const AtlasFitTuning& tuning)
{
    fitTuning = tuning;
    // The owner's viewScale is kept: only the fit beneath it starts again, and the target framing
    // applies at once.
    fitState = {};
    cameraTransition = {};
    resetTickClocks();
    shellLayer.invalidate();
    markGeometryAndLayersDirty();
    repaint();
}

void WavetableAtlasVisualizer::resized()
{
    // The content stays valid because the size does not alter it. JUCE itself repaints a visible
    // component when it is resized.
    framePathsDirty = patchesDirty = layoutDirty = true;
    paneDirty = ribbonDirty = densityDirty = spectrumDirty = true;
}
} // namespace orvane::ui
