#pragma once

#include "AtlasHostCadence.h"

#include "UI/Foundation/SkinColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace orvane::ui
{
/*  Stand-in for the wavetable atlas view until the atlas itself is built: it takes every
    setting its hosts give it and keeps the values, reports whether it animates, and draws
    nothing. Message thread only.
*/
class WavetableAtlasVisualizer : public juce::Component
{
public:
    using PresentationFlags = std::array<bool, 10>;

    WavetableAtlasVisualizer();

    void setVisualState (const SkinColourScheme& scheme);
    void setAccentColours (juce::Colour primary, juce::Colour secondary);
    void setAnalyzerAids (bool enabled);
    void setVariant (int variant);
    void setCameraOverride (int cameraOverride);
    void setFramingMode (int mode);
    void setFramingValues (float margin, float widthFill, float heightFill);

    /** The host's permission to animate; the view animates while permitted. */
    void setHostAnimationAllowed (bool allowed);
    void setHostCadence (const AtlasHostCadence& cadence) { hostCadence = cadence; }
    void setHostProfile (int profile) { hostProfile = profile; }
    void setPresentationRevision (int revision) { presentationRevision = revision; }
    void setPresentationFlags (const PresentationFlags& flags) { presentationFlags = flags; }

    /** Whether the view's own animation runs; settable so that hosts can be tried against
        either state.
    */
    bool isAnimationRunning() const noexcept { return animating; }
    void setAnimationRunning (bool running) noexcept { animating = running; }

    //==============================================================================
    const SkinColourScheme& getVisualState() const noexcept { return scheme; }
    juce::Colour getAccentPrimary() const noexcept { return accentPrimary; }
    juce::Colour getAccentSecondary() const noexcept { return accentSecondary; }
    bool getAnalyzerAids() const noexcept { return analyzerAids; }
    int getVariant() const noexcept { return variant; }
    int getCameraOverride() const noexcept { return cameraOverride; }
    int getFramingMode() const noexcept { return framingMode; }
    std::array<float, 3> getFramingValues() const noexcept { return framingValues; }
    bool isHostAnimationAllowed() const noexcept { return hostAnimationAllowed; }
    const AtlasHostCadence& getHostCadence() const noexcept { return hostCadence; }
    int getHostProfile() const noexcept { return hostProfile; }
    int getPresentationRevision() const noexcept { return presentationRevision; }
    const PresentationFlags& getPresentationFlags() const noexcept { return presentationFlags; }

private:
    SkinColourScheme scheme;
    juce::Colour accentPrimary, accentSecondary;
    bool analyzerAids = false;
    int variant = 0, cameraOverride = 0, framingMode = 0;
    std::array<float, 3> framingValues { 12.0f, 0.94f, 0.86f };
    bool hostAnimationAllowed = false, animating = false;
    AtlasHostCadence hostCadence;
    int hostProfile = 0, presentationRevision = 0;
    PresentationFlags presentationFlags {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableAtlasVisualizer)
};
} // namespace orvane::ui
