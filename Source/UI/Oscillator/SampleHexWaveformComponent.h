#pragma once

#include "SampleDisplayPalette.h"
#include "UI/Foundation/CachedLayerImage.h"
#include "UI/Sample/GrainFieldView.h"
#include "Voice/GrainDisplayPublisher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ORVANE::Sampling
{
struct SampleAsset;
}

/*  The compact sample display inside an oscillator panel: a hexagon with the oscillator's
    sample drawn as a waveform from its own overview (96 to 256 columns), the START, END, LOOP IN
    and LOOP OUT markers the user drags (shaded outside the range, with a drag readout), four
    small hexagonal buttons on its upper and lower edges (engine choice above; playback mode
    and reverse, or grain direction and FREEZE below) confirmed by an 850 ms message bubble, a
    drop zone that takes the first supported file, and in the granular engine the compact grain
    field in the waveform's place.

    The display owns no parameter and writes nothing: every gesture goes out through the
    seventeen callbacks and the oscillator panel feeds the results back through the setters.
    The overview of a long sample (over ten seconds) is built on a worker and published with
    the sample's revision, so the panel never waits for it. Message thread only.
*/
//==============================================================================
class SampleHexWaveformComponent : public juce::Component
    , public juce::FileDragAndDropTarget
    , public juce::TooltipClient
    , public juce::Timer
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

    /** One column of the overview: the smallest and largest left and right values, -1..1. */
    struct OverviewColumn
    {
        float leftMin = 0.0f, leftMax = 0.0f, rightMin = 0.0f, rightMax = 0.0f;
    };

    /** Samples longer than this many seconds have their overview built on a worker. */
    static constexpr double workerThresholdSeconds = 10.0;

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

    /** The oscillator's sample and its slot revision; a new pair rebuilds the overview. */
    void setSampleAsset (std::shared_ptr<const ORVANE::Sampling::SampleAsset> sample, std::int64_t revision);

    /** The granular engine shows the grain field in the waveform's place. */
    void setEngineMode (bool grain);
    bool isGrainEngine() const noexcept { return engineMode == 1; }

    /** The grain direction (0 forward, 1 reverse, 2 alternate, 3 random) and FREEZE. */
    void setGrainDisplay (int direction, bool frozen);
    int getGrainDirection() const noexcept { return grainDirection; }
    bool isGrainFrozen() const noexcept { return grainFrozen; }

    /** Builds the overview for the sample and revision unless it was built for them: at once
        for a short sample, on a worker for a long one (published when its revision still holds).
    */
    void rebuildOverview();
    const std::vector<OverviewColumn>& getOverview() const noexcept { return overview; }
    bool isOverviewPending() const noexcept { return overviewPending; }

    /** The columns of a sample for a display width, scaled by the sample's peak level; stops
        with an empty result once cancelled is set.
    */
    static std::vector<OverviewColumn> computeOverview (const ORVANE::Sampling::SampleAsset& sample, int width,
                                                        const std::atomic<bool>* cancelled = nullptr);

    void setPalette (const SampleDisplayPalette& newPalette);
    const SampleDisplayPalette& getPalette() const noexcept { return palette; }

    GrainFieldView& getGrainFieldView() noexcept { return grainView; }
    int getOscillator() const noexcept { return oscillator; }

    //==============================================================================
    /** The hexagon the body sits in: corners at 30 + 60 n degrees, radius 0.41 x the smaller
        side, centred (pointed at the left and right).
    */
    juce::Path makeHexagonOutline() const;

    /** A plate outline with 45-degree corners cut by c: 1.5 for a request below 1.5, else
        the request at most 0.32 x the smaller side.
    */
    static juce::Path makeChamferedRectPath (juce::Rectangle<float> area, float cut);

    /** The waveform's area inside the hexagon; the grain field takes it too. */
    juce::Rectangle<float> getWaveformArea() const;

    enum class Button
    {
        none = -1,
        upperLeft,
        upperRight,
        lowerLeft,
        lowerRight
    };

    juce::Rectangle<int> getButtonArea (Button button) const;
    Button buttonAt (juce::Point<float> point) const;

    /** The smallest distance between START and END (and each loop marker and its neighbour). */
    float markerGap() const noexcept;
    float markerValue (MarkerKind kind) const noexcept;
    float constrainMarkerValue (MarkerKind kind, float value) const noexcept;
    MarkerKind markerAt (juce::Point<float> point) const;

    MarkerKind getHoverMarker() const noexcept { return hoverMarker; }
    MarkerKind getActiveMarker() const noexcept { return activeMarker; }
    bool isDragging() const noexcept { return dragging; }
    float getDragValue() const noexcept { return dragValue; }

    /** The button message being shown, or empty. */
    juce::String getFlashText() const { return flashActive ? flashText : juce::String(); }
    juce::Rectangle<float> getFlashBubbleArea() const;
    bool isFileDragOver() const noexcept { return fileDragOver; }
    bool isFileDragAcceptable() const noexcept { return fileDragAcceptable; }

    /** The clock of the message's end in milliseconds; replaced by tests. */
    std::function<juce::uint32()> clockMilliseconds;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    juce::String getTooltip() override;
    juce::String getTooltipAt (juce::Point<float> point) const;

    void timerCallback() override;

private:
    bool hasUsableSample() const noexcept;
    bool showsWaveform() const noexcept;
    void showFlash (const juce::String& text, Button button, juce::Colour colour);
    void updateHover (juce::Point<float> point);
    juce::uint32 now() const;

    // Painting
    void paintWaveform (juce::Graphics&, juce::Rectangle<float> area);
    void paintMarkers (juce::Graphics&, juce::Rectangle<float> area);
    void paintDropZone (juce::Graphics&, juce::Rectangle<float> area);
    void paintBackdrop (juce::Graphics&);
    void paintClassicContent (juce::Graphics&, juce::Rectangle<float> area, const juce::Path& outline);
    void paintButtons (juce::Graphics&);
    void paintGrainStatus (juce::Graphics&);
    void paintButtonRail (juce::Graphics&, juce::Rectangle<int> left, juce::Rectangle<int> right);
    void paintHexButton (juce::Graphics&, juce::Rectangle<int> area, int glyph, juce::Colour accent, bool active);

    int oscillator;
    SampleInfo info;
    SampleDisplayPalette palette = makeSampleDisplayPalette (makeDefaultSkinColourScheme());
    GrainFieldView grainView;
    int engineMode = 0;
    int grainDirection = 0;
    bool grainFrozen = false;

    std::shared_ptr<const ORVANE::Sampling::SampleAsset> sample;
    std::int64_t sampleRevision = 0;
    std::shared_ptr<const ORVANE::Sampling::SampleAsset> builtSample;
    std::int64_t builtRevision = 0;
    std::vector<OverviewColumn> overview;
    bool overviewPending = false;
    std::shared_ptr<std::atomic<bool>> workerCancelled;

    bool fileDragOver = false, fileDragAcceptable = false;
    MarkerKind hoverMarker = MarkerKind::none, activeMarker = MarkerKind::none;
    bool dragging = false;
    float dragValue = 0.0f;
    juce::String tooltipText { "Drop WAV, AIFF, or FLAC sample" };
    juce::String flashText;
    juce::Rectangle<int> flashArea;
    juce::Colour flashColour;
    juce::uint32 flashEnd = 0;
    bool flashActive = false;

    // The honeycomb's stroked outlines for the size they were made for (paths, not pictures).
    juce::Rectangle<int> honeycombSize;
    juce::Path honeycombEdges, honeycombSheen;

    // The body with its honeycomb, and the buttons on their rails, kept as pictures: they change
    // only with the size, the colours, the engine and the buttons' states.
    CachedLayerImage backdropLayer, buttonLayer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleHexWaveformComponent)
};
