/*
 * Turns one filter slot's settings into a response curve and pointer drags into cutoff and
 * resonance writes. A tick compares the request the curves were built from with a fresh one and
 * rebuilds the paths only when something differs; painting then strokes those stored paths over a
 * cached frame picture and computes no response itself. Geometry is worked out anew from the
 * bounds by both the path builder and the painter, so the two must use the same one. A drag is
 * either plain or per-note: the press decides which, and the move, release and destructor follow
 * the flag it set.
 */
#include "FilterDisplay.h"
#include "UI/Foundation/EditorActivity.h"

#include "Parameters/ModulationDepth.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"

#include <cmath>
#include "UI/Foundation/ScreenVisibility.h"

namespace
{
constexpr const char* gestureName = "Note DNA Filter Display Gesture";
constexpr float lowestHz = 20.0f;
constexpr float floorDb = -60.0f, rangeDb = 24.0f;
constexpr int snapshotAttempts = 3;

// Scales a copy about the given centre, so the outlines made from one hexagon stay concentric and
// the source path is untouched.
juce::Path scaledAbout (const juce::Path& path, juce::Point<float> centre, float scale)
{
    auto scaled = path;
    scaled.applyTransform (juce::AffineTransform::scale (scale, scale, centre.x, centre.y));
    return scaled;
}

/** Adds a column's level to a path: the plot's ±24 dB, levels above on its top edge. */
void addColumn (juce::Path& path, const juce::Rectangle<float>& plot, int column, double magnitude)
{
    // Zero, negative and NaN magnitudes all fail the comparison and take the floor, which keeps
    // log10 away from them. The floor lies below the plot: -60 dB lands three quarters of the plot
    // height under its bottom edge, so a steep slope leaves through the bottom and does not
    // flatten out along it.
    const auto db = magnitude > 0.0 ? std::max ((float) (20.0 * std::log10 (magnitude)), floorDb) : floorDb;
    const auto x = juce::jlimit (plot.getX(), plot.getRight(), plot.getX() + (float) column);
    // The plot spans 48 dB with 0 dB at half height: +24 dB gives the top edge and -24 dB the
    // bottom. Only the top is clamped here; what falls below is left to the clip in paintCurves.
    const auto y = std::max (plot.getY(), plot.getBottom() - (db + rangeDb) * plot.getHeight() / (2.0f * rangeDb));

    if (column == 0)
        path.startNewSubPath (x, y);
    else
        path.lineTo (x, y);
}
} // namespace

//==============================================================================
FilterDisplay::Geometry::Geometry (juce::Rectangle<float> bounds)
{
    const auto w = bounds.getWidth(), h = bounds.getHeight();
    // The centre sits 4 px above the middle, and the radius is 41% of the shorter side. In a 200
    // by 200 display that is a centre of (100, 96) and a radius of 82.
    centre = { w * 0.5f, h * 0.5f - 4.0f };
    radius = std::min (w, h) * 0.5f * 0.82f;

    if (w <= 0.0f || h <= 0.0f)
        return;

    // JUCE measures this start angle from twelve o'clock, so 30 degrees gives a flat top and
    // bottom with corners at the far left and right. The screen, ring and inset inherit that.
    hexagon.addPolygon (centre, 6, radius, juce::MathConstants<float>::pi / 6.0f);
    screen = scaledAbout (hexagon, centre, 0.96f);
    ring = scaledAbout (hexagon, centre, 1.1f);
    inset = scaledAbout (screen, centre, 0.965f);

    const auto s = screen.getBounds();
    // The plot is as wide as the screen's bounding box, so its corners reach outside the hexagon
    // and whatever is drawn in it needs the screen as clip. A radius of 82 gives a screen about
    // 157 px wide and 136 px high, hence a plot about 116 px high.
    plot = { s.getX(), s.getY() + 10.0f, std::max (s.getWidth(), 0.0f), std::max (s.getHeight() - 20.0f, 0.0f) };
}

FilterDisplay::Colours FilterDisplay::Colours::fromScheme (const SkinColourScheme& scheme)
{
    const auto& alt = scheme.visualizerAlt;
    const auto& v = alt.palette;
    // This is positional initialisation: each value must stand at the place of its member in
    // Colours. A swapped pair would still compile, as they are all colours.
    return { v.well,          v.sheen,         v.sheenSoft,     v.secondaryLine, v.secondaryHot, alt.secondaryWash, alt.accentFill,
             alt.accentClear, alt.wellInner,   alt.wellEdge,    alt.steel,       alt.steelDeep,  alt.sheenFaint };
}

//==============================================================================
FilterDisplay::FilterDisplay (CopperWrenAudioProcessor& p, int index)
    : processor (p),
      filterIndex (index == 0 ? 0 : 1),
      settings (p.getValueTreeState()),
      showingWatcher (*this, [this] { catchUpIfShown(); })
{
    // The watcher is constructed before this function is assigned, which is why catchUpIfShown
    // tests it for null before calling it.
    isOnScreen = [this] { return isShownOnScreen (*this); };
    auto& state = processor.getValueTreeState();
    cutoffParameter = state.getParameter (filterIndex == 0 ? "FILTER1_CUTOFF" : "FILTER2_CUTOFF");
    resonanceParameter = state.getParameter (filterIndex == 0 ? "FILTER1_RESONANCE" : "FILTER2_RESONANCE");
    startTimer (tickMs);
}

FilterDisplay::~FilterDisplay()
{
    // The timer goes first, so no tick can arrive while the drags are being closed.
    stopTimer();

    // The gesture belongs to the processor's service and may since have ended or passed to another
    // control, so it is cancelled only while it is active and still names this display.
    if (noteDnaDrag)
        if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
            if (auto& gesture = service->getGesture(); gesture.isActive() && gesture.getControl() == this)
                gesture.cancel();

    if (plainDrag)
        endDrag();
}

//==============================================================================
ResponseRequest FilterDisplay::makeRequest (double sampleRate) const
{
    auto request = settings.makeRequest (sampleRate);
    const auto& telemetry = processor.getTelemetry();
    DisplayModulationValues played;
    bool read = false;

    // A read can fail, so it is tried up to three times and then given up until the next request;
    // the parameter cutoffs stay in place in that case.
    for (int attempt = 0; attempt < snapshotAttempts && ! read; ++attempt)
        read = telemetry.getDisplayModulationBlock().tryRead (played);

    // Without a route on the filters the block played the parameters: they are read directly,
    // which also holds before the first block and while the audio is stopped.
    if (read && played.filterRouteSignature != 0)
    {
        // Each cutoff is judged by itself: a live value that is NaN or infinite is replaced by its
        // parameter while the other slot keeps its live one.
        const auto take = [] (float live, float parameter) { return std::isfinite (live) ? live : parameter; };
        request.cutoffA = take (telemetry.getModulatedCutoff (0), request.cutoffA);
        request.cutoffB = take (telemetry.getModulatedCutoff (1), request.cutoffB);
    }

    return request;
}

void FilterDisplay::rebuildPaths()
{
    // Cleared before the early returns, so even a build that yields empty paths counts as having
    // caught up.
    stale = false;
    responsePath.clear();
    linkedResponsePath.clear();

    const auto rate = processor.getSampleRate();
    const auto nyquist = (float) (rate * 0.5);
    const Geometry geometry (getLocalBounds().toFloat());
    const auto& plot = geometry.plot;

    // Written as a negated comparison so that a NaN rate is refused along with zero. The drawn
    // values are recorded only further down, so a display first sized while the rate is still zero
    // does not count as current and is tried again on later showing ticks.
    if (getWidth() <= 0 || getHeight() <= 0 || ! (nyquist > 0.0f) || plot.getWidth() <= 0.0f || plot.getHeight() <= 0.0f)
        return;

    const auto count = (int) plot.getWidth();

    if (count <= 0)
        return;

    // One set-up of the pair serves every column and both curves.
    const auto linked = settings.isLinkOn();
    // These three must record exactly what the loop below draws, since pathsAreCurrent compares
    // against them.
    drawnRequest = makeRequest (rate);
    drawnBounds = getLocalBounds();
    drawnLinked = linked;
    ++pathBuilds;
    FilterResponseWorker::applyRequest (pair, drawnRequest);
    const auto logLowest = std::log10 (lowestHz), logSpan = std::log10 (nyquist) - logLowest;

    for (int i = 0; i < count; ++i)
    {
        // Columns are evenly spaced in log frequency, from exactly 20 Hz to just short of Nyquist,
        // because i never reaches count. At 48 kHz with 157 columns the middle of the plot is
        // about 693 Hz and the last column about 22.9 kHz.
        const auto f = std::pow (10.0f, logLowest + ((float) i / (float) count) * logSpan);
        const auto slots = pair.getSlotResponses (f);
        addColumn (responsePath, plot, i, FilterResponseWorker::slotAlone (slots, filterIndex).getMagnitude());

        if (linked)
            addColumn (linkedResponsePath, plot, i, FilterResponseWorker::slotAlone (slots, 1 - filterIndex).getMagnitude());
    }
}

void FilterDisplay::catchUpIfShown()
{
    // Does nothing unless a tick was skipped, so being called on every change of visibility costs
    // no rebuild.
    if (stale && isOnScreen != nullptr && isOnScreen())
    {
        rebuildPaths();
        repaint();
    }
}

void FilterDisplay::timerCallback()
{
    // The curves follow the parameters, which a host moves too: at rest on the slow tick.
    EditorActivity::slowDownWhileResting (*this, *this);

    if (onTick)
        onTick();

    if (isOnScreen == nullptr || ! isOnScreen())
    {
        // Changes made while hidden are not tracked one by one; the flag alone forces a rebuild at
        // the next showing tick or catch-up.
        stale = true;
        return;
    }

    // Nothing moved: the picture on screen is already this one.
    if (! pathsAreCurrent())
    {
        // A changed request need not move a curve by a pixel, so the old paths are kept for
        // comparison and an equal result causes no repaint. Switching the link off is noticed too,
        // because the linked path then becomes empty.
        const auto before = responsePath, linkedBefore = linkedResponsePath;
        rebuildPaths();

        if (responsePath != before || linkedResponsePath != linkedBefore)
            repaint();
    }
}

bool FilterDisplay::pathsAreCurrent() const
{
    const auto rate = processor.getSampleRate();
    // The cheap tests come first and the request last, so telemetry is read only when the flag,
    // size and link all still match.
    return ! stale && getLocalBounds() == drawnBounds && settings.isLinkOn() == drawnLinked
           && makeRequest (rate).drawsSameCurvesAs (drawnRequest);
}

void FilterDisplay::resized()
{
    // Runs whether or not the display is showing. No repaint is asked for, as JUCE repaints a
    // visible component whose size changes.
    rebuildPaths();
}

//==============================================================================
void FilterDisplay::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const Geometry geometry (getLocalBounds().toFloat());
    const auto colours = Colours::fromScheme (findSkinColourScheme (*this));
    CachedLayerImage::Key key;

    // These are the ten colours paintFrame uses. One newly used there must be added here, or a
    // skin change would leave the old picture in the cache; the three curve colours are absent
    // because the curves are painted each time.
    for (auto colour : { colours.plotBackground, colours.gridMajor, colours.gridMinor, colours.haloInner, colours.haloOuter,
                         colours.bezelTop, colours.bezelBottom, colours.screenTop, colours.screenBottom, colours.ticks })
        key.add (colour);

    frameLayer.draw (g, getWidth(), getHeight(), key.get(), [&] (juce::Graphics& layer) { paintFrame (layer, geometry, colours); });
    paintCurves (g, geometry, colours);
}

void FilterDisplay::paintFrame (juce::Graphics& g, const Geometry& geometry, const Colours& colours) const
{
    const auto black = juce::Colours::black, white = juce::Colours::white;
    const auto c = geometry.centre;
    const auto R = geometry.radius;

    // The frame is built from back to front: ring, bezel hexagon, screen, then grid. The shadows
    // of the ring and the bezel go under their own fills, so only the part that falls outside them
    // shows.
    juce::DropShadow (black.withAlpha (0.85f), 14, { 0, 7 }).drawForPath (g, geometry.ring);
    const auto ringBounds = geometry.ring.getBounds();
    juce::ColourGradient halo (colours.haloInner, ringBounds.getCentre(), colours.haloOuter, ringBounds.getBottomRight(), true);
    // The extra stops hold both ends flat, so the blend happens between 10% and 90% of the way
    // from the centre to the corner.
    halo.addColour (0.1, colours.haloInner);
    halo.addColour (0.9, colours.haloOuter);
    g.setGradientFill (halo);
    g.fillPath (geometry.ring);

    juce::DropShadow (black.withAlpha (0.8f), 8, { 0, 4 }).drawForPath (g, geometry.hexagon);
    const auto hexBounds = geometry.hexagon.getBounds();
    g.setGradientFill (juce::ColourGradient (colours.bezelTop, hexBounds.getTopLeft(), colours.bezelBottom, hexBounds.getBottomRight(), false));
    g.fillPath (geometry.hexagon);

    const auto screenBounds = geometry.screen.getBounds();
    g.setGradientFill (juce::ColourGradient (colours.screenTop, screenBounds.getTopLeft(), colours.screenBottom,
                                             screenBounds.getBottomRight(), false));
    g.fillPath (geometry.screen);
    // Unlike the two shadows above, this one comes after its fill and so also darkens the screen's
    // face.
    juce::DropShadow (black.withAlpha (0.55f), 4, { 0, 2 }).drawForPath (g, geometry.screen);

    g.setColour (white.withAlpha (0.1f));
    g.strokePath (geometry.screen, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (black.withAlpha (0.45f));
    g.strokePath (geometry.inset, juce::PathStrokeType (1.2f));

    g.setColour (colours.ticks);

    for (int k = 0; k < 6; ++k)
    {
        const auto a = juce::degreesToRadians (60.0f * (float) k);
        // Each tick starts 3 px further out than the one before, so the six form a spiral and not
        // a ring: with R at 82 the first starts 36.7 px from the centre and the last 51.7 px. All
        // are 15 px long.
        const auto r0 = 0.35f * R + 8.0f + 3.0f * (float) k;
        juce::Path tick;
        tick.startNewSubPath (c.x + r0 * std::cos (a), c.y + r0 * std::sin (a));
        tick.lineTo (c.x + (r0 + 15.0f) * std::cos (a), c.y + (r0 + 15.0f) * std::sin (a));
        g.strokePath (tick, juce::PathStrokeType (0.9f));
    }

    {
        // The scope restores the clip before the plot is drawn. The casts to uint8 choose the
        // alpha overload that counts 0..255 over the one that takes 0..1.
        juce::Graphics::ScopedSaveState glow (g);
        g.reduceClipRegion (geometry.screen);
        g.setColour (white.withAlpha ((juce::uint8) 0x0f));
        g.fillEllipse (juce::Rectangle<float> (screenBounds.getWidth() * 0.85f, screenBounds.getHeight() * 0.75f)
                           .withCentre (screenBounds.getCentre()));
    }

    juce::Graphics::ScopedSaveState plotState (g);
    g.reduceClipRegion (geometry.screen);
    g.setColour (colours.plotBackground);
    g.fillRect (screenBounds);

    const auto& plot = geometry.plot;

    if (plot.getWidth() <= 0.0f || plot.getHeight() <= 0.0f)
        return;

    for (int j = 0; j <= 8; ++j)
    {
        // Nine lines divide the 48 dB into steps of 6 dB, and the fifth, j == 4, is 0 dB. Rounding
        // to a whole pixel keeps each 1 px bar sharp.
        const auto y = (float) juce::roundToInt (plot.getBottom() - (float) j * plot.getHeight() / 8.0f);
        g.setColour (j == 4 ? colours.gridMajor.withAlpha ((juce::uint8) 0x29) : colours.gridMinor.withAlpha ((juce::uint8) 0x14));
        g.fillRect (plot.getX(), y, plot.getWidth(), 1.0f);
    }

    g.setColour (colours.gridMajor.withAlpha ((juce::uint8) 47));
    g.fillRect ((float) juce::roundToInt (plot.getCentreX()), plot.getY(), 1.0f, plot.getHeight());
}

void FilterDisplay::paintCurves (juce::Graphics& g, const Geometry& geometry, const Colours& colours) const
{
    const juce::PathStrokeType curveStroke (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const auto& plot = geometry.plot;
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (geometry.screen);

    // Both tests are needed: the link may have been switched since the paths were built. This
    // curve goes first so that the slot's own lies over it.
    if (settings.isLinkOn() && ! linkedResponsePath.isEmpty())
    {
        g.setColour (colours.linkedCurve);
        g.strokePath (linkedResponsePath, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    if (responsePath.isEmpty())
        return;

    auto area = responsePath;
    // The fill drops from the curve's last point, not from the plot's right edge: 157 columns end
    // 156 px from the left, and going to the edge would add a slanted sliver.
    area.lineTo (responsePath.getBounds().getRight(), plot.getBottom());
    area.lineTo (plot.getX(), plot.getBottom());
    area.closeSubPath();
    g.setGradientFill (juce::ColourGradient (colours.curveFill.withAlpha ((juce::uint8) 0x8c), plot.getX(), plot.getY(),
                                             colours.curveFill.withAlpha ((juce::uint8) 0), plot.getX(), plot.getBottom(), false));
    g.fillPath (area);

    // A wide, faint stroke under the narrow one makes the glow, so it has to be drawn before it.
    g.setColour (colours.curveFill.withAlpha ((juce::uint8) 0x26));
    g.strokePath (responsePath, juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (colours.curve);
    g.strokePath (responsePath, curveStroke);
}

//==============================================================================
void FilterDisplay::mouseDown (const juce::MouseEvent& e)
{
    // The second press of a double-click is ignored, so it opens no drag beside the double-click
    // action.
    if (e.getNumberOfClicks() > 1 || cutoffParameter == nullptr || resonanceParameter == nullptr)
        return;

    if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
    {
        auto& gesture = service->getGesture();
        const auto& cutoffId = cutoffParameter->getParameterID();
        const auto& resonanceId = resonanceParameter->getParameterID();
        // There are three outcomes: a rejection means no drag at all, a capture starts a per-note
        // drag, and any other result falls through to the plain drag below, as does a processor
        // without a service.
        const auto begun = gesture.begin (this, { cutoffId, resonanceId }, gestureName);

        if (begun == NoteDnaWriteGesture::Rejected)
            return;

        if (begun == NoteDnaWriteGesture::Capturing)
        {
            const auto captured = [&gesture] (const juce::String& id) {
                const auto* binding = gesture.findBinding (id);
                return binding != nullptr ? binding->capturedValue : 0.0f;
            };
            const auto& range = resonanceParameter->getNormalisableRange();
            // Captured values are in the parameters' own units, so they are turned into the 0..1
            // positions that mouseDrag adds to. An id without a binding counts as 0.
            dragStartCutoff = cutoffHzToNormalised (captured (cutoffId));
            dragStartResonance = range.convertTo0to1 (range.snapToLegalValue (captured (resonanceId)));
            noteDnaDrag = true;
            return;
        }
    }

    dragStartResonance = resonanceParameter->getValue();
    // The cutoff goes through Hz because the drag moves along the cutoff law, whose 0..1 need not
    // match the parameter's own 0..1.
    dragStartCutoff = cutoffHzToNormalised (cutoffParameter->convertFrom0to1 (cutoffParameter->getValue()));
    // Each begin must be matched by an end, which endDrag supplies from mouseUp or from the
    // destructor.
    cutoffParameter->beginChangeGesture();
    resonanceParameter->beginChangeGesture();
    plainDrag = true;
}

void FilterDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (! plainDrag && ! noteDnaDrag)
        return;

    const auto down = e.mouseDownPosition.roundToInt().toFloat();
    const auto w = (float) juce::jmax (1, getWidth()), h = (float) juce::jmax (1, getHeight());
    // The position is measured from the press and not from the last event, so overshooting an end
    // and coming back retraces the same values. In a display 200 px wide, 50 px to the right adds
    // 0.25 of the cutoff range.
    const auto hz = normalisedToCutoffHz (juce::jlimit (0.0f, 1.0f, dragStartCutoff + (e.position.x - down.x) / w));
    const auto r = juce::jlimit (0.0f, 1.0f, dragStartResonance + (down.y - e.position.y) / h);

    if (noteDnaDrag)
    {
        // The per-note write takes real units, Hz and converted resonance, while the host calls
        // below take 0..1.
        if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
            service->getGesture().writeValues ({ { cutoffParameter->getParameterID(), hz },
                                                 { resonanceParameter->getParameterID(), resonanceParameter->convertFrom0to1 (r) } });

        repaint();
        return;
    }

    cutoffParameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, cutoffParameter->convertTo0to1 (hz)));
    resonanceParameter->setValueNotifyingHost (r);
}

void FilterDisplay::mouseUp (const juce::MouseEvent&)
{
    if (noteDnaDrag)
    {
        if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
            if (auto& gesture = service->getGesture(); gesture.isActive() && gesture.getControl() == this)
                gesture.end();

        // Cleared even when the gesture was no longer this display's, so a later move cannot
        // write.
        noteDnaDrag = false;
        repaint();
        return;
    }

    if (plainDrag)
        endDrag();
}

void FilterDisplay::endDrag()
{
    // Both pointers are known to be set here, since plainDrag becomes true only after mouseDown
    // has checked them.
    cutoffParameter->endChangeGesture();
    resonanceParameter->endChangeGesture();
    plainDrag = false;
}

void FilterDisplay::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}
