/*
 * Runs the editor card for one oscillator's sample: load and mode buttons, a waveform with an
 * overview strip, and a granular view with its own deck that replaces both while that mode is on.
 * refreshSampleState is the polled entry: it fetches the slot record and the published sample,
 * hands them to the child views and the shared peak cache, then settles mode, visibility and
 * enablement. Parameters reach the controls through attachments, and the two waveform views follow
 * each other through callbacks. The knobs need an ancestor that is a ModulatableKnobContext, so
 * they are made late, and the code that uses them copes with null ones until then.
 */
#include "SampleEditorBay.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Modulation/ModulatableKnob.h"
#include "UI/Oscillator/GrainFieldTelemetry.h"

#include <cmath>
#include "UI/Foundation/ScreenVisibility.h"

namespace
{
using SampleChrome::colour;
namespace Role = SampleChrome;

// Fixed facts of one modulatable knob. destination is indexed by oscillator - 1, the range runs
// from 0 to maximum, and format turns the knob's value into the text of the label beside it.
struct KnobRow
{
    const char* suffix;
    const char* name; // after "OSC A " or "OSC B "
    int destination[2];
    double maximum, step;
    const char* tooltip;
    const char* caption;
    juce::String (*format) (float);
};

// The row order is the index of knobs, knobCaptions, valueLabels and knobAttachments, and of
// knobWidths in layoutClassicStrip, so moving a row means moving its widths too. For oscillator 2
// the second row gives destination 186 and parameter OSC2_SAMPLE_GAIN.
const KnobRow knobRows[SampleEditorBay::numKnobs] {
    { "_SAMPLE_START", "Sample Start", { 183, 185 }, 1.0, 0.0001, "Sample Start modulation target (same parameter as the Start marker)",
      "START", &SampleEditorBay::formatPercent },
    { "_SAMPLE_GAIN", "Sample Gain", { 184, 186 }, 2.0, 0.001, "Sample Gain modulation target", "GAIN", &SampleEditorBay::formatGain },
    { "_SAMPLE_LOOP_XFADE_MS", "Sample XFade", { 187, 188 }, 200.0, 0.1,
      "Sample loop XFade modulation target (latched when sample playback starts)", "XFADE", &SampleEditorBay::formatMilliseconds },
    { "_SAMPLE_START_RANDOM", "Sample Variance", { 189, 190 }, 1.0, 0.001,
      "Sample start variance modulation target (latched when sample playback starts)", "VAR", &SampleEditorBay::formatPercent },
};

juce::Colour whiteAt (int alpha)
{
    // The cast picks the withAlpha overload that counts from 0 to 255; the float overload takes a
    // fraction, and a plain int would be ambiguous between the two.
    return juce::Colours::white.withAlpha ((juce::uint8) alpha);
}

/** Strips trailing zeros after the point, and the point itself when nothing is left after it. */
juce::String withoutTrailingZeros (juce::String text)
{
    // Without a point the zeros carry value: "10" must not become "1".
    if (! text.containsChar ('.'))
        return text;

    // "1.50" ends as "1.5"; "2.0" becomes "2." here and loses its point in the return.
    while (text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);

    return text.endsWithChar ('.') ? text.dropLastCharacters (1) : text;
}
} // namespace

//==============================================================================
SampleEditorBay::SampleEditorBay (CopperWrenAudioProcessor& p, juce::AudioProcessorValueTreeState& s, int osc)
    : processor (p),
      state (s),
      oscillator (juce::jlimit (1, 2, osc)),
      waveformEditor (p, s, oscillator, &peakCache),
      overviewStrip (&peakCache),
      grainControlDeck (s, oscillator)
{
    // Replaceable test of whether the bay can be seen. It is set before the first refresh at the
    // end of this constructor, because updateEngineMode asks it whether to watch telemetry; a null
    // function counts as not on screen.
    isOnScreen = [this] { return isShownOnScreen (*this); };
    waveformEditor.setWantsKeyboardFocus (true);
    grainFieldView.setColumnSource (&peakCache);

    // The accent flag given here is a starting value: updateControlEnablement changes it for the
    // locate button, and updateEngineMode for the classic and grain buttons.
    styleRailButton (loadButton, true, nullptr);
    styleRailButton (replaceButton, true, nullptr);
    styleRailButton (locateButton, false, nullptr);
    styleRailButton (clearButton, false, "danger");
    styleRailButton (classicButton, false, nullptr);
    styleRailButton (grainButton, false, nullptr);
    classicButton.setTooltip ("Classic Sample playback");
    grainButton.setTooltip ("GRAINFIELD granular playback");

    modeDropdown.setLookAndFeel (&railLookAndFeel);
    // The items have to be in before the attachment is made, because it maps the parameter's value
    // to an item by the number of items. Ids start at 1, as a ComboBox keeps 0 for no selection.
    modeDropdown.addItemList ({ "SHOT", "GATE", "LOOP" }, 1);
    addAndMakeVisible (modeDropdown);

    // getParameter returns null for an unknown id; the control then stays on the card without an
    // attachment. The other attachments are guarded in the same way.
    if (state.getParameter (parameterId ("_SAMPLE_MODE")) != nullptr)
        modeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, parameterId ("_SAMPLE_MODE"), modeDropdown);

    modeDropdown.bindNoteDnaTarget (processor, state, parameterId ("_SAMPLE_MODE"));

    directionToggle.setLookAndFeel (&railLookAndFeel);
    directionToggle.addListener (this);
    // Buttons do not toggle on a click by default, and the attachment writes the toggle state to
    // the parameter, so without this a click would leave the direction as it was.
    directionToggle.setClickingTogglesState (true);
    directionToggle.getProperties().set ("orvanePrimary", false);
    addAndMakeVisible (directionToggle);

    if (state.getParameter (parameterId ("_SAMPLE_REVERSE")) != nullptr)
        directionAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterId ("_SAMPLE_REVERSE"),
                                                                                                     directionToggle);

    directionToggle.setNoteDnaBinding (&processor, &state, parameterId ("_SAMPLE_REVERSE"));

    rootNoteSlider.setLookAndFeel (&railLookAndFeel);
    rootNoteSlider.setRange (0.0, 127.0, 1.0);
    rootNoteSlider.setPopupDisplayEnabled (false, false, nullptr, 2000);
    rootNoteSlider.setSliderStyle (juce::Slider::IncDecButtons);
    rootNoteSlider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 48, 20);
    addAndMakeVisible (rootNoteSlider);

    // The attachment gives the slider the parameter's own range, so the 0 to 127 set above stands
    // only where the parameter does not exist.
    if (state.getParameter (parameterId ("_SAMPLE_ROOT_NOTE")) != nullptr)
        rootNoteAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterId ("_SAMPLE_ROOT_NOTE"),
                                                                                                    rootNoteSlider);

    rootNoteSlider.setNoteDnaBinding (&processor, &state, parameterId ("_SAMPLE_ROOT_NOTE"));

    setUpCaptionLabel (modeCaption, "MODE");
    setUpCaptionLabel (directionCaption, "DIR");
    setUpCaptionLabel (rootCaption, "ROOT");
    applyChromeColours();

    addAndMakeVisible (waveformEditor);
    addAndMakeVisible (overviewStrip);
    // The grain view and deck start hidden. updateEngineMode reads the grain view's visibility as
    // the mode last laid out, so it must agree with the classic layout at the start.
    addChildComponent (grainFieldView);
    addChildComponent (grainControlDeck);

    waveformEditor.onActivated = [this] (int n) {
        if (onFocusRequested)
            onFocusRequested (n);
    };
    // The waveform and the strip each pass their range to the other without a notification; with
    // one, a single drag would send the change back and forth between them.
    waveformEditor.onVisibleRangeChanged = [this] (float start, float end) {
        overviewStrip.setVisibleRange (start, end, juce::dontSendNotification);
    };
    waveformEditor.onSampleFileDropped = [this] (const juce::File& file) { loadFile (file); };
    waveformEditor.onUnsupportedFileDropped = [this] (const juce::File& file) { reportUnsupportedFile (file.getFullPathName()); };
    overviewStrip.onVisibleRangeChanged = [this] (float start, float end) {
        waveformEditor.setVisibleRange (start, end, juce::dontSendNotification);
    };
    // Unlike the two range callbacks this one does notify, so that the waveform's own callback
    // brings the strip to the full range as well.
    overviewStrip.onResetRequested = [this] { waveformEditor.setVisibleRange (0.0f, 1.0f, juce::sendNotificationAsync); };
    grainFieldView.onPositionDragStarted = [this] { grainPositionStarted(); };
    grainFieldView.onPositionChanged = [this] (float position) { grainPositionChanged (position); };
    grainFieldView.onPositionDragEnded = [this] { grainPositionEnded(); };

    // Listening to nested children lets mouseDown ask for focus whichever control on the card is
    // pressed, not just on bare background.
    addMouseListener (this, true);
    // Comes last because it reads the direction toggle, which its attachment has set by now, and
    // shows or hides children added above.
    refreshSampleState();
}

SampleEditorBay::~SampleEditorBay()
{
    // Done first, while the children are still whole. It also withdraws the telemetry watch, which
    // was registered with this object's pointer.
    cancelActiveGesture();
    removeMouseListener (this);

    for (auto* button : { &loadButton, &replaceButton, &locateButton, &clearButton, &classicButton, &grainButton })
    {
        // railLookAndFeel is a member like the buttons that use it. Letting go of it here means
        // the order in which members are destroyed does not matter.
        button->removeListener (this);
        button->setLookAndFeel (nullptr);
    }

    directionToggle.removeListener (this);
    directionToggle.setLookAndFeel (nullptr);
    modeDropdown.setLookAndFeel (nullptr);
    rootNoteSlider.setLookAndFeel (nullptr);

    // An attachment unregisters from its control when destroyed, so each one has to go before the
    // control it refers to.
    modeAttachment.reset();
    directionAttachment.reset();
    rootNoteAttachment.reset();

    for (auto& attachment : knobAttachments)
        attachment.reset();
}

juce::String SampleEditorBay::parameterId (const char* suffix) const
{
    // Oscillator 2 with "_SAMPLE_GAIN" gives "OSC2_SAMPLE_GAIN". Ids use the number, whereas the
    // knob names use the letters A and B.
    return "OSC" + juce::String (oscillator) + suffix;
}

float SampleEditorBay::rawValue (const char* suffix, float fallback) const
{
    // The raw value is in the parameter's own units, such as milliseconds, not scaled to 0 to 1.
    // An unknown id gives a null pointer, and then the caller's fallback is used.
    const auto* value = state.getRawParameterValue (parameterId (suffix));
    return value != nullptr ? value->load() : fallback;
}

ModulatableKnob* SampleEditorBay::getKnob (int index) const noexcept
{
    // Null for an index out of range and also for a knob that ensureKnobs has not made yet, so
    // callers must test the result.
    return juce::isPositiveAndBelow (index, numKnobs) ? knobs[(size_t) index].get() : nullptr;
}

//==============================================================================
juce::String SampleEditorBay::formatPercent (float value)
{
    // Rounds to a whole percent with halves going up: 0.125 shows as "13%". Values outside 0 to 1
    // are clamped first.
    return juce::String (std::lround (juce::jlimit (0.0f, 1.0f, value) * 100.0f)) + "%";
}

juce::String SampleEditorBay::formatGain (float value)
{
    const auto x = juce::jlimit (0.0f, 2.0f, value);

    // Within 0.005 of a whole number the decimals are dropped: 1.004 shows as "1x".
    if (std::abs (x - std::round (x)) <= 0.005f)
        return juce::String (std::lround (x)) + "x";

    // Two decimals below 1 and one from there on, less trailing zeros: 0.75 gives "0.75x", 0.5
    // gives "0.5x", and 1.97 is rounded to "2.0" and shown as "2x".
    return withoutTrailingZeros (juce::String (x, x < 1.0f ? 2 : 1)) + "x";
}

juce::String SampleEditorBay::formatMilliseconds (float value)
{
    // The knob moves in steps of 0.1 but the label shows whole milliseconds: 12.4 reads "12ms".
    return juce::String (std::lround (juce::jlimit (0.0f, 200.0f, value))) + "ms";
}

juce::String SampleEditorBay::makeSampleDetailsText (const OscillatorSampleState& s)
{
    auto text = s.displayName.isNotEmpty() ? s.displayName : juce::String ("No sample");

    // The path is added only while the file is missing, where it tells which file the record
    // refers to.
    if (s.state == (int) OscillatorSampleSlotState::missing && s.originalPath.isNotEmpty())
        text << " / " << s.originalPath;

    // The rate test also guards the division. A stereo sample of 88200 frames at 44100 Hz adds " /
    // 44.1k / Stereo / 2.00s".
    if (s.lengthSamples > 0 && s.sampleRate > 0.0)
        text << " / " << juce::String (s.sampleRate / 1000.0, 1) << "k" << (s.numChannels > 1 ? " / Stereo" : " / Mono") << " / "
             << juce::String ((double) s.lengthSamples / s.sampleRate, 2) << "s";

    return text;
}

//==============================================================================
void SampleEditorBay::styleRailButton (juce::TextButton& button, bool accentButton, const char* role)
{
    // A button styled here must also be in the destructor's list, which takes back the listener
    // and the look-and-feel.
    button.setLookAndFeel (&railLookAndFeel);
    button.getProperties().set ("orvanePrimary", accentButton);

    if (role != nullptr)
        button.getProperties().set ("orvaneRole", role);

    button.addListener (this);
    addAndMakeVisible (button);
}

void SampleEditorBay::setUpCaptionLabel (juce::Label& label, const juce::String& text)
{
    addAndMakeVisible (label);
    label.setText (text, juce::dontSendNotification);
    label.setFont (makeRajdhaniFont (9.5f, 1));
    label.setJustificationType (juce::Justification::centredLeft);
    // Presses on a caption fall through to what lies behind it, so the text never blocks a click.
    label.setInterceptsMouseClicks (false, false);
}

void SampleEditorBay::applyChromeColours()
{
    // The palette is brought up to date first, since the light flag and the colours are read after
    // it.
    syncChromePalette (*this);
    const auto light = isChromePaletteLight();

    for (auto* button : { &loadButton, &replaceButton, &locateButton, &clearButton, &classicButton, &grainButton })
    {
        const bool accentButton = button == &loadButton || button == &replaceButton;
        // Alphas cast to uint8 are out of 255: 43 is about 17 percent and 61 about 24 percent. The
        // float alphas further down are fractions.
        button->setColour (juce::TextButton::buttonColourId, accentButton ? colour (Role::accentWarm).withAlpha ((juce::uint8) 43)
                                                                          : colour (Role::panelFace));
        button->setColour (juce::TextButton::buttonOnColourId, colour (Role::accentCool).withAlpha ((juce::uint8) 61));
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::white.withAlpha (accentButton ? 0.9f : 0.7f));
        button->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    }

    rootNoteSlider.setColour (juce::Slider::textBoxTextColourId, whiteAt (219));
    rootNoteSlider.setColour (juce::Slider::textBoxBackgroundColourId, colour (Role::baseDark));
    rootNoteSlider.setColour (juce::Slider::textBoxOutlineColourId, whiteAt (14));

    const auto captionColour = colour (light ? Role::lightTextMuted : Role::textMuted).withAlpha ((juce::uint8) 235);

    for (auto* label : { &modeCaption, &directionCaption, &rootCaption })
        label->setColour (juce::Label::textColourId, captionColour);

    for (int i = 0; i < numKnobs; ++i)
    {
        // Captions and value labels are members that exist before their knobs do, so no null test
        // is needed here.
        knobCaptions[(size_t) i].setColour (juce::Label::textColourId, captionColour);
        // The light skins' dark-step entries are pale: their labels take the light text and fill.
        auto& value = valueLabels[(size_t) i];
        value.setColour (juce::Label::textColourId, light ? colour (Role::lightTextPrimary).withAlpha ((juce::uint8) 219) : whiteAt (219));
        value.setColour (juce::Label::backgroundColourId, colour (light ? Role::lightFill : Role::baseDark).withAlpha ((juce::uint8) 224));
        value.setColour (juce::Label::outlineColourId, light ? colour (Role::lightStroke).withAlpha (0.22f) : whiteAt (15));
    }
}

ModulatableKnobContext* SampleEditorBay::findEditor() const
{
    // Starts at the parent and climbs, so the nearest matching ancestor wins. The result is null
    // while the bay is not yet inside such an ancestor.
    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (auto* context = dynamic_cast<ModulatableKnobContext*> (c))
            return context;

    return nullptr;
}

void SampleEditorBay::ensureKnobs()
{
    // May be called as often as wanted: parentHierarchyChanged and resized both do. Without an
    // editor it leaves everything as it was and a later call tries again; knobs already made are
    // skipped.
    auto* editor = findEditor();

    if (editor == nullptr)
        return;

    grainControlDeck.bindEditor (*editor);
    bool made = false;

    for (int i = 0; i < numKnobs; ++i)
    {
        if (knobs[(size_t) i] != nullptr)
            continue;

        const auto& row = knobRows[i];
        const auto name = juce::String (oscillator == 1 ? "OSC A " : "OSC B ") + row.name;
        // For oscillator 2 and i = 1 this makes destination 186, id "OSC2_SAMPLE_GAIN" and name
        // "OSC B Sample Gain".
        auto knob = std::make_unique<ModulatableKnob> (*editor, row.destination[oscillator - 1], -1, parameterId (row.suffix), name, 0);
        addAndMakeVisible (*knob);
        knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob->setRange (0.0, row.maximum, row.step);
        knob->setSkewFactor (1.0);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob->setPopupDisplayEnabled (false, false, nullptr, 2000);
        knob->setNumDecimalPlacesToDisplay (0);
        knob->setTooltip (row.tooltip);

        auto& caption = knobCaptions[(size_t) i];
        auto& value = valueLabels[(size_t) i];
        setUpCaptionLabel (caption, row.caption);
        addAndMakeVisible (value);
        value.setFont (makeRajdhaniFont (11.0f, 1));
        value.setJustificationType (juce::Justification::centred);
        value.setInterceptsMouseClicks (false, false);
        // Keeps the label in step both when the user turns the knob and when the attachment moves
        // it for the host.
        knob->onValueChange = [this, i] { updateValueLabel (i); };

        // Raised in this order so that the value label ends up above the knob and the knob above
        // its caption; false leaves the keyboard focus where it is.
        caption.toFront (false);
        knob->toFront (false);
        value.toFront (false);

        if (state.getParameter (parameterId (row.suffix)) != nullptr)
            knobAttachments[(size_t) i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterId (row.suffix),
                                                                                                                  *knob);
        knobs[(size_t) i] = std::move (knob);
        // Must follow the move: updateValueLabel finds the knob through getKnob, which returned
        // null until now, so a value set by the attachment above has not reached the label.
        updateValueLabel (i);
        made = true;
    }

    if (made)
    {
        // New labels still lack colours and an enabled state. Doing this only when a knob was made
        // keeps repeated calls from resized cheap.
        applyChromeColours();
        updateControlEnablement();
    }
}

void SampleEditorBay::updateValueLabel (int index)
{
    if (auto* knob = getKnob (index))
        valueLabels[(size_t) index].setText (knobRows[index].format ((float) knob->getValue()), juce::dontSendNotification);
}

//==============================================================================
void SampleEditorBay::refreshSampleState()
{
    // The old facts are kept for the comparison below, as the members are overwritten in between.
    const auto oldRevision = sampleState.statusRevision;
    const auto oldState = sampleState.state;
    const auto oldSample = sampleAsset;

    sampleState = processor.getSampleSlots().getOscillatorSampleState (oscillator);
    // The slot record counts oscillators from 1 and the voices' source slots from 0, hence the -
    // 1.
    sampleAsset = processor.getVoices().getSampleSourceSlot (oscillator - 1).acquire();

    // The record and the sample are fetched one after the other and may change on different polls,
    // so a change in either asks for new peaks.
    if (sampleState.statusRevision != oldRevision || sampleState.state != oldState || sampleAsset != oldSample)
        peakCache.requestPeaks (sampleAsset, sampleState.statusRevision);

    // Compares with the waveform's own copies. The display name counts here but not for the peaks:
    // a new name needs a repaint, not a new analysis.
    const auto& shown = waveformEditor.sampleState;

    if (shown.statusRevision != sampleState.statusRevision || shown.state != sampleState.state || shown.displayName != sampleState.displayName
        || waveformEditor.sample != sampleAsset)
    {
        waveformEditor.sampleState = sampleState;
        waveformEditor.sample = sampleAsset;
        waveformEditor.repaint();
    }

    if (waveformEditor.reverseDisplay != directionToggle.getToggleState())
    {
        waveformEditor.reverseDisplay = directionToggle.getToggleState();
        waveformEditor.repaint();
    }

    // These three use the record and sample fetched above, so they must follow the fetch;
    // updateEngineMode also passes the sample on to the grain view.
    updateMarkerOverlay();
    updateEngineMode();
    updateControlEnablement();
    // Button ignores a text equal to its present one, so this needs no guard against repainting on
    // each poll.
    directionToggle.setButtonText (directionToggle.getToggleState() ? "REV" : "FWD");

    // The page refreshes every 55 ms: only what changed is painted again.
    if (const auto facts = shownFactsKey(); facts != refreshedFacts)
    {
        refreshedFacts = facts;
        repaint();
    }
}

void SampleEditorBay::setFocused (bool shouldBeFocused)
{
    if (focused == shouldBeFocused)
        return;

    // The bay, the waveform and the strip each hold a copy of the flag. Assigning a field paints
    // nothing, so each copy needs its own repaint.
    focused = shouldBeFocused;

    if (waveformEditor.focused != focused)
    {
        waveformEditor.focused = focused;
        waveformEditor.repaint();
    }

    overviewStrip.focused = focused;
    overviewStrip.repaint();
    repaint();
}

void SampleEditorBay::fitView()
{
    waveformEditor.setVisibleRange (0.0f, 1.0f, juce::sendNotificationAsync);
    // Set directly as well, so the strip shows the full range at once instead of waiting for the
    // waveform's asynchronous notification.
    overviewStrip.setVisibleRange (0.0f, 1.0f, juce::dontSendNotification);
}

void SampleEditorBay::updateMarkerOverlay()
{
    const auto clamp01 = [] (float v) { return juce::jlimit (0.0f, 1.0f, v); };
    // The order is start, end, loop start, loop end, and the indices below depend on it. The
    // fallbacks span the whole sample. Exact float comparison is enough to detect a move, because
    // an untouched parameter reads back the same value.
    const std::array<float, 4> markers { clamp01 (rawValue ("_SAMPLE_START", 0.0f)), clamp01 (rawValue ("_SAMPLE_END", 1.0f)),
                                         clamp01 (rawValue ("_SAMPLE_LOOP_START", 0.0f)), clamp01 (rawValue ("_SAMPLE_LOOP_END", 1.0f)) };

    // Markers the host or automation moved: both views draw them from the parameters.
    if (markers == refreshedMarkers)
        return;

    refreshedMarkers = markers;
    overviewStrip.markerStart = markers[0];
    overviewStrip.markerEnd = markers[1];
    overviewStrip.loopStart = markers[2];
    overviewStrip.loopEnd = markers[3];
    overviewStrip.repaint();
    waveformEditor.repaint();
}

bool SampleEditorBay::isGrainfieldActive() const
{
    // Both conditions must hold: engine choice index 2 and the enable above 0.5. The enable alone,
    // under another engine, does not count, and a missing parameter means false.
    const auto* engine = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (parameterId ("_ENGINE_TYPE")));
    const auto* enable = state.getRawParameterValue (parameterId ("_GRAINFIELD_ENABLE"));
    return engine != nullptr && engine->getIndex() == 2 && enable != nullptr && enable->load() > 0.5f;
}

void SampleEditorBay::updateEngineMode()
{
    const auto grain = isGrainfieldActive();
    const auto* engine = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (parameterId ("_ENGINE_TYPE")));
    // There are three outcomes: grain lit, classic lit, or neither when the engine index is not 2.
    // The classic views are shown in the last two.
    const auto classicOn = engine != nullptr && engine->getIndex() == 2 && ! grain;

    classicButton.setToggleState (classicOn, juce::dontSendNotification);
    grainButton.setToggleState (grain, juce::dontSendNotification);
    classicButton.getProperties().set ("orvanePrimary", classicOn);
    grainButton.getProperties().set ("orvanePrimary", grain);

    // Has to be read before the setVisible calls below, which overwrite the only record of the
    // previous mode.
    const auto wasGrain = grainFieldView.isVisible();
    waveformEditor.setVisible (! grain);
    overviewStrip.setVisible (! grain);
    grainFieldView.setVisible (grain);
    grainControlDeck.setVisible (grain);
    grainControlDeck.setControlsEnabled (grain);
    grainFieldView.setEnabled (grain);

    // The two modes place the same buttons differently, so a switch needs a new layout. Testing
    // for a change spares that work on the other polls.
    if (grain != wasGrain)
        resized();

    // Telemetry is watched only while the grain view is in use and can be seen. This runs before
    // the early return so that leaving grain mode ends the watch.
    setTelemetryWatch (grain && isOnScreen != nullptr && isOnScreen());

    if (! grain)
        return;

    GrainDisplaySnapshot snapshot;
    const auto valid = collectGrainFieldSnapshot (processor, oscillator, snapshot);
    // The snapshot is handed over even when collecting failed; the valid flag tells the view which
    // case it has.
    grainFieldView.setGrainSnapshot (snapshot, valid);
    grainFieldView.setSample (sampleAsset, sampleState.statusRevision);
    grainFieldView.setGrainState (rawValue ("_GRAIN_POSITION", 0.5f), rawValue ("_GRAIN_SPRAY", 0.08f), rawValue ("_GRAIN_SIZE_MS", 90.0f),
                                  rawValue ("_GRAIN_SCAN_RATE", 0.0f), rawValue ("_GRAIN_COHERENCE", 0.72f), rawValue ("_GRAIN_ANCHOR", 0.0f),
                                  (int) rawValue ("_GRAIN_DIRECTION", 0.0f), rawValue ("_GRAIN_FREEZE", 0.0f) > 0.5f, grain);
}

void SampleEditorBay::setTelemetryWatch (bool watch)
{
    // Only changes are passed on, so each start is matched by one stop however often the poll
    // calls this.
    if (watch == watching)
        return;

    watching = watch;
    setGrainFieldTelemetryWatch (processor, oscillator, this, watch);
}

void SampleEditorBay::updateControlEnablement()
{
    const auto slot = sampleState.state;
    // Both are needed: the record may say loaded while no sample is published, and the controls
    // then stay disabled.
    const auto editable = slot == (int) OscillatorSampleSlotState::loaded && sampleAsset != nullptr;
    const auto missing = slot == (int) OscillatorSampleSlotState::missing;

    loadButton.setEnabled (true);
    replaceButton.setEnabled (true);
    // Locate works for a present record as well as a missing file, but it is accented only when
    // the file is missing.
    locateButton.setEnabled (missing || sampleState.present);
    clearButton.setEnabled (sampleState.present || sampleAsset != nullptr);

    // Setting a property does not repaint, hence the explicit call, and the comparison keeps the
    // poll from repainting an unchanged button.
    if ((bool) locateButton.getProperties()["orvanePrimary"] != missing)
    {
        locateButton.getProperties().set ("orvanePrimary", missing);
        locateButton.repaint();
    }

    for (juce::Component* control : { (juce::Component*) &modeDropdown, (juce::Component*) &directionToggle, (juce::Component*) &rootNoteSlider })
        control->setEnabled (editable);

    for (int i = 0; i < numKnobs; ++i)
    {
        if (knobs[(size_t) i] == nullptr)
            continue;

        knobs[(size_t) i]->setEnabled (editable);
        knobCaptions[(size_t) i].setEnabled (editable);
        valueLabels[(size_t) i].setEnabled (editable);
        // Component alpha fades the label's background and outline together with its text.
        valueLabels[(size_t) i].setAlpha (editable ? 1.0f : 0.38f);
    }
}

//==============================================================================
void SampleEditorBay::mouseDown (const juce::MouseEvent& event)
{
    // Also reached for presses on child components, through the listener added in the constructor.
    if (onFocusRequested)
        onFocusRequested (oscillator);

    // The event may carry a child's coordinates, so it is converted before the test against
    // cardArea, which is in the bay's own.
    if (cardArea.contains (event.getEventRelativeTo (this).getPosition()))
        repaint();
}

void SampleEditorBay::visibilityChanged()
{
    // Starts or stops the watch at once instead of at the next poll. JUCE calls this only for the
    // bay's own visibility; a hidden ancestor is noticed by the isOnScreen test in a later
    // refresh.
    if (isOnScreen != nullptr && isOnScreen())
        updateEngineMode();
    else
        setTelemetryWatch (false);
}

void SampleEditorBay::parentHierarchyChanged()
{
    // Called whenever an ancestor changes, which makes it the first chance to find the editor and
    // build the knobs.
    applyChromeColours();
    ensureKnobs();
}

void SampleEditorBay::lookAndFeelChanged()
{
    // Colours set on a component outlive a change of look-and-feel, so they have to be written
    // again for the new skin.
    applyChromeColours();
}

void SampleEditorBay::cancelActiveGesture()
{
    // The service's gesture is shared with other controls, so it is cancelled only if it is active
    // and belongs to this bay's grain view.
    if (grainPositionGesture == 1)
        if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
            if (auto& gesture = service->getGesture(); gesture.isActive() && gesture.getControl() == &grainFieldView)
                gesture.cancel();

    grainPositionGesture = 0;
    waveformEditor.cancelMarkerDrag();
    // Not final: a later refresh starts the watch again if grain mode is on and the bay is on
    // screen.
    setTelemetryWatch (false);
}

//==============================================================================
void SampleEditorBay::resized()
{
    // A second chance to make the knobs, placed before the loops below that test which ones exist.
    ensureKnobs();

    // An 8 px border, with sizes held at zero or above for tiny bounds. At a width of 1000, inner
    // is 984 wide, the card takes 122 from x = 8, and after a 10 px gap mainArea starts at 140 and
    // is 852 wide.
    const juce::Rectangle<int> inner (8, 8, juce::jmax (0, getWidth() - 16), juce::jmax (0, getHeight() - 16));
    const auto cardWidth = juce::jmin (122, inner.getWidth());
    cardArea = inner.withWidth (cardWidth);
    const auto gap = juce::jmin (10, inner.getWidth() - cardWidth);
    mainArea = inner.withTrimmedLeft (cardWidth + gap);

    const juce::Rectangle<int> buttons (cardArea.getX() + 7, cardArea.getY() + 7, juce::jmax (0, cardArea.getWidth() - 14),
                                        juce::jmax (0, cardArea.getHeight() - 14));
    const auto rowHeight = juce::jmin (23, buttons.getHeight());
    const auto row = buttons.withTrimmedTop (buttons.getHeight() - rowHeight);
    // Two halves with 3 px between them; an odd pixel goes to the grain button. A 108 px row gives
    // 52 and 53.
    const auto classicWidth = juce::jmax (0, (row.getWidth() - 3) / 2);
    classicButton.setBounds (row.withWidth (classicWidth));
    grainButton.setBounds (row.withTrimmedLeft (juce::jmin (row.getWidth(), classicWidth + 3)));

    const auto grain = isGrainfieldActive();

    // updateEngineMode does not touch these controls itself; it relies on calling resized to show
    // or hide them when the mode changes.
    for (juce::Component* c : { (juce::Component*) &modeDropdown, (juce::Component*) &directionToggle, (juce::Component*) &rootNoteSlider,
                                (juce::Component*) &modeCaption, (juce::Component*) &directionCaption, (juce::Component*) &rootCaption })
        c->setVisible (! grain);

    for (int i = 0; i < numKnobs; ++i)
    {
        // A caption or value without its knob stays hidden, so no stray label shows before the
        // knobs exist.
        knobCaptions[(size_t) i].setVisible (! grain && knobs[(size_t) i] != nullptr);
        valueLabels[(size_t) i].setVisible (! grain && knobs[(size_t) i] != nullptr);

        if (knobs[(size_t) i] != nullptr)
            knobs[(size_t) i]->setVisible (! grain);
    }

    if (grain)
        layoutGrain (inner);
    else
        layoutClassic (inner);
}

void SampleEditorBay::layoutGrain (juce::Rectangle<int> inner)
{
    const auto s = juce::jmin (158, inner.getHeight());
    // With an inner height of 384 the strip runs from y = 235 for 156 px, and the display above it
    // from y = 8 for 221 px, which leaves 6 px between them.
    controlStripArea = { mainArea.getX(), inner.getHeight() - s + 9, mainArea.getWidth(), juce::jmax (0, s - 2) };
    const auto g = juce::jmin (5, inner.getHeight() - s);
    displayArea = { mainArea.getX(), 8, mainArea.getWidth(), juce::jmax (0, inner.getHeight() - s - g) };
    overviewArea = {};
    waveformEditor.setBounds ({});
    overviewStrip.setBounds ({});

    const auto inset = [] (juce::Rectangle<int> r, int dx, int dy) {
        return juce::Rectangle<int> (r.getX() + dx, r.getY() + dy, juce::jmax (0, r.getWidth() - 2 * dx), juce::jmax (0, r.getHeight() - 2 * dy));
    };

    grainFieldView.setBounds (inset (displayArea, 5, 4));

    auto strip = inset (controlStripArea, 8, 5);
    const auto c = juce::jmin (108, strip.getWidth());
    // removeFromLeft shrinks strip, so the order matters: button column, gap, and then the deck
    // gets what remains.
    const auto column = strip.removeFromLeft (c);
    strip.removeFromLeft (juce::jmin (6, strip.getWidth()));
    grainControlDeck.setBounds (strip);

    // A column 146 px high gives two rows of 71 with 4 px between them. Buttons are at most 44
    // high and centred in their row, here 13 px down, and each pair splits the 108 px width into
    // 52, a gap of 4, and 52.
    const auto firstHeight = juce::jmax (0, (column.getHeight() - 4) / 2);
    const juce::Rectangle<int> rows[] { column.withHeight (firstHeight),
                                        column.withTrimmedTop (juce::jmin (column.getHeight(), firstHeight + 4)) };
    juce::TextButton* pairs[2][2] { { &loadButton, &replaceButton }, { &locateButton, &clearButton } };

    for (int r = 0; r < 2; ++r)
    {
        const auto h = juce::jmin (44, rows[r].getHeight());
        const auto y = rows[r].getY() + (rows[r].getHeight() - h) / 2;
        const auto left = juce::jmax (0, (c - 4) / 2);
        pairs[r][0]->setBounds (rows[r].getX(), y, left, h);
        pairs[r][1]->setBounds (rows[r].getX() + left + 4, y, juce::jmax (0, c - left - 4), h);
    }
}

void SampleEditorBay::layoutClassic (juce::Rectangle<int> inner)
{
    // The views of the other mode get empty bounds; layoutGrain does the same for the waveform and
    // the strip.
    grainFieldView.setBounds ({});
    grainControlDeck.setBounds ({});

    const auto s = juce::jmin (60, inner.getHeight());
    controlStripArea = { mainArea.getX(), inner.getHeight() - s + 9, mainArea.getWidth(), juce::jmax (0, s - 2) };

    // Above the strip: a 5-px gap, the overview at the bottom of what is left, the display on top.
    const auto above = juce::jmax (0, controlStripArea.getY() - 8);
    // With an inner height of 184 the strip starts at y = 133, so above is 125 and free is 120:
    // the overview takes 28 from y = 100 and the display the 92 above it.
    const auto free = juce::jmax (0, above - juce::jmin (5, above));
    // When height is short the overview is served first: with 20 px free it gets all 20 and the
    // display none.
    const auto overviewHeight = juce::jmin (28, free);
    overviewArea = { mainArea.getX(), 8 + free - overviewHeight, mainArea.getWidth(), overviewHeight };
    displayArea = { mainArea.getX(), 8, mainArea.getWidth(), free - overviewHeight };

    waveformEditor.setBounds (displayArea.getX() + 5, displayArea.getY() + 4, juce::jmax (0, displayArea.getWidth() - 10),
                              juce::jmax (0, displayArea.getHeight() - 8));
    overviewStrip.setBounds (overviewArea.getX() + 5, overviewArea.getY() + 5, juce::jmax (0, overviewArea.getWidth() - 10),
                             juce::jmax (0, overviewArea.getHeight() - 10));
    // Reads controlStripArea, so it must follow the assignment above.
    layoutClassicStrip();
}

void SampleEditorBay::layoutClassicStrip()
{
    const juce::Rectangle<int> content (controlStripArea.getX() + 12, controlStripArea.getY() + 6, juce::jmax (0, controlStripArea.getWidth() - 24),
                                        juce::jmax (0, controlStripArea.getHeight() - 12));
    const auto w = content.getWidth(), h = content.getHeight();
    // compact covers tiers 0 and 1: the four rail buttons have two widths, the other groups three.
    // At w = 860 the buttons take their narrow width and the groups their middle one.
    const auto compact = w < 880;
    const auto tier = w < 840 ? 0 : (w < 880 ? 1 : 2);
    auto x = content.getX();
    auto left = w;

    // Cuts the next cell from the left and moves x on. Once left runs out, cells shrink and then
    // become empty: with 40 px left, a request for 96 yields 40 and the next yields 0. Nothing
    // passes the right edge, and the last controls lose width first.
    const auto take = [&] (int width) {
        const auto used = juce::jlimit (0, left, width);
        const juce::Rectangle<int> r (x, content.getY(), used, h);
        x += used;
        left -= used;
        return r;
    };
    const auto gap = [&] (int width) {
        const auto used = juce::jlimit (0, left, width);
        x += used;
        left -= used;
    };

    const std::pair<juce::TextButton*, std::array<int, 2>> rail[] { { &loadButton, { 46, 52 } },
                                                                     { &replaceButton, { 54, 60 } },
                                                                     { &locateButton, { 48, 54 } },
                                                                     { &clearButton, { 42, 46 } } };
    for (const auto& [button, widths] : rail)
    {
        const auto r = take (widths[compact ? 0 : 1]);
        button->setBounds (r.getX(), r.getY() + 5, r.getWidth(), juce::jmax (0, h - 10));
        gap (5);
    }

    gap (compact ? 4 : 8);

    const auto groupWidth = [tier] (std::array<int, 3> widths) { return widths[(size_t) tier]; };
    const auto captionHeight = juce::jmin (12, h);

    // MODE: caption, then the drop-down one pixel below it.
    {
        const auto r = take (groupWidth ({ 72, 76, 82 }));
        modeCaption.setBounds (r.withHeight (captionHeight));
        modeDropdown.setBounds (r.getX(), r.getY() + captionHeight + 1, r.getWidth(), juce::jmax (0, h - captionHeight - 2));
        gap (5);
    }

    for (auto [caption, control, widths] : { std::tuple<juce::Label*, juce::Component*, std::array<int, 3>> { &directionCaption, &directionToggle, { 52, 56, 66 } },
                                             std::tuple<juce::Label*, juce::Component*, std::array<int, 3>> { &rootCaption, &rootNoteSlider, { 70, 76, 88 } } })
    {
        const auto r = take (groupWidth (widths));
        caption->setBounds (r.withHeight (captionHeight));
        control->setBounds (r.withTrimmedTop (captionHeight));
        gap (5);
    }

    // In the order of knobRows, with the width for each tier from narrow to wide.
    const std::array<int, 3> knobWidths[numKnobs] { { 82, 90, 98 }, { 88, 96, 106 }, { 96, 106, 116 }, { 96, 106, 116 } };

    for (int i = 0; i < numKnobs; ++i)
    {
        // The cell and its gap are used up before the null test, so a knob that does not exist yet
        // keeps its place and the others do not shift.
        const auto r = take (groupWidth (knobWidths[i]));
        gap (5);
        auto& caption = knobCaptions[(size_t) i];
        auto& value = valueLabels[(size_t) i];
        auto* knob = knobs[(size_t) i].get();

        if (knob == nullptr)
        {
            caption.setBounds ({});
            value.setBounds ({});
            continue;
        }

        // k is the caption height, v the value label's width, q the width left for the knob and d
        // its diameter. A cell of 106 by 46 gives k = 12, v = 44, q = 59 and d = 34: the knob sits
        // 12 px in, and the label 62 px in with a height of 18.
        const auto gw = r.getWidth(), k = juce::jmin (12, h);
        // In a very narrow cell the label wins: at gw = 20 it takes all 20, q is 0 and the knob
        // gets no size.
        const auto v = juce::jmin (gw, juce::jlimit (34, 44, gw / 2));
        const auto q = gw - v - juce::jmin (3, gw - v);
        const auto d = juce::jmax (0, juce::jmin (h - k, q));
        caption.setBounds (r.withHeight (k));
        knob->setBounds (r.getX() + (q - d) / 2, r.getY() + k + (h - k - d) / 2, d, d);
        value.setBounds (r.getX() + gw - v, r.getY() + k + 8, v, juce::jmax (0, h - k - 16));
    }
}
