#pragma once

#include "FX/Modules/ModulationFxTelemetry.h"
#include "UI/Foundation/CachedLayerImage.h"
#include "UI/Foundation/SkinColourScheme.h"
#include "UI/Prism/VisualizerFeatureFrame.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MandalaVisualizer;
class Mandalizer_V2;

namespace Rorizoroz
{
class PhaseWeaverVisualizer;
}

/*  The hexagonal display of the Phaser and Chorus cards. Inside its frame it shows one of
    three views: 0 the phase weaver (the effect's left against right channel), 1 the feature
    mandala over the classic mandala, 2 the classic mandala alone with a pulsing frame; a
    change of view cross-fades in 250 ms (only while the host is on screen; hidden, it switches
    at once).

    The owning card feeds it the effect's output blocks and working values; from them it keeps
    a smoothed level, an onset flag and the features the mandalas move by, and feeds only the
    views whose alpha is above 0. A block with a sample that is not finite is dropped, and a
    working value that is not finite counts as 0, so nothing downstream ever sees one.
    Message thread only.
*/
class FXVisualizerHost final : public juce::Component
{
public:
    FXVisualizerHost();
    ~FXVisualizerHost() override;

    /** The traces' and mandalas' two colours. */
    void setColours (juce::Colour primary, juce::Colour secondary);

    /** Switches to view 0..2 with a 250 ms cross-fade (at once while the host is not on
        screen); the current view does nothing; another number hides every view.
    */
    void setDisplayMode (int mode);

    /** Shows view 0..2 at once, without a fade (another number: every view at alpha 0). */
    void setDisplayModeImmediately (int mode);

    int getDisplayMode() const noexcept { return displayMode; }

    void pushAudioBlock (const juce::AudioBuffer<float>& block);
    void pushModulationState (const ModulationFxState& state);

    const VisualizerFeatureFrame& getFeatureFrame() const noexcept { return featureFrame; }
    float getPhase() const noexcept { return phaseAccumulator; }

    Rorizoroz::PhaseWeaverVisualizer& getPhaseWeaver() noexcept { return *phaseWeaver; }
    Mandalizer_V2& getMandalizer() noexcept { return *mandalizer; }
    MandalaVisualizer& getClassicMandala() noexcept { return *classicMandala; }

    /** Blocks and feature frames handed to each view so far. */
    struct FeedCounts
    {
        int weaverBlocks = 0, mandalaBlocks = 0, mandalizerFrames = 0;
    };
    const FeedCounts& getFeedCounts() const noexcept { return feeds; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void feedMandalizer();
    void paintFrame (juce::Graphics& g, const SkinColourScheme& scheme, bool light) const;

    std::unique_ptr<Rorizoroz::PhaseWeaverVisualizer> phaseWeaver;
    std::unique_ptr<Mandalizer_V2> mandalizer;
    std::unique_ptr<MandalaVisualizer> classicMandala;
    juce::Path outerHexagon, innerHexagon;
    juce::ComponentAnimator animator;
    int displayMode = 0;
    juce::AudioBuffer<float> blockCopy;
    VisualizerFeatureFrame featureFrame;
    float phaseAccumulator = 0.0f;
    float smoothedLevel = 0.0f;
    float previousLevel = 0.0f;
    juce::Colour primaryColour { 0xFFD05C00 }, secondaryColour { 0xFF20A0E0 };
    FeedCounts feeds;
    CachedLayerImage frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXVisualizerHost)
};
