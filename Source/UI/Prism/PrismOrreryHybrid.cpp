/*
 * Drives the orrery view: the outer component forwards its calls to one Impl child, which picks
 * the visible layers, feeds them audio frames, colours them and animates its own backdrop. The
 * display mode, the atlas switch and the host's permission to animate decide what runs. Setters
 * that change these store the value, reapply layer visibility where it depends on them, and then
 * call updateAnimationState, which starts or stops the timer and tells the atlas whether it may
 * animate. Timer ticks advance the phases and the label flash, while audio arrives separately
 * through pushAudioFrame. Frame counts go to the atlas as a cadence snapshot.
 */
#include "PrismOrreryHybrid.h"
#include "AnimationTickClock.h"
#include "UI/Foundation/EditorActivity.h"

#include "Wavetables/WavetableAtlasDataProvider.h"

#include <cmath>

namespace
{
/** The process-wide start of the views' animation time, taken at the first tick of any view. */
double animationEpoch (double now)
{
    // Initialised on the first call only; later calls ignore now, so all views share one time base
    // and their mandalas swing in phase.
    static const double epoch = now;
    return epoch;
}
} // namespace

//==============================================================================
PrismOrreryHybrid::PrismOrreryHybrid()
    : impl (std::make_unique<Impl>())
{
    addAndMakeVisible (*impl);
}

PrismOrreryHybrid::~PrismOrreryHybrid() = default;

void PrismOrreryHybrid::resized()
{
    impl->setBounds (getLocalBounds());
}

void PrismOrreryHybrid::setVisualState (const SkinColourScheme& scheme) { impl->setVisualState (scheme); }
void PrismOrreryHybrid::setDisplayMode (int mode) { impl->setDisplayMode (mode); }
void PrismOrreryHybrid::setVfoMode (bool vfo) { impl->setVfoMode (vfo); }
void PrismOrreryHybrid::setAnimationActive (bool active) { impl->setAnimationActive (active); }
void PrismOrreryHybrid::pushAudioFrame (const VisualizerFeatureFrame& frame, const juce::AudioBuffer<float>& block) { impl->pushAudioFrame (frame, block); }
bool PrismOrreryHybrid::isAtlasLayerActive() const { return impl->isAtlasLayerActive(); }
void PrismOrreryHybrid::countAtlasFrame() { impl->countAtlasFrame(); }
orvane::ui::WavetableAtlasVisualizer& PrismOrreryHybrid::getAtlasVisualizer() noexcept { return impl->atlas; }
// This is the host's permission, not whether the timer runs: it can be true while the view is
// hidden or in mode 2.
bool PrismOrreryHybrid::isAnimationActive() const noexcept { return impl->isAnimationActive(); }
int PrismOrreryHybrid::getDisplayMode() const noexcept { return impl->getMode(); }
bool PrismOrreryHybrid::isAtlasShown() const noexcept { return impl->isAtlasShown(); }
void PrismOrreryHybrid::setAtlasVisible (bool shown) { impl->setAtlasVisible (shown); }
void PrismOrreryHybrid::setAtlasPresentationRevision (int revision) { impl->setAtlasPresentationRevision (revision); }

void PrismOrreryHybrid::setPlatePaintedByOwner (bool byOwner)
{
    // The plate moves between the view's own picture and the owner's, so a change needs a full
    // repaint; restating the same value costs nothing.
    if (impl->platePaintedByOwner != byOwner)
    {
        impl->platePaintedByOwner = byOwner;
        impl->repaint();
    }
}

bool PrismOrreryHybrid::isPlatePaintedByOwner() const noexcept { return impl->platePaintedByOwner; }
void PrismOrreryHybrid::paintPlate (juce::Graphics& g) const { impl->paintPlate (g); }
std::uint64_t PrismOrreryHybrid::getPlateKey() const { return impl->plateKey(); }

void PrismOrreryHybrid::setAtlasAltClickCallback (std::function<void()> callback)
{
    // Replaces any earlier callback. An empty function turns the gesture off, since mouseUp tests
    // for one before calling.
    impl->onAtlasAltClick = std::move (callback);
}

void PrismOrreryHybrid::setAtlasHostProfile (int profile)
{
    impl->atlas.setHostProfile (profile);
}

void PrismOrreryHybrid::setAtlasVariant (int variant)
{
    auto& atlas = impl->atlas;

    // The guard keeps a binding that restates its settings from dirtying the atlas's geometry and
    // layers, and so rebuilding them, when nothing changed.
    if (atlas.variant != variant)
    {
        atlas.variant = variant;
        atlas.markGeometryAndLayersDirty();
        atlas.repaint();
    }
}

void PrismOrreryHybrid::setAtlasCameraOverride (int cameraOverride)
{
    auto& atlas = impl->atlas;

    if (atlas.cameraOverride != cameraOverride)
    {
        atlas.cameraOverride = cameraOverride;
        atlas.markGeometryAndLayersDirty();
        atlas.repaint();
    }
}

void PrismOrreryHybrid::setAtlasAnalyzerAids (bool enabled)
{
    auto& atlas = impl->atlas;

    if (atlas.analyzerAids != enabled)
    {
        atlas.analyzerAids = enabled;
        // Marks the layout and the three layer flags one by one, rather than through
        // markGeometryAndLayersDirty as the variant and camera setters do.
        atlas.layoutDirty = atlas.paneDirty = atlas.ribbonDirty = atlas.spectrumDirty = true;
        atlas.repaint();
    }
}

//==============================================================================
PrismOrreryHybrid::Impl::Impl()
{
    presentationFlags = makeAtlasPresentationFlags (presentationRevision);

    // Children added later lie in front, so this list sets the stacking: the mandala at the back,
    // then the VA orrery, the mandalizer and the atlas on top.
    for (auto* layer : std::initializer_list<juce::Component*> { &mandala, &vaOrrery, &mandalizer, &atlas })
    {
        addAndMakeVisible (*layer);
        // Clicks pass through the layers to this component, where mouseUp looks for the alt-click
        // on the atlas.
        layer->setInterceptsMouseClicks (false, false);
    }

    mandala.setDisplayMode (1);
    vaOrrery.setVisible (false);
    atlas.setVisible (false);
    atlas.setHostProfile (1);
    atlas.setFrameShape (1);
    atlas.setFrameGeometry (0.0f, 0.994f, 0.975f);

    refreshAccentColours();
    applyVisibility();
    rebuildFrame();
    seedMotes();

    // updateModeLabel does nothing until this is set. Construction leaves the label empty, so the
    // first flash comes with the first change of mode or VFO state.
    labelEnabled = true;
    syncAtlasHostAnimation();
    updateAnimationState();
}

PrismOrreryHybrid::Impl::~Impl()
{
    stopTimer();
}

//==============================================================================
std::pair<juce::Colour, juce::Colour> PrismOrreryHybrid::Impl::getDefaultAccentPair (int displayMode, bool vfo) noexcept
{
    const juce::Colour orange (0xffe39a28), blue (0xff1ca3f7);

    // Mode 1 is tested first and mode 2 falls through to the last pair, so the VFO state matters
    // in mode 0 only, where it swaps orange and blue.
    if (displayMode == 1)
        return { juce::Colour (0xff37c9b1), juce::Colour (0xff8f7bff) };

    if (displayMode == 0 && vfo)
        return { blue, orange };

    return { orange, blue };
}

void PrismOrreryHybrid::Impl::setVisualState (const SkinColourScheme& newScheme)
{
    scheme = newScheme;
    schemeSet = true;
    lightScheme = newScheme.isLightScheme();
    mandala.setVisualState (newScheme);
    atlas.setVisualState (newScheme);
    refreshAccentColours();
}

void PrismOrreryHybrid::Impl::refreshAccentColours()
{
    // Only a light scheme supplies its own accents. A dark one, or none yet, uses the built-in
    // pairs.
    if (schemeSet && lightScheme)
    {
        // The scheme's visualiser accent pairs: VA, wavetable, VFO and idle, primary first.
        const auto& pairs = scheme.oscillatorPairs;
        // Index of the primary colour, with its secondary in the next entry. In mode 0 with VFO
        // on, first is 4, giving pairs[4] and pairs[5]; modes 1 and 2 ignore the VFO state.
        const auto first = mode == 1 ? 0 : mode == 2 ? 6
                                       : vfoMode     ? 4
                                                     : 2;
        setAccentColours (pairs[(size_t) first], pairs[(size_t) first + 1]);
        return;
    }

    const auto [primary, secondary] = getDefaultAccentPair (mode, vfoMode);
    setAccentColours (primary, secondary);
}

void PrismOrreryHybrid::Impl::setAccentColours (juce::Colour primary, juce::Colour secondary)
{
    // The oscillator panel restates the mode on every feed: the same colours again repaint
    // nothing, or the whole orrery would repaint out of step with its own frames.
    auto& rings = *mandalizer.impl;
    // The mandalizer's own colours are compared too, so a change made to them elsewhere is put
    // right and repainted even when the stored accents already match.
    const auto changed = primary != accentPrimary || secondary != accentSecondary || primary != rings.primaryColour
                         || secondary != rings.accentColour;
    accentPrimary = primary;
    accentSecondary = secondary;
    rings.primaryColour = primary;
    rings.accentColour = secondary;
    mandala.setColours (primary, secondary);

    if (vaOrrery.primaryColour != primary || vaOrrery.accentColour != secondary)
    {
        vaOrrery.primaryColour = primary;
        vaOrrery.accentColour = secondary;
        vaOrrery.repaint();
    }

    if (changed)
        repaint();
}

void PrismOrreryHybrid::Impl::applyVisibility()
{
    // Mode 0 shows either the atlas alone or the mandala with the mandalizer. Mode 1 shows the VA
    // orrery with the mandalizer, whatever the atlas switch says, and mode 2 leaves all four
    // hidden.
    const auto wavetable = mode == 0;
    mandala.setVisible (wavetable && ! atlasShown);
    mandalizer.setVisible ((wavetable && ! atlasShown) || mode == 1);
    atlas.setVisible (wavetable && atlasShown);
    vaOrrery.setVisible (mode == 1);
}

void PrismOrreryHybrid::Impl::setDisplayMode (int newMode)
{
    if (newMode == mode)
        return;

    mode = newMode;
    // Must come before updateAnimationState, which reads the layers' visibility to decide whether
    // the timer is needed.
    applyVisibility();

    // Nothing is drawn in mode 2, so a flash still running is dropped here instead of resuming
    // when the mode changes again.
    if (mode == 2)
        labelFlashActive = false;

    refreshAccentColours();

    if (mode != 2)
        updateModeLabel();

    resized();
    updateAnimationState();
    repaint();
}

void PrismOrreryHybrid::Impl::setVfoMode (bool vfo)
{
    const auto changed = vfo != vfoMode;
    vfoMode = vfo;

    // Runs in mode 1 as well, where a VFO change replays the "VA" flash; in mode 2 the label
    // becomes empty and nothing flashes.
    if (changed)
        updateModeLabel();

    refreshAccentColours();
}

void PrismOrreryHybrid::Impl::setAnimationActive (bool active)
{
    if (active == animationActive)
        return;

    animationActive = active;
    updateAnimationState();
}

void PrismOrreryHybrid::Impl::updateModeLabel()
{
    if (! labelEnabled)
        return;

    label = mode == 2 ? juce::String() : mode == 1 ? "VA"
                                     : vfoMode     ? "VFO"
                                                   : "WT";

    // Starts the flash from the beginning, even if one is running, and wakes the timer, which may
    // be stopped while the atlas owns the frames.
    if (label.isNotEmpty())
    {
        labelTime = 0.0f;
        labelFlashActive = true;
        updateAnimationState();
    }
}

//==============================================================================
bool PrismOrreryHybrid::Impl::isAtlasLayerActive() const
{
    // Being exclusive takes all of these at once. Losing any one hands the frames back to the
    // host's timer, so callers that change one must follow with updateAnimationState.
    return presentationFlags[9] && animationActive && isViewShowing() && mode == 0 && atlasShown && atlas.isVisible();
}

void PrismOrreryHybrid::Impl::countAtlasFrame()
{
    ++atlasFrames;
    // Stays set until the next pushAudioFrame clears it, so the cadence tells whether an atlas
    // frame was counted since the last audio frame.
    atlasFrameCounted = true;
    publishCadence();
}

void PrismOrreryHybrid::Impl::pushAudioFrame (const VisualizerFeatureFrame& frame, const juce::AudioBuffer<float>& block)
{
    // Taken once at the start, so the mandalizer feed and the level update below follow the same
    // decision.
    const auto exclusive = isAtlasLayerActive();
    atlasFrameCounted = false;

    if (mode == 2)
    {
        ++bypassedFrames;
        ++skippedLayerFrames;
        publishCadence();
        return;
    }

    // The mandalizer is fed even while hidden behind a shown atlas, unless the atlas is exclusive.
    // Exclusive implies mode 0, so in mode 1 it gets its frames without exception.
    if (exclusive)
        ++bypassedFrames;
    else
        mandalizer.impl->pushFeatureFrame (frame, block);

    if (mode == 1)
        vaOrrery.pushFeatureFrame (frame, block);
    else if (! atlasShown)
        mandala.pushWaveform (block);
    else
        ++skippedLayerFrames;

    // While the atlas is exclusive, the host paints moving content only for a label flash, so the
    // level is left at its last value otherwise.
    if (! exclusive || labelFlashActive)
        level = juce::jlimit (0.0f, 1.0f, frame.level);

    publishCadence();
}

void PrismOrreryHybrid::Impl::setAtlasVisible (bool shown)
{
    atlasShown = shown;
    applyVisibility();
    updateAnimationState();
    repaint();
}

void PrismOrreryHybrid::Impl::setAtlasPresentationRevision (int revision)
{
    presentationRevision = revision;
    presentationFlags = makeAtlasPresentationFlags (revision);

    // The atlas rebuilds from its flags only on a new revision, but the host recomputes its timer
    // state either way, since flag 9 helps decide whether the atlas is exclusive.
    if (atlas.presentationRevision != revision)
    {
        atlas.presentationRevision = revision;
        atlas.setPresentationFlags (presentationFlags);
    }

    updateAnimationState();
}

void PrismOrreryHybrid::Impl::updateAnimationState()
{
    auto wanted = false;

    if (animationActive && isViewShowing() && mode != 2)
    {
        // An exclusive atlas drives its own frames, so the host timer then runs only for a label
        // flash. Otherwise a visible layer is enough to keep it going.
        if (mode == 1)
            wanted = vaOrrery.isVisible() || mandalizer.isVisible() || labelFlashActive;
        else if (isAtlasLayerActive())
            wanted = labelFlashActive;
        else
            wanted = (atlasShown && atlas.isVisible()) || mandala.isVisible() || mandalizer.isVisible() || labelFlashActive;
    }

    if (wanted != animating)
    {
        animating = wanted;
        // Zero means no previous tick: the first step after a start gets a dt of 0, and the motes
        // and marker carry on without a jump.
        lastTickSeconds = 0.0;

        if (animating)
        {
            startTimer (AnimationTickClock::ornamentIntervalMs);
            repaint();
        }
        else
        {
            stopTimer();
        }
    }

    // Done on every call, not just on a change of animating, because the atlas's permission also
    // depends on the mode, its visibility and exclusivity. It must follow the update of animating,
    // which it reads.
    syncAtlasHostAnimation();
}

void PrismOrreryHybrid::Impl::syncAtlasHostAnimation()
{
    // The second half lets an exclusive atlas keep animating after the host timer stops, as
    // happens when a label flash ends.
    const auto allowed = animationActive && mode == 0 && atlasShown && atlas.isVisible() && (animating || isAtlasLayerActive());

    if (allowed != atlas.atlasVisible)
    {
        atlas.atlasVisible = allowed;
        atlas.updateAnimationState();
    }

    // Published after the atlas has updated its own state, since makeCadence reads
    // atlas.animating.
    publishCadence();
}

AtlasHostCadence PrismOrreryHybrid::Impl::makeCadence() const
{
    AtlasHostCadence cadence;
    cadence.atlasExclusive = isAtlasLayerActive();
    cadence.hostAnimating = animating;
    cadence.atlasAnimating = atlas.animating;
    cadence.atlasFrameCounted = atlasFrameCounted;
    cadence.bypassedFrames = bypassedFrames;
    cadence.skippedLayerFrames = skippedLayerFrames;
    cadence.atlasFrames = atlasFrames;
    return cadence;
}

void PrismOrreryHybrid::Impl::publishCadence()
{
    atlas.setHostCadence (makeCadence());
}

//==============================================================================
void PrismOrreryHybrid::Impl::tick()
{
    if (! animating)
        return stopTimer();

    // At rest the motes hold still, and take up their drift again from where they stopped. The
    // timer rests as the layers' timers do; ticking with theirs in one pass of the frame timers,
    // the orrery and the layers over it repaint in one paint of the window.
    if (! EditorActivity::ornamentsMayMove (*this))
    {
        lastTickSeconds = 0.0;
        EditorActivity::rest (*this, *this, EditorActivity::Rest::ornaments);
        return;
    }

    const auto now = nowSeconds();
    const auto t = now - animationEpoch (now);
    // Clamped so that a stalled message thread can't make the orbit leap: a tick 200 ms late
    // advances it by 50 ms. A clock running backwards gives 0.
    const auto dt = juce::jlimit (0.0, 0.05, lastTickSeconds > 0.0 ? now - lastTickSeconds : 0.0);
    lastTickSeconds = now;

    // Counted in turns: a 33 ms step adds 0.033 / 30, or 0.0011 of an orbit. Subtracting the floor
    // keeps the phase from 0 up to 1.
    slowPhase += dt / orbitPeriodSeconds;
    slowPhase -= std::floor (slowPhase);
    smoothedPhase = smoothedPhase * 0.98 + slowPhase * 0.02;
    markerPhase = (float) smoothedPhase;

    // A component's transform is in its parent's coordinates: the turn is about the mandala's
    // own centre there, so that it wobbles in place.
    if (mode == 0 && mandala.isVisible())
    {
        const auto centre = mandala.getBounds().toFloat().getCentre();
        // The angle is computed afresh from t, not accumulated, so it can't drift. It swings by
        // 0.015 rad, about 0.86 degrees, either way over a period of about 15.7 s.
        mandala.setTransform (juce::AffineTransform::rotation ((float) (0.015 * std::sin (0.4 * t)), centre.x, centre.y));
    }

    if (labelFlashActive)
    {
        labelTime += 1.0f / 60.0f;

        if (labelTime >= labelFlashSeconds)
        {
            labelFlashActive = false;
            // The flash may have been the timer's only reason to run. The repaint at the end of
            // this step still happens, clearing what is left of the label.
            updateAnimationState();
        }
    }

    // What a step moves (the motes, the marker, the flash) is drawn inside the inner frame, and
    // the plate around it stays: the controls that overlap the view's corners outside the frame
    // are not painted again.
    repaint (getAnimatedArea());
}

juce::Rectangle<int> PrismOrreryHybrid::Impl::getAnimatedArea() const
{
    // The extra pixel takes in antialiased edges, and the intersection keeps the area inside the
    // view.
    return innerFrame.getBounds().getSmallestIntegerContainer().expanded (1).getIntersection (getLocalBounds());
}

void PrismOrreryHybrid::Impl::rebuildFrame()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Point<float> centre (w * 0.5f, h * 0.5f);
    outerFrame.clear();
    // Starting at 30 degrees from the top puts corners at the far left and right, hence the flat
    // top. In a 200 by 200 view the radius is 100 and the hexagon is 200 wide and 173.2 high; the
    // inner one, at 0.96, is 192 by 166.3.
    outerFrame.addPolygon (centre, frameSides, juce::jmin (w, h) * 0.5f, juce::MathConstants<float>::pi / (float) frameSides);
    innerFrame = outerFrame;
    innerFrame.applyTransform (juce::AffineTransform::scale (innerScale, innerScale, centre.x, centre.y));
    innerCorners.clear();

    // The closing element is left out, so a hexagon gives six corners with the first not repeated.
    for (juce::Path::Iterator i (innerFrame); i.next();)
        if (i.elementType == juce::Path::Iterator::startNewSubPath || i.elementType == juce::Path::Iterator::lineTo)
            innerCorners.emplace_back (i.x1, i.y1);
}

void PrismOrreryHybrid::Impl::resized()
{
    // The layer bounds below derive from the inner frame, so it has to be rebuilt first.
    // setDisplayMode calls this method directly, without a change of size.
    rebuildFrame();

    const auto inner = innerFrame.getBounds();
    const auto r = inner.reduced (layerInset); // sizes held at 0 or more
    // Rounded half to even, as the layout of the layers asks.
    const auto round = [] (juce::Rectangle<float> b) {
        // Position and size are rounded separately. In a 200 by 200 view r is (5, 17.86, 190,
        // 164.28), and the mandalizer gets (5, 18, 190, 164).
        const auto even = [] (float v) { return (int) std::nearbyint (v); };
        return juce::Rectangle<int> (even (b.getX()), even (b.getY()), even (b.getWidth()), even (b.getHeight()));
    };

    mandalizer.setBounds (round (r));
    const auto shrunk = r.reduced (r.getWidth() * layerShrink);
    mandala.setBounds (round (shrunk));
    vaOrrery.setBounds (round (shrunk));

    // The atlas takes only 0.08 of the layers' inset, so it fills nearly the whole inner frame.
    const auto atlasArea = inner.reduced (layerInset * 0.08f);
    atlas.setBounds (round (atlasArea.reduced (atlasArea.getWidth() * layerShrink * 0.08f)));
}

void PrismOrreryHybrid::Impl::mouseUp (const juce::MouseEvent& e)
{
    // The event position and the atlas's bounds are both in this component's coordinates, because
    // the atlas lets clicks through.
    if (atlasShown && mode != 1 && e.mods.isAltDown() && onAtlasAltClick != nullptr
        && atlas.getBounds().contains (e.getPosition()))
        onAtlasAltClick();
}
