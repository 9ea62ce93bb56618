#pragma once

#include "SampleAdvancedDock.h"
#include "SampleEditorBay.h"
#include "SampleEditorChrome.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class CopperWrenAudioProcessor;

namespace orvane::help
{
class FeatureHelpHotspot;
}

/*  The sample editor page: a full-page overlay that edits both main oscillators' samples at
    once. A header (title, SAMPLER, OSC A, OSC B, SNAP ZERO, FIT and X), the two sample bays
    stacked and the advanced dock at the right. The page owns no sample data and calls no
    processor operation: it hands the processor to the bays and the dock, decides which
    oscillator has the focus, passes SNAP ZERO on, lays its children out and refreshes them on
    a 55 ms timer while the editor shows it. Closing cancels the bays' gestures (which also
    withdraws their grain telemetry watch) and stops the timer, so nothing of the page runs
    while it is hidden. Message thread only.
*/
class SampleEditorPanel : public juce::Component
    , public juce::Timer
    , public juce::Button::Listener
{
public:
    using ChromeLookAndFeel = SampleChromeLookAndFeel;

    SampleEditorPanel (CopperWrenAudioProcessor& processor, juce::AudioProcessorValueTreeState& state);
    ~SampleEditorPanel() override;

    /** Called when the user asks to leave the page (SAMPLER, X, Escape); without it the page closes itself. */
    std::function<void()> onCloseRequested;

    /** Cancels both bays' gestures, stops the timer and hides the page. */
    void close();

    /** Shows the help hotspot while help mode is on. */
    void setHelpMode (bool shouldShowHelp);

    /** Focuses oscillator 1 or 2 (below 1 gives 1, above 2 gives 2). */
    void selectOscillator (int oscillator);

    /** Opens the page on an oscillator: visible and in front, dock collapsed, both bays and the
        dock refreshed, the timer running and the keyboard focus taken.
    */
    void open (int oscillator);

    int getFocusedOscillator() const noexcept { return focusedOscillator; }
    bool isSnapToZero() const noexcept { return snapToZero; }

    SampleEditorBay& getBay (int oscillator) noexcept { return oscillator == 2 ? bay2 : bay1; }
    SampleAdvancedDock& getDock() noexcept { return dock; }
    juce::TextButton& getSamplerButton() noexcept { return samplerButton; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    juce::TextButton& getOscillatorButton (int oscillator) noexcept { return oscillator == 2 ? oscBButton : oscAButton; }
    juce::ToggleButton& getSnapButton() noexcept { return snapButton; }
    juce::TextButton& getFitButton() noexcept { return fitButton; }
    juce::Component* getHelpHotspot() const noexcept;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void buttonClicked (juce::Button*) override;
    void timerCallback() override;

private:
    void requestClose();
    void styleHeaderButton (juce::Button&, bool strong);
    void paintBackground (juce::Graphics&) const;

    int focusedOscillator = 1;
    bool snapToZero = true;
    ChromeLookAndFeel chromeLookAndFeel;
    juce::TextButton samplerButton { "SAMPLER" }, closeButton { "X" }, oscAButton { "OSC A" }, oscBButton { "OSC B" };
    juce::ToggleButton snapButton { "SNAP ZERO" };
    juce::TextButton fitButton { "FIT" };
    SampleEditorBay bay1, bay2;
    SampleAdvancedDock dock;
    std::unique_ptr<orvane::help::FeatureHelpHotspot> helpHotspot;
    bool helpMode = false;
    int headerHeight = 0;

    // The background, frames, title and footer change only with the size and the skin: they are
    // kept as a picture, so the bays' and the dock's repaints on every tick cost nothing here.
    SampleChrome::KeptPicture background { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleEditorPanel)
};
