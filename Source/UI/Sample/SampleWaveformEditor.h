#pragma once

#include "Processor/OscillatorSampleSlots.h"
#include "SampleEditorChrome.h"
#include "SamplePeakCache.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class CopperWrenAudioProcessor;
class OrvaneNativeReadoutOverlay;

/*  The big waveform of one oscillator's sample in the classic sample engine: a time ruler, the
    L and R lanes drawn from the bay's peak cache, the region outside start and end shaded, the
    loop tinted, and four markers (S start, E end, L loop start, R loop end) dragged with
    zero-crossing snapping (Alt moves freely, Shift moves finely and snaps closer). A marker
    that lies away from every crossing carries an amber warning. The wheel scrolls, Ctrl with
    the wheel zooms about the pointer, and sample files dropped on it go to the bay.

    A drag writes the marker's parameter inside one host gesture, or, while Note DNA WRITE is
    armed, a per-note lock of it ("Note DNA Sample Marker"); a refused write moves nothing.
    Positions, markers and the visible range are fractions 0..1 of the sample's length.

    The view never reads the samples: it draws the cache's level for its width and asks the
    cache where crossings are. Message thread only.
*/
/** The part of a sample a view shows, as fractions, with the rule both views share: the start
    clamped to 0..0.995, the end at least start + 0.005 and at most 1.
*/
struct SampleVisibleRange
{
    float start = 0.0f, end = 1.0f;

    /** Applies the rule and stores the pair; false (nothing stored) when both lie within
        0.00001 of the stored ones.
    */
    bool set (float newStart, float newEnd) noexcept;
};

class SampleWaveformEditor : public juce::Component
    , public juce::FileDragAndDropTarget
    , public juce::ChangeListener
{
public:
    enum class MarkerId
    {
        none = 0,
        start,
        end,
        loopStart,
        loopEnd
    };

    struct MarkerInfo
    {
        const char* suffix; ///< after "OSC1_" or "OSC2_"
        float missingValue;
        const char* letter;
        const char* title;
    };

    /** The marker's parameter suffix, default, letter and title (none has empty texts). */
    static const MarkerInfo& markerInfo (MarkerId marker) noexcept;

    /** The marker's colour in the chrome palette as last synced. */
    static juce::Colour markerColour (MarkerId marker) noexcept;

    static constexpr int warningRadiusSamples = 48;

    SampleWaveformEditor (CopperWrenAudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters, int oscillator,
                          SamplePeakCache* peakCache);
    ~SampleWaveformEditor() override;

    //==============================================================================
    std::function<void (int)> onActivated;
    std::function<void (float, float)> onVisibleRangeChanged;
    std::function<void (const juce::File&)> onSampleFileDropped;
    std::function<void (const juce::File&)> onUnsupportedFileDropped;

    /** Shows start..end (fractions), at least 0.005 wide; calls onVisibleRangeChanged unless
        the notification is dontSendNotification.
    */
    void setVisibleRange (float start, float end, juce::NotificationType notification);

    /** Ends a marker drag from outside: a Note DNA capture is cancelled, a host gesture ended.
        Does not repaint.
    */
    void cancelMarkerDrag();

    // Written by the bay (and the page's SNAP ZERO), which then repaints.
    OscillatorSampleState sampleState;
    std::shared_ptr<const ORVANE::Sampling::SampleAsset> sample;
    bool focused = false;
    bool snapToZeroCrossings = true;
    bool reverseDisplay = false;

    //==============================================================================
    float getVisibleStart() const noexcept { return visible.start; }
    float getVisibleEnd() const noexcept { return visible.end; }
    MarkerId getHoverMarker() const noexcept { return hoverMarker; }
    MarkerId getActiveMarker() const noexcept { return activeMarker; }
    bool isDragging() const noexcept { return dragging; }
    float getDragValue() const noexcept { return dragValue; }
    int getGestureMode() const noexcept { return gestureMode; }
    bool isFileDragActive() const noexcept { return fileDragActive; }
    bool isFileDragSupported() const noexcept { return fileDragSupported; }
    juce::Rectangle<float> getWaveArea() const noexcept { return waveArea; }
    int getOscillator() const noexcept { return oscillator; }
    const OrvaneNativeReadoutOverlay* getReadoutOverlay() const noexcept { return readoutOverlay.get(); }

    /** The fraction under an x, mirrored when the display is reversed. */
    float positionFromX (float x) const noexcept;

    /** The x of a fraction, mirrored when the display is reversed. */
    float xFromPosition (float position) const noexcept;

    /** The sample index of a fraction: (length - 1) x p rounded half away from zero. */
    juce::int64 sampleIndexOf (float position) const noexcept;

    /** The marker's value: its parameter's plain value (the table's default when missing; a
        missing loop start reads as the start, a missing loop end as the end).
    */
    float markerValue (MarkerId marker) const;

    /** The value a marker may take for x, given the other markers. */
    float constrainMarker (MarkerId marker, float x) const;

    /** The marker a press at the point grabs, or none. */
    MarkerId markerAt (juce::Point<float> point) const;

    /** True when the slot is loaded and a sample is present. */
    bool hasLoadedSample() const noexcept;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    juce::String parameterId (MarkerId marker) const;
    juce::RangedAudioParameter* parameterOf (MarkerId marker) const;
    float rawValue (MarkerId marker) const;
    juce::Rectangle<float> geometryArea() const noexcept;
    juce::int64 lastSampleIndex() const noexcept;

    /** The value a marker is drawn at: the drag's value while a Note DNA capture moves it. */
    float shownValue (MarkerId marker) const;

    void beginMarkerGesture (MarkerId marker);
    void writeMarker (float value);
    void showNativeReadout (int phase);
    void updateCursor (MarkerId marker);

    void paintStaticLayer (juce::Graphics&);
    void paintMarkerLayer (juce::Graphics&);
    void paintWaveform (juce::Graphics&);
    void paintMarker (juce::Graphics&, MarkerId marker, juce::Colour colour, bool main);
    void paintEmptyState (juce::Graphics&);
    void paintLegacyReadout (juce::Graphics&);

    CopperWrenAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    const int oscillator;
    SamplePeakCache* peakCache;

    bool fileDragActive = false, fileDragSupported = false;
    SampleVisibleRange visible;
    MarkerId hoverMarker = MarkerId::none, activeMarker = MarkerId::none;
    bool dragging = false;
    float dragValue = 0.0f;
    juce::RangedAudioParameter* hostGestureParameter = nullptr;
    int gestureMode = 0;
    juce::Rectangle<float> waveArea;
    std::vector<SamplePeakCache::PeakBucket> peaks;
    std::unique_ptr<OrvaneNativeReadoutOverlay> readoutOverlay;

    // The backdrop, ruler and waveform (or the empty card), kept until what they show changes.
    SampleChrome::KeptPicture staticLayer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleWaveformEditor)
};

//==============================================================================
/*  The thin strip under the waveform editor: the whole sample, the start and end brackets, the
    loop and the window the editor shows. Dragging the window scrolls the editor (by the strip's
    whole width); a double click shows the whole sample again. Message thread only.
*/
class SampleOverviewStrip : public juce::Component
    , public juce::ChangeListener
{
public:
    explicit SampleOverviewStrip (SamplePeakCache* peakCache);
    ~SampleOverviewStrip() override;

    std::function<void (float, float)> onVisibleRangeChanged;
    std::function<void()> onResetRequested;

    /** The editor's rule: at least 0.005 wide, start at most 0.995. */
    void setVisibleRange (float start, float end, juce::NotificationType notification);

    float getVisibleStart() const noexcept { return visible.start; }
    float getVisibleEnd() const noexcept { return visible.end; }

    /** The x of a fraction: 2 + max (width - 4, 0) x p. */
    float xOf (float position) const noexcept;

    // Written by the bay (fractions clamped to 0..1), which then repaints.
    float markerStart = 0.0f, markerEnd = 1.0f, loopStart = 0.0f, loopEnd = 1.0f;
    bool focused = false;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    SamplePeakCache* peakCache;
    std::vector<SamplePeakCache::PeakBucket> peaks;
    SampleVisibleRange visible;
    float anchorX = 0.0f, anchorStart = 0.0f, anchorEnd = 1.0f;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleOverviewStrip)
};
