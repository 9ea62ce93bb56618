/*
 * Binds one filter slot's parameters to knobs, sliders, captions and a type box, and lays them out
 * around the response display. The type travels two ways. A pick in the box runs
 * applySelectedType, which writes the parameter; a parameter change runs parameterChanged, which
 * sets typeChanged, and the display's next tick runs applyPendingTypeChange to update captions and
 * box. ignoreTypeBoxChanges is held while code fills or moves the box, so that the second path
 * can't start the first.
 */
#include "FilterPanel.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Modulation/ModulatableKnobContext.h"

namespace
{
constexpr int knobSize = 54, smallSize = 32;
constexpr int displayTop = 54, displayHeight = 186;
constexpr int hexagonCentreY = displayTop + displayHeight / 2 - 4;

// Any id other than slot one's gets slot two's number: for the cutoff knob, "FILTER1_CUTOFF" gives
// 8 and everything else 11.
int destinationFor (const juce::String& id, const char* slotOneId, int slotOne, int slotTwo)
{
    return id == slotOneId ? slotOne : slotTwo;
}

void styleCaption (juce::Label& caption, float height)
{
    caption.setFont (EmbeddedFonts::makeFont ("Rajdhani", height, juce::Font::plain));
    caption.setBorderSize ({});
    caption.setJustificationType (juce::Justification::centredTop);
    caption.setInterceptsMouseClicks (false, false);
}
} // namespace

FilterPanel::ParameterIds FilterPanel::ParameterIds::forSlot (int slot)
{
    // Every slot other than 1 is read as slot 2, so 0 or 3 also gives "FILTER2_".
    const auto p = "FILTER" + juce::String (slot == 1 ? 1 : 2) + "_";
    // The values fill the struct by position, so they must keep the order in which its fields are
    // declared.
    return { p + "TYPE", p + "CUTOFF", p + "RESONANCE", p + "ENV_AMOUNT", "KEYTRACK", p + "DRIVE", p + "CHARACTER" };
}

// The knobs are declared before ids and so are built first, which is why their initialisers read
// the parameterIds argument and not the member.
FilterPanel::FilterPanel (CopperWrenAudioProcessor& p, ModulatableKnobContext& editor, juce::AudioProcessorValueTreeState& state,
                          SliderAttachments& sliders, ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons,
                          const ParameterIds& parameterIds)
    : PanelBase (state, sliders, comboBoxes, buttons),
      cutoffKnob (editor, destinationFor (parameterIds.cutoff, "FILTER1_CUTOFF", 8, 11), -1, {}, {}, 0),
      resonanceKnob (editor, destinationFor (parameterIds.resonance, "FILTER1_RESONANCE", 9, 12), -1, {}, {}, 0),
      driveKnob (editor, destinationFor (parameterIds.drive, "FILTER1_DRIVE", 10, 13), -1, {}, {}, 0),
      processor (p),
      ids (parameterIds)
{
    display = std::make_unique<FilterDisplay> (processor, ids.type == "FILTER1_TYPE" ? 0 : 1);
    display->onDoubleClick = [this] {
        if (onDisplayDoubleClick)
            onDisplayDoubleClick();
    };
    display->onTick = [this] { applyPendingTypeChange(); };
    addAndMakeVisible (*display);

    const std::pair<juce::Slider*, juce::Label*> controls[] = { { &cutoffKnob, &cutoffCaption },   { &resonanceKnob, &resonanceCaption },
                                                                { &driveKnob, &driveCaption },     { &envSlider, &envCaption },
                                                                { &keySlider, &keyCaption },       { &characterSlider, &characterCaption } };
    const juce::String captions[] = { "Cutoff", "Resonance", "Drive", "Env", "Key", "Char" };
    const juce::String* controlIds[] = { &ids.cutoff, &ids.resonance, &ids.drive, &ids.envelopeAmount, &ids.keytrack, &ids.character };

    for (size_t i = 0; i < std::size (controls); ++i)
    {
        auto [control, caption] = controls[i];

        // A control whose parameter is absent from the state still gets its place and caption, but
        // is not bound through addParameterKnob.
        if (state.getParameter (*controlIds[i]) != nullptr)
            addParameterKnob (*control, *caption, captions[i], false, *controlIds[i]);
        else
            addAndMakeVisible (*control), addAndMakeVisible (*caption), setupPanelLabel (*caption, captions[i]);

        styleCaption (*caption, i < 2 ? 10.0f : 9.5f);
    }

    cutoffKnob.setModulationTarget (ids.cutoff, "Cutoff");
    resonanceKnob.setModulationTarget (ids.resonance, "Resonance");
    driveKnob.setModulationTarget (ids.drive, "Drive");

    auto& popupParent = editor.getPopupParent();
    const auto makeReadout = [&] (juce::Slider& slider, const juce::String& id, const char* label, juce::uint32 accent) {
        auto readout = std::make_unique<OrvanePlainSliderReadoutAdapter>();
        readout->attach (&slider, &popupParent, &state, id, label, juce::Colour (accent));
        return readout;
    };
    envReadout = makeReadout (envSlider, ids.envelopeAmount, "Filter Env", 0xffff9a2e);
    keyReadout = makeReadout (keySlider, ids.keytrack, "Keytrack", 0xff70e8ff);
    characterReadout = makeReadout (characterSlider, ids.character, "Character", 0xff70e8ff);

    // Env and Key write per-note locks through their readouts (whose menus also offer MIDI
    // learn); Char is bound directly, so its menu holds the readout modes only.
    for (auto* readout : { envReadout.get(), keyReadout.get() })
    {
        readout->processor = &processor;
        readout->connectNoteDna (&processor);
    }

    characterSlider.setNoteDnaBinding (&processor, &state, ids.character);

    typeBox.setJustificationType (juce::Justification::centred);
    typeBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x4c000000));
    typeBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (0x33ffffff));
    addAndMakeVisible (typeBox);
    rebuildTypeList();
    typeBox.onChange = [this] { applySelectedType(); };

    // Listening starts before the captions are read, so a type change landing in between raises
    // the flag and the next tick picks it up.
    state.addParameterListener (ids.type, this);
    refreshTypeCaptions();
    processor.addChangeListener (this);
}

FilterPanel::~FilterPanel()
{
    // The readouts were given pointers to the sliders, the state and the processor, so they go
    // first, while all of these still exist. The listeners are removed before any member is
    // destroyed.
    envReadout.reset();
    keyReadout.reset();
    characterReadout.reset();
    processor.removeChangeListener (this);
    parameterState.removeParameterListener (ids.type, this);
}

//==============================================================================
juce::AudioParameterChoice* FilterPanel::findTypeParameter() const
{
    // The cast turns both a missing parameter and one that isn't a choice into null, so callers
    // have one case to check.
    return dynamic_cast<juce::AudioParameterChoice*> (parameterState.getParameter (ids.type));
}

// Item ids are the choice index plus 1, because a ComboBox keeps id 0 for "nothing selected".
// Empty names are skipped without renumbering the rest: choices "A", "", "B" give ids 1 and 3, so
// id - 1 is still the parameter's index. Without a choice parameter the list stays empty.
void FilterPanel::rebuildTypeList()
{
    const juce::ScopedValueSetter<bool> ignore (ignoreTypeBoxChanges, true);
    typeBox.clear (juce::dontSendNotification);

    if (auto* type = findTypeParameter())
    {
        for (int i = 0; i < type->choices.size(); ++i)
            if (type->choices[i].isNotEmpty())
                typeBox.addItem (type->choices[i], i + 1);

        typeBox.setSelectedId (type->getIndex() + 1, juce::dontSendNotification);
    }
}

void FilterPanel::selectCurrentType()
{
    if (auto* type = findTypeParameter())
    {
        const juce::ScopedValueSetter<bool> ignore (ignoreTypeBoxChanges, true);
        typeBox.setSelectedId (type->getIndex() + 1, juce::dontSendNotification);
    }
}

void FilterPanel::applySelectedType()
{
    if (ignoreTypeBoxChanges)
        return;

    auto* type = findTypeParameter();

    if (type == nullptr || typeBox.getSelectedId() <= 0)
        return;

    // The id goes back to an index and then to the host's 0 to 1 range: with five choices, id 3 is
    // index 2, which is sent as 0.5.
    const auto index = (float) (typeBox.getSelectedId() - 1);
    // The host needs the begin and end calls around the write to treat it as one edit, so no early
    // return may come between them.
    type->beginChangeGesture();
    type->setValueNotifyingHost (type->convertTo0to1 (type->getNormalisableRange().snapToLegalValue (index)));
    type->endChangeGesture();
}

// All four variable captions go back to their defaults first, so leaving a type with its own names
// restores the plain ones. They also keep the defaults when there is no type parameter.
void FilterPanel::refreshTypeCaptions()
{
    driveCaption.setText ("Drive", juce::dontSendNotification);
    envCaption.setText ("Env", juce::dontSendNotification);
    characterCaption.setText ("Char", juce::dontSendNotification);
    keyCaption.setText ("Key", juce::dontSendNotification);

    auto* type = findTypeParameter();

    if (type == nullptr)
        return;

    const auto name = type->getCurrentChoiceName();

    // The match is on part of the choice's name, ignoring case. A name holding both words takes
    // the Comb captions, as that test comes first.
    if (name.containsIgnoreCase ("Comb"))
    {
        driveCaption.setText ("Fdbk", juce::dontSendNotification);
        characterCaption.setText ("Damp", juce::dontSendNotification);
    }
    else if (name.containsIgnoreCase ("Phase"))
    {
        characterCaption.setText ("Stages", juce::dontSendNotification);
    }
}

void FilterPanel::setCaptionsVisible (bool visible)
{
    captionsVisible = visible;

    for (auto* caption : { &cutoffCaption, &resonanceCaption, &driveCaption, &envCaption, &keyCaption, &characterCaption })
        caption->setVisible (visible);
}

//==============================================================================
void FilterPanel::parameterChanged (const juce::String& parameterId, float)
{
    if (parameterId == ids.type)
        typeChanged.store (true, std::memory_order_release);
}

void FilterPanel::applyPendingTypeChange()
{
    // The flag is cleared before the parameter is read, so a change arriving during the update
    // raises it again for the next tick. Several changes between two ticks end in one update,
    // which reads the latest value.
    if (! typeChanged.exchange (false, std::memory_order_acq_rel))
        return;

    refreshTypeCaptions();
    selectCurrentType();
}

void FilterPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &processor)
        rebuildTypeList();
}

//==============================================================================
void FilterPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    // The box is W - 48 wide within 100 to 122: a 150 px panel gives 102, a 200 px one 122.
    const int boxWidth = juce::jlimit (100, 122, W - 48);
    typeBox.setBounds (W / 2 - boxWidth / 2, 38 - 10, boxWidth, 20);

    const int displayWidth = juce::jmax (W - 4, 0);
    display->setBounds (2, displayTop, displayWidth, displayHeight);

    const int e = juce::jlimit (34, 42, W / 5);
    const auto ringRadius = (float) juce::jmin (displayWidth, displayHeight) * 0.5f * 0.82f * 1.1f;
    // The large knobs' centre line sits 51 px below the ring around the hexagon, but no lower than
    // H - 111, which leaves 14 px under the lowest captions (they end at rowY + 97). With W = 200
    // the radius is 186 * 0.451 = 83.9, so the row is at 227 + 51 = 278; H = 300 pulls it up to
    // 189. The inner jmax keeps the upper limit from falling below 81, since jlimit needs ordered
    // limits.
    const int rowY = juce::jlimit (81, juce::jmax (H - 111, 81), juce::roundToInt ((float) hexagonCentreY + ringRadius) + 51);

    for (auto [knob, caption, x] : { std::tuple { &cutoffKnob, &cutoffCaption, W / 2 - e }, { &resonanceKnob, &resonanceCaption, W / 2 + e } })
    {
        knob->setBounds (x - knobSize / 2, rowY - knobSize / 2, knobSize, knobSize);
        caption->setBounds (x - 37, rowY + 29, 74, 14);
    }

    const int span = juce::jmin (W - 16, 168);
    int x = W / 2 - span / 2, remaining = span, columnsLeft = 4;

    // This is the left to right order on screen, with Char before Key, unlike the constructor's
    // table.
    for (auto [control, caption] : { std::pair<juce::Component*, juce::Label*> { &driveKnob, &driveCaption }, { &envSlider, &envCaption },
                                     { &characterSlider, &characterCaption }, { &keySlider, &keyCaption } })
    {
        // Dividing what is left by the columns left spreads the rounding remainder: a span of 150
        // gives 37, 37, 38 and 38, so the columns fill it exactly.
        const int columnWidth = juce::jmin (remaining, remaining / columnsLeft);
        control->setBounds (x + columnWidth / 2 - smallSize / 2, rowY + 65 - smallSize / 2, smallSize, smallSize);
        // Captions reach 4 px past their column on both sides, giving the text more room than the
        // column has.
        caption->setBounds (x - 4, rowY + 83, columnWidth + 8, 14);
        x += columnWidth;
        remaining -= columnWidth;
        --columnsLeft;
    }
}
