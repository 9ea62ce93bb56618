/*
 * Runs the card of a six-band equalizer: it binds controls to the lane's parameters, shows those
 * of the selected band and feeds a response graph. The constructor looks up the parameters, builds
 * the controls for all bands and starts a 33 ms timer. A tick rereads the instance id and the
 * parameters; with an id it also asks the analyzer link for the module's bands and spectrum, and
 * redraws the graph when they differ from what it was last given. Selecting a band and changing
 * the expanded state both go through the shared visibility and layout methods, because bounds are
 * set for the selected band's controls alone.
 */
#include "RorizorozOrvaneEQPanel.h"

#include "FxPanelControls.h"
#include "OrvaneEQResponseModel.h"
#include "Parameters/OrvaneEqLaneParameters.h"
#include "Parameters/OrvaneEqSettings.h"
#include "Parameters/OrvaneEqStateRepair.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Modulation/ModulatableKnob.h"

#include <cmath>
#include "UI/Foundation/ScreenVisibility.h"

namespace Rorizoroz
{
namespace
{
constexpr int numBands = 6;
// Rate in Hz for the target curves while no live band snapshot is accepted.
constexpr double fallbackTargetRate = 48000.0;
// In Hz, and so small that it acts as a test for equality: 44100 against 48000 differs by 3900 and
// is refused.
constexpr double sampleRateTolerance = 1.0e-9;

// Tags kept in the controls' component properties, where JUCE drawing code can read them from the
// component it is given. bandOnId also serves this panel as the memory of the state a tab last
// showed.
const juce::Identifier roleId ("oeqRole"), accentId ("oeqAccent"), bandId ("oeqBand"), bandOnId ("oeqBandOn"),
    compactId ("oeqCompact"), naId ("oeqNA");

const juce::String gainTooltip ("Gain applies to Peak and Shelf bands. Value is kept.");
const juce::String slopeTooltip ("Slope applies to Low Pass and High Pass bands. Value is kept.");
const juce::String dynamicsTooltip ("Dynamics apply to Peak, Low Shelf and High Shelf bands. Values are kept.");

void setComponentRole (juce::Component& component, const char* role) { component.getProperties().set (roleId, role); }

// Types 2 to 4 have gain and, by the same test, dynamics; types 0 and 1 have a slope. Types 5 and
// 6 are in neither group, so gain, slope and dynamics are all disabled for them.
bool typeHasGain (int type) noexcept { return type >= 2 && type <= 4; }
bool typeHasSlope (int type) noexcept { return type == 0 || type == 1; }

/** The processor's analyzer calls; every call fails without a processor. */
struct ProcessorAnalyzerLink final : RorizorozOrvaneEQPanel::AnalyzerLink
{
    // The link keeps a plain pointer and does not own the processor, which has to outlive it.
    explicit ProcessorAnalyzerLink (CopperWrenAudioProcessor* p) : processor (p) {}

    bool findSlot (const juce::String& id, int& slot, uint64_t& serial, uint64_t& generation) override
    {
        // Without a processor the outputs stay as the caller set them. That is why tick starts
        // with slot -1 and serial 0, values its own checks refuse.
        return processor != nullptr && processor->findOeqAnalyzerSlot (id, slot, serial, generation);
    }

    void setVisible (const juce::String& id, int demand) override
    {
        if (processor != nullptr)
            processor->setOeqAnalyzerVisible (id, demand);
    }

    void setEnabled (const juce::String& id, bool on) override
    {
        if (processor != nullptr)
            processor->setOeqAnalyzerEnabled (id, on);
    }

    void setModuleBypassed (const juce::String& id, bool bypassed) override
    {
        if (processor != nullptr)
            processor->setOeqAnalyzerModuleBypassed (id, bypassed);
    }

    bool readBandSnapshot (const juce::String& id, ORVANE::DSP::OrvaneEQAnalyzerSnapshot& out) override
    {
        return processor != nullptr && processor->readOeqBandSnapshot (id, out);
    }

    bool readFrame (const juce::String& id, ORVANE::DSP::OrvaneEQSpectrumFrame& out) override
    {
        return processor != nullptr && processor->readOeqAnalyzerSnapshot (id, out);
    }

    double getSampleRate() override
    {
        // The rate prepareToPlay gave the analyzer and the modules, kept in an atomic.
        return processor != nullptr ? processor->getOeqAnalyzer().getRequestedSampleRate()
                                    : ORVANE::DSP::OrvaneEQAnalyzerService::fallbackSampleRate;
    }

    CopperWrenAudioProcessor* processor;
};

bool sameBand (const OrvaneEqBandSnapshot& a, const OrvaneEqBandSnapshot& b) noexcept
{
    // Floats are compared exactly, so the smallest parameter move counts as a change. readRaw
    // keeps NaN out of these values; a NaN differs from itself and would make every tick rebuild
    // the target curves.
    return a.type == b.type && a.frequency == b.frequency && a.q == b.q && a.gain == b.gain && a.on == b.on && a.slope == b.slope
           && a.dynamicOn == b.dynamicOn && a.dynamicThreshold == b.dynamicThreshold && a.dynamicAmount == b.dynamicAmount;
}

bool sameSettings (const OrvaneEqLaneSnapshot& a, const OrvaneEqLaneSnapshot& b) noexcept
{
    for (size_t i = 0; i < a.bands.size(); ++i)
        if (! sameBand (a.bands[i], b.bands[i]))
            return false;

    return a.mode == b.mode && a.output == b.output;
}

bool sameExport (const ORVANE::DSP::OrvaneEQBandExport& a, const ORVANE::DSP::OrvaneEQBandExport& b) noexcept
{
    return a.enabled == b.enabled && a.type == b.type && a.slope == b.slope && a.stageCount == b.stageCount && a.stages == b.stages;
}

/** True when two band snapshots draw the same curves and handles (their sequence aside): a module
    that keeps publishing unchanged bands while sound plays rebuilds nothing.
*/
bool samePicture (const ORVANE::DSP::OrvaneEQAnalyzerSnapshot& a, const ORVANE::DSP::OrvaneEQAnalyzerSnapshot& b) noexcept
{
    if (a.sampleRate != b.sampleRate || a.currentMode != b.currentMode || a.previousMode != b.previousMode
        || a.outputGainDb != b.outputGainDb || a.crossfading != b.crossfading || a.crossfadeProgress != b.crossfadeProgress)
        return false;

    for (size_t i = 0; i < a.bands.size(); ++i)
    {
        const auto &x = a.bands[i], &y = b.bands[i];

        if (x.enabled != y.enabled || x.type != y.type || x.slope != y.slope || x.frequency != y.frequency || x.q != y.q
            || x.staticGain != y.staticGain || x.dynamicGain != y.dynamicGain || x.effectiveGain != y.effectiveGain
            || ! sameExport (x.currentSection, y.currentSection) || ! sameExport (x.previousSection, y.previousSection))
            return false;
    }

    return true;
}

float readRaw (const std::atomic<float>* raw, float fallback) noexcept
{
    if (raw == nullptr)
        return fallback;

    // A relaxed load is enough because each value stands alone and guards no other data. NaN and
    // infinity give the fallback too, so they do not reach the rounding or the curve calculation.
    const auto v = raw->load (std::memory_order_relaxed);
    return std::isfinite (v) ? v : fallback;
}
} // namespace

//==============================================================================
RorizorozOrvaneEQPanel::RorizorozOrvaneEQPanel (CopperWrenAudioProcessorEditor& e, CopperWrenAudioProcessor* p,
                                                juce::AudioProcessorValueTreeState& state, int slot,
                                                FXModuleComponent::SliderAttachments* sliders,
                                                FXModuleComponent::ComboAttachments* combos,
                                                FXModuleComponent::ButtonAttachments* buttons)
    : RorizorozFXModuleBase (e, "ORVANE EQ", "OrvaneEQ", slot),
      processor (p),
      parameters (state),
      graph (state, slot, [this] (int band) { selectBand (band); }),
      analyzerLink (std::make_unique<ProcessorAnalyzerLink> (p)),
      sliderAttachments (sliders != nullptr ? *sliders : ownSliderAttachments),
      comboAttachments (combos != nullptr ? *combos : ownComboAttachments),
      buttonAttachments (buttons != nullptr ? *buttons : ownButtonAttachments)
{

    // The atomics are looked up once and kept for all later reads. JUCE returns null for an id the
    // state does not have, and readRaw then gives its fallback, so a missing parameter does not
    // stop the panel. The order in the braces must match the members of BandValues.
    for (int b = 0; b < numBands; ++b)
    {
        auto raw = [&] (const char* key) { return parameters.getRawParameterValue (makeBandParamId (b, key)); };
        values[(size_t) b] = { raw ("type"), raw ("freq"), raw ("q"), raw ("gain"), raw ("on"), raw ("slope"),
                               raw ("dyn_on"), raw ("dyn_thresh"), raw ("dyn_amt") };
    }

    // The lane is unsigned, so a negative slot is raised to 0 first; a bare cast would turn -1
    // into 4294967295.
    const auto lane = (uint32_t) juce::jmax (0, slot);
    modeValue = parameters.getRawParameterValue (makeOeqLaneParamId (lane, "mode"));
    outputValue = parameters.getRawParameterValue (makeOeqLaneParamId (lane, "output"));

    if (&getLookAndFeel() != &lookAndFeel)
        setLookAndFeel (&lookAndFeel);

    auto& title = getTitleLabel();
    title.setText ("ORVANE EQ", juce::dontSendNotification);
    title.setTooltip ("Six-band dynamic ORVANE EQ");
    title.setVisible (false);

    for (auto* button : { &getBypassButton(), &getFocusButton(), &getRemoveButton() })
    {
        setComponentRole (*button, "shell");
        button->getProperties().set (accentId, button == &getBypassButton());
    }

    for (int b = 0; b < numBands; ++b)
    {
        auto& tab = bandTabs[(size_t) b];
        tab.setButtonText ("B" + juce::String (b + 1));
        // A click must not toggle the tab by itself: selectBand sets all six states, so one tab
        // stays lit even when the lit one is clicked again.
        tab.setClickingTogglesState (false);
        setComponentRole (tab, "rail");
        tab.getProperties().set (bandId, b);
        tab.onClick = [this, b] { selectBand (b); };
        addAndMakeVisible (tab);
        buildBandControls (b);
    }

    for (auto& band : bands)
        band.typeBox.onChange = [this] {
            // The type decides which controls apply, so a new choice updates their states at once
            // instead of at the next tick.
            refreshBandControlStates();
            repaint();
        };

    for (auto* arrow : { &previousBandButton, &nextBandButton })
    {
        setComponentRole (*arrow, "arrow");
        addAndMakeVisible (*arrow);
    }

    // The index may go out of range here because selectBand limits it: -1 becomes 0. The arrows
    // are also disabled at either end.
    previousBandButton.onClick = [this] { selectBand (selectedBand - 1); };
    nextBandButton.onClick = [this] { selectBand (selectedBand + 1); };

    const char* modeNames[] { "STEREO", "MID", "SIDE" };

    for (int j = 0; j < 3; ++j)
    {
        auto& button = stereoModeButtons[(size_t) j];
        button.setButtonText (modeNames[j]);
        button.setClickingTogglesState (false);
        setComponentRole (button, "segment");
        button.onClick = [this, j] {
            // Sends begin, change and end as one gesture, so a host sees a single edit per click.
            // The button does not light itself; stereoModeChanged does that when the parameter
            // reports its value. Without a mode parameter there is no attachment and the click
            // does nothing.
            if (modeAttachment != nullptr)
                modeAttachment->setValueAsCompleteGesture ((float) j);
        };
        addAndMakeVisible (button);
    }

    if (auto* mode = parameters.getParameter (makeOeqLaneParamId (lane, "mode")))
    {
        modeAttachment = std::make_unique<juce::ParameterAttachment> (
            *mode, [this] (float v) { stereoModeChanged (v); }, nullptr);
        // The attachment reports changes from now on; this call brings the buttons and the graph
        // to the value the parameter already has.
        modeAttachment->sendInitialUpdate();
    }

    const auto outputId = makeOeqLaneParamId (lane, "output");
    outputKnob = std::make_unique<ModulatableKnob> (e, 0, fxKnobLane (*this), outputId, "ORVANE EQ / OUTPUT", 0);
    outputKnob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    outputKnob->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    outputKnob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    outputKnob->setAcceptsModulationDrops (false);
    outputKnob->onValueChange = [this] { repaint(); };
    addAndMakeVisible (*outputKnob);

    if (auto attachment = attachSlider (parameters, outputId, *outputKnob))
        sliderAttachments.push_back (std::move (attachment));

    auto setupAnalyzerButton = [this] (juce::TextButton& button, const char* text, const char* role) {
        button.setButtonText (text);
        button.setClickingTogglesState (false);
        button.setTooltip ("Analyzer");
        setComponentRole (button, role);
        addAndMakeVisible (button);
    };

    // The indicator reads "ANALYZER", its light and ON or OFF (its own text is the label).
    setupAnalyzerButton (analyzerStatusButton, "ANALYZER", "status");
    analyzerStatusButton.setName ("ANALYZER");
    // This button only shows the state, so it takes neither clicks nor keyboard focus; ON and OFF
    // beside it make the change.
    analyzerStatusButton.setInterceptsMouseClicks (false, false);
    analyzerStatusButton.setWantsKeyboardFocus (false);
    setupAnalyzerButton (analyzerOnButton, "ON", "segment");
    setupAnalyzerButton (analyzerOffButton, "OFF", "segment");
    analyzerOnButton.onClick = [this] { setAnalyzerEnabled (true); };
    analyzerOffButton.onClick = [this] { setAnalyzerEnabled (false); };

    addAndMakeVisible (graph);
    graph.onResponseTintChanged = [this] {
        // Redraws just the band from y 456 down, at most 40 high, which covers the legend strip at
        // 458 to 492. A card 480 high repaints 24 rows, and one of 456 or less repaints nothing.
        const auto h = juce::jmin (getHeight() - 456, 40);

        if (isExpanded() && getWidth() > 0 && h > 0)
            repaint (0, 456, getWidth(), h);
    };

    const auto* skin = e.getActiveSkin();
    // Without an active skin the first one of the catalogue is used, so the catalogue must hold at
    // least one.
    applySkin (skin != nullptr ? *skin : getSkinCatalogue().front());

    // All controls exist by now, which the following calls need. While the panel has no size,
    // selectBand skips its layout. refreshInstanceId comes before refreshBandControlStates because
    // knobs accept modulation drops only with an id, and the timer starts last, once everything
    // tick reads is set up.
    applyCompactFlags();
    selectBand (0);
    setAnalyzerEnabled (analyzerEnabled);
    refreshInstanceId();
    refreshBandControlStates();
    updateBandVisibility();
    startTimer (33);
}

RorizorozOrvaneEQPanel::~RorizorozOrvaneEQPanel()
{
    stopTimer();

    // Withdraws this card's demand from the analyzer. Otherwise the link would be left with the
    // last state a tick sent, possibly enabled and visible, for a card that no longer exists.
    if (instanceId.isNotEmpty())
    {
        analyzerLink->setEnabled (instanceId, false);
        analyzerLink->setVisible (instanceId, 0);
    }

    // The attachments refer to the controls: they go first, wherever they are kept.
    ownSliderAttachments.clear();
    ownComboAttachments.clear();
    ownButtonAttachments.clear();
    modeAttachment.reset();
    // lookAndFeel is a member and is destroyed before the Component base, so the base must stop
    // pointing to it here.
    setLookAndFeel (nullptr);
}

void RorizorozOrvaneEQPanel::setAnalyzerLink (std::unique_ptr<AnalyzerLink> link)
{
    // A null link is ignored, so analyzerLink stays set; tick and the destructor use it without a
    // check.
    if (link != nullptr)
        analyzerLink = std::move (link);
}

//==============================================================================
juce::String RorizorozOrvaneEQPanel::makeBandParamId (int band, const juce::String& key) const
{
    // Bands count from 0 in the code and from 1 in the ids: band 0 with key "freq" becomes
    // "b1_freq" on this card's lane.
    return makeOeqLaneParamId ((uint32_t) juce::jmax (0, getModuleSlot()), "b" + juce::String (band + 1) + "_" + key);
}

std::unique_ptr<ModulatableKnob> RorizorozOrvaneEQPanel::makeBandKnob (int band, int index, const juce::String& key,
                                                                       const juce::String& label)
{
    const auto id = makeBandParamId (band, key);
    auto knob = std::make_unique<ModulatableKnob> (editor, 0, fxKnobLane (*this), id,
                                                   "ORVANE EQ / B" + juce::String (band + 1) + " / " + label, 0);
    knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // Targets are numbered 1 to 30, five to a band in the order frequency, Q, gain, threshold,
    // amount: band 0 frequency is 1, band 2 gain is 5 x 2 + 2 + 1 = 13. setBandTargets repeats
    // this formula and must keep the same order. During construction instanceId is still empty,
    // and refreshInstanceId sends the targets again once it finds one.
    knob->setOeqBandTarget (5 * band + index + 1, instanceId);
    knob->setAcceptsModulationDrops (false);
    knob->onValueChange = [this] { repaint(); };
    addAndMakeVisible (*knob);

    if (auto attachment = attachSlider (parameters, id, *knob))
        sliderAttachments.push_back (std::move (attachment));

    return knob;
}

void RorizorozOrvaneEQPanel::buildBandControls (int b)
{
    auto& band = bands[(size_t) b];
    auto attachCombo = [this] (juce::ComboBox& box, const juce::String& id) {
        if (parameters.getParameter (id) != nullptr)
            comboAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (parameters, id, box));
    };
    auto attachButton = [this] (juce::Button& button, const juce::String& id) {
        if (parameters.getParameter (id) != nullptr)
            buttonAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (parameters, id, button));
    };

    auto typeNames = makeOeqBandTypeChoiceNames();

    // Adds the space for display alone, as in "LowShelf" to "Low Shelf". The parameter is bound by
    // item position, so changing the text leaves the stored choice alone.
    for (auto& name : typeNames)
        name = name.replace ("Pass", " Pass").replace ("Shelf", " Shelf");

    // The items go in before the box is attached, because the JUCE attachment works out the
    // selection from the parameter value and the number of items. Item ids start at 1, as 0 means
    // no selection.
    band.typeBox.addItemList (typeNames, 1);
    setComponentRole (band.typeBox, "type");
    addAndMakeVisible (band.typeBox);
    attachCombo (band.typeBox, makeBandParamId (b, "type"));

    band.freqKnob = makeBandKnob (b, 0, "freq", "FREQ");
    band.qKnob = makeBandKnob (b, 1, "q", "Q");
    band.gainKnob = makeBandKnob (b, 2, "gain", "GAIN");

    band.enableButton.setClickingTogglesState (true);
    setComponentRole (band.enableButton, "switch");
    addAndMakeVisible (band.enableButton);
    attachButton (band.enableButton, makeBandParamId (b, "on"));

    auto slopeNames = makeOeqSlopeChoiceNames();

    for (auto& name : slopeNames)
        name << " dB/oct";

    band.slopeBox.addItemList (slopeNames, 1);
    setComponentRole (band.slopeBox, "slope");
    band.slopeBox.getProperties().set (naId, true);
    addAndMakeVisible (band.slopeBox);
    attachCombo (band.slopeBox, makeBandParamId (b, "slope"));

    band.dynamicsButton.setClickingTogglesState (true);
    setComponentRole (band.dynamicsButton, "switch");
    band.dynamicsButton.getProperties().set (naId, true);
    addAndMakeVisible (band.dynamicsButton);
    attachButton (band.dynamicsButton, makeBandParamId (b, "dyn_on"));

    band.thresholdKnob = makeBandKnob (b, 3, "dyn_thresh", "THRESH");
    band.amountKnob = makeBandKnob (b, 4, "dyn_amt", "AMOUNT");
    band.amountKnob->setValueFormatter ([] (float v) { return formatAmount (v); });
}

//==============================================================================
juce::String RorizorozOrvaneEQPanel::formatAmount (float x)
{
    // Written as a negated comparison so that NaN also gives "0.00". Otherwise the sign becomes a
    // word: -0.5 reads "CUT 0.50" and 0.25 reads "BOOST 0.25".
    if (! (std::abs (x) >= 0.0005f))
        return "0.00";

    return juce::String (x < 0.0f ? "CUT " : "BOOST ") + juce::String (std::abs (x), 2);
}

juce::String RorizorozOrvaneEQPanel::formatFrequency (double x)
{
    // Precision falls as the value grows: 440 reads "440 Hz", 2500 reads "2.50 kHz" and 12500
    // reads "12.5 kHz".
    if (x < 1000.0)
        return juce::String (juce::roundToInt (x)) + " Hz";

    return juce::String (x / 1000.0, x < 10000.0 ? 2 : 1) + " kHz";
}

juce::String RorizorozOrvaneEQPanel::formatDecibels (double x)
{
    // Below 0.05 one decimal would round to zero, so the sign is dropped and no "-0.0 dB" appears;
    // NaN takes this path too. 3.2 reads "+3.2 dB" and -6 reads "-6.0 dB".
    if (! (std::abs (x) >= 0.05))
        return "0.0 dB";

    return (x > 0.0 ? "+" : "") + juce::String (x, 1) + " dB";
}

//==============================================================================
void RorizorozOrvaneEQPanel::selectBand (int band)
{
    // Kept so that the callback at the end runs for a real change only; selecting the current band
    // again still refreshes the controls.
    const auto before = selectedBand;
    selectedBand = juce::jlimit (0, numBands - 1, band);
    graph.selectedBand = selectedBand;
    graph.repaint();

    for (int i = 0; i < numBands; ++i)
        bandTabs[(size_t) i].setToggleState (i == selectedBand, juce::dontSendNotification);

    previousBandButton.setEnabled (selectedBand > 0);
    nextBandButton.setEnabled (selectedBand < numBands - 1);
    refreshBandControlStates();
    updateBandVisibility();

    // The layout methods place the controls of the selected band alone, so a newly selected band
    // has to be laid out here, even though the card's size is the same. Without a size there is
    // nothing to place yet.
    if (getWidth() > 0 && getHeight() > 0)
    {
        applyCompactFlags();
        isExpanded() ? layoutExpanded() : layoutCompact();
    }

    repaint();

    // Called last, so a listener finds the selection, the visibility and the layout already
    // updated.
    if (before != selectedBand && onCardStateChanged)
        onCardStateChanged();
}

void RorizorozOrvaneEQPanel::setAnalyzerEnabled (bool on)
{
    // Changes the buttons and the graph only. The analyzer link is told by the next tick, which
    // combines this switch with whether the card is on screen.
    const auto changed = analyzerEnabled != on;
    analyzerEnabled = on;
    analyzerStatusButton.setToggleState (on, juce::dontSendNotification);
    analyzerOnButton.setToggleState (on, juce::dontSendNotification);
    analyzerOffButton.setToggleState (! on, juce::dontSendNotification);

    if (graph.analyzerEnabled != on)
    {
        graph.analyzerEnabled = on;
        graph.repaint();
    }

    if (changed && onCardStateChanged)
        onCardStateChanged();
}

void RorizorozOrvaneEQPanel::stereoModeChanged (float value)
{
    // The parameter arrives as a float and is rounded to a button index: 1.0 lights MID. A value
    // that rounds to none of 0, 1 and 2 leaves all three unlit.
    const auto m = juce::roundToInt (value);

    for (int j = 0; j < 3; ++j)
        stereoModeButtons[(size_t) j].setToggleState (m == j, juce::dontSendNotification);

    updateGraphModeAndBypass (m);
}

void RorizorozOrvaneEQPanel::updateGraphModeAndBypass (int m)
{
    // Bypass is read from the button's toggle state, so the graph follows it with the next tick.
    // Since tick calls this regularly, the graph is repainted only when one of the two values
    // differs.
    const auto b = getBypassButton().getToggleState();

    if (graph.bypassed != b || graph.stereoMode != m)
    {
        graph.bypassed = b;
        graph.stereoMode = m;
        graph.repaint();
    }
}

//==============================================================================
bool RorizorozOrvaneEQPanel::readBandSwitch (int band, std::atomic<float>* BandValues::*key) const
{
    // Switch parameters are floats as well, so 0.5 and above counts as on; a missing one reads as
    // off.
    return readRaw (values[(size_t) band].*key, 0.0f) >= 0.5f;
}

int RorizorozOrvaneEQPanel::readBandType (int band) const
{
    const auto* raw = values[(size_t) band].type;
    // A missing or non-finite value counts as type 4, and others are limited to 0..6. tick relies
    // on that range when it packs the type into its signature.
    return raw != nullptr ? juce::jlimit (0, 6, juce::roundToInt (readRaw (raw, 4.0f))) : 4;
}

int RorizorozOrvaneEQPanel::readStereoMode() const
{
    return juce::roundToInt (readRaw (modeValue, 0.0f));
}

RorizorozOrvaneEQPanel::BandUiState RorizorozOrvaneEQPanel::getBandState (int band) const
{
    // An index out of range is moved to the nearest band, so any number can be passed.
    band = juce::jlimit (0, numBands - 1, band);
    BandUiState s;
    s.type = readBandType (band);
    s.enabled = readBandSwitch (band, &BandValues::on);
    s.gainApplies = s.dynamicsApply = typeHasGain (s.type);
    s.slopeApplies = typeHasSlope (s.type);
    // Does not depend on whether the band is on; that is reported separately in enabled.
    // refreshBandControlStates is stricter and enables the dynamics knobs only when the band is on
    // too.
    s.dynamicsActive = s.dynamicsApply && readBandSwitch (band, &BandValues::dynOn);
    return s;
}

ORVANE::DSP::OrvaneEQ::BandSettings RorizorozOrvaneEQPanel::makeBandSettingsFromParameters() const
{
    // The defaults go in first because each read below uses the value already in the struct as its
    // fallback; a missing parameter therefore keeps its default.
    ORVANE::DSP::OrvaneEQ::BandSettings settings;
    resetOrvaneEQBandSettings (settings);

    for (int b = 0; b < numBands; ++b)
    {
        const auto& v = values[(size_t) b];
        auto& band = settings.bands[(size_t) b];
        band.type = readBandType (b);
        band.frequency = readRaw (v.freq, band.frequency);
        band.q = readRaw (v.q, band.q);
        band.gain = readRaw (v.gain, band.gain);
        band.dynamicThreshold = readRaw (v.threshold, band.dynamicThreshold);
        band.dynamicAmount = readRaw (v.amount, band.dynamicAmount);
        band.on = readBandSwitch (b, &BandValues::on);
        band.dynamicOn = readBandSwitch (b, &BandValues::dynOn);

        if (v.slope != nullptr)
            band.slope = juce::roundToInt (readRaw (v.slope, (float) band.slope));
    }

    settings.mode = readStereoMode();
    settings.output = readRaw (outputValue, 0.0f);
    return settings;
}

void RorizorozOrvaneEQPanel::refreshBandControlStates()
{
    // Works through all six bands, not just the visible one, so a band is already in the right
    // state when it gets selected. It changes states, tooltips and colours but no parameter value,
    // which is why a gain survives a change to a pass type and back.
    const auto palette = OrvaneEQPalette::fromScheme (lookAndFeel.getColourScheme());

    for (int b = 0; b < numBands; ++b)
    {
        auto& band = bands[(size_t) b];

        if (band.freqKnob == nullptr || band.qKnob == nullptr || band.gainKnob == nullptr || band.thresholdKnob == nullptr
            || band.amountKnob == nullptr)
            continue;

        const auto on = readBandSwitch (b, &BandValues::on);
        const auto type = readBandType (b);
        const auto applies = typeHasGain (type), slopeOk = typeHasSlope (type);
        // Threshold and amount need three things: the band on, a type with gain and the dynamics
        // switch on. The switch itself needs only the type, so it can be set while the band is
        // off.
        const auto dynEnabled = on && applies && readBandSwitch (b, &BandValues::dynOn);

        band.gainKnob->setEnabled (applies);
        band.slopeBox.setEnabled (slopeOk);
        // Where the slope does not apply its text is made fully transparent; the selected item
        // stays in the box and shows again with a suitable type.
        band.slopeBox.setColour (juce::ComboBox::textColourId, slopeOk ? palette[33] : palette[33].withAlpha ((juce::uint8) 0));
        band.dynamicsButton.setEnabled (applies);
        band.thresholdKnob->setEnabled (dynEnabled);
        band.amountKnob->setEnabled (dynEnabled);

        band.thresholdKnob->setTooltip (applies ? juce::String() : dynamicsTooltip);
        band.amountKnob->setTooltip (applies ? juce::String() : dynamicsTooltip);
        band.slopeBox.setTooltip (slopeOk ? juce::String() : slopeTooltip);
        band.gainKnob->setTooltip (applies ? juce::String() : gainTooltip);

        // The same rule as in updateBandVisibility, repeated because a type change calls this
        // method alone. It is limited to the selected band so that no other band's button appears.
        if (b == selectedBand)
            band.dynamicsButton.setVisible (isExpanded() && applies);

        // A modulation target is named by the instance id, so without an id no knob takes a drop.
        // Gain, threshold and amount must also be usable at the moment.
        const auto idOk = instanceId.isNotEmpty();
        band.freqKnob->setAcceptsModulationDrops (idOk);
        band.qKnob->setAcceptsModulationDrops (idOk);
        band.gainKnob->setAcceptsModulationDrops (idOk && applies);
        band.thresholdKnob->setAcceptsModulationDrops (idOk && dynEnabled);
        band.amountKnob->setAcceptsModulationDrops (idOk && dynEnabled);

        auto& tab = bandTabs[(size_t) b];

        // The first test matters for a band that is off: a property that is not set reads as
        // false, would look unchanged and would never be stored. After that the tab repaints only
        // when its state changes.
        if (! tab.getProperties().contains (bandOnId) || (bool) tab.getProperties()[bandOnId] != on)
        {
            tab.getProperties().set (bandOnId, on);
            tab.repaint();
        }
    }
}

void RorizorozOrvaneEQPanel::updateBandVisibility()
{
    const auto expandedNow = isExpanded();

    for (int b = 0; b < numBands; ++b)
    {
        auto& band = bands[(size_t) b];
        const auto current = b == selectedBand;

        for (juce::Component* c : { (juce::Component*) &band.typeBox, (juce::Component*) band.freqKnob.get(),
                                    (juce::Component*) band.qKnob.get(), (juce::Component*) band.gainKnob.get(),
                                    (juce::Component*) &band.enableButton })
            if (c != nullptr)
                c->setVisible (current);

        // Slope, dynamics, threshold and amount belong to the expanded card; the compact one keeps
        // type, switch, frequency, Q and gain.
        band.slopeBox.setVisible (current && expandedNow);
        const auto full = current && expandedNow;
        band.dynamicsButton.setVisible (full && (values[(size_t) b].type == nullptr || typeHasGain (readBandType (b))));

        if (band.thresholdKnob != nullptr)
            band.thresholdKnob->setVisible (full);

        if (band.amountKnob != nullptr)
            band.amountKnob->setVisible (full);
    }

    for (auto& button : stereoModeButtons)
        button.setVisible (expandedNow);

    outputKnob->setVisible (expandedNow);
    analyzerStatusButton.setVisible (expandedNow);
    analyzerOnButton.setVisible (true);
    analyzerOffButton.setVisible (true);
}

void RorizorozOrvaneEQPanel::applyCompactFlags()
{
    const auto compact = ! isExpanded();

    // The graph's curves are marked for rebuilding along with the change of size; the flag is
    // compared first because layouts and selections call this often.
    if (graph.compact != compact)
    {
        graph.compact = compact;
        graph.curvesDirty = true;
        graph.repaint();
    }

    auto flag = [compact] (juce::Component& c) { c.getProperties().set (compactId, compact); };

    for (auto& tab : bandTabs)
        flag (tab);

    for (auto* c : { &previousBandButton, &nextBandButton, &analyzerStatusButton, &analyzerOnButton, &analyzerOffButton,
                     &getBypassButton(), &getFocusButton(), &getRemoveButton() })
        flag (*c);

    for (auto& band : bands)
    {
        flag (band.typeBox);
        flag (band.enableButton);
        flag (band.slopeBox);
        flag (band.dynamicsButton);
    }
}

//==============================================================================
juce::String RorizorozOrvaneEQPanel::readInstanceIdFromState() const
{
    // Gives an empty string when the lane has no such module or its id has no text, which the
    // callers treat as not bound.
    const auto module = findOrvaneEqModuleStateForLane (parameters.state, getModuleSlot());

    if (module.isValid())
        if (const auto& id = module.getProperty ("oeqInstanceId"); varHasText (id))
            return id.toString();

    return {};
}

void RorizorozOrvaneEQPanel::refreshInstanceId()
{
    const auto id = readInstanceIdFromState();

    if (id == instanceId)
        return;

    // The old id is switched off before it is replaced; afterwards no call would name it again and
    // its demand would stay. The new one is switched on by the next tick.
    if (instanceId.isNotEmpty())
    {
        analyzerLink->setEnabled (instanceId, false);
        analyzerLink->setVisible (instanceId, 0);
    }

    instanceId = id;
    setBandTargets();
}

void RorizorozOrvaneEQPanel::setBandTargets()
{
    for (int b = 0; b < numBands; ++b)
    {
        auto& band = bands[(size_t) b];
        // Listed in target order, with Q before gain. layoutExpanded lists the same knobs in
        // screen order, with gain before Q, so the two lists must not be swapped.
        ModulatableKnob* knobs[] { band.freqKnob.get(), band.qKnob.get(), band.gainKnob.get(), band.thresholdKnob.get(),
                                   band.amountKnob.get() };

        for (int k = 0; k < 5; ++k)
            if (knobs[k] != nullptr)
                knobs[k]->setOeqBandTarget (5 * b + k + 1, instanceId);
    }
}

//==============================================================================
void RorizorozOrvaneEQPanel::tick()
{
    // The id is refreshed first, since the control states and every link call below depend on it.
    refreshInstanceId();
    refreshBandControlStates();

    const auto s = getBandState (selectedBand);
    // Packs what the card's own drawing depends on into one number: type in the low bits (at most
    // 6), 16 for on, 32 for active dynamics, the mode from 64 up. Mode 1 with an enabled type 2
    // band without dynamics gives 64 + 16 + 2 = 82. An equal number means no repaint of the whole
    // card.
    const auto signature = (readStereoMode() << 6) | (s.dynamicsActive ? 32 : 0) | (s.enabled ? 16 : 0) | s.type;

    if (signature != stateSignature)
    {
        stateSignature = signature;
        ++panelRepaints;
        repaint();
    }

    if (instanceId.isEmpty())
    {
        // Without an id there is nothing to ask the link for, so live curves and spectrum are
        // dropped. The graph repaints on the first such tick or when it still had something to
        // drop, not on each tick.
        if (graph.hasLiveSnapshot || graph.hasAnalyzerFrame || ! fed.valid)
        {
            graph.hasLiveSnapshot = graph.hasAnalyzerFrame = false;
            graph.curvesDirty = true;
            graph.repaint();
        }

        fed = {};
        fed.valid = true;
        return;
    }

    // A replaceable isOnScreen function decides if one is set, otherwise the real screen state
    // does. A hidden or disabled card still reports on every tick, so its demand falls to 0 and
    // its analyzer goes off.
    const auto showing = (isOnScreen != nullptr ? isOnScreen() : isShownOnScreen (*this)) && isEnabled();
    auto& link = *analyzerLink;
    link.setVisible (instanceId, showing ? 1 : 0);
    link.setEnabled (instanceId, showing && analyzerEnabled);
    link.setModuleBypassed (instanceId, getBypassButton().getToggleState());

    // The band snapshot the module published, when it is this binding's and at the current rate.
    auto accepted = false;
    // Start values that the checks below refuse. Valid are slots 0 to 7 with a serial and a
    // generation other than 0.
    int slot = -1;
    uint64_t serial = 0, generation = 0;

    if (link.findSlot (instanceId, slot, serial, generation) && juce::isPositiveAndBelow (slot, 8) && serial != 0 && generation != 0
        && link.readBandSnapshot (instanceId, scratchSnapshot))
    {
        // Slot, serial and generation must all match what findSlot gave, so bands published under
        // an earlier binding of the same slot are not drawn. A snapshot at another sample rate is
        // refused as well, because its curves would not fit the current one.
        accepted = scratchSnapshot.analyzerSlot == slot && scratchSnapshot.instanceSerial == serial
                   && scratchSnapshot.routeGeneration == generation
                   && std::abs (scratchSnapshot.sampleRate - link.getSampleRate()) <= sampleRateTolerance;
    }

    scratchFrame = {};
    // The spectrum is read only while the card is showing and the analyzer is on; in other cases
    // frameOk is false and the graph stops showing the last frame.
    const auto frameOk = showing && analyzerEnabled && link.readFrame (instanceId, scratchFrame);

    // Target curves use the live snapshot's rate so that both sets of curves agree. Gaining or
    // losing the snapshot can thus change the rate, for example from 48000 to 44100, and that
    // alone rebuilds the target.
    const auto rate = accepted ? scratchSnapshot.sampleRate : fallbackTargetRate;
    const auto settings = makeBandSettingsFromParameters();
    // Must be worked out before graph.liveSnapshot is overwritten below, as samePicture compares
    // the new bands with the ones being drawn. The sequence is checked first and spares the longer
    // comparison when nothing was published.
    const auto liveChanged = accepted != fed.hasLive
                             || (accepted && scratchSnapshot.sequence != fed.liveSequence && ! samePicture (scratchSnapshot, graph.liveSnapshot));
    const auto targetChanged = ! fed.valid || rate != fed.targetRate || ! sameSettings (settings, fed.settings);

    if (targetChanged)
    {
        graph.targetSnapshot = buildTargetSnapshot (settings, rate);
        graph.hasTargetSnapshot = true;
    }

    if (accepted)
        graph.liveSnapshot = scratchSnapshot;

    graph.hasLiveSnapshot = accepted;

    // A frame counts as new by its sequence number; a frame that appears or goes away counts too.
    const auto frameChanged = frameOk != fed.hasFrame || (frameOk && scratchFrame.frameSequence != fed.frameSequence);

    if (frameOk)
        graph.analyzerFrame = scratchFrame;

    graph.hasAnalyzerFrame = frameOk;

    if (graph.analyzerEnabled != analyzerEnabled)
    {
        graph.analyzerEnabled = analyzerEnabled;
        graph.repaint();
    }

    // The call returns nothing, so the values before and after are compared to learn whether it
    // changed the mode or the bypass.
    const auto modeBefore = graph.stereoMode;
    const auto bypassBefore = graph.bypassed;
    updateGraphModeAndBypass (readStereoMode());
    const auto modeOrBypassChanged = modeBefore != graph.stereoMode || bypassBefore != graph.bypassed;

    // Rebuilding the curves is kept apart from repainting: a tick that brings only a new spectrum
    // draws it over the curves already built.
    if (liveChanged || targetChanged || modeOrBypassChanged)
    {
        graph.curvesDirty = true;
        graph.repaint();
    }
    else if (frameChanged)
    {
        graph.repaint();
    }

    // Remembers what the graph was given, for the comparisons of the next tick. A sequence of 0
    // stands for no snapshot or no frame.
    fed.valid = true;
    fed.hasLive = accepted;
    fed.liveSequence = accepted ? scratchSnapshot.sequence : 0;
    fed.hasFrame = frameOk;
    fed.frameSequence = frameOk ? scratchFrame.frameSequence : 0;
    fed.settings = settings;
    fed.targetRate = rate;
}

//==============================================================================
void RorizorozOrvaneEQPanel::setExpanded (bool shouldBeExpanded)
{
    // The base is called for a real change only, while the steps below run in either case and
    // bring visibility and layout up to date.
    if (shouldBeExpanded != isExpanded())
        RorizorozFXModuleBase::setExpanded (shouldBeExpanded);

    getRemoveButton().setVisible (true);
    applyCompactFlags();
    updateBandVisibility();
    // Called directly because JUCE calls resized only when the size changes, and the state can
    // change while the bounds stay the same.
    resized();
    repaint();
}

void RorizorozOrvaneEQPanel::applySkin (const SkinDescriptor& skin)
{
    lookAndFeel.applySkin (skin);
    const auto palette = OrvaneEQPalette::fromScheme (lookAndFeel.getColourScheme());
    graph.palette = palette;
    graph.curvesDirty = true;
    graph.repaint();

    for (auto& band : bands)
        for (auto* box : { &band.typeBox, &band.slopeBox })
        {
            box->setColour (juce::ComboBox::textColourId, palette[33]);
            box->setColour (juce::ComboBox::backgroundColourId, palette[29]);
            box->setColour (juce::ComboBox::outlineColourId, palette[32]);
        }

    // Has to follow the loop above, which gives every slope box a visible text colour; this call
    // makes it transparent again for bands without a slope.
    refreshBandControlStates();
    repaint();
}

void RorizorozOrvaneEQPanel::resized()
{
    // The header buttons are placed after the base has finished, so the positions of this card are
    // the ones that remain.
    RorizorozFXModuleBase::resized();
    layoutHeaderButtons();
}

void RorizorozOrvaneEQPanel::layoutContent()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    applyCompactFlags();
    isExpanded() ? layoutExpanded() : layoutCompact();
}

void RorizorozOrvaneEQPanel::layoutHeaderButtons()
{
    if (! isExpanded())
    {
        getBypassButton().setBounds (154, 19, 16, 16);
        getFocusButton().setBounds (174, 19, 16, 16);
        getRemoveButton().setBounds (194, 19, 16, 16);
        return;
    }

    const auto layout = computeExpandedLayout (getWidth());
    getBypassButton().setBounds (layout.bypassBounds);
    getFocusButton().setBounds (layout.focusBounds);
    getRemoveButton().setBounds (layout.removeBounds);
}

void RorizorozOrvaneEQPanel::layoutCompact()
{
    // The compact card uses fixed positions that ignore its actual width; the last tab ends at x
    // 209 and the graph at 214.
    constexpr int tabX[] { 13, 46, 79, 113, 146, 179 };

    for (int i = 0; i < numBands; ++i)
        bandTabs[(size_t) i].setBounds (tabX[i], 44, 30, 14);

    graph.setBounds (6, 61, 208, 147);
    previousBandButton.setBounds (12, 225, 15, 16);
    nextBandButton.setBounds (59, 225, 15, 16);

    auto& band = bands[(size_t) selectedBand];
    band.typeBox.setBounds (26, 248, 51, 15);
    band.enableButton.setBounds (45, 266, 32, 12);
    band.freqKnob->setBounds (juce::Rectangle<int> (40, 40).withCentre ({ 104, 249 }));
    band.gainKnob->setBounds (juce::Rectangle<int> (40, 40).withCentre ({ 147, 249 }));
    band.qKnob->setBounds (juce::Rectangle<int> (40, 40).withCentre ({ 190, 249 }));

    // ON gets 45 / 2 = 22 pixels and OFF the remaining 23, starting at x 62, so the two meet
    // without a gap.
    const juce::Rectangle<int> pair (40, 288, 45, 12);
    analyzerOnButton.setBounds (pair.withWidth (pair.getWidth() / 2));
    analyzerOffButton.setBounds (pair.withTrimmedLeft (pair.getWidth() / 2));
    layoutHeaderButtons();
}

OrvaneEQPanelLayout RorizorozOrvaneEQPanel::computeExpandedLayout (int width)
{
    OrvaneEQPanelLayout l;
    // A width outside 839..1040 is laid out as the nearest limit, so a narrower card still gets
    // positions for 839.
    const auto b = juce::jlimit (839, 1040, width);
    const auto bf = (float) b;
    l.width = b;
    // The six knob columns are 3 of d, 2 of 1.17 d and 1 of 1.19 d, together 6.53 d. They share
    // what is left after the 178 on the left, six insets of 14 around the three sections and 14 at
    // the right edge. At width 1040 that is 764 / 6.53, so d is about 117, e about 557 and g about
    // 859. A changed column factor must be changed here too.
    l.d = (bf - 14.0f - 178.0f - 84.0f) / 6.53f;
    l.e = 3.0f * l.d + 206.0f;
    l.f = 1.17f * l.d;
    l.g = 2.0f * l.f + (l.e + 28.0f);

    l.card = { 3, 3, b - 6, 489 };
    l.underCard = { 3, 492, b - 6, 28 };
    l.bandStrip = { 4, 49, b - 8, 32 };
    l.graphBounds = { 4, 81, b - 8, 238 };
    l.controlsArea = { 4, 319, b - 8, 138 };
    l.legendStrip = { 4, 458, b - 8, 34 };
    l.emblem = { 17.0f, 10.0f, 31.0f, 34.0f };
    l.wordmark = { 68.0f, 13.0f, 198.0f, 15.0f };
    l.subtitle = { 68.0f, 34.0f, 198.0f, 8.0f };
    l.bypassBounds = { b - 123, 15, 25, 25 };
    l.focusBounds = { b - 82, 15, 25, 25 };
    l.removeBounds = { b - 41, 15, 25, 25 };

    // Tabs are 42 wide with gaps of 6; the last ends at 302, clear of the mode segments at 332.
    for (int i = 0; i < numBands; ++i)
        l.tabs[(size_t) i] = { 20 + 48 * i, 56, 42, 19 };

    l.modeSegments = { 332, 56, 171, 19 };
    l.separatorX2 = (float) (b - 140) - 14.5f;
    l.analyzerStatus = { b - 140, 56, 124, 19 };
    l.columnX = { 178.0f, l.e, l.g };
    l.sectionX = { 22.0f, 194.0f, l.e + 16.0f, l.g + 16.0f };
    l.sectionEnd = { 172.0f, l.e - 8.0f, l.g - 8.0f, bf - 16.0f };
    l.bandPlate = { 16, 345, 152, 22 };
    l.typeBounds = { 62, 373, 106, 20 };
    l.enableBounds = { 62, 399, 52, 16 };
    l.slopeBounds = { 62, 421, 106, 19 };
    l.dynamicsBounds = { juce::roundToInt (l.g - 12.0f - 50.0f), 325, 50, 16 };

    // Middles of the columns in the order frequency, gain, Q, threshold, amount, output. Each
    // section's columns start 14 after its left edge: 178 + 14 = 192, then e + 14 and g + 14.
    // layoutExpanded lists its knobs in this order.
    const float centreX[] { 0.5f * l.d + 192.0f, 1.5f * l.d + 192.0f, 2.5f * l.d + 192.0f, 0.5f * l.f + l.e + 14.0f,
                            1.5f * l.f + l.e + 14.0f, 0.5f * 1.19f * l.d + l.g + 14.0f };

    for (size_t i = 0; i < l.knobCentres.size(); ++i)
        l.knobCentres[i] = { juce::roundToInt (centreX[i]), 392 };

    l.columnWidths = { l.d, l.d, l.d, l.f, l.f, 1.19f * l.d };
    l.knobDividerX = { l.d + 192.0f, 2.0f * l.d + 192.0f, l.e + 14.0f + l.f };
    l.legendAvailable = bf - 18.0f;
    return l;
}

void RorizorozOrvaneEQPanel::layoutExpanded()
{
    const auto l = computeExpandedLayout (getWidth());

    for (int i = 0; i < numBands; ++i)
        bandTabs[(size_t) i].setBounds (l.tabs[(size_t) i]);

    for (int i = 0; i < 3; ++i)
    {
        // Both edges come from the same formula, so one segment ends where the next begins,
        // whatever the rounding. With 171 pixels the edges are 332, 389, 446 and 503.
        const auto x0 = l.modeSegments.getX() + (i * l.modeSegments.getWidth()) / 3;
        const auto x1 = l.modeSegments.getX() + ((i + 1) * l.modeSegments.getWidth()) / 3;
        stereoModeButtons[(size_t) i].setBounds (x0, l.modeSegments.getY(), x1 - x0, l.modeSegments.getHeight());
    }

    analyzerStatusButton.setBounds (l.analyzerStatus);
    graph.setBounds (l.graphBounds);
    previousBandButton.setBounds (16, 345, 30, 22);
    // The arrows fill the two ends of the band plate, which runs from 16 to 168; the next arrow
    // starts at 138.
    nextBandButton.setBounds (16 + 152 - 30, 345, 30, 22);

    auto& band = bands[(size_t) selectedBand];
    band.typeBox.setBounds (l.typeBounds);
    band.enableButton.setBounds (l.enableBounds);
    band.slopeBox.setBounds (l.slopeBounds);
    band.dynamicsButton.setBounds (l.dynamicsBounds);

    ModulatableKnob* knobs[] { band.freqKnob.get(), band.gainKnob.get(), band.qKnob.get(), band.thresholdKnob.get(),
                               band.amountKnob.get(), outputKnob.get() };

    // Half of 64 is taken off to centre the knob, so a knobSize other than 64 needs this offset
    // changed with it.
    for (size_t i = 0; i < std::size (knobs); ++i)
        knobs[i]->setBounds (l.knobCentres[i].x - 32, l.knobCentres[i].y - 32, l.knobSize, l.knobSize);

    analyzerOnButton.setBounds (78, 466, 36, 17);
    analyzerOffButton.setBounds (114, 466, 36, 17);
    layoutHeaderButtons();
}
} // namespace Rorizoroz
