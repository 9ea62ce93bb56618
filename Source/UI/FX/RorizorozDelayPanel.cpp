/*
 * Builds a delay module's card, ties its controls to one slot's parameters and feeds the tap
 * display from the processor's telemetry. The constructor makes controls, then attachments, then
 * callbacks, and starts the timer last. Each visible tick then copies a new record into the
 * visualizer, while drags in the visualizer come back through callbacks that write tap parameters
 * to the host. The compact and expanded layouts set visibility as well as bounds, since the same
 * components serve both.
 */
#include "RorizorozDelayPanel.h"

#include "DelayVisualizer.h"
#include "Parameters/FxParameterIds.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/ReadoutMode.h"
#include "UI/Modulation/ModulatableKnob.h"

namespace Rorizoroz
{
namespace
{
struct KnobSpec
{
    const char* fixedChainId;
    int destination;
    const char* nameEnding;
    const char* tooltip;
};

// In RorizorozDelayPanel::Knob order.
constexpr std::array<KnobSpec, RorizorozDelayPanel::numKnobs> knobSpecs { {
    { "DELAY_TIME", 134, " \xc2\xb7 Time", nullptr },
    { "DELAY_FEEDBACK", 135, " \xc2\xb7 Feedback", nullptr },
    { "DELAY_MIX", 136, " \xc2\xb7 Mix", nullptr },
    { "DELAY_TONE", 137, " \xc2\xb7 Tone", nullptr },
    { "DELAY_RHYTHM", 244, " \xc2\xb7 Rhythm", "Rhythmic pattern: 1/4, 1/8, dotted, triplets, gallop" },
    { "DELAY_SPREAD", 245, " \xc2\xb7 Spread", "Stereo width of taps" },
    { "DELAY_CHARACTER", 246, " \xc2\xb7 Character", "Delay character: clean \xe2\x86\x92 smeared / saturated" },
} };

// Index into captions and captionTexts, which must keep this order. It differs from the order of
// knobSpecs: index 3 is the rhythm caption but the tone knob, so the layouts pair knob and caption
// by name. The compact card shows the captions up to mixCaption.
enum Caption
{
    timeCaption,
    feedbackCaption,
    mixCaption,
    rhythmCaption,
    spreadCaption,
    characterCaption,
    toneCaption,
    modRateCaption,
    modDepthCaption
};

constexpr std::array<const char*, 9> captionTexts { "TIME", "FEEDBACK", "MIX", "RHYTHM", "SPREAD", "CHAR", "TONE", "MOD RT", "MOD DP" };

// Position matters: the attachment converts between parameter and box by item index, so these
// names must keep the order of the parameter's choices.
constexpr std::array<const char*, 16> divisionNames { "4 Bars", "2 Bars", "1 Bar", "1/2", "1/2D", "1/2T", "1/4", "1/4D",
                                                      "1/4T", "1/8", "1/8D", "1/8T", "1/16", "1/16D", "1/16T", "1/32" };

constexpr double minimumWindowSeconds = 0.01;
} // namespace

RorizorozDelayPanel::RorizorozDelayPanel (CopperWrenAudioProcessorEditor& e, CopperWrenAudioProcessor* p,
                                          juce::AudioProcessorValueTreeState& s, int slot)
    : RorizorozFXModuleBase (e, "Delay", "Delay", slot), processor (p), state (s)
{
    visualizer = std::make_unique<DelayVisualizer>();
    addAndMakeVisible (*visualizer);
    visualizer->setLayoutMode (0);

    for (size_t i = 0; i < captions.size(); ++i)
    {
        auto& caption = captions[i];
        caption.setText (captionTexts[i], juce::dontSendNotification);
        caption.setJustificationType (juce::Justification::centred);
        caption.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha ((juce::uint8) 0xB8));
        caption.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, 11.0f));
        addAndMakeVisible (caption);
    }

    const bool legacyPopups = getReadoutMode() == ReadoutMode::Legacy;
    // The visible name counts from one, so slot 0 gives "Delay 1 · Time". Slots 0 to 7 are passed
    // on as lanes, any other as -1.
    const auto namePrefix = "Delay " + juce::String (slot + 1);
    const auto lane = juce::isPositiveAndBelow (slot, 8) ? slot : -1;

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& spec = knobSpecs[i];
        auto& knob = knobs[i];
        knob = std::make_unique<ModulatableKnob> (e, spec.destination, lane, resolveParameterId (spec.fixedChainId),
                                                  namePrefix + juce::String::fromUTF8 (spec.nameEnding), 0);
        knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

        if (i <= mixKnob)
            knob->setPopupDisplayEnabled (legacyPopups, legacyPopups, this, 2000);

        if (spec.tooltip != nullptr)
            knob->setTooltip (juce::String::fromUTF8 (spec.tooltip));

        addAndMakeVisible (*knob);
    }

    for (auto* slider : { &modRateSlider, &modDepthSlider })
    {
        slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        addAndMakeVisible (*slider);
    }

    const std::pair<const char*, juce::Slider*> bound[] = {
        { "DELAY_TIME", knobs[timeKnob].get() },
        { "DELAY_FEEDBACK", knobs[feedbackKnob].get() },
        { "DELAY_MIX", knobs[mixKnob].get() },
        { "DELAY_TONE", knobs[toneKnob].get() },
        { "DELAY_MOD_RATE", &modRateSlider },
        { "DELAY_MOD_DEPTH", &modDepthSlider },
        { "DELAY_RHYTHM", knobs[rhythmKnob].get() },
        { "DELAY_SPREAD", knobs[spreadKnob].get() },
        { "DELAY_CHARACTER", knobs[characterKnob].get() },
    };

    // A parameter the state lacks is passed over, which leaves its control on the card without an
    // attachment.
    for (size_t i = 0; i < sliderAttachments.size(); ++i)
        if (const auto id = resolveParameterId (bound[i].first); state.getParameter (id) != nullptr)
            sliderAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id, *bound[i].second);

    addAndMakeVisible (rateSyncBox);

    // Filled before the attachment is made, because that sets the selection at once and needs the
    // items there. Item ids start at 1 since a ComboBox uses 0 for no selection.
    for (size_t i = 0; i < divisionNames.size(); ++i)
        rateSyncBox.addItem (divisionNames[i], (int) i + 1);

    if (const auto id = resolveParameterId ("DELAY_RATE_SYNC"); state.getParameter (id) != nullptr)
        rateSyncAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, id, rateSyncBox);

    for (auto [button, fixedChainId, attachment] : { std::tuple { &syncButton, "DELAY_SYNC", &syncAttachment },
                                                     std::tuple { &pingPongButton, "DELAY_PING_PONG", &pingPongAttachment } })
    {
        addAndMakeVisible (*button);
        button->setClickingTogglesState (true);

        if (const auto id = resolveParameterId (fixedChainId); state.getParameter (id) != nullptr)
            *attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, id, *button);
    }

    // The attachment also turns the button when the parameter moves (automation, undo, a preset).
    syncButton.onStateChange = [this] { updateSyncVisibility(); };

    visualizer->onTapMoved = [this] (int tap, float time, float pan) { setTapTimeAndPan (tap, time, pan); };
    visualizer->onTapLevelChanged = [this] (int tap, float level) { setTapLevel (tap, level); };
    // The attachment set the button's first state before onStateChange was in place, so the box's
    // visibility has to be brought in line here.
    updateSyncVisibility();
    startTimer (timerIntervalMs);
}

RorizorozDelayPanel::~RorizorozDelayPanel()
{
    stopTimer();
}

juce::Label* RorizorozDelayPanel::findCaption (const juce::String& text) noexcept
{
    for (auto& caption : captions)
        if (caption.getText() == text)
            return &caption;

    return nullptr;
}

// Picks the slot's tap parameters by a piece of their ids. The constructor makes no attachment for
// tap parameters; drags in the display write time, pan and level instead.
juce::StringArray RorizorozDelayPanel::unboundParameterIds (int lane)
{
    juce::StringArray ids;

    for (const auto& id : getRorizorozSlotParamIds ("Delay", lane))
        if (id.contains ("_delay_tap_"))
            ids.add (id);

    return ids;
}

//==============================================================================
juce::RangedAudioParameter* RorizorozDelayPanel::findTapParameter (const char* fixedStem, int tap) const
{
    // Taps count from 0 but the ids from 1: tap 0 with the stem DELAY_TAP_TIME_ gives
    // DELAY_TAP_TIME_1, and tap 8 gives null. Null also comes back when state has no such
    // parameter, so callers check for it.
    if (! juce::isPositiveAndBelow (tap, 8))
        return nullptr;

    return state.getParameter (resolveParameterId (fixedStem + juce::String (tap + 1)));
}

// time comes in as a proportion, 0 to 1, and pan in the parameter's own units. Each parameter is
// looked up separately, so a missing one does not hold back the other.
void RorizorozDelayPanel::setTapTimeAndPan (int tap, float time, float pan)
{
    if (auto* parameter = findTapParameter ("DELAY_TAP_TIME_", tap))
    {
        const auto& range = parameter->getNormalisableRange();
        // The round trip ends in the normalised value that setValueNotifyingHost takes; a time of
        // 1.3 is first clamped to 1 and lands on the end of the range.
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, time))));
    }

    if (auto* parameter = findTapParameter ("DELAY_TAP_PAN_", tap))
        parameter->setValueNotifyingHost (parameter->getNormalisableRange().convertTo0to1 (pan));
}

void RorizorozDelayPanel::setTapLevel (int tap, float level)
{
    if (auto* parameter = findTapParameter ("DELAY_TAP_LEVEL_", tap))
        parameter->setValueNotifyingHost (parameter->getNormalisableRange().convertTo0to1 (level));
}

//==============================================================================
void RorizorozDelayPanel::tick()
{
    if (restIfHidden (*this, hiddenIntervalMs))
        return;

    startTimer (timerIntervalMs);
    pollTelemetry();
}

void RorizorozDelayPanel::pollTelemetry()
{
    if (processor == nullptr)
        return;

    const auto& telemetry = processor->getTelemetry();
    const auto lane = getModuleSlot();
    // Read before the record: if a write lands between the two, the stored number is older than
    // the picture and the next tick reads again.
    const auto sequence = telemetry.getLaneDelaySequence (lane);

    // An unchanged sequence means nothing new to copy, except while lastModuleNumber is -2, when
    // the read goes ahead regardless.
    if (sequence == lastSequence && lastModuleNumber != -2)
        return;

    PageTelemetry::LaneDelayTelemetry record;

    if (! telemetry.readLaneDelayTelemetry (lane, record))
        return; // a write raced the copy: the display keeps its picture until the next tick

    // Stored only after a successful copy, so a failed one is tried again on the next tick.
    lastSequence = sequence;
    auto& display = *visualizer;
    display.taps.clear();

    const auto count = juce::jlimit (0, PageTelemetry::DelayDisplayTelemetry::maxTaps, record.delay.numTaps);

    for (int i = 0; i < count; ++i)
    {
        const auto& tap = record.delay.taps[(size_t) i];
        display.taps.push_back ({ (double) tap.delaySeconds, tap.level, tap.pan });
    }

    display.tempoSynced = record.sync;
    display.tempoBpm = record.tempo;
    // A maximum of 0 seconds, or one that is not finite, gives a window of 0.01 seconds, so the
    // display is not handed an empty one.
    display.windowSeconds = std::isfinite (record.delay.maximumDelaySeconds)
                                ? juce::jmax (minimumWindowSeconds, record.delay.maximumDelaySeconds)
                                : minimumWindowSeconds;
    display.hueShift = record.tone;
    display.repaintPending = true;

    // A new module on the lane (or the first record seen) is taken as it is; the same module
    // flashes when its onset count moved.
    const auto onsets = (unsigned int) record.delay.transientCount;

    // Both tests are needed: for module 5 a count going from 12 to 13 flashes, but a change from
    // module 5 to 6 does not, since the two counts belong to different modules.
    if (record.moduleNumber == lastModuleNumber && onsets != lastOnsetCount)
        display.pulse = 1.0f;

    lastModuleNumber = record.moduleNumber;
    lastOnsetCount = onsets;
}

//==============================================================================
void RorizorozDelayPanel::updateSyncVisibility()
{
    knobs[timeKnob]->setVisible (true);
    // The division box needs both the expanded card and sync switched on. layoutExpanded and the
    // button's handler each change one of these, so both end in this method.
    rateSyncBox.setVisible (isExpanded() && syncButton.getToggleState());
}

void RorizorozDelayPanel::layoutContent()
{
    const auto headerH = juce::jmin (getHeight(), 28);
    const auto innerW = juce::jmax (0, getWidth() - 16);
    const auto contentH = juce::jmax (0, getHeight() - headerH - 12);

    // With no room left the components keep the bounds and visibility they had.
    if (innerW == 0 || contentH == 0)
        return;

    if (isExpanded())
        layoutExpanded (headerH, innerW, contentH);
    else
        layoutCompact (headerH, innerW, contentH);
}

void RorizorozDelayPanel::layoutCompact (int headerH, int innerW, int contentH)
{
    visualizer->setLayoutMode (0);

    // For a card of 300 by 240, contentH is 200: avail is 188, the display section takes 55% or
    // 103, and 85 remain for the knobs, which get a height of 53. The nested jmax calls hold each
    // step at zero or more, so a small card gives empty bounds, not negative ones.
    const auto avail = juce::jmax (0, contentH - 12);
    const auto visH = juce::jmin (avail, (int) (avail * 0.55));
    const auto gw = juce::jmax (0, juce::jmax (0, innerW - 16) - 8);
    visualizer->setBounds (20, headerH + 16, gw, juce::jmax (0, visH - 8));

    const auto rest = avail - visH;
    const auto knobH = juce::jmax (0, juce::jmax (0, juce::jmin (70, juce::jmax (0, rest - 8) - 16)) - 8);
    const auto y = headerH + 20 + visH;
    const auto col = gw / 3;
    // The last column takes the rounding rest: a width of 260 gives 86, 86 and 88.
    const auto c1 = juce::jmin (gw, col), c2 = juce::jmin (gw - c1, col), c3 = gw - c1 - c2;

    placeWithLabelBelow (*knobs[timeKnob], captions[timeCaption], { 24, y, juce::jmax (0, c1 - 8), knobH });
    placeWithLabelBelow (*knobs[feedbackKnob], captions[feedbackCaption], { 24 + c1, y, juce::jmax (0, c2 - 8), knobH });
    placeWithLabelBelow (*knobs[mixKnob], captions[mixCaption], { 24 + c1 + c2, y, juce::jmax (0, c3 - 8), knobH });

    for (auto knob : { timeKnob, feedbackKnob, mixKnob })
        knobs[(size_t) knob]->setVisible (true);

    for (auto knob : { rhythmKnob, spreadKnob, characterKnob, toneKnob })
        knobs[(size_t) knob]->setVisible (false);

    for (size_t i = 0; i < captions.size(); ++i)
        captions[i].setVisible (i <= mixCaption);

    for (juce::Component* other : { (juce::Component*) &modRateSlider, (juce::Component*) &modDepthSlider, (juce::Component*) &syncButton,
                                    (juce::Component*) &rateSyncBox, (juce::Component*) &pingPongButton })
        other->setVisible (false);
}

void RorizorozDelayPanel::layoutExpanded (int headerH, int innerW, int contentH)
{
    visualizer->setLayoutMode (1);

    const auto visH = juce::jmin (contentH, (int) (contentH * 0.6));
    const auto vw = juce::jmax (0, innerW - 16);
    visualizer->setBounds (16, headerH + 14, vw, juce::jmax (0, visH - 16));

    // For a card of 600 by 391, contentH is 351: the display section takes 210, rest is 129, the
    // first row 76 and the second a height of 39. The first row is served first, so with rest at
    // 76 or less the second shrinks to nothing.
    const auto y0 = headerH + 6 + visH;
    const auto rest = juce::jmax (0, contentH - visH - 12);
    const auto row1 = juce::jmin (rest, 76);
    const auto knobH = juce::jmax (0, juce::jmax (0, juce::jmin (72, juce::jmax (0, row1 - 8) - 16)) - 8);

    const auto gw = juce::jmax (0, vw - 8);
    const auto col = gw / 6;
    std::array<int, 6> widths {}, lefts {};
    auto remaining = gw;

    // Both rows share these columns, as offsets within gw. A gw of 560 gives five columns of 93
    // and a last one of 95, so the row ends flush.
    for (size_t k = 0; k < widths.size(); ++k)
    {
        lefts[k] = gw - remaining;
        widths[k] = k + 1 < widths.size() ? juce::jmin (remaining, col) : remaining;
        remaining -= widths[k];
    }

    const auto y1 = y0 + 8;
    const std::pair<Knob, Caption> row1Controls[] = { { timeKnob, timeCaption }, { rhythmKnob, rhythmCaption }, { spreadKnob, spreadCaption }, { characterKnob, characterCaption }, { feedbackKnob, feedbackCaption }, { mixKnob, mixCaption } };

    for (size_t k = 0; k < 6; ++k)
        placeWithLabelBelow (*knobs[(size_t) row1Controls[k].first], captions[(size_t) row1Controls[k].second],
                             { 24 + lefts[k], y1, juce::jmax (0, widths[k] - 8), knobH });

    const auto y2 = y0 + row1 + 7;
    const auto row2H = juce::jmax (0, juce::jmax (0, rest - row1 - 8) - 6);
    // Second-row cells start one pixel further left than those above and are two wider: with
    // columns of 93, cell 1 starts at 23 + 93 = 116 and is 87 wide.
    const auto x = [&] (size_t k) { return 23 + lefts[k]; };
    const auto w = [&] (size_t k) { return juce::jmax (0, widths[k] - 6); };

    layoutBottomStrip (*knobs[toneKnob], captions[toneCaption], { x (0), y2, w (0), row2H }, 14);
    modRateSlider.setBounds (x (1), y2, w (1), juce::jmax (0, row2H - 14));
    captions[modRateCaption].setBounds (x (1), y2 + row2H - 14, w (1), 14);
    modDepthSlider.setBounds (x (2), y2, w (2), juce::jmax (0, row2H - 14));
    captions[modDepthCaption].setBounds (x (2), y2 + row2H - 14, w (2), 14);
    syncButton.setBounds (x (3), y2, w (3), row2H);
    rateSyncBox.setBounds (x (4), y2 + 4, w (4), juce::jmax (0, juce::jmax (0, row2H - 4) - 8));
    pingPongButton.setBounds (x (5), y2, w (5), row2H);

    for (auto& knob : knobs)
        knob->setVisible (true);

    for (auto& caption : captions)
        caption.setVisible (true);

    for (juce::Component* other : { (juce::Component*) &modRateSlider, (juce::Component*) &modDepthSlider, (juce::Component*) &syncButton,
                                    (juce::Component*) &pingPongButton })
        other->setVisible (true);

    updateSyncVisibility();
}

//==============================================================================
void RorizorozDelayPanel::paint (juce::Graphics& g)
{
    RorizorozFXModuleBase::paint (g);

    // The section under the display and the knobs has a blurred shadow; it is kept as a
    // picture, since the display repaints the card behind it at every frame.
    const auto& scheme = getSkinColourScheme();
    // A scheme colour newly used by paintSection's light branch has to join this key, or the old
    // picture could stay after a skin change. The dark branch draws with fixed colours.
    CachedLayerImage::Key key;
    key.add (scheme.isLightScheme()).add (scheme.fxRack.halo).add (scheme.fxRack.surface).add (scheme.fxRack.background).add (scheme.panel.outline);
    section.draw (g, getWidth(), getHeight(), key.get(), [this] (juce::Graphics& layer) { paintSection (layer); });
}

// Repeats the header and margin arithmetic of layoutContent, so a change to one needs the same in
// the other to keep the controls on the panel.
void RorizorozDelayPanel::paintSection (juce::Graphics& g) const
{
    const auto headerH = juce::jmin (getHeight(), 28);
    const auto innerW = (float) juce::jmax (0, getWidth() - 16);
    const auto contentH = (float) juce::jmax (0, getHeight() - headerH - 12);
    const juce::Rectangle<float> area (8.0f, (float) headerH + 6.0f, innerW, contentH);

    if (area.isEmpty())
        return;

    if (getSkinColourScheme().isLightScheme())
    {
        drawSectionPanel (g, area, juce::Colour (0xFF00FFFF));
        return;
    }

    // Order matters from here: the shadow lies under the panel fill, and the inner area then
    // covers all but a 3 pixel rim of that fill.
    juce::Path outer;
    outer.addRoundedRectangle (area, 7.0f);
    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0xB2), 7, { 0, 4 }).drawForPath (g, outer);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF454954), 8.0f, area.getY(), juce::Colour (0xFF32353D), area.getRight(),
                                             area.getBottom(), false));
    g.fillPath (outer);
    g.setColour (juce::Colour (0xFF00FFFF).withAlpha ((juce::uint8) 0x73));
    g.strokePath (outer, juce::PathStrokeType (1.4f));

    const juce::Rectangle<float> inner (11.0f, area.getY() + 3.0f, juce::jmax (0.0f, innerW - 6.0f), juce::jmax (0.0f, contentH - 6.0f));
    g.setColour (juce::Colour (0xFF151821));
    g.fillRoundedRectangle (inner, 6.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x14));
    g.drawRoundedRectangle (inner, 6.0f, 0.9f);

    // The strip is 2 pixels high, thinning to nothing as the inner height drops from 24 to 22. Its
    // gradient goes from clear at the left to 40% at mid-width and holds that to the right edge.
    const auto strip = juce::jmin (2.0f, juce::jmax (0.0f, inner.getHeight() - 22.0f));
    const auto top = inner.getBottom() - strip;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF00FFFF).withAlpha (0.0f), 11.0f, top,
                                             juce::Colour (0xFF00FFFF).withAlpha ((juce::uint8) 0x66), 11.0f + inner.getWidth() / 2.0f,
                                             top + strip / 2.0f, false));
    g.fillRoundedRectangle (inner.getX(), top, inner.getWidth(), strip, 1.0f);
}
} // namespace Rorizoroz
