/*
 * Lays out and paints the grain controls of one oscillator and ties them to its parameters. The
 * constructor makes the seed, the two choice boxes and the freeze button; the knobs need an editor
 * context, so they appear only in bindEditor, and until then their slots are null and layout
 * leaves their cells blank. resized records a label area for each control placed, and paint draws
 * the captions from that record. The choice boxes show short names in place of their item texts,
 * and swap the full text back in while the base class handles a key or opens the menu.
 */
#include "GrainControlDeck.h"

#include "SampleEditorChrome.h"
#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/PanelBase.h"
#include "UI/Modulation/ModulatableKnob.h"

#include <cmath>

namespace
{
using SampleChrome::colour;
namespace Role = SampleChrome;

// The suffix completes a parameter id after the oscillator prefix: "_GRAIN_SPRAY" on oscillator 2
// becomes "OSC2_GRAIN_SPRAY".
struct KnobRow
{
    const char* suffix;
    const char* label;
};

// In the deck's knob order; a knob's modulation sub-target follows its place here.
constexpr KnobRow knobRows[GrainControlDeck::numKnobs] {
    { "_GRAIN_POSITION", "Position" },         { "_GRAIN_SCAN_RATE", "Scan" },      { "_GRAIN_SIZE_MS", "Size" },
    { "_GRAIN_DENSITY", "Density" },           { "_GRAIN_SPRAY", "Spray" },         { "_GRAIN_PITCH_SPREAD", "Pitch Spread" },
    { "_GRAIN_COHERENCE", "Coherence" },       { "_GRAIN_STEREO_FIELD", "Stereo Field" }, { "_GRAIN_ANCHOR", "Anchor" },
};

// The order the knobs are made in (and so reached by the keyboard): row 1, then row 2.
constexpr int knobMakingOrder[GrainControlDeck::numKnobs] { 0, 1, 2, 3, 6, 4, 5, 7, 8 };

// Indexed by the choice's place in its parameter, so the order here must follow the parameter's
// list of choices.
constexpr const char* directionNames[] { "Forward", "Reverse", "Alternate", "Random" };
constexpr const char* windowNames[] { "Hann", "B-Harris", "Tukey" };

constexpr int labelStripHeight = 12;
constexpr int cellGap = 3;

// Labels are the deck's smallest text; they stay at the editor's smallest readable size.
constexpr float labelFontHeight = 9.0f;

juce::String fixed (float value, int decimals)
{
    // A whole number is rounded here: the framework prints 0 decimals without rounding.
    return decimals == 0 ? juce::String (std::lround (value)) : juce::String (value, decimals);
}

juce::String percent (float value)
{
    return fixed (value * 100.0f, 1) + "%";
}

// An index outside the table gives an empty string, which showShortName takes as a sign to leave
// the text alone.
juce::String nameAt (const char* const* names, int count, int index)
{
    return juce::isPositiveAndBelow (index, count) ? juce::String (names[index]) : juce::String();
}

// JUCE's combo box keeps its text label as a private child, so it has to be found by type; callers
// must cope with null.
juce::Label* labelOf (juce::ComboBox& box)
{
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}
} // namespace

//==============================================================================
GrainControlDeck::GrainControlDeck (juce::AudioProcessorValueTreeState& state, int osc)
    : parameters (state), oscillator (juce::jlimit (1, 2, osc))
{
    seed.setName ("SEED");
    seed.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    seed.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    seed.setTooltip ("GRAINFIELD SEED");
    seed.setTextValueSuffix (" %");

    addAndMakeVisible (seed);
    attachSlider (seed, "_GRAIN_SEED"); // the attachment brings the parameter's range and text

    for (auto [box, suffix] : { std::pair { &directionBox, "_GRAIN_DIRECTION" }, std::pair { &windowBox, "_GRAIN_WINDOW" } })
    {
        box->setTooltip ("GRAINFIELD " + box->getName());
        box->setJustificationType (juce::Justification::centred);

        // A missing parameter, or one that is not a choice, leaves the box without items or
        // attachment, but it is still shown and laid out.
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter (parameterId (suffix))))
        {
            // Item ids start at 1 because JUCE reserves 0 for no selection. The items must be in
            // place before the attachment is made, since that selects the parameter's current one.
            box->addItemList (choice->choices, 1);
            comboAttachments.push_back (
                std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (parameters, parameterId (suffix), *box));
        }

        addAndMakeVisible (*box);
        // A new selection writes the full item text into the label, so the short name has to be
        // put back after each change.
        box->onChange = [b = box] { b->showShortName(); };
        box->showShortName();
    }

    freeze.setButtonText ("OFF");
    freeze.setClickingTogglesState (true);
    freeze.setTooltip ("Freeze GRAINFIELD scan centre");
    freeze.onClick = [this] { refreshFreezeText(); };
    addAndMakeVisible (freeze);

    if (parameters.getParameter (parameterId ("_GRAIN_FREEZE")) != nullptr)
        freezeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            parameters, parameterId ("_GRAIN_FREEZE"), freeze);

    // Takes the text from the state the attachment left, whether or not onClick has run by now.
    refreshFreezeText();
    setFocusContainerType (juce::Component::FocusContainerType::focusContainer);
}

GrainControlDeck::~GrainControlDeck()
{
    // The attachments go before the controls they drive.
    sliderAttachments.clear();
    comboAttachments.clear();
    freezeAttachment.reset();
}

juce::String GrainControlDeck::parameterId (const char* suffix) const
{
    return "OSC" + juce::String (oscillator) + suffix;
}

// Without a matching parameter no attachment is made and the slider keeps its own range.
void GrainControlDeck::attachSlider (juce::Slider& slider, const char* suffix)
{
    if (parameters.getParameter (parameterId (suffix)) != nullptr)
        sliderAttachments.push_back (
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, parameterId (suffix), slider));
}

// Takes effect once: later calls return at once, even with a different context. The context is
// kept by address.
void GrainControlDeck::bindEditor (ModulatableKnobContext& context)
{
    if (editor != nullptr)
        return;

    editor = &context;
    auto& processor = context.getSynthProcessor();

    seed.setNoteDnaBinding (&processor, &parameters, parameterId ("_GRAIN_SEED"));
    directionBox.bindNoteDnaTarget (processor, parameters, parameterId ("_GRAIN_DIRECTION"));
    windowBox.bindNoteDnaTarget (processor, parameters, parameterId ("_GRAIN_WINDOW"));
    freeze.setNoteDnaBinding (&processor, &parameters, parameterId ("_GRAIN_FREEZE"));

    // Making order and storage order differ: the fifth knob made is index 6, Coherence, and it
    // goes into knobs[6]. The order of adding sets keyboard order, while the index ties together
    // label, formatter and sub-target.
    for (auto index : knobMakingOrder)
    {
        const auto& row = knobRows[index];
        const auto id = parameterId (row.suffix);
        const auto label = juce::String (row.label);
        auto knob = std::make_unique<ModulatableKnob> (context, 0, -1, id, label, grainSubTarget (oscillator, index));

        configureRotarySlider (*knob, false);
        knob->setName (label.toUpperCase());
        knob->setTooltip ("GRAINFIELD " + label);
        knob->setValueFormatter ([index] (float value) { return formatKnobValue (index, value); });

        addAndMakeVisible (*knob);
        attachSlider (*knob, row.suffix); // with the parameter's range
        knobs[(size_t) index] = std::move (knob);
    }

    // setControlsEnabled may have run before the knobs existed, so its stored state is applied to
    // them here.
    for (auto& knob : knobs)
        if (knob != nullptr)
            knob->setEnabled (controlsEnabled);

    // An earlier layout could only leave gaps for the knobs, so it is run again now that they can
    // be placed.
    resized();
    repaint();
}

void GrainControlDeck::setControlsEnabled (bool enabled)
{
    // The bay says it on every tick: only a change repaints.
    if (enabled == controlsEnabled)
        return;

    controlsEnabled = enabled;

    for (auto& knob : knobs)
        if (knob != nullptr)
            knob->setEnabled (enabled);

    for (auto* control : std::initializer_list<juce::Component*> { &seed, &directionBox, &windowBox, &freeze })
        control->setEnabled (enabled);

    repaint();
}

//==============================================================================
juce::String GrainControlDeck::formatKnobValue (int knobIndex, float value)
{
    // The units depend on the knob; those not listed are fractions shown as percentages, so 0.25
    // reads "25.0%".
    switch (knobIndex)
    {
        // Only the plus sign is added by hand, as negative numbers bring their own: 1.5 reads
        // "+1.50 x/s".
        case scanRate: return (value >= 0.0f ? "+" : "") + fixed (value, 2) + " x/s";
        // Values within 0.05 of a whole number drop the decimal: 40.04 reads "40 ms", 40.3 reads
        // "40.3 ms".
        case sizeMs: return fixed (value, std::abs (value - std::round (value)) <= 0.05f ? 0 : 1) + " ms";
        case density: return fixed (value, value < 10.0f ? 2 : 1) + " /s";
        case pitchSpread: return fixed (value, 1) + " st";
        default: return percent (value);
    }
}

juce::String GrainControlDeck::knobLabel (int knobIndex)
{
    return juce::isPositiveAndBelow (knobIndex, numKnobs) ? juce::String (knobRows[knobIndex].label) : juce::String();
}

// Oscillator 1 takes 1 to 9 and oscillator 2 takes 10 to 18, so Coherence (index 6) is 7 or 16.
// The ranges touch, so a further knob would make them overlap. The index is not checked.
int GrainControlDeck::grainSubTarget (int osc, int knobIndex) noexcept
{
    return (osc == 2 ? 10 : 1) + knobIndex;
}

juce::String GrainControlDeck::directionName (int index)
{
    return nameAt (directionNames, (int) std::size (directionNames), index);
}

juce::String GrainControlDeck::windowName (int index)
{
    return nameAt (windowNames, (int) std::size (windowNames), index);
}

// Null for an index out of range, and for every index before bindEditor.
ModulatableKnob* GrainControlDeck::getKnob (int knobIndex) const noexcept
{
    return juce::isPositiveAndBelow (knobIndex, numKnobs) ? knobs[(size_t) knobIndex].get() : nullptr;
}

//==============================================================================
GrainControlDeck::ChoiceBox::ChoiceBox (const juce::String& name, juce::String (*nameOf) (int))
    : OrvaneNoteDnaDiscreteDropdown (name), shortName (nameOf)
{
}

// Looks the selection up by its stored id. JUCE's getSelectedItemIndex also compares the label
// text with the item text, and would report no selection while a short name is showing.
int GrainControlDeck::ChoiceBox::getChoiceIndex()
{
    return indexOfItemId ((int) getSelectedIdAsValue().getValue());
}

void GrainControlDeck::ChoiceBox::showShortName()
{
    const auto name = shortName (getChoiceIndex());

    // Sent without notification, so that the box does not take the new label text for an edit by
    // the user.
    if (auto* text = labelOf (*this); text != nullptr && name.isNotEmpty())
        text->setText (name, juce::dontSendNotification);
}

void GrainControlDeck::ChoiceBox::showItemText()
{
    if (auto* text = labelOf (*this); text != nullptr && getChoiceIndex() >= 0)
        text->setText (getItemText (getChoiceIndex()), juce::dontSendNotification);
}

// JUCE steps from the selected item, which it recognises only while the label holds the full item
// text. That text is therefore restored before the base call and shortened again afterwards.
bool GrainControlDeck::ChoiceBox::keyPressed (const juce::KeyPress& key)
{
    showItemText();
    const auto used = OrvaneNoteDnaDiscreteDropdown::keyPressed (key);
    showShortName();
    return used;
}

// The full text is back during the base call so that the current item can be recognised as
// selected.
void GrainControlDeck::ChoiceBox::showPopup()
{
    showItemText();
    OrvaneNoteDnaDiscreteDropdown::showPopup();
    showShortName();
}

void GrainControlDeck::refreshFreezeText()
{
    freeze.setButtonText (freeze.getToggleState() ? "ON" : "OFF");
}

// The button's own text switches between ON and OFF, so its caption is fixed here; other controls
// are captioned by component name.
juce::String GrainControlDeck::labelTextOf (const juce::Component& control) const
{
    return &control == &freeze ? juce::String ("FREEZE") : control.getName();
}

//==============================================================================
void GrainControlDeck::resized()
{
    // placeInCell refills this list, so it must be emptied first or old captions would be painted
    // as well.
    labelCells.clear();

    const juce::Rectangle<int> content (5, 6, juce::jmax (getWidth() - 10, 0), juce::jmax (getHeight() - 12, 0));
    // Two rows share the height around a gap of 4: a content height of 100 gives 48 and 48, while
    // 101 gives 48 and 49, the second row taking the odd pixel.
    auto rowHeight = (content.getHeight() - 4) / 2;

    if (rowHeight < 2)
        rowHeight = 1;

    // Keeps the forced minimum of 1 from exceeding a content area with no height.
    rowHeight = juce::jmin (rowHeight, content.getHeight());
    const auto gap = juce::jmin (content.getHeight() - rowHeight, 4);

    const auto knob = [this] (int index) -> juce::Component* { return knobs[(size_t) index].get(); };

    layoutRow (content.withHeight (rowHeight), { knob (position), knob (scanRate), knob (sizeMs), knob (density), knob (coherence) },
               {});
    layoutRow ({ content.getX(), content.getY() + rowHeight + gap, content.getWidth(), content.getHeight() - rowHeight - gap },
               { knob (spray), knob (pitchSpread), &directionBox, &windowBox, knob (stereoField), knob (anchor), &freeze, &seed },
               { 0.9, 1.0, 1.3, 1.6, 1.0, 0.9, 0.85, 0.9 });
}

// Splits the row into cells, equal without weights and proportional with them. When weights are
// given there must be one for each cell, with a sum above zero. A null cell still takes its width,
// so its neighbours stay where they are.
void GrainControlDeck::layoutRow (juce::Rectangle<int> row, const std::vector<juce::Component*>& cells,
                                  const std::vector<double>& weights)
{
    const auto count = (int) cells.size();
    const auto usable = juce::jmax (row.getWidth() - cellGap * count + cellGap, 0);

    double totalWeight = 0.0;
    for (auto w : weights)
        totalWeight += w;

    auto x = row.getX();
    auto free = row.getWidth();
    auto previousEdge = 0;
    double weightSoFar = 0.0;

    for (int i = 0; i < count; ++i)
    {
        // Rounding the running edge rather than each width keeps the total exact: three equal
        // cells in 94 usable pixels end at 31, 63 and 94, giving widths of 31, 32 and 31.
        const auto edge = weights.empty() ? juce::roundToInt ((double) usable * (i + 1) / count)
                                          : juce::roundToInt ((double) usable * (weightSoFar += weights[(size_t) i]) / totalWeight);
        const auto width = juce::jlimit (0, free, edge - previousEdge);
        previousEdge = edge;

        if (cells[(size_t) i] != nullptr)
            placeInCell (*cells[(size_t) i], { x, row.getY(), width, row.getHeight() });

        x += width;
        free -= width;

        if (i < count - 1)
        {
            // Gaps shrink when the row runs out: five cells in a width of 10 have no usable width,
            // and the gaps become 3, 3, 3 and 1.
            const auto gap = juce::jmin (cellGap, free);
            x += gap;
            free -= gap;
        }
    }
}

// The caption strip comes off the top and the control is centred in what remains. In a cell 48
// high the strip takes 12, leaving 36: a choice box of 24 sits 6 below the strip, the freeze
// button of 20 sits 8 below it.
void GrainControlDeck::placeInCell (juce::Component& control, juce::Rectangle<int> cell)
{
    const auto strip = juce::jmin (cell.getHeight(), labelStripHeight);
    labelCells.push_back ({ &control, cell.withHeight (strip) });

    const auto c = cell.getHeight() - strip;
    const auto top = cell.getY() + strip;

    if (auto* box = dynamic_cast<ChoiceBox*> (&control))
    {
        const auto h = juce::jmin (c, 24);
        box->setBounds (cell.getX(), top + (c - h) / 2, cell.getWidth(), h);

        // JUCE makes a new label when the look-and-feel changes, so the scale is set at each
        // layout instead of once.
        if (auto* label = labelOf (*box))
            label->setMinimumHorizontalScale (0.58f);

        box->showShortName();
    }
    else if (&control == &freeze)
    {
        const auto h = juce::jmin (c, 20);
        freeze.setBounds (cell.getX(), top + (c - h) / 2, cell.getWidth(), h);
    }
    else
    {
        // Rotary controls get a square, limited by the smaller of the remaining height and the
        // cell width.
        const auto side = juce::jmin (c, cell.getWidth());
        control.setBounds (cell.getX() + cell.getWidth() / 2 - side / 2, top + c / 2 - side / 2, side, side);
    }
}

void GrainControlDeck::paint (juce::Graphics& g)
{
    // Must come before the colours are read, as both the light test and the colour lookups depend
    // on the palette being current.
    syncChromePalette (*this);
    const auto light = isChromePaletteLight();

    // The half-pixel inset keeps the 0.8 wide outline, which reaches 0.4 to either side, within
    // the component.
    const juce::Rectangle<float> box (0.5f, 0.5f, juce::jmax ((float) getWidth() - 1.0f, 0.0f),
                                      juce::jmax ((float) getHeight() - 1.0f, 0.0f));
    g.setColour (colour (Role::baseDeep).withAlpha ((juce::uint8) 0x42));
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (colour (light ? Role::lightHairline : Role::hairline).withAlpha ((juce::uint8) 0x47));
    g.drawRoundedRectangle (box, 5.0f, 0.8f);

    g.setFont (makeRajdhaniFont (labelFontHeight, 1));
    g.setColour (colour (light ? Role::lightTextMuted : Role::textMuted).withAlpha ((juce::uint8) 0xe6));

    for (const auto& cell : labelCells)
        g.drawFittedText (labelTextOf (*cell.control), cell.labelArea, juce::Justification::centred, 1, 0.7f);
}
