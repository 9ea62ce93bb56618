/*
 * Turns an effect's audio blocks and working values into a feature frame and hands it, with the
 * audio, to the stacked views that are currently visible. pushAudioBlock refreshes the level,
 * onset flag and block copy, while pushModulationState refreshes the phase and the remaining
 * features; both end in feedMandalizer, which pairs the newest features with the newest copied
 * block. Switching the view changes alphas, and those alphas in turn decide which views are fed.
 * Painting draws only the hexagonal frame, since the views are child components that draw
 * themselves.
 */
#include "FXVisualizerHost.h"

#include "FxBlockChecks.h"
#include "FxVisualizerRoles.h"
#include "PhaseWeaverVisualizer.h"
#include "RorizorozFXModuleBase.h"
#include "UI/Oscillator/MandalaVisualizer.h"
#include "UI/Prism/Mandalizer_V2.h"

#include <cmath>

namespace
{
constexpr int fadeMs = 250;

float finiteOrZero (float value) noexcept
{
    return std::isfinite (value) ? value : 0.0f;
}
} // namespace

FXVisualizerHost::FXVisualizerHost()
    : phaseWeaver (std::make_unique<Rorizoroz::PhaseWeaverVisualizer>()),
      mandalizer (std::make_unique<Mandalizer_V2>()),
      classicMandala (std::make_unique<MandalaVisualizer>())
{
    // Starting values for the time before the first modulation state, which overwrites both.
    featureFrame.cutoff = 20000.0f;
    featureFrame.unisonVoices = 1;

    addAndMakeVisible (*phaseWeaver);
    addAndMakeVisible (*mandalizer);
    // Only the phase weaver keeps full alpha, which matches the initial displayMode of 0.
    mandalizer->setAlpha (0.0f);
    addAndMakeVisible (*classicMandala);
    classicMandala->setFrameStyle (1);
    classicMandala->setAlpha (0.0f);
    // The classic mandala has to lie behind the feature mandala, because view 1 shows both
    // together.
    classicMandala->toBack();
}

FXVisualizerHost::~FXVisualizerHost()
{
    animator.cancelAllAnimations (false);
}

void FXVisualizerHost::setColours (juce::Colour primary, juce::Colour secondary)
{
    primaryColour = primary;
    secondaryColour = secondary;
    phaseWeaver->setTraceColour (primary);
    mandalizer->impl->primaryColour = primary;
    mandalizer->impl->accentColour = secondary;
    classicMandala->setLockedColours (primary, secondary);
}

void FXVisualizerHost::setDisplayMode (int mode)
{
    if (mode == displayMode)
        return;

    // JUCE's animator fades a view out as a picture taken from its display, so a host that is
    // not on screen switches at once.
    if (! isShowing() || juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        setDisplayModeImmediately (mode);
        return;
    }

    displayMode = mode;
    // Passing false leaves the views as they are instead of jumping them to the end of the
    // interrupted fade.
    animator.cancelAllAnimations (false);

    // All views are hidden first and the chosen ones then faded in from alpha 0. The classic
    // mandala belongs to views 1 and 2, so it goes through both steps when changing between them.
    for (juce::Component* child : { (juce::Component*) phaseWeaver.get(), (juce::Component*) mandalizer.get(),
                                    (juce::Component*) classicMandala.get() })
    {
        if (child->isShowing())
            animator.animateComponent (child, child->getBounds(), 0.0f, fadeMs, true, 1.0, 1.0);

        child->setVisible (false);
    }

    switch (mode)
    {
        case 0:
            animator.fadeIn (phaseWeaver.get(), fadeMs);
            break;
        case 1:
            classicMandala->setFrameStyle (0);
            animator.fadeIn (classicMandala.get(), fadeMs);
            animator.fadeIn (mandalizer.get(), fadeMs);
            break;
        case 2:
            classicMandala->setFrameStyle (1);
            animator.fadeIn (classicMandala.get(), fadeMs);
            break;
        default:
            break;
    }
}

void FXVisualizerHost::setDisplayModeImmediately (int mode)
{
    displayMode = mode;
    // A fade still running would go on writing alphas over the ones set below, so it is stopped
    // first.
    animator.cancelAllAnimations (false);

    if (mode == 1)
        classicMandala->setFrameStyle (0);
    else if (mode == 2)
        classicMandala->setFrameStyle (1);

    // A cross-fade leaves the outgoing views invisible, so visibility is restored here and alpha
    // alone decides what shows.
    phaseWeaver->setVisible (true);
    mandalizer->setVisible (true);
    classicMandala->setVisible (true);
    phaseWeaver->setAlpha (mode == 0 ? 1.0f : 0.0f);
    mandalizer->setAlpha (mode == 1 ? 1.0f : 0.0f);
    classicMandala->setAlpha (mode == 1 || mode == 2 ? 1.0f : 0.0f);
    repaint();
}

void FXVisualizerHost::pushAudioBlock (const juce::AudioBuffer<float>& block)
{
    const auto channels = block.getNumChannels(), samples = block.getNumSamples();

    // The return comes before any state is touched, so the level, the block copy and the features
    // keep their last good values.
    if (! Rorizoroz::hasOnlyFiniteSamples (block))
        return;

    if (channels > 0 && samples > 0)
    {
        // The last argument lets the buffer reuse its memory when the block size changes, avoiding
        // needless allocation.
        blockCopy.setSize (channels, samples, false, false, true);

        for (int channel = 0; channel < channels; ++channel)
            blockCopy.copyFrom (channel, 0, block, channel, 0, samples);

        double sum = 0.0;

        for (int channel = 0; channel < channels; ++channel)
        {
            const auto* data = block.getReadPointer (channel);

            for (int i = 0; i < samples; ++i)
                sum += (double) data[i] * (double) data[i];
        }

        // One RMS over all channels, scaled by 3 and clamped: an RMS of 0.2 gives 0.6, and from
        // silence the smoothed level becomes 0.6 * 0.15 = 0.09.
        const auto rms = std::sqrt (juce::jmax (0.0, sum / (double) (channels * samples)));
        const auto v = juce::jlimit (0.0f, 1.0f, (float) (rms * 3.0));
        smoothedLevel = v * 0.15f + smoothedLevel * 0.85f;
        featureFrame.level = smoothedLevel;
        // The smoothed level rises by 0.15 times the gap to the new value, so the flag needs a gap
        // above 0.4. With a steady 0.6 from silence the level goes 0.09, 0.1665, 0.2315, 0.2868:
        // the first three blocks set the flag, the fourth clears it.
        featureFrame.transient = smoothedLevel - previousLevel > 0.06f ? 1.0f : 0.0f;
        previousLevel = smoothedLevel;

        // The mode is tested besides the alpha because an outgoing view fades as a picture, so its
        // own alpha can still be above 0.
        if (displayMode == 0 && phaseWeaver->getAlpha() > 0.0f)
        {
            phaseWeaver->pushAudioBlock (block);
            ++feeds.weaverBlocks;
        }
    }

    if (classicMandala->getAlpha() > 0.0f && channels > 0)
    {
        classicMandala->pushWaveform (block);
        ++feeds.mandalaBlocks;
    }

    // An empty block skips the copy above, so the mandalizer is then given the previous block
    // again.
    feedMandalizer();
}

void FXVisualizerHost::pushModulationState (const ModulationFxState& raw)
{
    const ModulationFxState state { finiteOrZero (raw.rate), finiteOrZero (raw.depth), finiteOrZero (raw.feedback),
                                    finiteOrZero (raw.mix) };
    const auto p = juce::jlimit (0.0f, 1.0f, state.mix);
    // A call advances the phase by rate / 60, so the speed depends on how often the card calls.
    // With rate 6 a phase of 0.95 becomes 1.05 and wraps to 0.05; floor also wraps a negative rate
    // upwards, from -0.05 to 0.95.
    const auto x = state.rate / 60.0f + phaseAccumulator;
    phaseAccumulator = x - std::floor (x);

    featureFrame.lfoPhase1 = phaseAccumulator;
    // The clamped mix maps exponentially onto 80 to 20000: 0 gives 80, 0.5 about 1265 and 1 gives
    // 20000.
    featureFrame.cutoff = 80.0f * std::pow (250.0f, p);
    featureFrame.resonance = state.feedback;
    featureFrame.fmAmount = state.feedback;
    featureFrame.fmActivity = std::abs (state.feedback);
    // A depth of 0 to 1 becomes -1 to 1, so 0.5 is neutral and has no activity. The mix works
    // likewise below: 0.5 gives activity 0 and 0.9 gives 0.8.
    featureFrame.warpAmount = 2.0f * state.depth - 1.0f;
    featureFrame.warpActivity = std::abs (2.0f * state.depth - 1.0f);
    featureFrame.mutateAmount = state.mix;
    featureFrame.mutateActivity = std::abs (state.mix - 0.5f) * 2.0f;
    featureFrame.unisonSpread = state.depth;
    featureFrame.unisonVoices = 4;
    featureFrame.cutoffMotion = (p - 0.5f) * 0.5f;

    feedMandalizer();
}

void FXVisualizerHost::feedMandalizer()
{
    // No frame is sent until a block of at least two samples has been copied, even if modulation
    // states arrive earlier.
    if (mandalizer->getAlpha() > 0.0f && blockCopy.getNumChannels() > 0 && blockCopy.getNumSamples() >= 2)
    {
        mandalizer->impl->pushFeatureFrame (featureFrame, blockCopy);
        ++feeds.mandalizerFrames;
    }
}

void FXVisualizerHost::resized()
{
    const auto w = (float) juce::jmax (0, getWidth()), h = (float) juce::jmax (0, getHeight());
    outerHexagon = Rorizoroz::makeFxHexagon (w, h, 1.0f);
    innerHexagon = Rorizoroz::makeFxHexagon (w, h, 0.92f);

    // The views fill the bounding box of the inner hexagon, not its outline, and share the same
    // bounds so that they overlay exactly.
    const auto box = innerHexagon.getBounds();
    const juce::Rectangle<int> inner (juce::roundToInt (box.getX()), juce::roundToInt (box.getY()), juce::roundToInt (box.getWidth()),
                                      juce::roundToInt (box.getHeight()));

    for (juce::Component* child : { (juce::Component*) phaseWeaver.get(), (juce::Component*) mandalizer.get(),
                                    (juce::Component*) classicMandala.get() })
        child->setBounds (inner);
}

void FXVisualizerHost::paint (juce::Graphics& g)
{
    if (outerHexagon.isEmpty())
        return;

    // The frame's shadows are blurs; the frame is kept as a picture, since every frame of a view
    // repaints the host behind it.
    const auto& scheme = Rorizoroz::getComponentSkinColourScheme (this);
    const bool light = scheme.isLightScheme();
    namespace Roles = Rorizoroz::FxVisualizerRoles;
    // The key must contain every scheme colour that paintFrame reads, or a skin change would leave
    // the old picture in place. The dark frame uses fixed colours, so the light flag covers it.
    CachedLayerImage::Key key;
    key.add (light).add (Roles::shadow (scheme)).add (Roles::background (scheme)).add (Roles::backgroundShade (scheme)).add (Roles::panelShade (scheme));
    frame.draw (g, getWidth(), getHeight(), key.get(), [this, light, &scheme] (juce::Graphics& layer) { paintFrame (layer, scheme, light); });
}

void FXVisualizerHost::paintFrame (juce::Graphics& g, const SkinColourScheme& scheme, bool light) const
{
    const auto box = outerHexagon.getBounds();
    namespace Roles = Rorizoroz::FxVisualizerRoles;

    if (light)
        juce::DropShadow (Roles::shadow (scheme).withAlpha (0.2f), 6, { 0, 3 }).drawForPath (g, outerHexagon);
    else
        juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 8, { 0, 4 }).drawForPath (g, outerHexagon);

    const auto from = light ? Roles::background (scheme) : juce::Colour::fromHSV (0.62f, 0.08f, 0.08f, 1.0f);
    const auto to = light ? Roles::backgroundShade (scheme) : juce::Colour::fromHSV (0.62f, 0.06f, 0.14f, 1.0f);
    g.setGradientFill (juce::ColourGradient (from, box.getTopLeft(), to, box.getBottomRight(), false));
    g.fillPath (outerHexagon);

    g.setColour (light ? Roles::panelShade (scheme).withAlpha (0.86f) : juce::Colour (0xFF111213));
    g.fillPath (innerHexagon);

    // Drawn after the inner fill, so the shadow tints the inner hexagon's face as well as the rim
    // around it.
    if (light)
        juce::DropShadow (Roles::shadow (scheme).withAlpha (0.18f), 3, { 0, 1 }).drawForPath (g, innerHexagon);
    else
        juce::DropShadow (juce::Colours::black.withAlpha (0.5f), 4, { 0, 2 }).drawForPath (g, innerHexagon);
}
