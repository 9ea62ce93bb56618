/*
 * Builds and runs the controls of one dynamics card, with constant tables supplying the parameter
 * keys, captions, tooltips and fallbacks. The constructor looks up the parameter handles first,
 * then creates the controls, binds them to the value tree and starts a timer. User input reaches
 * the parameters through attachments, through onSegmentSelected, which applies the mode and band
 * rules, or through setParameterFromDrag for handles on the display. Data flows back in tick(),
 * which compares a snapshot of the inputs with the last one, refreshes texts and colours if they
 * differ, then passes settings and one telemetry record to the visualizer. The settings must go
 * first, because the telemetry step copies several fields from the display's own parameters.
 */
#include "RorizorozDynamicsPanel.h"

#include "FX/Modules/Dynamics.h"
#include "FX/RorizorozEngine.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Modulation/ModulatableKnob.h"

#include <cmath>
#include <cstring>

namespace Rorizoroz
{
namespace
{
using Phase = DynamicsVisualizer::DragPhase;

// Row i configures knobs[i], knobLabels[i] and knobParameters[i], so reordering the enum without
// the table would bind a knob to another knob's parameter.
struct KnobRow
{
    // Key before the chain position is applied; resolveParameterId turns it into the id used by
    // the value tree.
    const char* key;
    // Modulation destination number handed to ModulatableKnob. The numbers do not run in row
    // order, so they cannot be derived from the index.
    int destination;
    const char* caption;
    const char* tooltip;
    // Plain value, in the parameter's own unit, that knobValue returns when the parameter is
    // missing or reads non-finite.
    float fallback;
};

// In RorizorozDynamicsPanel::Knob order.
constexpr std::array<KnobRow, RorizorozDynamicsPanel::numKnobs> knobRows { {
    { "DYN_THRESHOLD", 224, "THRESH", "Level where compression begins.", -18.0f },
    { "DYN_AMOUNT", 226, "AMOUNT", "Controls how strongly the selected dynamics mode reacts.", 0.5f },
    { "DYN_MIX", 231, "MIX", "Dry/wet blend for parallel dynamics.", 1.0f },
    { "DYN_DRIVE", 223, "DRIVE", "Input gain before the dynamics stage.", 0.0f },
    { "DYN_RATIO", 225, "RATIO", "Compression ratio from 1:1 to 20:1.", 4.0f },
    { "DYN_ATTACK", 227, "ATTACK", "How quickly compression reacts.", 10.0f },
    { "DYN_RELEASE", 228, "RELEASE", "How quickly compression recovers.", 120.0f },
    { "DYN_OUTPUT", 230, "OUTPUT", "Final output trim before the output ceiling.", 0.0f },
    { "DYN_KNEE", 229, "KNEE", "Softens the transition into compression.", 6.0f },
    { "DYN_SC_HPF", 233, "SC HPF", "High-pass filter for the detector response.", 80.0f },
    { "DYN_UPDOWN_BALANCE", 232, "UP/DN", "Blends downward and upward multiband compression.", 0.0f },
    { "DYN_CEILING", 242, "CEILING", "Final sample-peak output ceiling.", -1.0f },
    { "DYN_MAKEUP", 243, "MAKEUP", "Manual gain after compression.", 0.0f },
} };

// No modulation destination here, because these rows drive plain juce::Slider objects instead of
// ModulatableKnob.
struct SliderRow
{
    const char* key;
    const char* caption;
    const char* tooltip;
    float fallback;
};

// In PlainSlider order; the index is shared by sliders, sliderLabels, sliderParameters and
// sliderAttachments.
constexpr std::array<SliderRow, RorizorozDynamicsPanel::numSliders> sliderRows { {
    { "DYN_LOW_XOVER", "LOW XO", "Low/Mid crossover frequency.", 120.0f },
    { "DYN_HIGH_XOVER", "HIGH XO", "Mid/High crossover frequency.", 2500.0f },
    { "DYN_LOW_TRIM", "LOW TRIM", "Low-band output trim.", 0.0f },
    { "DYN_MID_TRIM", "MID TRIM", "Mid-band output trim.", 0.0f },
    { "DYN_HIGH_TRIM", "HIGH TRIM", "High-band output trim.", 0.0f },
} };

// One row feeds both the hidden combo box and the visible segmented selector of a choice, so the
// two item lists must have the same length and order.
struct ChoiceRow
{
    const char* key;
    const char* caption;
    const char* tooltip;
    // Five places fit the longest list, the modes. Shorter lists leave the remaining pointers
    // null, and the loops that fill the controls stop at the first null.
    std::array<const char*, 5> boxItems;
    std::array<const char*, 5> selectorItems;
    // A zero-based item index stored as a float: 2.0f for the detector means Hybrid.
    float fallback;
};

// In Choice order. The position of an item in its list is the value the code tests for, so moving
// "Up/Dn MB" from index 3 or "Limit" from index 4 would break the mode rules further down.
constexpr std::array<ChoiceRow, RorizorozDynamicsPanel::numChoices> choiceRows { {
    { "DYN_MODE", "MODE", "Select Clean, Punch, Glue, Up/Dn MB, or Limit.", { "Clean", "Punch", "Glue", "Up/Dn MB", "Limit" }, { "CLEAN", "PUNCH", "GLUE", "UP/DN MB", "LIMIT" }, 0.0f },
    { "DYN_DETECTOR", "DETECTOR", "Select Peak, RMS, or Hybrid level detection.", { "Peak", "RMS", "Hybrid" }, { "PEAK", "RMS", "HYBRID" }, 2.0f },
    { "DYN_BAND_MODE", "BAND MODE", "Select Full, 2-Band, or 3-Band topology.", { "Full", "2-Band", "3-Band" }, { "FULL", "2-BAND", "3-BAND" }, 0.0f },
    { "DYN_CLIP", "CLIP", "Select Off, Soft, or Hard clipping after dynamics.", { "Off", "Soft", "Hard" }, { "OFF", "SOFT", "HARD" }, 1.0f },
    { "DYN_QUALITY", "QUALITY", "", { "Eco", "High", "O/S" }, { "ECO", "HIGH", "O/S" }, 1.0f },
} };

// Kept outside the tables because it drives a toggle button, with its own handle and attachment.
constexpr const char* autoMakeupKey = "DYN_AUTO_MAKEUP";
constexpr const char* qualityTooltip = "Selects the Zedaz DSP quality path: Eco, High, or 2x Oversampled clip.";
constexpr const char* qualitySplitTooltip = "Eco / High. Oversampled clip is full-band only (disabled in 2-Band / 3-Band).";

// Selects the text format in formatReadout, so knobs with the same unit share one rule.
enum class Readout
{
    decibels,
    percent,
    ratio,
    time,
    hertz
};

// Ties readouts[i] to the knob it shows. upDownBalanceKnob has no row, which is why there are
// twelve readouts for thirteen knobs.
struct ReadoutRow
{
    RorizorozDynamicsPanel::Knob knob;
    Readout format;
};

// The readouts: the first ten in knob order, then the ceiling and the makeup.
constexpr std::array<ReadoutRow, RorizorozDynamicsPanel::numReadouts> readoutRows { {
    { RorizorozDynamicsPanel::thresholdKnob, Readout::decibels },
    { RorizorozDynamicsPanel::amountKnob, Readout::percent },
    { RorizorozDynamicsPanel::mixKnob, Readout::percent },
    { RorizorozDynamicsPanel::driveKnob, Readout::decibels },
    { RorizorozDynamicsPanel::ratioKnob, Readout::ratio },
    { RorizorozDynamicsPanel::attackKnob, Readout::time },
    { RorizorozDynamicsPanel::releaseKnob, Readout::time },
    { RorizorozDynamicsPanel::outputKnob, Readout::decibels },
    { RorizorozDynamicsPanel::kneeKnob, Readout::decibels },
    { RorizorozDynamicsPanel::scHpfKnob, Readout::hertz },
    { RorizorozDynamicsPanel::ceilingKnob, Readout::decibels },
    { RorizorozDynamicsPanel::makeupKnob, Readout::decibels },
} };

juce::String formatReadout (Readout format, float v)
{
    switch (format)
    {
        case Readout::percent: return formatPercent (v);
        case Readout::ratio: return juce::String (std::round (v * 10.0f) / 10.0f, 1) + " : 1";
        case Readout::time: return formatDynamicsTime (v);
        case Readout::hertz: return juce::String (juce::roundToInt (v)) + " Hz";
        case Readout::decibels: break;
    }

    return juce::String (v, 1) + " dB";
}

juce::Font orbitronBold (float height)
{
    return EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, height, juce::Font::bold);
}

// Sets a fixed white text colour, so a skin pass has to follow wherever the skin's colours should
// win. Clicks are not intercepted and fall through to whatever lies beneath the caption.
void styleCaptionLabel (juce::Label& label, const juce::String& text, bool small)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (small ? 0.62f : 0.8f));
    label.setFont (orbitronBold (small ? 8.0f : 9.0f));
    label.setMinimumHorizontalScale (0.58f);
    label.setInterceptsMouseClicks (false, false);
}

// The colour constants are ARGB and carry their own transparency in the top byte, so no withAlpha
// call is needed here.
void styleValueLabel (juce::Label& label, bool highlighted)
{
    label.setJustificationType (juce::Justification::centred);
    label.setFont (orbitronBold (7.7f));
    label.setMinimumHorizontalScale (0.56f);
    label.setInterceptsMouseClicks (false, false);
    label.setColour (juce::Label::textColourId, juce::Colour (highlighted ? 0xc2ffb03a : 0xc7c8e8f8));
}

// Divides each channel by 1 + k and forces the result opaque, dropping the alpha of the input.
// With k = 0.12 a channel of 255 becomes 227. k must stay above -1 to avoid a zero or negative
// divisor.
juce::Colour darker (juce::Colour c, float k)
{
    const auto channel = [k] (juce::uint8 v) { return (juce::uint8) ((float) v / (1.0f + k)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), (juce::uint8) 0xff);
}

/** Level fields that are not finite become silence and reductions none, before any meter
    moves; the spectra and band values likewise.
*/
void makeFinite (DynamicsVisualTelemetry& t) noexcept
{
    // One NaN would otherwise stay in the meters for good, because ballistic() computes each new
    // value from the previous one.
    const auto level = [] (float& v) { v = std::isfinite (v) ? v : -120.0f; };
    const auto change = [] (float& v) { v = std::isfinite (v) ? v : 0.0f; };
    level (t.inputPeakDb);
    level (t.outputPeakDb);
    level (t.envelopeDb);
    change (t.maxGainReductionDb);
    change (t.ceilingReductionDb);

    for (auto& v : t.bandGainDb)
        change (v);

    // Band levels fall back to 0, not to the -120 used for the decibel levels above.
    for (auto& v : t.bandLevel)
        change (v);

    for (auto* spectrum : { &t.inputSpectrumDb, &t.outputSpectrumDb })
        for (auto& v : *spectrum)
            level (v);
}

/** The timer refreshes the segments every tick; a selector repaints only when they changed. */
void setItemsIfChanged (ZedazSegmentedControl& selector, std::vector<ZedazSegmentedControl::Item> items)
{
    // The sizes are compared first because this form of std::equal reads as many elements from the
    // second range as the first one holds; a shorter current list would be read past its end.
    const auto& current = selector.getItems();
    const auto same = current.size() == items.size()
                      && std::equal (items.begin(), items.end(), current.begin(), [] (const auto& a, const auto& b) {
                             return a.label == b.label && a.value == b.value && a.enabled == b.enabled;
                         });

    if (! same)
        selector.setItems (std::move (items));
}

// Moves a fixed fraction of the remaining distance per call, so the speed depends on how often
// records arrive. With rise 0.65 and fall 0.10, going from -40 toward -10 gives -20.5, while going
// from -10 toward -40 gives only -13.
float ballistic (float current, float target, float rise, float fall) noexcept
{
    return current + (target - current) * (target > current ? rise : fall);
}
} // namespace

// Mode numbers are positions in the mode list; 0 and any number outside 1 to 4 get the default
// colour.
juce::Colour modeAccentColour (int mode) noexcept
{
    switch (mode)
    {
        case 1: return juce::Colour (0xffff3bbd);
        case 2: return juce::Colour (0xffffb03a);
        case 3: return juce::Colour (0xffa66bff);
        case 4: return juce::Colour (0xffff4a3a);
        default: return juce::Colour (0xff35e7ff);
    }
}

juce::String formatPercent (float x)
{
    return juce::String (juce::roundToInt (juce::jlimit (0.0f, 1.0f, x) * 100.0f)) + "%";
}

// The branch is picked from the unrounded value, so results differ near the limits: 9.96 prints as
// "10.0 ms" while exactly 10 prints as "10 ms", and 999.6 prints as "1000 ms" while 1000 becomes
// "1.00 s".
juce::String formatDynamicsTime (float ms)
{
    if (ms >= 1000.0f)
        return juce::String (ms / 1000.0f, 2) + " s";

    if (ms >= 100.0f)
        return juce::String (juce::roundToInt (ms)) + " ms";

    if (ms < 10.0f)
        return juce::String (ms, 1) + " ms";

    // From 10 up the shortest form of six significant digits ("12.34", "50").
    return juce::String::formatted ("%.6g", (double) ms) + " ms";
}

// A non-finite value becomes 0 before rounding, since rounding NaN to an integer has no useful
// result. In mode 3 a stored 0 gives 2 while a stored 1 stays 1; in mode 4 a stored 2 gives 0. The
// stored parameter is not touched, so the selectors and the display agree on the band even when a
// mode change arrives from the host.
int effectiveDynamicsBandMode (int mode, float bandModeValue) noexcept
{
    auto band = juce::jlimit (0, 2, std::isfinite (bandModeValue) ? juce::roundToInt (bandModeValue) : 0);

    if (mode == 3 && band == 0)
        band = 2;

    if (mode == 4)
        band = 0;

    return band;
}

// The order matters: handles come before any refresh, since the value getters read through them,
// and the visualizer exists before its callbacks are wired. comboAttachments and buttonAttachments
// may be null. If given, they receive attachments that refer to this panel's boxes and button, so
// their owner must destroy those attachments before the panel.
RorizorozDynamicsPanel::RorizorozDynamicsPanel (CopperWrenAudioProcessorEditor& e, CopperWrenAudioProcessor* p,
                                                juce::AudioProcessorValueTreeState& state, int slot,
                                                FXModuleComponent::ComboAttachments* comboAttachments,
                                                FXModuleComponent::ButtonAttachments* buttonAttachments)
    : RorizorozFXModuleBase (e, "Zedaz Dynamics", "Dynamics", slot), processor (p), parameters (state)
{
    // The lookup by string happens once here; later reads go through the stored pointers, which
    // matters because the timer reads these values many times a second.
    for (size_t i = 0; i < knobParameters.size(); ++i)
        knobParameters[i] = findParameter (knobRows[i].key);

    for (size_t i = 0; i < sliderParameters.size(); ++i)
        sliderParameters[i] = findParameter (sliderRows[i].key);

    for (size_t i = 0; i < choiceParameters.size(); ++i)
        choiceParameters[i] = findParameter (choiceRows[i].key);

    autoMakeupParameter = findParameter (autoMakeupKey);

    auto& combos = comboAttachments != nullptr ? *comboAttachments : ownComboAttachments;
    auto& buttons = buttonAttachments != nullptr ? *buttonAttachments : ownButtonAttachments;

    getTitleLabel().setTooltip ("Zedaz Dynamics: synth-first dynamics with Clean, Punch, Glue, Up/Dn MB, and Limit modes.");
    getTitleLabel().setVisible (false);

    visualizer = std::make_unique<DynamicsVisualizer>();
    visualizer->setInterceptsMouseClicks (true, false);
    wireVisualizerCallbacks();
    addAndMakeVisible (*visualizer);

    // The boxes are added as hidden children. They remain the link to the parameters, while the
    // user works the segmented selectors.
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        const auto& row = choiceRows[i];
        auto& box = boxes[i];
        box.setTooltip (row.tooltip);
        addChildComponent (box);
        styleCaptionLabel (sectionLabels[i], row.caption, i != modeChoice);
        addChildComponent (sectionLabels[i]);
        box.clear (juce::dontSendNotification);

        // Ids start at 1 because JUCE uses 0 for "nothing selected"; an id is therefore the item's
        // value plus one. The items go in before the attachment below, which sets the box from the
        // parameter at once and needs entries to select from.
        for (int item = 0; item < (int) row.boxItems.size() && row.boxItems[(size_t) item] != nullptr; ++item)
            box.addItem (row.boxItems[(size_t) item], item + 1);

        if (const auto id = resolveParameterId (row.key); parameters.getParameter (id) != nullptr)
            combos.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (parameters, id, box));

        sectionLabels[i].setVisible (i != qualityChoice);
    }

    makeupModeButton.setTooltip ("Restores level after gain reduction.");
    makeupModeButton.setClickingTogglesState (true);
    addAndMakeVisible (makeupModeButton);

    // An attachment needs an existing parameter, so the button simply stays unbound when this
    // chain position has none.
    if (const auto id = resolveParameterId (autoMakeupKey); parameters.getParameter (id) != nullptr)
        buttons.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (parameters, id, makeupModeButton));

    // The caption depends on the toggle state, so it is updated with the click instead of waiting
    // for the next tick.
    makeupModeButton.onClick = [this] { updateMakeupModeButton(); };

    setUpSegmentSelectors();
    refreshSkinColours();
    refreshSegmentSelectors();

    // The slot is zero-based and shown from one: slot 0 with the first row gives "Dynamics 1 /
    // THRESH".
    const auto namePrefix = "Dynamics " + juce::String (slot + 1) + " / ";

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& row = knobRows[i];
        const auto setUp = [&row] (ModulatableKnob& knob) {
            knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
            knob.setTooltip (row.tooltip);
        };
        // The destination is the table's number, while the parameter id depends on the chain
        // position, so cards in different slots reach different parameters.
        bindFxKnob (knobs[i],
                    std::make_unique<ModulatableKnob> (e, row.destination, fxKnobLane (*this), resolveParameterId (row.key),
                                                       namePrefix + row.caption, 0),
                    *this, parameters, setUp);
        styleCaptionLabel (knobLabels[i], row.caption, false);
        knobLabels[i].setTooltip (row.tooltip);
        addAndMakeVisible (knobLabels[i]);
    }

    // These sliders start hidden and have no text box. Drags on the display do not go through
    // them: setParameterFromDrag writes the parameter, and the attachment then moves the slider.
    for (size_t i = 0; i < sliders.size(); ++i)
    {
        const auto& row = sliderRows[i];
        auto& slider = sliders[i];
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setTooltip (row.tooltip);
        addChildComponent (slider);
        sliderAttachments[i] = attachSlider (parameters, resolveParameterId (row.key), slider);
        styleCaptionLabel (sliderLabels[i], row.caption, true);
        sliderLabels[i].setTooltip (row.tooltip);
        addChildComponent (sliderLabels[i]);
    }

    hintLabel.setJustificationType (juce::Justification::centredLeft);
    hintLabel.setFont (juce::Font (9.5f, juce::Font::italic));
    hintLabel.setColour (juce::Label::textColourId, juce::Colour (0xffcceeff).withAlpha (0.55f));
    hintLabel.setInterceptsMouseClicks (false, false);
    addChildComponent (hintLabel);

    for (size_t i = 0; i < readouts.size(); ++i)
    {
        // Indices 10 and 11 are the ceiling and makeup rows of readoutRows; they get the
        // highlighted colour. Inserting a row earlier in that table means changing this limit too.
        styleValueLabel (readouts[i], i >= 10);
        addAndMakeVisible (readouts[i]);
    }

    // setLookAndFeel stores only a pointer, so labelLook has to outlive the labels that use it.
    const auto useCardLook = [this] (auto& labels) {
        for (auto& label : labels)
            label.setLookAndFeel (&labelLook);
    };
    useCardLook (sectionLabels);
    useCardLook (knobLabels);
    useCardLook (readouts);

    // Fills the card before the first tick so that it does not open with empty texts. The skin
    // pass is repeated here because the styling above has written fixed text colours into labels
    // created after the first pass.
    updateValueReadouts();
    syncVisualizerParameters();
    refreshSkinColours();
    startTimer (timerIntervalMs);
}

// The timer stops first so that no tick runs on a panel being torn down. A drag still in progress
// is then closed, since the host would otherwise keep treating the parameter as held.
RorizorozDynamicsPanel::~RorizorozDynamicsPanel()
{
    stopTimer();

    if (openGesture != nullptr)
        openGesture->endChangeGesture();
}

// Looks the key up on each call, so it accepts keys outside the tables; the getters below use the
// stored handles instead.
float RorizorozDynamicsPanel::getParameterValue (const juce::String& key, float fallback) const
{
    const auto p = findParameter (key);
    return readPlainOrDefault (p.raw, p.parameter, fallback);
}

// Both pointers are null when the value tree has no parameter with the resolved id; the getters
// then return their fallback.
RorizorozDynamicsPanel::ParameterHandle RorizorozDynamicsPanel::findParameter (const juce::String& key) const
{
    const auto id = resolveParameterId (key);
    return { parameters.getRawParameterValue (id), parameters.getParameter (id) };
}

// Returns the plain value, for example decibels or milliseconds, and not the normalised 0 to 1
// position.
float RorizorozDynamicsPanel::knobValue (Knob knob) const noexcept
{
    const auto& p = knobParameters[(size_t) knob];
    return readPlainOrDefault (p.raw, p.parameter, knobRows[(size_t) knob].fallback);
}

float RorizorozDynamicsPanel::sliderValue (PlainSlider slider) const noexcept
{
    const auto& p = sliderParameters[(size_t) slider];
    return readPlainOrDefault (p.raw, p.parameter, sliderRows[(size_t) slider].fallback);
}

// Gives the item index as a float; callers round it before comparing.
float RorizorozDynamicsPanel::choiceValue (Choice choice) const noexcept
{
    const auto& p = choiceParameters[(size_t) choice];
    return readPlainOrDefault (p.raw, p.parameter, choiceRows[(size_t) choice].fallback);
}

// The switch is stored as a float and counts as on from 0.5. Without a parameter it reads as on.
bool RorizorozDynamicsPanel::autoMakeupValue() const noexcept
{
    return readPlainOrDefault (autoMakeupParameter.raw, autoMakeupParameter.parameter, 1.0f) >= 0.5f;
}

int RorizorozDynamicsPanel::currentMode() const
{
    return juce::roundToInt (choiceValue (modeChoice));
}

void RorizorozDynamicsPanel::wireVisualizerCallbacks()
{
    if (visualizer == nullptr)
        return;

    // The lambda keeps the key as a bare pointer, which is valid because the callers below pass
    // string literals. A key held in a temporary string would dangle.
    const auto wire = [this] (DynamicsVisualizer::DragCallback& callback, const char* key) {
        callback = [this, key] (float value, Phase phase) { setParameterFromDrag (key, value, phase); };
    };

    auto& v = *visualizer;
    wire (v.onThresholdDrag, "DYN_THRESHOLD");
    wire (v.onCeilingDrag, "DYN_CEILING");
    wire (v.onBalanceDrag, "DYN_UPDOWN_BALANCE");
    wire (v.onLowCrossoverDrag, "DYN_LOW_XOVER");
    wire (v.onHighCrossoverDrag, "DYN_HIGH_XOVER");
    wire (v.onLowTrimDrag, "DYN_LOW_TRIM");
    wire (v.onMidTrimDrag, "DYN_MID_TRIM");
    wire (v.onHighTrimDrag, "DYN_HIGH_TRIM");
}

// Writes the parameter directly instead of going through a slider. The value is clamped to the
// range, snapped to a legal step and only then normalised, so a handle pulled past the edge of the
// display stops at the range limit. A missing parameter returns before any gesture is touched.
void RorizorozDynamicsPanel::setParameterFromDrag (const juce::String& key, float plainValue, Phase phase)
{
    auto* parameter = parameters.getParameter (resolveParameterId (key));

    if (parameter == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    const auto normalised = range.convertTo0to1 (range.snapToLegalValue (juce::jlimit (range.start, range.end, plainValue)));

    if (phase == Phase::Begin)
    {
        // A Begin can arrive while an earlier drag has not ended; closing that gesture first keeps
        // begin and end calls paired for the host.
        if (openGesture != nullptr)
            openGesture->endChangeGesture();

        parameter->beginChangeGesture();
        openGesture = parameter;
    }

    // Placed between the two gesture blocks so that the first and the last value of a drag both
    // fall inside the gesture.
    parameter->setValueNotifyingHost (normalised);

    // An End without an open gesture still writes its value but closes nothing, so
    // endChangeGesture is not called without a matching begin.
    if (phase == Phase::End && openGesture != nullptr)
    {
        openGesture->endChangeGesture();
        openGesture = nullptr;
    }
}

void RorizorozDynamicsPanel::setUpSegmentSelectors()
{
    for (size_t i = 0; i < selectors.size(); ++i)
    {
        const auto& row = choiceRows[i];
        std::vector<ZedazSegmentedControl::Item> items;

        for (int item = 0; item < (int) row.selectorItems.size() && row.selectorItems[(size_t) item] != nullptr; ++item)
            items.push_back ({ row.selectorItems[(size_t) item], item, true });

        auto& selector = selectors[i];
        selector.setItems (std::move (items));
        selector.setTooltip (i == qualityChoice ? qualityTooltip : row.tooltip);
        // The index is captured and the box looked up on the click; value is the zero-based item
        // index, which onSegmentSelected turns into a box id.
        selector.setOnSelect ([this, i] (int value) { onSegmentSelected (boxes[i], value); });
        addAndMakeVisible (selector);
    }
}

// Takes a zero-based value and writes it through the hidden box, so box must be one of this
// panel's boxes. Changing the mode can also write the band mode as a second, separate parameter
// change.
void RorizorozDynamicsPanel::onSegmentSelected (juce::ComboBox& box, int value)
{
    // Mode and band are read before anything is written. The synchronous notification below
    // updates the parameter at once, so reading them later would give the new state and lose what
    // the user is leaving.
    const auto mode = currentMode();
    const auto band = juce::roundToInt (choiceValue (bandModeChoice));
    auto& bandBox = boxes[bandModeChoice];
    auto v = value;

    if (&box == &bandBox)
    {
        // A band picked by hand replaces the automatic one, so leaving Up/Dn MB will no longer
        // reset it. Full in mode 3 is turned into 3-Band and a split in mode 4 into Full, even if
        // the caller passes a value whose segment is disabled.
        upDownForcedBand = false;

        if (mode == 3 && v == 0)
            v = 2;
        else if (mode == 4 && v > 0)
            v = 0;
    }

    // Each selection writes its parameter at once, as one complete gesture.
    box.setSelectedId (v + 1, juce::sendNotificationSync);

    if (&box == &boxes[modeChoice])
    {
        if (v == 3)
        {
            // Remembers that the split was not the user's choice. From Full, choosing mode 3
            // writes 3-Band (id 3, value 2) and sets the flag, so going on to Glue writes Full
            // again. From 2-Band the flag stays false and 2-Band survives both changes.
            upDownForcedBand = band == 0;

            if (upDownForcedBand)
                bandBox.setSelectedId (3, juce::sendNotificationSync);
        }
        else
        {
            // Entering Limit overwrites a split band with Full, and the earlier split is not
            // remembered: 3-Band, then Limit, then Clean ends in Full.
            if ((v == 4 && band != 0) || (v != 4 && upDownForcedBand))
                bandBox.setSelectedId (1, juce::sendNotificationSync);

            upDownForcedBand = false;
        }
    }

    // Shows the result immediately, including a band mode changed as a side effect, instead of up
    // to one timer interval later.
    refreshSegmentSelectors();
    syncVisualizerParameters();
}

void RorizorozDynamicsPanel::refreshSegmentSelectors()
{
    const auto compact = ! isExpanded();

    for (auto& selector : selectors)
        selector.setCompact (compact);

    const auto mode = currentMode();
    // The effective band is shown, not the stored one. If the host sets mode 3 while the parameter
    // still says Full, the selector shows 3-BAND and the parameter stays at 0.
    const auto band = effectiveDynamicsBandMode (mode, choiceValue (bandModeChoice));
    const auto rounded = [this] (Choice choice) { return juce::roundToInt (choiceValue (choice)); };

    selectors[modeChoice].setSelectedValue (mode);
    // The segments are updated before a value is selected, so the selection applies to the list
    // valid for the current mode.
    refreshBandModeSegments();
    selectors[detectorChoice].setSelectedValue (rounded (detectorChoice));
    selectors[bandModeChoice].setSelectedValue (band);
    selectors[clipChoice].setSelectedValue (rounded (clipChoice));

    auto& quality = selectors[qualityChoice];
    // O/S can be picked only when the effective band is Full; in mode 4 that holds whatever the
    // stored band mode is.
    setItemsIfChanged (quality, { { "ECO", 0, true }, { "HIGH", 1, true }, { "O/S", 2, band == 0 } });
    quality.setTooltip (band != 0 ? qualitySplitTooltip : qualityTooltip);

    // Display only: the oversampled quality stays stored while the module runs in bands.
    const auto q = rounded (qualityChoice);
    quality.setSelectedValue (q == 2 && band != 0 ? 1 : q);
}

// Disables the segments that onSegmentSelected would redirect: FULL in mode 3, both splits in mode
// 4. The two places must change together.
void RorizorozDynamicsPanel::refreshBandModeSegments()
{
    const auto mode = currentMode();
    auto& selector = selectors[bandModeChoice];
    setItemsIfChanged (selector, { { "FULL", 0, mode != 3 }, { "2-BAND", 1, mode != 4 }, { "3-BAND", 2, mode != 4 } });
    selector.setTooltip (mode == 3   ? "Up/Dn MB uses 2-Band or 3-Band; Full is redirected to 3-Band."
                         : mode == 4 ? "Limit is full-band only."
                                     : "Select Full, 2-Band, or 3-Band topology.");
}

// Reads the button's own toggle state, not the parameter. It must run again when the mode, the
// skin or the expanded state changes, since caption and colours depend on all of them.
void RorizorozDynamicsPanel::updateMakeupModeButton()
{
    const auto isAuto = makeupModeButton.getToggleState();
    const auto wide = isExpanded();
    const juce::String text = isAuto ? (wide ? "AUTO MAKEUP" : "AUTO") : (wide ? "MANUAL MAKEUP" : "MAN");

    if (makeupModeButton.getButtonText() != text)
        makeupModeButton.setButtonText (text);

    const auto accent = modeAccentColour (currentMode());
    const auto& scheme = getSkinColourScheme();
    const auto light = scheme.isLightScheme();
    const juce::Colour ink (0xffc8e8f8);

    // The cast to juce::uint8 selects the withAlpha overload that takes a byte from 0 to 255; a
    // plain integer would be ambiguous between that overload and the float one.
    makeupModeButton.setColour (juce::TextButton::buttonColourId,
                                light ? (isAuto ? accent.withAlpha ((juce::uint8) 0x26) : scheme.fxRack.background.withAlpha ((juce::uint8) 0xeb))
                                      : (isAuto ? accent.withAlpha ((juce::uint8) 0x29) : juce::Colour (0xff191c21)));
    makeupModeButton.setColour (juce::TextButton::buttonOnColourId, accent.withAlpha ((juce::uint8) (light ? 0x38 : 0x47)));
    makeupModeButton.setColour (juce::TextButton::textColourOffId,
                                light ? (isAuto ? darker (accent, 0.12f) : scheme.controls.controlText.withAlpha ((juce::uint8) 0xc2))
                                      : (isAuto ? ink : ink.withAlpha ((juce::uint8) 0x9e)));
    makeupModeButton.setColour (juce::TextButton::textColourOnId, light ? darker (accent, 0.08f) : ink);
}

// Safe to repeat at any time because it only derives colours from the current scheme and mode. A
// scheme colour newly used here must also be recorded in readTickInputs, or a change to it alone
// will go unnoticed by the tick.
void RorizorozDynamicsPanel::refreshSkinColours()
{
    const auto& scheme = getSkinColourScheme();

    for (auto& selector : selectors)
        selector.setPalette (scheme.isLightScheme(), scheme.fxRack.surface.withAlpha ((juce::uint8) 0xf5),
                             scheme.controls.controlBody.withAlpha ((juce::uint8) 0xf2), scheme.panel.outline.withAlpha ((juce::uint8) 0x80),
                             scheme.controls.controlText.withAlpha ((juce::uint8) 0xf5),
                             scheme.controls.controlTextDim.withAlpha ((juce::uint8) 0xdb), scheme.fxRack.accent);

    updateMakeupModeButton();
    colourLabels();
}

DynamicsVisualizer::ParameterSnapshot RorizorozDynamicsPanel::makeParameterSnapshot() const
{
    const auto choice = [this] (Choice c) { return juce::roundToInt (choiceValue (c)); };

    DynamicsVisualizer::ParameterSnapshot s;
    // The mode is filled first because the band layout below is worked out from it.
    s.mode = choice (modeChoice);
    s.detector = choice (detectorChoice);
    s.bandLayout = effectiveDynamicsBandMode (s.mode, choiceValue (bandModeChoice));
    s.clipMode = choice (clipChoice);
    // Passed on as stored, so it can be 2 while the quality selector shows HIGH for a split band.
    s.quality = choice (qualityChoice);
    s.autoMakeup = autoMakeupValue();
    // Follows the effective layout: in Limit it is false even when the parameter still holds
    // 3-Band.
    s.multiband = s.bandLayout > 0;
    s.drive = knobValue (driveKnob);
    s.thresholdDb = knobValue (thresholdKnob);
    s.ratio = knobValue (ratioKnob);
    s.amount = knobValue (amountKnob);
    s.attackMs = knobValue (attackKnob);
    s.releaseMs = knobValue (releaseKnob);
    s.kneeDb = knobValue (kneeKnob);
    s.makeupDb = knobValue (makeupKnob);
    s.outputDb = knobValue (outputKnob);
    s.ceilingDb = knobValue (ceilingKnob);
    s.mix = knobValue (mixKnob);
    s.sidechainHpfHz = knobValue (scHpfKnob);
    s.balance = knobValue (upDownBalanceKnob);
    s.lowCrossoverHz = sliderValue (lowCrossoverSlider);
    s.highCrossoverHz = sliderValue (highCrossoverSlider);
    s.lowTrimDb = sliderValue (lowTrimSlider);
    s.midTrimDb = sliderValue (midTrimSlider);
    s.highTrimDb = sliderValue (highTrimSlider);
    return s;
}

void RorizorozDynamicsPanel::syncVisualizerParameters()
{
    if (visualizer != nullptr)
        visualizer->setParameters (makeParameterSnapshot());
}

void RorizorozDynamicsPanel::updateValueReadouts()
{
    // The texts come from the parameters and not from the knob components, so they also follow
    // changes made by the host.
    for (size_t i = 0; i < readouts.size(); ++i)
        readouts[i].setText (formatReadout (readoutRows[i].format, knobValue (readoutRows[i].knob)), juce::dontSendNotification);
}

// Searches by knob because the readout order differs from the knob order after the tenth entry.
// upDownBalanceKnob has no readout and yields hintLabel, so callers must not take the result for a
// value label in that case.
juce::Label& RorizorozDynamicsPanel::getReadoutOf (Knob knob) noexcept
{
    for (size_t i = 0; i < readoutRows.size(); ++i)
        if (readoutRows[i].knob == knob)
            return readouts[i];

    return hintLabel;
}

void RorizorozDynamicsPanel::tick()
{
    if (restIfHidden (*this, hiddenIntervalMs))
        return;

    // A disabled card keeps polling at the slow interval, so it notices being enabled again after
    // about 250 ms without any extra notification.
    if (! isEnabled())
        return startTimer (hiddenIntervalMs);

    // Returns to the fast interval after a slow phase.
    startTimer (timerIntervalMs);

    // Texts, segments and colours are recomputed only when a setting, the skin, the size or the
    // makeup switch moved since the last tick.
    if (auto inputs = readTickInputs(); ! lastTickInputs.has_value() || ! (*lastTickInputs == inputs))
    {
        // On the first tick lastTickInputs is empty, so this block runs once regardless. Later
        // edits to these refreshes must not rely on them running on each tick.
        refreshSkinColours();
        refreshSegmentSelectors();
        updateValueReadouts();
        lastTickInputs = inputs;
    }

    if (visualizer == nullptr)
        return;

    // bypassed is a plain field of the visualizer, so the repaint has to be requested by hand, and
    // only when the value really changes.
    if (const auto bypassed = getBypassButton().getToggleState(); bypassed != visualizer->bypassed)
    {
        visualizer->bypassed = bypassed;
        visualizer->repaint();
    }

    // Runs on each active tick, outside the comparison above, and before the telemetry because
    // acceptTelemetry copies the mode, threshold and other settings from the display.
    syncVisualizerParameters();
    takeTelemetry();
}

bool RorizorozDynamicsPanel::TickInputs::operator== (const TickInputs& other) const noexcept
{
    // Bitwise, so that a value that reads NaN compares equal to itself.
    return std::memcmp (values.data(), other.values.data(), sizeof (values)) == 0 && scheme == other.scheme
           && skin == other.skin
           && expanded == other.expanded && makeupOn == other.makeupOn;
}

// Collects 13 knobs, 5 sliders, 5 choices and the makeup switch, 24 floats in all, in a fixed
// order so that two snapshots can be compared place by place.
RorizorozDynamicsPanel::TickInputs RorizorozDynamicsPanel::readTickInputs() const
{
    TickInputs inputs;
    // The pointer advances through the array without a bounds check, so a further value needs a
    // larger array in TickInputs.
    auto* value = inputs.values.data();

    for (size_t i = 0; i < knobParameters.size(); ++i)
        *value++ = knobValue ((Knob) i);

    for (size_t i = 0; i < sliderParameters.size(); ++i)
        *value++ = sliderValue ((PlainSlider) i);

    for (size_t i = 0; i < choiceParameters.size(); ++i)
        *value++ = choiceValue ((Choice) i);

    *value = autoMakeupValue() ? 1.0f : 0.0f;

    // Every colour of the skin that the selectors, the makeup switch and the labels take.
    const auto& scheme = getSkinColourScheme();
    inputs.skin = { scheme.isLightScheme() ? 1u : 0u,
                    scheme.fxRack.surface.getARGB(),
                    scheme.fxRack.background.getARGB(),
                    scheme.fxRack.accent.getARGB(),
                    scheme.controls.controlBody.getARGB(),
                    scheme.controls.controlText.getARGB(),
                    scheme.controls.controlTextDim.getARGB(),
                    scheme.panel.outline.getARGB(),
                    scheme.panel.textPrimary.getARGB(),
                    scheme.panel.textSecondary.getARGB() };
    // Only the address is kept, to notice a switch to another scheme object. The colours above
    // catch a scheme that was edited in place.
    inputs.scheme = &scheme;
    inputs.expanded = isExpanded();
    inputs.makeupOn = makeupModeButton.getToggleState();
    return inputs;
}

void RorizorozDynamicsPanel::takeTelemetry()
{
    if (processor == nullptr)
        return;

    // The Dynamics at this card's own chain position; the card is its ring's one reader.
    auto* module = processor->getFxChain().getEngine().findModule ("Dynamics", juce::jlimit (0, 7, getModuleSlot()));
    // The cast yields null both when no module was found and when the module is of another type;
    // the meters are then left as they are.
    auto* dynamics = dynamic_cast<Dynamics*> (module);
    DynamicsVisualTelemetry record;

    // At most one record is taken per tick. When none is ready, the meters keep their last values
    // and lastTelemetryMs is not renewed.
    if (dynamics != nullptr && dynamics->readTelemetry (record))
        acceptTelemetry (record);
}

void RorizorozDynamicsPanel::acceptTelemetry (DynamicsVisualTelemetry record)
{
    if (visualizer == nullptr)
        return;

    // Must come before the record is stored or used by the meters below.
    makeFinite (record);
    auto& v = *visualizer;
    // View and staleness are captured before the fields change, because repaintForRecord needs the
    // earlier state to compare with the new one.
    const auto viewBefore = v.isMultibandView();
    const auto staleBefore = v.isStale (v.currentTimeMs());
    v.telemetry = record;
    // The settings in the record are replaced by the display's own, so the drawing matches the
    // controls even if the record was made before the latest change.
    v.telemetry.mode = v.params.mode;
    v.telemetry.detector = v.params.detector;
    v.telemetry.thresholdDb = v.params.thresholdDb;
    v.telemetry.ceilingDb = v.params.ceilingDb;
    v.telemetry.mix = v.params.mix;
    v.telemetry.amount = v.params.amount;
    v.hasTelemetry = true;
    v.lastTelemetryMs = v.currentTimeMs();
    // The smoothed meters move toward the record, while v.telemetry keeps the raw values.
    // Reductions rise faster than levels: from 0 toward 6 at 0.85 gives 5.1 in one step, and
    // falling back toward 0 at 0.20 then gives 4.08.
    v.inputLevelDb = ballistic (v.inputLevelDb, record.inputPeakDb, 0.65f, 0.10f);
    v.outputLevelDb = ballistic (v.outputLevelDb, record.outputPeakDb, 0.65f, 0.10f);
    v.gainReductionDb = ballistic (v.gainReductionDb, record.maxGainReductionDb, 0.85f, 0.20f);
    v.ceilingReductionDb = ballistic (v.ceilingReductionDb, record.ceilingReductionDb, 0.90f, 0.15f);
    v.telemetryCounter = record.blockCounter;
    v.repaintForRecord (viewBefore, staleBefore);
}

// The base class handles the change first; the colours are then recomputed at once instead of on
// the next tick.
void RorizorozDynamicsPanel::lookAndFeelChanged()
{
    RorizorozFXModuleBase::lookAndFeelChanged();
    refreshSkinColours();
}
// Draws the text alone, on a single line: no background or outline, and no fading when the label
// is disabled, unlike the stock JUCE look. Text that is too wide is squeezed down to the label's
// minimum horizontal scale.
void RorizorozDynamicsPanel::CardLabelLook::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.setColour (label.findColour (juce::Label::textColourId));
    g.setFont (label.getFont());
    g.drawFittedText (label.getText(), label.getLocalBounds(), label.getJustificationType(), 1, label.getMinimumHorizontalScale());
}
} // namespace Rorizoroz
