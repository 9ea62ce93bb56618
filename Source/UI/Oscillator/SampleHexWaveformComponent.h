#pragma once

#include "SampleDisplayPalette.h"
#include "UI/Sample/GrainFieldView.h"
#include "Voice/GrainDisplayPublisher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace ORVANE::Sampling
{
struct SampleAsset;
}

/*  Stand-in for the oscillator's sample display until the sample editor's display lands: it
    has the display's interface (the seventeen callbacks, the sample record and asset, the
    grain fields, the outline and the palette) and an embedded grain field view, records what
    it is given, and paints only its hexagon with the slot's name or status text, with the
    sample editor's grain field view embedded. Message thread only.
*/
//==============================================================================
class SampleHexWaveformComponent : public juce::Component
{
public:
    enum class MarkerKind
    {
        none = 0,
        start = 1,
        end = 2,
        loopStart = 3,
        loopEnd = 4
    };

    /** What the oscillator panel shows of its sample slot. */
    struct SampleInfo
    {
        int state = 0; // 0 empty, 1 loading, 2 loaded, 3 missing, 4 error
        juce::String displayName;
        juce::String statusText;
        bool reverse = false;
        int playbackMode = 1; // 0 one shot, 1 gate, 2 loop
        float start = 0.0f, end = 1.0f, loopStart = 0.0f, loopEnd = 1.0f;
        float loopCrossfadeMs = 5.0f;
        std::int64_t lengthSamples = 0;
        double sampleRate = 0.0;
        std::int64_t revision = 0;

        bool operator== (const SampleInfo&) const = default;
    };

    /** For oscillator 1 or 2 (clamped). */
    explicit SampleHexWaveformComponent (int oscillator);
    ~SampleHexWaveformComponent() override;

    // The display's gestures, in this order; each may be left empty.
    std::function<void (const juce::File&)> onSampleFileDropped;
    std::function<void (const juce::File&)> onUnsupportedFileDropped;
    std::function<void()> onLoadRequested;
    std::function<void()> onContextMenuRequested;
    std::function<void()> onDoubleClicked;
    std::function<void()> onCyclePlaybackMode;
    std::function<void()> onToggleReverse;
    std::function<void()> onClassicEngineSelected;
    std::function<void()> onGrainEngineSelected;
    std::function<void()> onCycleGrainDirection;
    std::function<void()> onToggleFreeze;
    std::function<void()> onGrainPositionDragStarted;
    std::function<void (float)> onGrainPositionChanged;
    std::function<void()> onGrainPositionDragEnded;
    std::function<void (MarkerKind)> onMarkerDragStarted;
    std::function<void (MarkerKind, float)> onMarkerMoved;
    std::function<void (MarkerKind)> onMarkerDragEnded;

    /** Stores the record (markers 0..1, non-finite or negative values 0; mode 0..2; length and
        rate at least 0) and repaints when anything drawn changed.
    */
    void setSampleInfo (const SampleInfo& info);
    const SampleInfo& getSampleInfo() const noexcept { return info; }

    /** Records that the overview was rebuilt for the shown sample and revision. */
    void rebuildOverview();
    int getOverviewBuilds() const noexcept { return overviewBuilds; }

    void setPalette (const SampleDisplayPalette& newPalette);
    const SampleDisplayPalette& getPalette() const noexcept { return palette; }

    GrainFieldView& getGrainFieldView() noexcept { return grainView; }
    int getOscillator() const noexcept { return oscillator; }

    /** The hexagon the grain field and the body sit in: corners at 30 + 60 n degrees, radius
        0.41 x the smaller side, centred.
    */
    juce::Path makeHexagonOutline() const;

    /** A plate outline with 45-degree corners cut by c: 1.5 for a request below 1.5, else
        the request at most 0.32 x the smaller side.
    */
    static juce::Path makeChamferedRectPath (juce::Rectangle<float> area, float cut);

    // Written directly by the oscillator panel.
    std::shared_ptr<const ORVANE::Sampling::SampleAsset> shownSample;
    std::int64_t shownSampleRevision = 0;
    int grainFieldState = 0;
    int grainDirection = 0; // 0 forward, 1 reverse, 2 alternate, 3 random
    bool grainFrozen = false;

    void paint (juce::Graphics&) override;

private:
    /** The name for a loaded sample, else the slot's status in capitals. */
    juce::String getShownText() const;

    int oscillator;
    SampleInfo info;
    SampleDisplayPalette palette = makeSampleDisplayPalette();
    GrainFieldView grainView;
    int overviewBuilds = 0;
    std::shared_ptr<const ORVANE::Sampling::SampleAsset> builtSample;
    std::int64_t builtRevision = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleHexWaveformComponent)
};
