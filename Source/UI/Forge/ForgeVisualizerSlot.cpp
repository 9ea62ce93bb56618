/*
 * Shows the latest blended frame in one of two stacked child views, a flat waveform or an atlas,
 * with a toggle button on top. setDraftFrame keeps a copy of the frame and its serial; the
 * waveform gets it at once, the atlas only while it is the current view or when it next becomes
 * so. viewMode decides which child is visible, and callers set it before applyViewMode carries it
 * out. Toggle clicks, double-clicks, Alt-clicks and menu choices share the same few view and
 * camera methods, which also keep the toggle's glyph and tooltip in step.
 */
#include "ForgeVisualizerSlot.h"

#include "UI/Foundation/UiGlyphs.h"

#include <cmath>

using orvane::ui::AtlasFitTuning;

//==============================================================================
ForgeVisualizerSlotNanoButton::ForgeVisualizerSlotNanoButton()
    : juce::Button ("Forge ATLAS visualizer toggle")
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    clockSeconds = [] { return juce::Time::getMillisecondCounterHiRes() * 0.001; };
}

void ForgeVisualizerSlotNanoButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = juce::jmax ((float) getWidth() - 1.5f, 0.0f), ht = juce::jmax ((float) getHeight() - 1.5f, 0.0f);

    if (w <= 4.0f || ht <= 4.0f)
        return;

    // The hexagon is a little wider than high unless the button is too narrow. At 24 by 20 pixels
    // ht is 18.5 and bw 21.46, centred in the width; b, the horizontal run of the slanted corners,
    // is the smaller of 5.15 and 5.74.
    const auto bw = juce::jmin (ht * 1.16f, w);
    const auto x0 = w * 0.5f + 0.75f - bw * 0.5f, top = 0.75f;
    const auto b = juce::jmin (bw * 0.24f, ht * 0.31f);

    juce::Path hexagon;
    hexagon.startNewSubPath (x0 + b, top);
    hexagon.lineTo (x0 + bw - b, top);
    hexagon.lineTo (x0 + bw, top + ht * 0.5f);
    hexagon.lineTo (x0 + bw - b, top + ht);
    hexagon.lineTo (x0 + b, top + ht);
    hexagon.lineTo (x0, top + ht * 0.5f);
    hexagon.closeSubPath();

    const auto a = highlighted ? 0.1f : 0.0f;
    // Rounds to the nearest of 255 steps and returns a byte, which replaces the colour's own
    // alpha: 0.055 becomes 14.
    const auto alpha = [] (float f) { return (juce::uint8) std::nearbyint (juce::jlimit (0.0f, 1.0f, f) * 255.0f); };

    g.setColour (fillColour.withAlpha (alpha (a + 0.055f + (down ? 0.08f : 0.0f))));
    g.fillPath (hexagon);
    g.setColour (outlineColour.withAlpha (alpha (a + 0.36f)));
    g.strokePath (hexagon, juce::PathStrokeType (1.0f));

    const juce::Rectangle<float> glyphArea (x0 + 5.25f, 5.0f, juce::jmax (bw - 10.5f, 0.0f), juce::jmax (ht - 8.5f, 0.0f));
    drawUiGlyph (g, glyphArea, atlasShown != 0 ? 0 : 11, glyphColour.brighter (0.25f), a + 0.74f,
                 clockSeconds ? clockSeconds() : 0.0);
}

//==============================================================================
ForgeVisualizerSlot::ForgeVisualizerSlot()
{
    addAndMakeVisible (classic);
    addChildComponent (atlas);
    addAndMakeVisible (toggle);
    // Both views let clicks through, so the slot's own mouse handlers receive them.
    classic.setInterceptsMouseClicks (false, false);
    atlas.setInterceptsMouseClicks (false, false);

    // The atlas as the slot shows it: the front-readable template at the Forge's framing, the
    // isometric camera preset, 30 frames per second, no analyzer aids and no camera motion.
    atlas.variant = 0;
    atlas.setMaterialPreset (1);
    atlas.setHostProfile (0);
    atlas.setPerformanceGuard (true);
    atlas.analyzerAids = false;
    atlas.setCameraAnimationEnabled (false);
    resetAtlasFraming();
    atlas.setViewScale (0.0f, 1.0f, 1.04f);
    atlas.cameraOverride = 0;
    atlas.markGeometryAndLayersDirty();

    toggle.onClick = [this] { toggleView(); };

    // The camera comes first: it sets atlasViewSet, so activateAtlas, run by applyViewMode, does
    // not set the front view a second time. It also replaces material preset 1 from above with the
    // front view's 0.
    setFrontView();
    applyViewMode();
    toggle.atlasShown = 1;
    toggle.setTooltip ("Show classic waveform visualizer");
    repaint();
}

ForgeVisualizerSlot::~ForgeVisualizerSlot()
{
    toggle.onClick = nullptr;
    atlas.stopAnimation();
}

//==============================================================================
void ForgeVisualizerSlot::setDraftFrame (const juce::AudioBuffer<float>& buffer, juce::uint64 serial)
{
    // A private copy, because the atlas may need this frame long after the call, when the user
    // next opens that view.
    frameCopy.makeCopyOf (buffer);
    frameSerial = serial;

    auto& shown = classic.getBuffer();

    if (buffer.getNumSamples() > 0 && buffer.getNumChannels() > 0)
    {
        shown.setSize (buffer.getNumChannels(), buffer.getNumSamples(), false, false, true);
        shown.makeCopyOf (buffer, true);
    }
    else
    {
        shown.clear();
    }

    classic.repaint();

    if (viewMode == atlasView)
        pushDraftFrameIfChanged();
}

void ForgeVisualizerSlot::applyTheme (const SkinColourScheme& scheme, const ThemePalette& palette)
{
    atlas.setVisualState (scheme);

    const auto oldColours = std::array<juce::Colour, 3> { toggle.glyphColour, toggle.fillColour, toggle.outlineColour };

    if (palette.isLightStyle())
    {
        // The light skin's atlas pair (its second oscillator display pair).
        const auto first = scheme.oscillatorPairs[2], second = scheme.oscillatorPairs[3];
        atlas.setColours (first, second);
        toggle.glyphColour = first.brighter (0.18f);
        toggle.fillColour = first;
        toggle.outlineColour = palette.glowText;
    }
    else
    {
        atlas.setColours (palette.glowSecondary, palette.glowAccent);
        toggle.glyphColour = toggle.fillColour = toggle.outlineColour = juce::Colour (0xffbee6ff);
    }

    if (oldColours != std::array<juce::Colour, 3> { toggle.glyphColour, toggle.fillColour, toggle.outlineColour })
        toggle.repaint();

    repaint();
}

//==============================================================================
void ForgeVisualizerSlot::activateAtlas()
{
    // A frame that arrived during the classic view reaches the atlas here, before the animation
    // starts. The front camera is set only if no camera was ever applied, so one already chosen is
    // left alone.
    atlas.setVisible (true);

    if (! atlasViewSet)
        setFrontView();

    pushDraftFrameIfChanged();
    atlas.setActive (true);
    atlas.startAnimation();
}

void ForgeVisualizerSlot::deactivateAtlas()
{
    atlas.setVisible (false);
    atlas.setActive (false);
    atlas.stopAnimation();
}

void ForgeVisualizerSlot::showClassic()
{
    viewMode = classicView;
    classic.setVisible (true);
    deactivateAtlas();
    updateToggleButton();
    toggle.toFront (false);
    repaint();
}

// viewMode is left as it is, so a page shown again resumes the view it had. In the classic view
// the atlas stays inactive even when the page shows.
void ForgeVisualizerSlot::setHostShown (bool shown)
{
    if (shown && viewMode == atlasView)
    {
        atlas.setActive (true);
        atlas.startAnimation();
    }
    else
    {
        atlas.setActive (false);
    }
}

// Carries out viewMode, which the caller must have set already. The toggle is raised last, without
// taking focus, so that it stays above the view and can be clicked.
void ForgeVisualizerSlot::applyViewMode()
{
    classic.setVisible (viewMode == classicView);

    if (viewMode == atlasView)
        activateAtlas();
    else
        deactivateAtlas();

    updateToggleButton();
    toggle.toFront (false);
    repaint();
}

void ForgeVisualizerSlot::toggleView()
{
    if (viewMode == classicView)
    {
        setFrontView();
        viewMode = atlasView;
        applyViewMode();
        return;
    }

    showClassic();
}

void ForgeVisualizerSlot::updateToggleButton()
{
    const auto shown = viewMode == atlasView ? 1 : 0;

    if (shown != toggle.atlasShown)
    {
        toggle.atlasShown = shown;
        toggle.repaint();
    }

    toggle.setTooltip (shown != 0 ? "Show classic waveform visualizer" : "Show ATLAS front view. Right-click for view controls.");
}

AtlasFitTuning ForgeVisualizerSlot::makeForgeFraming() noexcept
{
    AtlasFitTuning t;
    t.standardFillX = 0.93f;
    t.standardFillY = 0.92f;
    t.standardMinScale = 0.88f;
    t.standardMaxScale = 1.56f;
    t.separateAxes = true;
    t.verticalMaxScale = 2.45f;
    t.standardVerticalBias = 0.045f;
    t.isometricFillX = 0.89f;
    t.isometricFillY = 0.86f;
    t.isometricMinScale = 0.88f;
    t.isometricMaxScale = 1.34f;
    t.isometricVerticalBias = 0.03f;
    t.edgeMargin = 0.018f;
    t.recentringGain = 1.0f;
    return t;
}

void ForgeVisualizerSlot::resetAtlasFraming()
{
    atlas.resetCameraFraming (makeForgeFraming());
}

// The one place where atlasCamera changes, so the recorded view and the atlas settings stay
// together. Framing, preset, scale and override are written before the geometry is marked dirty
// and the camera snapped, so both steps come after the new values.
void ForgeVisualizerSlot::applyCamera (AtlasCameraView view, int preset, std::array<float, 3> scale, int cameraOverride)
{
    atlasCamera = view;
    atlasViewSet = true;
    resetAtlasFraming();
    atlas.setMaterialPreset (preset);
    atlas.setViewScale (scale[0], scale[1], scale[2]);
    atlas.cameraOverride = cameraOverride;
    atlas.markGeometryAndLayersDirty();
    atlas.snapCamera();
    atlas.repaint();
}

// Preset and override are 0 for front and 1 for isometric, the reverse of the AtlasCameraView
// values (frontCamera is 1), so the enum must not be passed in their place.
void ForgeVisualizerSlot::setFrontView() { applyCamera (frontCamera, 0, { 0.0f, 1.0f, 1.04f }, 0); }

void ForgeVisualizerSlot::setIsometricView() { applyCamera (isometricCamera, 1, { 0.0f, 1.0f, 1.0f }, 1); }

void ForgeVisualizerSlot::pushDraftFrameIfChanged()
{
    // Serial 0 means that no frame has come yet. Reopening the atlas on a frame it already holds
    // stops here too.
    if (frameSerial == 0 || frameSerial == pushedSerial)
        return;

    atlas.setAtlasFrame (makeForgeDraftSnapshot (frameCopy, frameSerial));
    pushedSerial = frameSerial;
}

// Builds a one-frame table from channel 0 alone. Fewer than two samples or no channel gives an
// unpopulated snapshot with a status text, although the classic view still takes a one-sample
// frame.
WavetableAtlasPreview ForgeVisualizerSlot::makeForgeDraftSnapshot (const juce::AudioBuffer<float>& buffer, juce::uint64 serial)
{
    const auto valid = buffer.getNumChannels() >= 1 && buffer.getNumSamples() >= 2;
    const auto n = valid ? buffer.getNumSamples() : 0;
    const auto now = juce::Time::getMillisecondCounterHiRes();

    WavetableAtlasPreview p;
    p.previewRevision = p.contentRevision = p.sourceToken = p.identityRevision = serial;
    p.frameCount = valid ? 1 : 0;
    p.samplesPerFrame = p.sourceSamplesPerFrame = n;
    p.tableIndex = -1;
    p.selectedFrame = -1;
    p.capturedAtMs = p.stampedAtMs = now;
    p.ageMs = 0.0;
    p.populated = p.fresh = p.hasRealFrames = valid;
    p.kind = (int32_t) (valid ? AtlasPreviewKind::realFrames : AtlasPreviewKind::none);
    p.confidence = valid ? 1.0f : 0.0f;
    p.sourceLabel = "Forge Draft";

    if (valid)
    {
        const auto* s = buffer.getReadPointer (0);
        p.samples.assign (s, s + n);
        double sum = 0.0;

        // RMS, summed in double to limit rounding error over long frames: samples 0.5 and -0.5 sum
        // to 0.5, divided by 2 gives 0.25, and the root is 0.5. Results above full scale are held
        // at 1.
        for (int i = 0; i < n; ++i)
            sum += (double) s[i] * s[i];

        p.frameRms = { juce::jlimit (0.0f, 1.0f, (float) std::sqrt (sum / n)) };
        // Slope and centroid are fixed values, not measurements of the frame.
        p.frameSlope = { 0.0f };
        p.frameCentroid = { 0.5f };
        p.analysis = makeUnavailableAtlasAnalysis (2, "Forge phase-1 draft preview is a conservative single-frame waveform.");
    }
    else
    {
        p.statusText = "No valid Forge final blend buffer";
        p.analysis = makeUnavailableAtlasAnalysis (3, p.statusText);
    }

    return p;
}

//==============================================================================
juce::PopupMenu ForgeVisualizerSlot::buildViewMenu() const
{
    // Both layouts use the same item ids, so one handler serves them. Only the atlas layout ticks
    // a camera, since none is on screen in the classic view.
    juce::PopupMenu menu;

    if (viewMode == atlasView)
    {
        menu.addItem (showClassicItem, "Show Classic Visualizer");
        menu.addSeparator();
        menu.addItem (frontItem, "Front View", true, atlasCamera == frontCamera);
        menu.addItem (isometricItem, "Isometric View", true, atlasCamera == isometricCamera);
        return menu;
    }

    menu.addItem (showAtlasItem, "Show ATLAS");
    menu.addSeparator();
    juce::PopupMenu views;
    views.addItem (frontItem, "Front View");
    views.addItem (isometricItem, "Isometric View");
    menu.addSubMenu ("ATLAS View", views);
    return menu;
}

void ForgeVisualizerSlot::handleViewMenuResult (int id)
{
    switch (id)
    {
        case showAtlasItem:
            setFrontView();

            // The menu is asynchronous, so the view may have changed since it was built; the cases
            // test viewMode again.
            if (viewMode == classicView)
            {
                viewMode = atlasView;
                applyViewMode();
            }
            break;

        case showClassicItem:
            if (viewMode == atlasView)
                showClassic();
            break;

        case isometricItem:
        case frontItem:
            if (viewMode == classicView)
            {
                viewMode = atlasView;
                classic.setVisible (false);
                activateAtlas();
                updateToggleButton();
                toggle.toFront (false);
                repaint();
            }

            if (id == isometricItem)
                setIsometricView();
            else
                setFrontView();
            break;

        default: break;
    }
}

void ForgeVisualizerSlot::showViewMenu()
{
    // The menu's result can arrive after the slot is gone, so the callback holds a SafePointer,
    // which turns null when the slot is deleted.
    juce::Component::SafePointer<ForgeVisualizerSlot> safe (this);
    auto onResult = [safe] (int id) {
        if (safe != nullptr)
            safe->handleViewMenuResult (id);
    };

    if (launchMenu)
        launchMenu (buildViewMenu(), std::move (onResult));
    else
        buildViewMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withDeletionCheck (*this),
                                       std::move (onResult));
}

//==============================================================================
void ForgeVisualizerSlot::resized()
{
    const auto bounds = juce::Rectangle<int> (0, 0, juce::jmax (getWidth(), 0), juce::jmax (getHeight(), 0));
    classic.setBounds (bounds);
    atlas.setBounds (bounds);

    // Five pixels of margin on each side. A 200-pixel width gives aw 190, tw 24 and x 171, so the
    // toggle ends at 195; a width of 10 or less collapses it to nothing.
    const auto aw = getWidth() < 11 ? 0 : getWidth() - 10, ah = getHeight() < 11 ? 0 : getHeight() - 10;
    const auto tw = juce::jmin (aw, 24);
    toggle.setBounds (aw - tw + 5, 5, tw, juce::jmin (ah, 20));
}

void ForgeVisualizerSlot::mouseDown (const juce::MouseEvent& e)
{
    // An Alt-click counts only if Alt and the left button were down at the press; mouseUp asks for
    // Alt again.
    altClickArmed = e.mods.isAltDown() && e.mods.isLeftButtonDown();
}

void ForgeVisualizerSlot::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || e.mods.isPopupMenu())
    {
        altClickArmed = false;
        showViewMenu();
        return;
    }

    // More than four pixels of travel makes it a drag, which does nothing. In the classic view an
    // Alt-click opens the atlas with the front camera instead of flipping it.
    if (altClickArmed && e.mods.isAltDown() && juce::roundToInt (e.getDistanceFromDragStart()) <= 4)
    {
        if (viewMode == atlasView)
        {
            if (atlasCamera == frontCamera)
                setIsometricView();
            else
                setFrontView();
        }
        else
        {
            setFrontView();
            viewMode = atlasView;
            applyViewMode();
        }
    }

    altClickArmed = false;
}

void ForgeVisualizerSlot::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Alt-clicks already act in mouseUp, so a quick pair of them must not switch the view as well.
    if (! e.mods.isRightButtonDown() && ! e.mods.isAltDown())
        toggleView();
}
