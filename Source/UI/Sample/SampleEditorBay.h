#pragma once

#include "GrainControlDeck.h"
#include "GrainFieldView.h"
#include "SampleEditorChrome.h"
#include "SamplePeakCache.h"
#include "SampleWaveformEditor.h"
#include "Processor/OscillatorSampleSlots.h"
#include "UI/Foundation/OrvaneNoteDnaDiscreteButtons.h"
#include "UI/Foundation/OrvaneNoteDnaDiscreteComboBox.h"
#include "UI/Foundation/OrvaneNoteDnaPlainSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class CopperWrenAudioProcessor;
class ModulatableKnob;
class ModulatableKnobContext;

/*  One oscillator's column of the sample editor: the rail (LOAD, REPLACE, LOCATE, CLEAR), the
    identity card with the oscillator's badge, state, name, details and a miniature waveform,
    the engine switch (CLASSIC, GRAIN), the playback controls (MODE, DIR, ROOT and the START,
    GAIN, XFADE and VAR knobs with their value labels), and below either the waveform editor
    with its overview strip or, in the granular engine, the grain field and its control deck.

    The bay never touches the audio engine: parameters change through the parameter state,
    samples load and clear through the processor's sample slots (loading runs on their loader
    thread and comes back in the slot's state), and per-note locks go through the editor's
    Note DNA service. It follows the processor by polling: the page calls refreshSampleState on
    its timer, and the bay after each of its own actions.

    The knobs need the editor around them; they are made as soon as the bay sits inside one.
    While the bay shows the granular engine on screen it watches the oscillator's grain
    telemetry, which makes the voices publish their grains; cancelActiveGesture, which the page
    calls when it closes, withdraws the watch. Message thread only.
*/
class SampleEditorBay : public juce::Component
    , public juce::Button::Listener
{
public:
    using RailLookAndFeel = SampleRailLookAndFeel;

    /** The bay of oscillator 1 ("OSC A") or 2 ("OSC B"); other values are clamped. */
    SampleEditorBay (CopperWrenAudioProcessor& processor, juce::AudioProcessorValueTreeState& state, int oscillator);
    ~SampleEditorBay() override;

    /** Called with the oscillator number whenever the user touches the bay. */
    std::function<void (int)> onFocusRequested;

    /** How the bay tells it is on screen (isShowing); replaced by tests, which have no screen. */
    std::function<bool()> isOnScreen;

    //==============================================================================
    /** Pulls the slot's state and published sample and brings every child up to date. */
    void refreshSampleState();

    void setFocused (bool shouldBeFocused);
    bool isFocused() const noexcept { return focused; }

    /** Shows the whole sample in the waveform editor and the overview strip. */
    void fitView();

    /** Cancels a running grain-position capture and the waveform editor's marker gesture, and
        withdraws the grain telemetry watch; the page calls it when it closes or is hidden.
    */
    void cancelActiveGesture();

    /** The engine switch: the Sample engine with the grain field on (GRAIN) or off (CLASSIC),
        or the selected note's "Note DNA Grainfield Enable" lock while WRITE is armed.
    */
    void selectEngine (bool grain);

    /** Puts the slot into its error state with "Unsupported sample file: " and the file name. */
    void reportUnsupportedFile (const juce::String& path);

    /** The oscillator runs the Sample engine with the grain field on. */
    bool isGrainfieldActive() const;

    //==============================================================================
    static juce::String formatPercent (float value);
    static juce::String formatGain (float value);
    static juce::String formatMilliseconds (float value);

    /** The card's details line: name, the original path when missing, rate, channels, length. */
    static juce::String makeSampleDetailsText (const OscillatorSampleState& state);

    /** The knob family in the order START, GAIN, XFADE, VAR. */
    static constexpr int numKnobs = 4;

    //==============================================================================
    int getOscillator() const noexcept { return oscillator; }
    int getGrainPositionGesture() const noexcept { return grainPositionGesture; }
    const OscillatorSampleState& getSampleState() const noexcept { return sampleState; }
    const std::shared_ptr<const ORVANE::Sampling::SampleAsset>& getSampleAsset() const noexcept { return sampleAsset; }

    juce::TextButton& getLoadButton() noexcept { return loadButton; }
    juce::TextButton& getReplaceButton() noexcept { return replaceButton; }
    juce::TextButton& getLocateButton() noexcept { return locateButton; }
    juce::TextButton& getClearButton() noexcept { return clearButton; }
    juce::TextButton& getClassicButton() noexcept { return classicButton; }
    juce::TextButton& getGrainButton() noexcept { return grainButton; }
    OrvaneNoteDnaDiscreteDropdown& getModeDropdown() noexcept { return modeDropdown; }
    OrvaneNoteDnaDiscreteToggleButton& getDirectionToggle() noexcept { return directionToggle; }
    OrvaneNoteDnaPlainSlider& getRootNoteSlider() noexcept { return rootNoteSlider; }
    ModulatableKnob* getKnob (int index) const noexcept;
    juce::Label& getKnobCaption (int index) noexcept { return knobCaptions[(size_t) index]; }
    juce::Label& getValueLabel (int index) noexcept { return valueLabels[(size_t) index]; }
    SampleWaveformEditor& getWaveformEditor() noexcept { return waveformEditor; }
    SampleOverviewStrip& getOverviewStrip() noexcept { return overviewStrip; }
    GrainFieldView& getGrainFieldView() noexcept { return grainFieldView; }
    GrainControlDeck& getGrainControlDeck() noexcept { return grainControlDeck; }
    SamplePeakCache& getPeakCache() noexcept { return peakCache; }

    juce::Rectangle<int> getCardArea() const noexcept { return cardArea; }
    juce::Rectangle<int> getMainArea() const noexcept { return mainArea; }
    juce::Rectangle<int> getDisplayArea() const noexcept { return displayArea; }
    juce::Rectangle<int> getOverviewArea() const noexcept { return overviewArea; }
    juce::Rectangle<int> getControlStripArea() const noexcept { return controlStripArea; }

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

private:
    juce::String parameterId (const char* suffix) const;
    float rawValue (const char* suffix, float fallback) const;
    ModulatableKnobContext* findEditor() const;
    void ensureKnobs();
    void styleRailButton (juce::TextButton&, bool accent, const char* role);
    void setUpCaptionLabel (juce::Label&, const juce::String& text);
    void applyChromeColours();
    void updateMarkerOverlay();
    void updateEngineMode();
    void updateControlEnablement();
    void updateValueLabel (int index);
    void layoutGrain (juce::Rectangle<int> inner);
    void layoutClassic (juce::Rectangle<int> inner);
    void layoutClassicStrip();
    void setTelemetryWatch (bool watch);

    // Actions
    void chooseFile (bool locate);
    void loadFile (const juce::File& file);
    void grainPositionStarted();
    void grainPositionChanged (float position);
    void grainPositionEnded();

    // Painting
    juce::Colour accent() const;
    /** A hash of the facts the bay paints under its children (focus, engine, slot, peaks). */
    juce::uint64 shownFactsKey() const;
    void paintBackdrop (juce::Graphics&) const;
    struct PatternStrip
    {
        juce::Rectangle<int> area;
        float strength;
    };

    /** The strips of the empty slot's pattern over the children (empty areas where none fits). */
    std::array<PatternStrip, 4> emptyOverlayStrips() const;
    void paintEmptyOverlay (juce::Graphics&) const;
    void paintEmptyPattern (juce::Graphics&, const juce::Path& inner) const;
    void paintCard (juce::Graphics&) const;
    void paintMiniWaveform (juce::Graphics&, juce::Rectangle<float> box) const;
    void paintDisplayFrame (juce::Graphics&) const;
    void paintControlStrip (juce::Graphics&) const;

    CopperWrenAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& state;
    const int oscillator;
    bool focused = false;
    bool watching = false;

    SamplePeakCache peakCache;
    SampleWaveformEditor waveformEditor;
    SampleOverviewStrip overviewStrip;
    GrainFieldView grainFieldView;
    GrainControlDeck grainControlDeck;
    int grainPositionGesture = 0;

    OscillatorSampleState sampleState;
    std::shared_ptr<const ORVANE::Sampling::SampleAsset> sampleAsset;
    RailLookAndFeel railLookAndFeel;

    juce::Rectangle<int> cardArea, mainArea, displayArea, overviewArea, controlStripArea;

    juce::TextButton loadButton { "LOAD" }, replaceButton { "REPLACE" }, locateButton { "LOCATE" }, clearButton { "CLEAR" };
    juce::TextButton classicButton { "CLASSIC" }, grainButton { "GRAIN" };
    OrvaneNoteDnaDiscreteDropdown modeDropdown;
    OrvaneNoteDnaDiscreteToggleButton directionToggle { "FWD" };
    OrvaneNoteDnaPlainSlider rootNoteSlider;
    std::array<std::unique_ptr<ModulatableKnob>, numKnobs> knobs;
    juce::Label modeCaption, directionCaption, rootCaption;
    std::array<juce::Label, numKnobs> knobCaptions, valueLabels;

    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> modeAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> directionAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> rootNoteAttachment;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, numKnobs> knobAttachments;
    std::unique_ptr<juce::FileChooser> fileChooser;
    mutable std::vector<SamplePeakCache::PeakBucket> miniPeaks; // kept, so painting allocates nothing

    // Everything the bay paints under its children changes only with its size, focus, skin,
    // slot and peaks: it is drawn once into an image and redrawn when any of those change.
    SampleChrome::KeptPicture backdrop, emptyOverlay;

    // What the last refresh showed: the bay and its views repaint only when it changes.
    juce::uint64 refreshedFacts = 0;
    std::array<float, 4> refreshedMarkers { -1.0f, -1.0f, -1.0f, -1.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleEditorBay)
};
