#pragma once

#include "VisualizerFeatureFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CopperWrenAudioProcessor;
class PrismOrreryHybrid;

/*  Stand-in for an oscillator's atlas binding until the atlas is built: it keeps its
    configuration as given, attaches an orrery view and pushes every setting to it, and reports
    the atlas active while it is enabled and shown. It builds no atlas frames. Message thread.
*/
class WavetableAtlasBinding
{
public:
    WavetableAtlasBinding (CopperWrenAudioProcessor& processor, juce::AudioProcessorValueTreeState& state, int oscillator,
                           juce::String positionParameterId, juce::String engineTypeParameterId, juce::String forgeModeParameterId);

    /** Attaches the view (it must outlive the binding or be detached) and pushes every setting. */
    void attachOrrery (PrismOrreryHybrid& orrery);

    void setAtlasEnabled (bool enabled);
    void setAtlasVariant (int variant);
    void setCameraOverride (int cameraOverride);
    void setHostProfile (int profile);
    void setPresentationRevision (int revision);
    void setAnalyzerAidsEnabled (bool enabled);
    void enablePerformanceGuard() { performanceGuard = true; }

    /** Shows the atlas in the attached view exactly while it is enabled. */
    void refreshVisibility();

    /** Builds no frame: the atlas is not there yet. */
    void refreshAtlasFrame (const VisualizerFeatureFrame&) {}

    /** Enabled and shown in the attached view. */
    bool isAtlasActive() const;

    //==============================================================================
    int getOscillator() const noexcept { return oscillator; }
    const juce::String& getPositionParameterId() const noexcept { return positionId; }
    const juce::String& getEngineTypeParameterId() const noexcept { return engineTypeId; }
    const juce::String& getForgeModeParameterId() const noexcept { return forgeModeId; }
    bool isAtlasEnabled() const noexcept { return enabled; }
    int getAtlasVariant() const noexcept { return variant; }
    int getCameraOverride() const noexcept { return cameraOverride; }
    int getHostProfile() const noexcept { return hostProfile; }
    int getPresentationRevision() const noexcept { return presentationRevision; }
    bool getAnalyzerAidsEnabled() const noexcept { return analyzerAids; }
    bool isPerformanceGuardEnabled() const noexcept { return performanceGuard; }

private:
    void pushSettings();

    CopperWrenAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& state;
    int oscillator;
    juce::String positionId, engineTypeId, forgeModeId;
    PrismOrreryHybrid* orrery = nullptr;
    bool enabled = false, analyzerAids = false, performanceGuard = false;
    int variant = 0, cameraOverride = 0, hostProfile = 1, presentationRevision = 4;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableAtlasBinding)
};
