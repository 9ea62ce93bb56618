#pragma once

#include "SampleEditorChrome.h"
#include "Processor/OscillatorSampleSlots.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class CopperWrenAudioProcessor;

namespace ORVANE::Sampling
{
struct SampleAsset;
}

/*  The column at the right of the sample editor page: read-only facts about the focused
    oscillator's sample — its state, the four markers as times, file and format facts, four
    sample parameters and an energy trace with peak and RMS meters. Collapsed it is a 34 px rail
    that a press opens; expanded, its own button closes it. It edits nothing and follows the
    processor by polling (the page's 55 ms timer calls refreshSampleState): it repaints when a
    fact it shows changed, and moves the trace, an ornament, only while it has a sample to
    trace and the editor's ornaments move. Message thread only.
*/
class SampleAdvancedDock : public juce::Component
    , public juce::Button::Listener
{
public:
    using DockLookAndFeel = SampleDockLookAndFeel;

    SampleAdvancedDock (CopperWrenAudioProcessor& processor, juce::AudioProcessorValueTreeState& state);
    ~SampleAdvancedDock() override;

    std::function<void (bool)> onCollapsedChanged;
    std::function<void (int)> onFocusRequested;

    /** The oscillator whose sample is shown (1 or 2; the page sets it). */
    int oscillator = 1;

    /** The page's SNAP ZERO, shown in EDIT STATE. */
    bool snapDisplay = true;

    void setCollapsed (bool shouldBeCollapsed);
    bool isCollapsed() const noexcept { return collapsed; }

    /** Copies the oscillator's slot record and published sample; repaints what changed since
        the last paint, and the trace's section while the trace moves.
    */
    void refreshSampleState();

    /** The clock of the trace and sweep in seconds; replaced by tests. */
    std::function<double()> clockSeconds;

    //==============================================================================
    /** Loaded, with a positive length, sample rate and channel count (the record's or the sample's). */
    bool hasPlayableSample() const;
    juce::int64 effectiveLength() const;
    double effectiveSampleRate() const;

    static juce::String sampleStateName (int state);
    static juce::String formatSeconds (double seconds);

    /** The INFO rows' values, in order FILE, STATE, GAIN, XFADE, VARIANCE, LENGTH, FORMAT. */
    juce::StringArray infoValues() const;

    /** The marker rows' times, in order Start, Loop Start, Loop End, End. */
    juce::StringArray markerTimes() const;

    /** The number of points of the energy trace for an inner plot width. */
    static int tracePointCount (float innerWidth) noexcept;

    enum Section
    {
        header = 0,
        viewStatus,
        navReadout,
        editState,
        markers,
        info,
        signalAnalyzer,
        numSections
    };

    juce::Rectangle<int> getSectionArea (int section) const noexcept { return sections[(size_t) section]; }
    juce::TextButton& getCollapseButton() noexcept { return collapseButton; }
    const OscillatorSampleState& getSampleState() const noexcept { return sampleState; }

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void buttonClicked (juce::Button*) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    float parameterValue (const char* suffix, float fallback, bool& exists) const;
    void paintRail (juce::Graphics&) const;
    void paintExpanded (juce::Graphics&) const;
    void paintMarkers (juce::Graphics&, juce::Rectangle<float>) const;
    void paintInfo (juce::Graphics&, juce::Rectangle<float>) const;
    /** The analyzer's still part (section, well, grid, hint), or with moving set only what
        moves (trace, sweep, meters).
    */
    void paintSignalAnalyzer (juce::Graphics&, juce::Rectangle<float>, bool moving) const;
    void paintTrace (juce::Graphics&, float ix, float iy, float iw, float ih) const;
    juce::Colour stateColour() const;
    SampleChrome::PictureKey stillKey() const;
    bool hasTrace() const;   // a playable sample with its published asset, which the trace is drawn from
    bool traceMoves() const;

    CopperWrenAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& state;
    bool collapsed = true;
    OscillatorSampleState sampleState;
    std::shared_ptr<const ORVANE::Sampling::SampleAsset> asset;
    juce::TextButton collapseButton;
    DockLookAndFeel lookAndFeel;
    std::array<juce::Rectangle<int>, numSections> sections;

    // All but the analyzer's trace changes only on a refresh that brings new facts: it is kept
    // as a picture and painted again when those change.
    SampleChrome::KeptPicture still;
    juce::uint64 paintedStillKey = 0;
    bool stillPainted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleAdvancedDock)
};
