#pragma once

#include "WavetableAtlasVisualizer.h"

#include "Wavetables/WavetableAtlasDataProvider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class CopperWrenAudioProcessor;
class PrismOrreryHybrid;

/*  Keeps one oscillator's atlas view fed and configured.

    It owns the oscillator's data provider, holds the oscillator's atlas settings and mirrors
    each into the attached orrery view, whose embedded atlas visualizer draws. The atlas shows
    while it is enabled and the oscillator plays a wavetable (or Forge); while it is live, a
    refresh pulls an atlas frame from the provider, decides how far its preview can be trusted
    (real, demoted to an analytic fallback with its reason, or empty), writes one diagnostic
    line when that changes and hands the frame to the visualizer.

    Message thread only; the binding has no thread and takes no lock.
*/
class WavetableAtlasBinding
{
public:
    /** The oscillator (1 or 2) with its wavetable-position, engine-type and Forge-mode
        parameter ids.
    */
    WavetableAtlasBinding (CopperWrenAudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters, int oscillator,
                           juce::String positionParameterId, juce::String engineTypeParameterId, juce::String forgeModeParameterId);

    /** Attaches the view (it must outlive the binding or be detached with nullptr) and pushes
        every setting to it.
    */
    void attachOrrery (PrismOrreryHybrid* orrery);

    /** Off hides the atlas at once; on shows nothing until refreshVisibility. */
    void setAtlasEnabled (bool enabled);
    void setHostProfile (int profile);
    void setAtlasVariant (int variant);
    void setCameraOverride (int cameraOverride);
    void setAnalyzerAidsEnabled (bool enabled);

    /** Switches the guard on for good (there is no call that switches it off). */
    void enablePerformanceGuard();

    /** Stores the revision and its flags, gives them to the provider (without the stable
        fallback flag its analysis cache starts afresh) and to the view.
    */
    void setPresentationRevision (int revision);

    /** Shows the atlas exactly while it is enabled and the oscillator can show one. */
    void refreshVisibility();

    /** Enabled, capable, and the attached view live: animating, showing, in its orrery mode
        with the atlas layer shown and its visualizer visible and running.
    */
    bool isAtlasLive() const;

    /** In Forge mode, or playing the Wavetable engine. */
    bool isOscillatorAtlasCapable() const;

    /** Pulls, classifies and hands on one frame while the atlas is live; else does nothing. */
    void refreshAtlasFrame (const OscillatorVisualTelemetry& request);

    /** Decides how far a preview can be trusted (see the class comment); previewAvailable false
        gives the no-data preview.
    */
    void classifyPreview (WavetableAtlasPreview& preview, bool previewAvailable) const;

    /** Writes the "[ATLAS][osc=" line for a classified preview unless it repeats the last one;
        a new preview revision alone is written at most once a second.
    */
    void writeDiagnosticLine (const WavetableAtlasPreview& preview);

    //==============================================================================
    /** The high-resolution millisecond clock; tests replace it. */
    std::function<double()> nowMs = [] { return juce::Time::getMillisecondCounterHiRes(); };

    /** Whether the attached view is on screen; its isShowing unless replaced (tests). */
    std::function<bool()> isOrreryShowing;

    static constexpr double maxPreviewAgeMs = 160.0;
    static constexpr double revisionLogIntervalMs = 1000.0;

    int getOscillator() const noexcept { return provider.getSlot(); }
    const juce::String& getPositionParameterId() const noexcept { return positionParameterId; }
    const juce::String& getEngineTypeParameterId() const noexcept { return engineTypeParameterId; }
    const juce::String& getForgeModeParameterId() const noexcept { return forgeModeParameterId; }
    bool isAtlasEnabled() const noexcept { return atlasEnabled; }
    int getHostProfile() const noexcept { return hostProfile; }
    int getAtlasVariant() const noexcept { return variant; }
    int getCameraOverride() const noexcept { return cameraOverride; }
    bool isPerformanceGuardEnabled() const noexcept { return performanceGuard; }
    bool getAnalyzerAidsEnabled() const noexcept { return analyzerAidsEnabled; }
    int getPresentationRevision() const noexcept { return presentationRevision; }
    const orvane::ui::AtlasPresentationFlags& getPresentationFlags() const noexcept { return presentationFlags; }
    orvane::ui::WavetableAtlasDataProvider& getProvider() noexcept { return provider; }

    /** The RD panel's feed sets the flag without the hide step of setAtlasEnabled. */
    bool atlasEnabled = false;

private:
    float readParameter (const juce::String& id) const;
    int engineType() const;
    static void demote (WavetableAtlasPreview& preview, const juce::String& reason);

    CopperWrenAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    juce::String positionParameterId, engineTypeParameterId, forgeModeParameterId;
    orvane::ui::WavetableAtlasDataProvider provider;
    PrismOrreryHybrid* orrery = nullptr;
    int hostProfile = 1;
    int variant = 1;
    int cameraOverride = 0;
    bool performanceGuard = false;
    bool analyzerAidsEnabled = false;
    int presentationRevision = 4;
    orvane::ui::AtlasPresentationFlags presentationFlags = makeAtlasPresentationFlags (4);

    int lastLoggedTruth = 0;
    std::uint64_t lastLoggedPreviewRevision = 0, lastLoggedTableRevision = 0;
    juce::String lastLoggedReason;
    double lastLoggedAtMs = -1.0e12;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableAtlasBinding)
};
