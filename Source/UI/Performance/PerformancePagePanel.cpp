/*
 * Runs the performance page: a 3D view drawn by a render engine in an OpenGL context, with a 2D
 * overlay of cached pictures on top. A message-thread timer samples telemetry, syncs the genome
 * model, pushes engineSettings to the engine and asks for a repaint, while the context callbacks
 * pass creation, drawing and closing on to the engine. Keys and mouse events change the shared
 * state, which reaches the engine through pushEngineSettings. activatePage must run before the
 * view is live, and deactivatePage or suspendForOverlay takes it down; without a usable context a
 * card replaces the 3D view and the overlay keeps working.
 */
#include "PerformancePagePanel.h"

#include "GenomeNodeTexts.h"
#include "PerformancePageDrawing.h"
#include "Platform/OpenGLAvailability.h"
#include "Presets/PresetManager.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/State/GlobalSettingsFile.h"
#include "UI/Editor/EditorUtilities.h"
#include "UI/Foundation/OrvaneNativeReadoutOverlay.h"

namespace orvane::performance
{
namespace
{
    using namespace juce::gl;

    // About 30 ticks a second.
    constexpr int tickMs = 33;
    // Bit values joined in pushEngineSettings, so each must stay a separate power of two: auto
    // orbit during a node edit gives 1 | 4 = 5.
    constexpr int interactionAutoOrbit = 1, interactionSnipe = 2, interactionNodeEdit = 4, interactionManualDrag = 8;

    // Clamps alpha only; the colour channels are passed on as given.
    juce::Colour rgba (float r, float g, float b, float alpha) { return juce::Colour::fromFloatRGBA (r, g, b, juce::jlimit (0.0f, 1.0f, alpha)); }


    // Looks at Shift, Ctrl and Alt alone, so a shortcut that asks for a plain key still works with
    // other modifier flags set.
    bool noModifiers (const juce::KeyPress& key)
    {
        const auto mods = key.getModifiers();
        return ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown());
    }
} // namespace

//==============================================================================
PerformancePagePanel::PerformancePagePanel (CopperWrenAudioProcessor& processorToUse, PresetManager& presetManagerToUse)
    : processor (processorToUse),
      presetManager (presetManagerToUse),
      telemetryPublisher (processorToUse),
      wavetableTracker (processorToUse.getAtlasSource()),
      genomeModel (processorToUse.getValueTreeState()),
      genomeGesture (processorToUse, processorToUse.getValueTreeState())
{
    // JUCE wants the renderer and component painting set before the context is attached.
    // Continuous repainting stays off because repaintBoth triggers the frames.
    openGLContext.setRenderer (this);
    openGLContext.setContinuousRepainting (false);
    openGLContext.setComponentPaintingEnabled (true);
    openGLContext.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);

    telemetry = telemetryPublisher.sampleTelemetryFrame();
    renderEngine.setTelemetryPublisher (&telemetryPublisher);

    setWantsKeyboardFocus (true);

    loadPerformanceSettings();
    // A startupCamera of 1 opens in the free camera; other values open in the overview.
    currentStage = startupCamera == 1 ? (int) cameraFree : (int) cameraOverview;
    genomeModel.valueTextHook = [this] (const juce::String& parameterId, float value)
    { return formatWavetableTableValue (processor.getWavetables().registry, parameterId, value); };
    handOverSettings();
    pushEngineSettings();

    refreshRenderState();
}

// The context calls back into this object as its renderer, so deactivatePage must detach it before
// the members are destroyed.
PerformancePagePanel::~PerformancePagePanel()
{
    deactivatePage();
    readoutOverlay.reset();
    genomeGesture.end (true);
}

//==============================================================================
void PerformancePagePanel::activatePage()
{
    suspended = false;
    dimmed = false;
    macroHeld.fill (false);
    refreshRenderState();

    // Full setup runs once per activation. A second call while already active only clears the
    // dimmed and suspended state, the held macros and the focus; after deactivatePage or
    // suspendForOverlay it runs again.
    if (! initialised)
    {
        telemetry = telemetryPublisher.sampleTelemetryFrame();
        handOverWavetable();
        // Must be set before syncGenome, which clears the genome instead of building it while the
        // view is not ready.
        viewReady = true;
        engineSettings.active = true;
        pushEngineSettings();
        syncGenome();
        // Off a window (an editor painted without a display) or on a display that cannot make
        // an OpenGL window, the page says so at once instead of attaching a context.
        if (getPeer() == nullptr || orvane::platform::whyNoOpenGLWindow().isNotEmpty())
            showFallbackCard ("no OpenGL context");
        else
            attachContext();
        startTimer (tickMs);
        initialised = true;
    }

    // JUCE asserts when focus is grabbed by a component that is not on screen.
    if (isShowing())
        grabKeyboardFocus();
    repaint();
}

// Takes the live page down to its state before activation: timer, context, gesture, genome and
// camera state go, in that order. The destructor relies on it as well.
void PerformancePagePanel::deactivatePage()
{
    stopTimer();
    engineSettings.active = false;
    // Tells the engine it is inactive while the context is still attached.
    pushEngineSettings();
    detachContext();

    initialised = suspended = dimmed = false;
    releaseHeldMacros();
    genomeGesture.end (true);
    dragPending = dragEditing = freeDragActive = false;

    viewReady = false;
    genomeModel.setEnabled (false);
    clearGenomeData();
    hideHoverReadout();
    clearGenomeFocus();
    clearPinnedMarker();
    clearCameraState();
    clearGenomeMapLayout();
    // A second push is needed because clearGenomeData and the camera reset have changed
    // engineSettings since the first one.
    pushEngineSettings();

    pressedHit = hoveredHit = overlayNone;
    hoveredMacro = -1;
    releaseOverlayLayers(); // the context is gone, so no paint runs on the render thread now
}

void PerformancePagePanel::refreshRenderState()
{
    telemetry = telemetryPublisher.sampleTelemetryFrame();
    refreshMacroState();
    repaintBoth();
}

// Rebuilds the view's data after a preset change without touching the context or the timer.
void PerformancePagePanel::resetPerformanceView()
{
    // The knobs jump to the new preset's values instead of gliding.
    macroHeld.fill (false);
    macroSmoothingPrimed = false;
    telemetry = telemetryPublisher.sampleTelemetryFrame();
    handOverWavetable();
    // The open gesture and the drag flags go before the model is reset, since they refer to a node
    // of the old strand.
    genomeGesture.end (true);
    dragPending = dragEditing = false;
    genomeModel.reset();
    // Forgets what was last sent, so syncGenome uploads the new window even if its revision and
    // position equal the old ones.
    windowUploaded = false;
    sentWindowStart = sentWindowSize = -1;
    hideHoverReadout();
    syncGenome();
    refreshMacroState();
    repaintBoth();
}

void PerformancePagePanel::setDimmed (bool shouldBeDimmed)
{
    dimmed = shouldBeDimmed;
    repaintBoth();
}

// Takes the engine and context down while another overlay covers the page, but unlike
// deactivatePage leaves viewReady as it is and keeps a card on screen.
void PerformancePagePanel::suspendForOverlay()
{
    releaseHeldMacros();
    genomeGesture.end (true);
    dragPending = dragEditing = freeDragActive = stagedDragActive = false;
    dimmed = true;
    hideHoverReadout();
    clearGenomeFocus();
    clearGenomeData();
    stopTimer();
    engineSettings.active = false;
    pushEngineSettings();
    suspended = true;
    // Makes the next activatePage run its full setup, which attaches the context and starts the
    // timer again.
    initialised = false;
    detachContext();
    releaseOverlayLayers(); // a suspended page paints only its card
    repaintBoth();
}

//==============================================================================
void PerformancePagePanel::attachContext()
{
    fallbackActive = false;
    fallbackReason.clear();
    // Cleared before attachTo, because the render thread may report a new context as soon as the
    // attachment exists; clearing later could wipe that report.
    contextCreated = false;
    contextMajor = contextMinor = 0;
    // Start of the waiting time that checkContextHealth compares with contextStartLimitMs.
    attachTimeMs = juce::Time::getMillisecondCounterHiRes();
    openGLContext.attachTo (*this);
    contextAttached = true;
}

// May be called when nothing is attached. JUCE's detach ends the context and runs
// openGLContextClosing, so the engine gets to release its GL objects there.
void PerformancePagePanel::detachContext()
{
    openGLContext.setContinuousRepainting (false);
    if (contextAttached)
        openGLContext.detach();
    contextAttached = false;
}

// Runs at the start of each tick and swaps the 3D view for the card when the context never starts,
// is too old or cannot finish its setup. The card detaches the context, so later ticks return at
// the first test.
void PerformancePagePanel::checkContextHealth()
{
    if (! contextAttached)
        return;

    // Creation happens on the render thread, so a context that has not reported yet is given time
    // before the page gives up on it.
    if (! contextCreated.load())
    {
        if (juce::Time::getMillisecondCounterHiRes() - attachTimeMs >= contextStartLimitMs)
            showFallbackCard ("no OpenGL context");
        return;
    }

    const auto major = contextMajor.load(), minor = contextMinor.load();
    // Versions 2.1 and 3.1 are refused here, 3.2 and 4.0 pass.
    if (major < 3 || (major == 3 && minor < 2))
    {
        showFallbackCard ("OpenGL " + juce::String (major) + "." + juce::String (minor) + " is below 3.2");
        return;
    }

    // The version can be high enough and the engine still lack its post stage. Its own reason is
    // shown if it gives one.
    const auto status = renderEngine.getStatus();
    if (status.contextReady && ! status.postReady)
        showFallbackCard (status.fallbackReason.isNotEmpty() ? status.fallbackReason : juce::String ("no OpenGL context"));
}

// Detaching first means the overlay paints its own ground from the next paint on, as no 3D picture
// lies under it.
void PerformancePagePanel::showFallbackCard (const juce::String& reason)
{
    detachContext();
    fallbackActive = true;
    fallbackReason = reason;
    repaint();
}

// The one place where page state becomes engine settings. Changing autoOrbitEnabled, snipeActive
// or a drag flag has no effect in the engine until this runs.
void PerformancePagePanel::pushEngineSettings()
{
    engineSettings.autoOrbit = autoOrbitEnabled;
    engineSettings.semanticSurface = semanticSurfaceVisible;
    // A page that has no size yet still reports 1 x 1, so the engine does not get a zero width or
    // height.
    engineSettings.viewWidth = juce::jmax (1, getWidth());
    engineSettings.viewHeight = juce::jmax (1, getHeight());
    // A free and a staged drag share one bit: auto orbit with either of them gives 1 | 8 = 9.
    engineSettings.orbitStateBits = (autoOrbitEnabled ? interactionAutoOrbit : 0) | (snipeActive ? interactionSnipe : 0)
                                    | (dragEditing ? interactionNodeEdit : 0)
                                    | (freeDragActive || stagedDragActive ? interactionManualDrag : 0);
    renderEngine.setSettings (engineSettings);
}

void PerformancePagePanel::handOverWavetable()
{
    // Only a new, moved or cleared wavetable travels; the tracker says when one did.
    if (buildGenomeWavetableSnapshot (wavetableTracker, wavetableSnapshot) != WavetableSnapshotTracker::nothingToPublish)
        renderEngine.setWavetableSnapshot (wavetableSnapshot);
}

// Drops the engine's genome and marks sent state and focus slots as none with -1. The
// engineSettings changes made here still need a pushEngineSettings from the caller or the next
// tick.
void PerformancePagePanel::clearGenomeData()
{
    renderEngine.clearSemanticState();
    windowUploaded = bandsSent = false;
    sentWindowStart = sentWindowSize = sentBandCount = -1;
    engineSettings.focusS01 = engineSettings.selectedS01 = -1.0f;
    engineSettings.semanticFocusSlot = engineSettings.semanticSelectedSlot = -1;
}

// Brings model, focus and engine into step, and is called on each tick as well as after changes. A
// view that is not ready is cleared, a ready model is re-primed and its drag target checked, and a
// model without strands is built first. Both working paths end in uploadWindow, which sends
// nothing when nothing moved.
void PerformancePagePanel::syncGenome()
{
    genomeModel.setEnabled (viewReady);

    if (! viewReady)
    {
        genomeGesture.end (true);
        dragPending = dragEditing = false;
        clearGenomeData();
        hideHoverReadout();
        clearGenomeFocus();
        clearPinnedMarker();
        clearCameraState();
        clearGenomeMapLayout();
        return;
    }

    // Used when strands or readouts cannot be had: the engine's genome, the readout and the focus
    // go, but pin and camera stay for a later tick that succeeds.
    const auto dropGenome = [this]
    {
        clearGenomeData();
        hideHoverReadout();
        clearGenomeFocus();
    };

    if (genomeModel.isReady())
    {
        if (! genomeModel.isPrimed() && ! genomeModel.prime())
        {
            dropGenome();
            return;
        }
        // A changed strand leaves the model unprimed until its readouts are read again; priming
        // here keeps a press right after the change on its node.
        genomeModel.rebuildStrandIfChanged();
        genomeModel.prime();
        // Runs after the rebuild, so a drag whose node has just vanished ends before focus and
        // snipe work with the new strand.
        validateDragTarget();
        refreshSnipeTarget();
        focusByStep (1, ! isCameraAnimating());
    }
    else
    {
        // The order matters: a failed model is not tried again, and readouts are primed only once
        // strands exist.
        if (genomeModel.hasFailed() || ! genomeModel.ensureStrands() || ! genomeModel.prime())
        {
            dropGenome();
            return;
        }
        genomeModel.rebuildStrandIfChanged();
        genomeModel.prime();
        focusByStep (0, false);
    }

    uploadWindow (false);
}

// Sends the visible strand window to the engine, with the section bands after it. force skips the
// comparison with what was last sent.
void PerformancePagePanel::uploadWindow (bool force)
{
    const auto& strands = genomeModel.getStrandSet();
    // A scroll from start 40 to 41 is sent though the revision is the same; an unchanged tick
    // returns here.
    if (! force && windowUploaded && strands.strandRevision == sentStrandRevision && strands.windowStart == sentWindowStart
        && strands.windowSize == sentWindowSize)
        return;

    // The window start travels with the nodes, so the engine can place them in the whole strand.
    renderEngine.setSemanticRungs (strands.windowNodes, strands.strandRevision, (std::uint64_t) strands.windowStart, semanticSurfaceVisible);
    sentStrandRevision = strands.strandRevision;
    sentWindowStart = strands.windowStart;
    sentWindowSize = strands.windowSize;
    windowUploaded = true;
    pushSectionBands();
}

// The 2D overlay and the GL frame are asked for separately; the second makes sense only while a
// context is attached.
void PerformancePagePanel::repaintBoth()
{
    repaint();
    if (contextAttached)
        openGLContext.triggerRepaint();
}

//==============================================================================
void PerformancePagePanel::toggleEngineFlag (bool PerformanceEngineSettings::*flag)
{
    // The caller names the flag by a pointer to member, so one body serves the toggle keys.
    engineSettings.*flag = ! (engineSettings.*flag);
    // Keeps the page's copy equal to the engine flag; paint needs both before it shows the
    // statistics.
    debugOverlayVisible = engineSettings.statisticsOverlay;
    pushEngineSettings();
    syncGenome();
    repaintBoth();
}

// Resets the view after either load, so no drag or sent window from the old preset lives on.
void PerformancePagePanel::loadAdjacentPreset (bool next)
{
    if (next)
        presetManager.loadNextPreset();
    else
        presetManager.loadPreviousPreset();
    resetPerformanceView();
}

//==============================================================================
void PerformancePagePanel::timerCallback()
{
    // Health comes first, so a context that has failed is dropped before the rest of the tick.
    // syncGenome runs before pushEngineSettings, so focus slots it changes reach the engine in the
    // same tick.
    checkContextHealth();
    telemetry = telemetryPublisher.sampleTelemetryFrame();
    handOverWavetable();
    refreshMacroState();
    syncGenome();
    pollSnipeHold();
    pushEngineSettings();
    updateCamera();
    refreshSnipeCard();
    if (inspectorVisible)
        inspectorValues = renderEngine.getInspectorValues();
    // Reads the hovered node again at the stored anchor, so its values follow changes while the
    // pointer rests. During an edit the drag code drives the readout instead.
    if (hoverReadoutShown && ! isNodeEditInProgress())
        updateHoverReadout (readoutAnchor);
    repaintBoth();
}

//==============================================================================
void PerformancePagePanel::newOpenGLContextCreated()
{
    // Runs on the render thread with the new context active, which the GL version query needs.
    GLint major = 0, minor = 0;
    glGetIntegerv (GL_MAJOR_VERSION, &major);
    glGetIntegerv (GL_MINOR_VERSION, &minor);
    contextMajor = (int) major;
    contextMinor = (int) minor;
    renderEngine.newOpenGLContextCreated();
    // Set last, after the version and the engine's setup, so a message-thread check that sees true
    // also finds the version numbers filled in.
    contextCreated = true;
}

void PerformancePagePanel::renderOpenGL()
{
    // The size comes with the settings the message thread handed over; the context sets its
    // rendering scale on this thread just before the callback.
    renderEngine.renderOpenGL (openGLContext.getRenderingScale());
}

void PerformancePagePanel::openGLContextClosing() { renderEngine.openGLContextClosing(); }

//==============================================================================
juce::Rectangle<float> PerformancePagePanel::fallbackCardBounds (juce::Rectangle<float> page)
{
    // Leaves 24 px on each side up to 560 px: a 1280 px page gives 560, a 400 px page 352, and a
    // page under 48 px clamps to 0 instead of going negative.
    const auto width = juce::jmin (560.0f, page.getWidth() - 48.0f);
    return juce::Rectangle<float> (juce::jmax (width, 0.0f), 132.0f).withCentre (page.getCentre().translated (0.0f, 40.0f));
}

void PerformancePagePanel::paint (juce::Graphics& g)
{
    // Draws from back to front: chrome, overlay parts, the dimming card, the inspector and
    // statistics, and last the section list and the settings menu, which must cover the rest.
    const auto page = getLocalBounds().toFloat();

    if (suspended)
    {
        // The context is detached while suspended, so the page fills its own ground and skips the
        // overlay, whose pictures have been released.
        g.fillAll (performanceColours::background);
        paintSuspendedCard (g, page);
        return;
    }

    // Over a live 3D view the page paints only its overlay; without one it paints the ground.
    paintStaticChrome (g, ! contextAttached || fallbackActive);
    paintOverlayParts (g);

    if (dimmed)
        paintSuspendedCard (g, page);

    if (inspectorVisible)
        paintFunctionInspector (g);

    // The statistics come from the 3D engine, so they are left out while the fallback card stands
    // in for it.
    if (debugOverlayVisible && engineSettings.statisticsOverlay && ! fallbackActive)
        paintStatisticsOverlay (g, statisticsOverlayArea (getLocalBounds(), genomeMapBounds(), inspectorVisible),
                                statisticsOverlayLines (renderEngine.getStatus()));

    paintSectionList (g);
    paintSettingsMenu (g);
}

// withGround chooses between an opaque picture, for a page with no 3D view behind it, and a
// transparent one that lets the view show through.
void PerformancePagePanel::paintStaticChrome (juce::Graphics& g, bool withGround)
{
    // The shades, the title block, the preset bar's glass and the two rail cards never change at
    // one size and scale. Over the page's own ground the picture is opaque: the chrome is laid
    // over the ground once and kept without alpha, which copies back without blending. Only one
    // of the two pictures is kept at a time.
    const auto w = getWidth(), h = getHeight();
    // Nothing drawn here may depend on hover, press or preset state, since the cache would keep
    // showing the old picture. Such parts belong in paintOverlayParts.
    const auto paintChrome = [this] (juce::Graphics& layer)
    {
        paintBackdrop (layer);
        paintTitleBlock (layer);
        paintPresetBarGlass (layer);
        paintMacroRail (layer, true);
        paintMacroRail (layer, false);
    };

    if (! withGround)
    {
        overlayLayers.chromeOnGround.release();
        overlayLayers.chrome.draw (g, w, h, 0, paintChrome);
        return;
    }

    overlayLayers.chromeOnGround.draw (g, w, h, 0, [&] (juce::Graphics& layer)
    {
        layer.fillAll (performanceColours::background);
        overlayLayers.chrome.draw (layer, w, h, 0, paintChrome);
    });
    // The transparent picture is needed only while the opaque one is being made, so its memory is
    // given back at once.
    overlayLayers.chrome.release();
}

void PerformancePagePanel::paintOverlayParts (juce::Graphics& g)
{
    // Each part but the SNIPE card is kept, keyed by everything its painter reads, so a tick
    // that changed nothing copies pictures only, and a change repaints only the part it shows in.
    const auto w = (float) getWidth(), h = (float) getHeight();
    // Turns hover and press into one lit flag for the keys, so moving from hovered to pressed does
    // not repaint a button that looks the same.
    const auto lit = [this] (PerformanceOverlayHit hit) { return hoveredHit == hit || pressedHit == hit; };

    const auto bar = presetBarWidth (w);
    // Star and browse light on hover alone, as in paintPresetBar, so their keys leave out the
    // press. A new input read by that painter must be added to this key, or the old picture stays
    // on screen.
    overlayLayers.presetBar.drawOver (g, juce::Rectangle<float> (w / 2 - bar / 2, 22.0f, bar, 158.0f).expanded (1.0f),
                                      CachedLayerImage::Key()
                                          .add (w)
                                          .add (lit (overlayPreviousPreset))
                                          .add (lit (overlayNextPreset))
                                          .add (hoveredHit == overlayStar)
                                          .add (hoveredHit == overlayBrowse)
                                          .add (patchTitle.hashCode64())
                                          .get(),
                                      [this] (juce::Graphics& layer) { paintPresetBar (layer); });

    paintMacroKnobs (g);

    overlayLayers.headerButtons.drawOver (g, juce::Rectangle<float> (w - 306.0f, 31.0f, 266.0f, 34.0f).expanded (1.0f),
                                          CachedLayerImage::Key().add (w).add (lit (overlayGenesis)).add (lit (overlaySettings)).add (lit (overlayExit)).get(),
                                          [this] (juce::Graphics& layer) { paintHeaderButtons (layer); });

    if (isFocusCardShown())
    {
        // The two lines are part of the key, so a value change in the focused node repaints this
        // card and leaves the others alone.
        const auto lines = focusCardLines();
        overlayLayers.focusCard.drawOver (g, focusCardBounds (w, h).expanded (1.0f),
                                          CachedLayerImage::Key()
                                              .add (w)
                                              .add (h)
                                              .add (focus.colour)
                                              .add (sectionListOpen)
                                              .add (lines[0].hashCode64())
                                              .add (lines[1].hashCode64())
                                              .get(),
                                          [this] (juce::Graphics& layer) { paintFocusCard (layer); });
    }

    paintGenomeMap (g);

    // hoveredHit goes in whole, so a hover change anywhere in the overlay renders this part again.
    if (isCameraStageHudShown())
        overlayLayers.cameraStageHud.drawOver (g, cameraHudBounds (w).expanded (1.0f),
                                               CachedLayerImage::Key()
                                                   .add (w)
                                                   .add (currentStage)
                                                   .add (hoveredHit)
                                                   .add (autoOrbitEnabled)
                                                   .add (semanticSurfaceVisible)
                                                   .get(),
                                               [this] (juce::Graphics& layer) { paintCameraStageHud (layer); });

    paintSnipeCard (g);

    if (fallbackActive)
        overlayLayers.fallbackCard.drawOver (g, fallbackCardBounds (getLocalBounds().toFloat()).expanded (1.0f),
                                             CachedLayerImage::Key().add (w).add (h).add (fallbackReason.hashCode64()).get(),
                                             [this] (juce::Graphics& layer) { paintFallbackCard (layer); });
}

void PerformancePagePanel::releaseOverlayLayers() { overlayLayers.release(); }

// Frees each kept picture through forEach, so a layer listed there needs no change here. The next
// paint renders what it needs again.
void PerformancePagePanel::OverlayLayers::release()
{
    forEach (*this, [] (CachedLayerImage& layer) { layer.release(); });
}

// Adds up how often the layers were really rendered; a tick that only copied pictures leaves the
// sum unchanged.
int PerformancePagePanel::OverlayLayers::countRenders() const noexcept
{
    auto renders = 0;
    forEach (*this, [&renders] (const CachedLayerImage& layer) { renders += layer.getNumRenders(); });
    return renders;
}

void PerformancePagePanel::paintFallbackCard (juce::Graphics& g) const
{
    // Must match the rectangle given to the cache in paintOverlayParts, or the card would be cut
    // off.
    const auto card = fallbackCardBounds (getLocalBounds().toFloat());
    paintGlassPanel (g, card, 18.0f, 0.34f, performanceColours::orange);

    // 132 px less 18 at top and bottom leaves 96, and the three rows below take 28 + 44 + 20 = 92.
    auto inner = card.reduced (24.0f, 18.0f);
    g.setColour (withAlpha8 (juce::Colours::white, 236));
    g.setFont (boldFont (20.0f));
    g.drawText ("3D view unavailable", inner.removeFromTop (28.0f), juce::Justification::centredLeft, true);

    g.setColour (performanceColours::text.withAlpha (0.86f));
    g.setFont (plainFont (15.0f));
    g.drawFittedText ("OpenGL 3.2 could not be started on this display. Macros, presets and settings still work.",
                      inner.removeFromTop (44.0f).toNearestInt(), juce::Justification::topLeft, 2, 1.0f);

    g.setColour (performanceColours::text.withAlpha (0.5f));
    g.setFont (plainFont (13.0f));
    g.drawText (fallbackReason, inner.removeFromTop (20.0f), juce::Justification::centredLeft, true);
}

// Darkens the four edges so overlay text stays readable over a bright 3D view, while the middle
// stays clear.
void PerformancePagePanel::paintBackdrop (juce::Graphics& g) const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto shade = [&g] (juce::Point<float> from, juce::Point<float> to, int alpha, juce::Rectangle<float> area)
    {
        g.setGradientFill (juce::ColourGradient (withAlpha8 (juce::Colours::black, alpha), from, juce::Colours::transparentBlack, to, false));
        g.fillRect (area);
    };
    // The fill reaches a little past the end of the fade: at 1000 px width the shade is gone at
    // 300 and the fill stops at 360, so its edge cannot be seen.
    shade ({ 0, h / 2 }, { 0.3f * w, h / 2 }, 133, { 0, 0, 0.36f * w, h });
    shade ({ w, h / 2 }, { 0.7f * w, h / 2 }, 133, { 0.64f * w, 0, 0.36f * w, h });
    shade ({ w / 2, 0 }, { w / 2, 0.28f * h }, 158, { 0, 0, w, 0.34f * h });
    shade ({ w / 2, h }, { w / 2, 0.7f * h }, 178, { 0, 0.62f * h, w, 0.38f * h });
}

void PerformancePagePanel::paintTitleBlock (juce::Graphics& g) const
{
    paintGlassPanel (g, { 44, 28, 274, 78 }, 18.0f, 0.2f, performanceColours::cyan);
    g.setColour (withAlpha8 (juce::Colours::white, 232));
    g.setFont (boldFont (25.0f));
    g.drawText ("O R V A N E", juce::Rectangle<float> (70, 38, 222, 28), juce::Justification::centredLeft, false);
    g.setColour (withAlpha8 (performanceColours::cyan, 61));
    g.fillRect (70.0f, 72.0f, 222.0f, 1.0f);
    g.setColour (withAlpha8 (performanceColours::orange, 224));
    g.setFont (boldFont (11.5f));
    g.drawText ("P E R F O R M A N C E   M O D E", juce::Rectangle<float> (70, 78, 222, 22), juce::Justification::centredLeft, false);
}

// Holds the parts of the bar that look the same for each preset, so they live in the chrome
// picture. The name, buttons and star are drawn over it by paintPresetBar.
void PerformancePagePanel::paintPresetBarGlass (juce::Graphics& g) const
{
    const auto w = (float) getWidth();
    // Centres the bar: with a page of 1200 and a bar of 500, bx is 350.
    const auto c = presetBarWidth (w), bx = w / 2 - c / 2;

    paintGlassPanel (g, { bx, 22, c, 158 }, 24.0f, 0.3f, performanceColours::orange);
    g.setGradientFill (juce::ColourGradient (withAlpha8 (performanceColours::orange, 46), bx + 60, 22, withAlpha8 (performanceColours::cyan, 26),
                                             bx + c - 60, 22, false));
    g.fillRoundedRectangle (bx + 74, 29, c - 148, 2, 1.0f);

    g.setColour (withAlpha8 (juce::Colours::white, 133));
    g.setFont (boldFont (10.5f));
    g.drawText ("CURRENT PRESET", juce::Rectangle<float> (bx, 40, c, 18), juce::Justification::centred, false);
}

// Draws the changing half of the preset bar. What it reads must also be in the presetBar key in
// paintOverlayParts.
void PerformancePagePanel::paintPresetBar (juce::Graphics& g) const
{
    const auto w = (float) getWidth();
    const auto c = presetBarWidth (w), bx = w / 2 - c / 2;

    const auto roundButton = [&] (juce::Rectangle<float> area, juce::Colour colour, bool lit, bool pointRight)
    {
        g.setColour (juce::Colours::black.withAlpha (lit ? 0.52f : 0.38f));
        g.fillEllipse (area);
        g.setColour (colour.withAlpha (lit ? 0.42f : 0.22f));
        g.drawEllipse (area.reduced (0.8f), 1.0f);
        g.setColour (withAlpha8 (juce::Colours::white, 13));
        g.drawEllipse (area.reduced (4.0f), 1.0f);
        paintTriangleButton (g, area.withSizeKeepingCentre (24, 24), pointRight, withAlpha8 (performanceColours::text, 209));
    };
    const auto lit = [this] (PerformanceOverlayHit hit) { return hoveredHit == hit || pressedHit == hit; };
    roundButton (previousButtonBounds (w), performanceColours::cyan, lit (overlayPreviousPreset), false);
    roundButton (nextButtonBounds (w), performanceColours::orange, lit (overlayNextPreset), true);

    g.setColour (withAlpha8 (juce::Colours::white, 240));
    g.setFont (plainFont (32.0f));
    // Keeps 98 px free on each side, so a 500 px bar leaves 304 for the name, and a narrow bar
    // clamps to 0. A long name is squeezed to 86 percent at most before it is shortened.
    g.drawFittedText (patchTitle, juce::Rectangle<int> (juce::roundToInt (bx + 98), 74, juce::roundToInt (juce::jmax (c - 196, 0.0f)), 39),
                      juce::Justification::centred, 1, 0.86f);

    paintStar (g, starBounds (w), performanceColours::text.withAlpha (juce::jmin (1.0f, 0.22f + (hoveredHit == overlayStar ? 0.2f : 0.0f))),
               false);

    const auto browse = browseBounds (w);
    const auto browseLit = hoveredHit == overlayBrowse;
    g.setColour (juce::Colours::black.withAlpha (browseLit ? 0.42f : 0.3f));
    g.fillRoundedRectangle (browse, 13.5f);
    g.setColour (performanceColours::cyan.withAlpha (browseLit ? 0.45f : 0.24f));
    g.drawRoundedRectangle (browse, 13.5f, 1.0f);
    g.setColour (withAlpha8 (performanceColours::text, 189));
    g.setFont (boldFont (10.5f));
    g.drawText ("BROWSE", browse, juce::Justification::centred, false);
}

void PerformancePagePanel::paintHeaderButtons (juce::Graphics& g) const
{
    const auto w = (float) getWidth();
    // One painter for the three buttons. Its lit test must stay the same as the one that builds
    // the headerButtons key.
    const auto button = [&] (juce::Rectangle<float> area, const char* label, juce::Colour colour, PerformanceOverlayHit hit)
    {
        const auto lit = hoveredHit == hit || pressedHit == hit;
        g.setColour (juce::Colours::black.withAlpha (lit ? 0.48f : 0.32f));
        g.fillRoundedRectangle (area, 17.0f);
        g.setColour (colour.withAlpha (lit ? 0.5f : 0.24f));
        g.drawRoundedRectangle (area, 17.0f, 1.0f);
        g.setColour (performanceColours::text.withAlpha (lit ? 0.86f : 0.62f));
        g.setFont (boldFont (10.5f));
        g.drawText (label, area, juce::Justification::centred, false);
    };
    button (genesisBounds (w), "GENESIS", performanceColours::cyan, overlayGenesis);
    button (settingsBounds (w), "SETTINGS", performanceColours::cyan, overlaySettings);
    button (exitBounds (w), "EXIT", performanceColours::orange, overlayExit);
}

//==============================================================================
void PerformancePagePanel::paintGlassPanel (juce::Graphics& g, juce::Rectangle<float> area, float corner, float intensity, juce::Colour accent)
{
    // The top edge is 0.08 more opaque than the rest: an intensity of 0.34 starts at 0.42 and is
    // back to 0.34 from 45 percent of the height down.
    juce::ColourGradient fill (rgba (0, 0, 0, intensity + 0.08f), area.getCentreX(), area.getY(), rgba (0.015f, 0.022f, 0.03f, intensity),
                               area.getCentreX(), area.getBottom(), false);
    fill.addColour (0.45, rgba (0.025f, 0.035f, 0.046f, intensity));
    g.setGradientFill (fill);
    g.fillRoundedRectangle (area, corner);

    // Limits the inset to half the size, so a tiny panel shrinks to nothing instead of turning
    // inside out.
    const auto inset = [&area] (float by) { return area.reduced (juce::jmin (by, area.getWidth() / 2), juce::jmin (by, area.getHeight() / 2)); };
    g.setColour (withAlpha8 (accent, 28));
    g.drawRoundedRectangle (inset (0.8f), corner, 1.0f);
    g.setColour (withAlpha8 (juce::Colours::white, 11));
    g.drawRoundedRectangle (inset (2.2f), juce::jmax (corner - 2.0f, 0.0f), 1.0f);
}

// Translucent throughout, so it works both as a dimming veil over the live page and over the plain
// ground of a suspended one.
void PerformancePagePanel::paintSuspendedCard (juce::Graphics& g, juce::Rectangle<float> page)
{
    juce::ColourGradient vertical (rgba (0.01f, 0.018f, 0.026f, 0.58f), page.getX(), page.getY(), rgba (0, 0, 0, 0.42f), page.getX(),
                                   page.getBottom(), false);
    vertical.addColour (0.42, rgba (0.018f, 0.03f, 0.04f, 0.48f));
    g.setGradientFill (vertical);
    g.fillRect (page);

    juce::ColourGradient diagonal (withAlpha8 (performanceColours::cyan, 26), page.getTopLeft(), withAlpha8 (performanceColours::orange, 19),
                                   page.getBottomRight(), false);
    diagonal.addColour (0.52, withAlpha8 (juce::Colours::white, 8));
    g.setGradientFill (diagonal);
    g.fillRect (page);

    const auto outer = page.reduced (42.0f, 34.0f);
    g.setColour (withAlpha8 (juce::Colours::white, 9));
    g.drawRoundedRectangle (outer, 28.0f, 1.0f);
    g.setColour (withAlpha8 (performanceColours::cyan, 15));
    g.drawRoundedRectangle (outer.reduced (3.0f), 25.0f, 1.0f);
}

void PerformancePagePanel::paintTriangleButton (juce::Graphics& g, juce::Rectangle<float> area, bool pointRight, juce::Colour colour)
{
    // The two directions mirror each other. In a 24 px box the right-pointing base is at 8.16 and
    // the tip at 16.56; pointing left they are at 15.84 and 7.44.
    const auto baseX = area.getX() + area.getWidth() * (pointRight ? 0.34f : 0.66f);
    const auto tipX = area.getX() + area.getWidth() * (pointRight ? 0.69f : 0.31f);
    juce::Path triangle;
    triangle.addTriangle (baseX, area.getY() + area.getHeight() * 0.25f, baseX, area.getY() + area.getHeight() * 0.75f, tipX,
                          area.getCentreY());
    g.setColour (colour);
    g.fillPath (triangle);
}

// Uses the shorter side, so the star stays regular in an area that is not square: a 22 px side
// gives an outer radius of 9.24 and an inner one of about 3.97.
juce::Path PerformancePagePanel::makeStarPath (juce::Rectangle<float> area)
{
    // Five points, the first straight up, the inner corners at 0.43 of the outer radius.
    const auto outer = 0.42f * juce::jmin (area.getWidth(), area.getHeight());
    juce::Path star;
    star.addStar (area.getCentre(), 5, outer * 0.43f, outer);
    return star;
}

void PerformancePagePanel::paintStar (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool filled)
{
    // A 4 px margin leaves room for the outline, clamped so an area under 8 px does not go
    // negative.
    const auto star = makeStarPath (area.reduced (juce::jmin (4.0f, area.getWidth() / 2), juce::jmin (4.0f, area.getHeight() / 2)));
    g.setColour (colour);
    if (filled)
        g.fillPath (star);
    else
        g.strokePath (star, juce::PathStrokeType (1.45f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

//==============================================================================
bool PerformancePagePanel::keyPressed (const juce::KeyPress& key)
{
    // Returning true consumes the key; false lets JUCE offer it to the parent components.
    const auto code = key.getKeyCode();
    const auto plain = noModifiers (key);

    // Closes one thing per press, the settings menu first, then the section list, then the page.
    // The key counts as handled even when there was nothing to close.
    if (code == juce::KeyPress::escapeKey && plain)
    {
        if (settingsMenuOpen)
        {
            settingsMenuOpen = false;
            repaintBoth();
        }
        else if (sectionListOpen)
        {
            sectionListOpen = false;
            resized();
        }
        else if (onExit)
        {
            onExit();
        }
        return true;
    }

    if ((code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey) && plain)
    {
        loadAdjacentPreset (code == juce::KeyPress::rightKey);
        return true;
    }

    // Space is taken whichever modifiers are held, unlike the plain-key shortcuts around it.
    if (code == juce::KeyPress::spaceKey && viewReady)
    {
        enterSnipe();
        return true;
    }

    if (code == juce::KeyPress::returnKey && plain && viewReady)
    {
        inspectFocus();
        return true;
    }

    // Lower-cased so the letter shortcuts work with Shift or Caps Lock on.
    const auto typed = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());

    if (typed >= '1' && typed <= '4')
    {
        // Key 3 gives index 2. It selects a camera stage while the view is ready and a quality
        // tier otherwise.
        const auto index = (int) (typed - '1');
        if (viewReady)
            setCameraStage (index, false);
        else
            setQualityTier (index);
        resized();
        return true;
    }

    switch (typed)
    {
        case 'i':
            performOverlayAction (overlayInspector);
            resized();
            return true;
        case 'o': toggleAutoOrbit(); return true;
        case 'l': toggleSemanticSurface(); return true;
        case 'b': setBloomEnabled (! bloomEnabled); resized(); return true;
        // resized() serves in these cases as a short way to push the settings and repaint both
        // layers.
        case 'r': renderEngine.requestReseed(); resized(); return true;
        case 'd':
            setStatisticsOverlay (! engineSettings.statisticsOverlay);
            syncGenome();
            resized();
            return true;
        case 'a': toggleEngineFlag (&PerformanceEngineSettings::atlasProof); resized(); return true;
        case 'n': toggleEngineFlag (&PerformanceEngineSettings::noteRungs); resized(); return true;
        case 'f': toggleEngineFlag (&PerformanceEngineSettings::depthOfField); resized(); return true;
        case 's': toggleEngineFlag (&PerformanceEngineSettings::groundStage); resized(); return true;
        case 'p': toggleEngineFlag (&PerformanceEngineSettings::sharpSpecular); resized(); return true;
        case 'g':
            // Switches between style 0 and 1; another value also goes to 1.
            engineSettings.style = engineSettings.style == 1 ? 0 : 1;
            debugOverlayVisible = engineSettings.statisticsOverlay;
            pushEngineSettings();
            syncGenome();
            resized();
            return true;
        default: break;
    }

    return false;
}

//==============================================================================
void PerformancePagePanel::mouseMove (const juce::MouseEvent& e)
{
    // An open section list covers what lies under it, so hover testing stops here and no node
    // readout shows through.
    if (sectionListOpen && holdsPoint (sectionListBounds(), e.position))
    {
        hoveredSectionRow = sectionRowAt (e.position);
        hideHoverReadout();
        repaint();
        return;
    }
    hoveredSectionRow = -1;

    const auto hit = hitTestOverlay (e.position);
    // Overlay parts win over the knobs; a point on both counts as the overlay hit alone.
    const auto macro = hit == overlayNone ? macroIndexAt (e.position) : -1;
    // Repaints only on a change of target, since this runs for each pointer move.
    if (hit != hoveredHit || macro != hoveredMacro)
    {
        hoveredHit = hit;
        hoveredMacro = macro;
        repaint();
    }
    // The node readout is tried only on free ground, and is hidden when no node is found there.
    if (hit != overlayNone || macro >= 0 || ! updateHoverReadout (e.position))
        hideHoverReadout();
}

void PerformancePagePanel::mouseExit (const juce::MouseEvent&)
{
    // During a node edit the pointer may leave the page while the button is held, and the readout
    // must stay.
    if (! isNodeEditInProgress())
        hideHoverReadout();
    if (hoveredHit != overlayNone || hoveredMacro >= 0 || hoveredSectionRow >= 0)
    {
        hoveredHit = overlayNone;
        hoveredMacro = -1;
        hoveredSectionRow = -1;
        repaint();
    }
}

// Offers the press to one handler after another, from the topmost layer down: section list,
// overlay buttons, map, macros, nodes and at last the camera. Changing the order changes what a
// press on overlapping parts does.
void PerformancePagePanel::mouseDown (const juce::MouseEvent& e)
{
    if (isShowing())
        grabKeyboardFocus();

    if (pressSectionList (e))
        return;

    // Only remembered here; the action runs in mouseUp if the release is on the same part, so a
    // press can be called off by sliding away.
    pressedHit = hitTestOverlay (e.position);

    if (settingsMenuOpen)
    {
        // Presses on the open menu keep it open. The range test relies on the menu's hits standing
        // together in the enum, from overlayQualityLow to overlayAutoOrbit.
        if (pressedHit == overlaySettings || (pressedHit >= overlayQualityLow && pressedHit <= overlayAutoOrbit)
            || pressedHit == overlaySettingsPanel)
        {
            hideHoverReadout();
            repaint();
            return;
        }
        // A press elsewhere closes the menu and then goes on below, so the same click also acts on
        // what it hit.
        settingsMenuOpen = false;
        repaintBoth();
    }

    if (pressedHit != overlayNone)
    {
        hideHoverReadout();
        repaint();
        return;
    }

    // A right press on free ground starts no drag or edit.
    if (e.mods.isRightButtonDown())
    {
        pressedHit = overlayNone;
        hideHoverReadout();
        repaint();
        return;
    }

    if (snipeActive) // a press in SNIPE only edits the node under it
    {
        if (e.mods.isLeftButtonDown() && macroIndexAt (e.position) < 0)
            beginNodeDrag (e);
        return;
    }

    // Comes before the nodes and the camera, so a press on the map scrubs instead of editing or
    // turning the view.
    if (handleGenomeMapPress (e))
        return;

    if (const auto macro = macroIndexAt (e.position); macro >= 0)
    {
        pressMacro (macro, e);
        return;
    }

    // beginNodeDrag returns false when there is no node under the pointer, and the press then
    // turns into a camera drag.
    if (beginNodeDrag (e))
        return;

    hideHoverReadout();
    // The fixed stages get a staged drag; the free camera, or a page whose view is not ready, gets
    // a free one. The push that follows tells the engine about the manual drag.
    if (viewReady && currentStage >= cameraOverview && currentStage <= cameraInspection)
    {
        stagedDragActive = true;
        lastStagedDragPosition = e.position;
        pushEngineSettings();
    }
    else if (currentStage == cameraFree || ! viewReady)
    {
        freeDragActive = true;
        lastFreeDragPosition = e.position;
        pushEngineSettings();
    }
    repaint();
}

void PerformancePagePanel::mouseDrag (const juce::MouseEvent& e)
{
    // In SNIPE the pointer may only move a node edit, so camera, macro and map drags are shut out.
    if (snipeActive && ! isNodeEditInProgress())
        return;

    // Tested first, as a press sets up one kind of drag and the node edit has its own path to the
    // end.
    if (isNodeEditInProgress())
    {
        continueNodeDrag (e);
        return;
    }

    if (draggedMacro >= 0)
    {
        dragMacro (e);
        return;
    }

    if (genomeMapScrubbing)
    {
        // A negative index means the pointer is at no map position, so the focus stays where it
        // was.
        if (const auto index = genomeMapIndexAtX (e.position.x); index >= 0)
            navigateToIndex (index, 4);
        repaint();
    }
    else if (freeDragActive)
        dragFreeCamera (e.position, e.mods.isShiftDown());
    else if (stagedDragActive)
        dragStagedCamera (e.position, e.mods.isShiftDown());
    else if (const auto hit = hitTestOverlay (e.position); hit != hoveredHit)
    {
        hoveredHit = hit;
        repaint();
    }
}

void PerformancePagePanel::mouseUp (const juce::MouseEvent& e)
{
    // Ends whichever drag is running, and returns after the first match so a release is not also
    // taken as a click on an overlay button.
    if (dragEditing)
    {
        finishNodeDrag();
        repaint();
        return;
    }
    // The pointer never moved far enough to open a gesture, so there is nothing to end; the focus
    // and pin from the press remain.
    if (dragPending)
    {
        dragPending = false;
        repaint();
        return;
    }
    if (genomeMapScrubbing)
    {
        genomeMapScrubbing = false;
        repaint();
        return;
    }

    if (freeDragActive || stagedDragActive)
    {
        // Copied before both flags are cleared, since the choice to repaint depends on which drag
        // it was.
        const auto staged = stagedDragActive;
        freeDragActive = stagedDragActive = false;
        pushEngineSettings();
        if (staged)
            repaint();
        return;
    }

    if (draggedMacro >= 0)
    {
        // Cleared before releaseMacro so no overlay part keeps its pressed look after the knob is
        // let go.
        pressedHit = overlayNone;
        releaseMacro (e);
        return;
    }

    // Taken before the reset, because the action may repaint or close the page and must find no
    // pressed part.
    const auto pressed = pressedHit;
    pressedHit = overlayNone;
    if (pressed != overlayNone && hitTestOverlay (e.position) == pressed)
        performOverlayAction (pressed);
    repaint();
}

void PerformancePagePanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The two clicks have already worked the button, so the double click must not also move the
    // camera behind it.
    if (hitTestOverlay (e.position) != overlayNone)
        return;
    if (const auto macro = macroIndexAt (e.position); macro >= 0)
    {
        resetMacro (macro);
        return;
    }
    doubleClickCamera (e.position);
}

void PerformancePagePanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Falls back to the horizontal wheel when there is no vertical movement, as some systems turn
    // a Shift wheel sideways.
    const auto delta = std::abs (wheel.deltaY) > 1.0e-4f ? wheel.deltaY : wheel.deltaX;
    // The map gets the wheel first, except in a ready free camera, where the wheel is meant for
    // zooming.
    if (! (viewReady && currentStage == cameraFree) && handleGenomeMapWheel (e, wheel))
        return;
    if (const auto macro = macroIndexAt (e.position); macro >= 0)
    {
        wheelMacro (macro, e, wheel.deltaY);
        return;
    }
    if (snipeActive)
        return;

    // With a ready view a modifier makes the wheel step through camera stages; without one it
    // steps the focus, or zooms in the free camera.
    const auto modified = e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isAltDown();
    auto& camera = engineSettings.camera;
    if (viewReady && modified)
    {
        // Tiny deltas from a trackpad would otherwise count as a full stage step.
        if (std::abs (delta) > 1.0e-4f)
            setCameraStage (steppedGenomeCameraStage (currentStage, lastStagedStage, delta), false);
        return;
    }
    if (viewReady && currentStage != cameraFree)
    {
        stepFocusByWheel (delta, false);
        return;
    }

    hideHoverReadout();
    // Wheel up moves closer: from 3.0 a delta of 0.5 gives 2.55. The limits keep the distance
    // between 1.25 and 8. Without a ready view only the vertical wheel counts.
    camera.distance = juce::jlimit (1.25f, 8.0f, camera.distance - 0.9f * (viewReady ? delta : wheel.deltaY));
    // Set together with the new distance, so the engine takes the camera pose from these settings.
    engineSettings.cameraPoseGiven = true;
    pushEngineSettings();
    resized();
}

// Beyond layout changes this is called after many state changes, so it must stay cheap and free of
// side effects other than pushing the settings and repainting.
void PerformancePagePanel::resized()
{
    pushEngineSettings();
    repaintBoth();
}

} // namespace orvane::performance
