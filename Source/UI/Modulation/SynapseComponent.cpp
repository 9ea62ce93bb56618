/*
 * Edits and displays one of 32 modulation slots: its source, destination and depth parameters,
 * plus binding properties kept in the state tree. Edits arrive from the boxes, the depth strip and
 * drops; the ones that Note DNA takes go to its gesture, the rest to the global parameters.
 * Destination and depth return to the controls through attachments, while a timer polls the
 * source, the grain target and the EQ binding and refreshes the preview. A depth drag opens a host
 * gesture or a Note DNA gesture on press, which release or the destructor must close. Swapping and
 * copying routes moves parameters first, then bindings, then re-attaches the EQ band.
 */
#include "SynapseComponent.h"

#include "ModSlotState.h"
#include "ModulatableKnob.h"
#include "ModulationDestinationNames.h"
#include "ModulationRouteWriters.h"
#include "ModulationSourceMonitor.h"
#include "ModulationTravel.h"
#include "FX/OrvaneEqChainRecords.h"
#include "Parameters/ModulationDepth.h"
#include "Parameters/ModulationTables.h"
#include "Parameters/OrvaneEqLaneParameters.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/CanonicalMenuLookAndFeel.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"

namespace
{
// Slots are counted from 0 to 31 in this code, while parameter ids and property keys count from 1.
constexpr int numSlots = 32;
constexpr int maxSourceId = 25;
// One destination per slot's depth, in slot order: slot 0 is 191 and slot 31 is 222. The span must
// stay as long as numSlots, since the code adds the slot index to the first value.
constexpr int firstRouteDepthDestination = 191, lastRouteDepthDestination = 222;
// In pixels: the header at the top starts a slot drag, and the strip at the bottom edits the
// depth.
constexpr int headerHeight = 12, stripHeight = 14;

// Builds a parameter id from a zero-based slot: slot 0 with "_SRC" gives "MOD1_SRC".
juce::String slotId (int slot, const char* suffix)
{
    return "MOD" + juce::String (slot + 1) + suffix;
}

// Unowned pointers to the nodes now alive, added by the constructor and removed by the destructor,
// so that a global display switch can repaint them all.
std::vector<SynapseComponent*>& liveSynapses()
{
    static std::vector<SynapseComponent*> nodes;
    return nodes;
}

// Both ends count, so 191 and 222 are depth destinations while 190 and 223 are not.
bool isRouteDepthDestination (int destination) noexcept
{
    return destination >= firstRouteDepthDestination && destination <= lastRouteDepthDestination;
}

// Tells a dragged source id from the object descriptions that other drags carry; a number held as
// a double or a string does not pass.
bool isIntDescription (const juce::var& v) noexcept
{
    return v.isInt() || v.isInt64();
}

/** Writes a plain value to a parameter through its own range, without a gesture. */
void writePlain (juce::RangedAudioParameter* parameter, float value)
{
    if (parameter == nullptr)
        return;

    // The value is snapped to a legal one before it is normalised, because setValueNotifyingHost
    // expects 0..1 and not the plain value.
    const auto& range = parameter->getNormalisableRange();
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
}

// For a choice parameter the plain value is its index as a float. A null parameter reads as 0, the
// same as the first choice.
float plainOf (const juce::RangedAudioParameter* parameter)
{
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
}

/** The four binding properties of a slot, each present or not. */
struct SlotBinding
{
    std::array<juce::var, 4> values;
    // Kept apart from the values because a missing property differs from one holding an empty
    // value: writeBinding removes the former and stores the latter.
    std::array<bool, 4> present {};
};

// The order of the keys is the order of the values in SlotBinding, so reading and writing must
// both go through this list.
std::array<juce::Identifier, 4> bindingKeys (int slot)
{
    const auto n = slot + 1;
    return { rorizoroz::makeModLaneKey (n), rorizoroz::makeModParamIdKey (n), rorizoroz::makeModDisplayKey (n),
             rorizoroz::makeModInstanceIdKey (n) };
}

SlotBinding readBinding (const juce::ValueTree& root, int slot)
{
    SlotBinding binding;
    const auto keys = bindingKeys (slot);

    // A property that is absent leaves its value void and its flag false.
    for (size_t i = 0; i < keys.size(); ++i)
        if ((binding.present[i] = root.hasProperty (keys[i])))
            binding.values[i] = root.getProperty (keys[i]);

    return binding;
}

// The tree is passed by value, but a ValueTree is a handle to shared data, so the writes reach the
// caller's state.
void writeBinding (juce::ValueTree root, int slot, const SlotBinding& binding)
{
    const auto keys = bindingKeys (slot);

    for (size_t i = 0; i < keys.size(); ++i)
    {
        // Absent properties are removed as well, otherwise the slot would keep a lane or display
        // text of the route it held before. The null undo manager leaves these changes out of any
        // undo history.
        if (binding.present[i])
            root.setProperty (keys[i], binding.values[i], nullptr);
        else
            root.removeProperty (keys[i], nullptr);
    }
}
} // namespace

//==============================================================================
void HexButton::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}

// Returns a reference so that the options menu can flip the flag in place; the one flag serves
// every node in the process and starts switched on.
bool& SynapseComponent::tracersEnabled()
{
    static bool enabled = true;
    return enabled;
}

bool& SynapseComponent::showSynapseValuesGlobally()
{
    static bool shown = false;
    return shown;
}

// Chooses the text in order: a bound lane is resolved through the processor, then the stored
// display text is used, then the plain destination name. A slot outside 0..31 has no properties
// and gets the plain name at once.
juce::String getRouteDestinationLabel (juce::AudioProcessorValueTreeState& state, int slot, int destination)
{
    if (slot < 0 || slot >= numSlots)
        return getModDestinationDisplayName (destination);

    const auto root = state.state;
    const auto n = slot + 1;
    const auto display = root.getProperty (rorizoroz::makeModDisplayKey (n)).toString();
    // The presence test matters: a missing property would convert to 0, which is a valid lane, so
    // -1 marks a slot without one.
    const auto lane = root.hasProperty (rorizoroz::makeModLaneKey (n)) ? (int) root.getProperty (rorizoroz::makeModLaneKey (n)) : -1;
    const auto parameterId = root.getProperty (rorizoroz::makeModParamIdKey (n)).toString();

    if (auto* processor = dynamic_cast<CopperWrenAudioProcessor*> (&state.processor); processor != nullptr && lane >= 0)
    {
        const auto target = processor->resolveEqModDestination (destination, lane, parameterId);
        // When the lane no longer resolves, the destination's own name wins over the stored
        // display text, which is reached only if that name is empty.
        const auto text = target.has_value() ? target->displayText : getModDestinationDisplayName (destination);

        if (text.isNotEmpty())
            return text;
    }

    if (display.isNotEmpty())
        return display;

    return getModDestinationDisplayName (destination);
}

// Makes the target's four properties match the source's, which includes deleting those the source
// does not have. The parameters are left alone.
void copySlotBindingProperties (juce::ValueTree root, int fromSlot, int toSlot)
{
    writeBinding (root, toSlot, readBinding (root, fromSlot));
}

void makeComboBoxTransparent (juce::ComboBox& box)
{
    for (const auto id : { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId, juce::ComboBox::textColourId })
        box.setColour (id, juce::Colours::transparentBlack);

    // Look-and-feels draw the arrow at a fixed alpha whatever its colour: the box itself is
    // made transparent, so that nothing of it shows while it still opens its pop-up.
    box.setAlpha (0.0f);

    // The text is drawn by a label that the box creates as its own child, so it has to be hidden
    // separately. It also lets clicks through, so that they land on the box or on what lies behind
    // it.
    for (auto* child : box.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            label->setAlpha (0.0f);
            label->setInterceptsMouseClicks (false, false);

            for (const auto id : { juce::Label::textColourId, juce::Label::backgroundColourId, juce::Label::outlineColourId })
                label->setColour (id, juce::Colours::transparentBlack);
        }
    }
}

//==============================================================================
SynapseComponent::SynapseComponent (juce::AudioProcessorValueTreeState& state, const juce::String& sourceId,
                                    const juce::String& destinationId, const juce::String& depthId)
    : valueTreeState (state), sourceParamId (sourceId), destinationParamId (destinationId), depthParamId (depthId)
{
    setLookAndFeel (&forgeLookAndFeel);

    if (auto* processor = getProcessor())
        sources = std::make_unique<ModulationSourceMonitor> (*processor);

    if (std::find (liveSynapses().begin(), liveSynapses().end(), this) == liveSynapses().end())
        liveSynapses().push_back (this);

    // The slot number is parsed from sourceParamId, which the initialiser list has already set.
    own = slotParameters (getSlotIndex());

    // The parameters of all slots are looked up once, since the timer may scan them for incoming
    // depth routes and should not search by string each time.
    for (int k = 0; k < numSlots; ++k)
        slots[(size_t) k] = slotParameters (k);

    addAndMakeVisible (sourceBox);
    sourceBox.setJustificationType (juce::Justification::centredLeft);
    sourceBox.setLookAndFeel (&getCanonicalMenuLookAndFeel());
    // The source has no attachment: sourceBoxChanged must first offer the edit to Note DNA before
    // it may touch the parameter, and the timer brings outside changes back.
    sourceBox.onChange = [this] { sourceBoxChanged(); };

    addAndMakeVisible (destinationBox);
    destinationBox.setJustificationType (juce::Justification::centredRight);
    // Clicks pass through to this component, which tests the box's bounds itself in mouseDown and
    // opens its own destination menu in mouseUp.
    destinationBox.setInterceptsMouseClicks (false, false);
    destinationBox.onChange = [this] { destinationBoxChanged(); };

    depthSlider.setRange (-1.0, 1.0, 0.001);
    // The slider links the depth attachment to the strip: a parameter change moves the slider, and
    // this callback copies its value into shownDepth.
    depthSlider.onValueChange = [this] {
        shownDepth = (float) depthSlider.getValue();
        previewDirty = true;
        repaint();
    };
    shownDepth = (float) depthSlider.getValue();

    if (auto* source = dynamic_cast<juce::AudioParameterChoice*> (own.source))
    {
        // Item ids start at 1 because a combo box reserves 0 for no selection; the item index
        // still equals the choice index.
        sourceBox.addItemList (source->choices, 1);
        // Sent without notification, as otherwise building the node would write the source
        // parameter.
        sourceBox.setSelectedItemIndex (source->getIndex(), juce::dontSendNotification);
    }

    if (auto* destination = dynamic_cast<juce::AudioParameterChoice*> (own.destination))
    {
        // The items must be in the box before the attachment is made, since the attachment selects
        // the current one at once.
        destinationBox.addItemList (destination->choices, 1);
        destinationAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (valueTreeState, destinationParamId,
                                                                                                         destinationBox);
        updateDestinationTooltip();
    }

    // Comes after onValueChange is set, so that the attachment's first update reaches shownDepth.
    if (own.depth != nullptr)
        depthAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (valueTreeState, depthParamId, depthSlider);

    // Done after the look-and-feels are in place, because changing one makes a combo box build a
    // new label.
    makeComboBoxTransparent (sourceBox);
    makeComboBoxTransparent (destinationBox);

    addAndMakeVisible (optionsButton);
    optionsButton.setTooltip ("Options (Click) / Remove (Double Click)");
    optionsButton.onClick = [this] { showOptionsMenu(); };
    // The node does not delete itself; it asks its owner, and without a callback the double click
    // does nothing.
    optionsButton.onDoubleClick = [this] {
        if (onRemoveRequested)
            onRemoveRequested (this);
    };

    // One channel of 128 samples, which the source preview function fills and rebuildPreviewPath
    // follows.
    previewBuffer.setSize (1, 128);
    previewBuffer.clear();
    startTimer (timerIntervalMs);
}

SynapseComponent::~SynapseComponent()
{
    // A node can be destroyed in the middle of a depth drag; the host must still receive the end
    // of the gesture it saw begin.
    endDepthGesture();

    // The Note DNA gesture belongs to the service and remembers its control by pointer. It is
    // cancelled if this node holds it, so that the service does not keep a pointer to a destroyed
    // control; another control's gesture is left running.
    if (auto* service = NoteDnaInteractionService::findForProcessor (getProcessor()))
        if (auto& gesture = service->getGesture(); gesture.isActive() && gesture.getControl() == this)
            gesture.cancel();

    auto& nodes = liveSynapses();
    nodes.erase (std::remove (nodes.begin(), nodes.end(), this), nodes.end());
    // Look-and-feels are detached while they still exist; forgeLookAndFeel is a member of this
    // node and is destroyed with it.
    sourceBox.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
    stopTimer();
    // The attachments listen to the slider and the box, so they go first, whatever the order in
    // which the members are declared.
    depthAttachment.reset();
    destinationAttachment.reset();
}

void SynapseComponent::setSourcePreviewFunction (std::function<void (juce::AudioBuffer<float>&)> function)
{
    sourcePreviewFunction = std::move (function);
    // The next timer tick calls the function; nothing is drawn from it here.
    previewDirty = true;
}

//==============================================================================
CopperWrenAudioProcessor* SynapseComponent::getProcessor() const
{
    // Null when the state belongs to another kind of processor, so callers check the result before
    // they use it.
    return dynamic_cast<CopperWrenAudioProcessor*> (&valueTreeState.processor);
}

SynapseComponent::SlotParameters SynapseComponent::slotParameters (int slot) const
{
    SlotParameters p;

    // An index such as the -1 of getSlotIndex gets an untouched SlotParameters, without any
    // look-up.
    if (slot < 0 || slot >= numSlots)
        return p;

    p.source = valueTreeState.getParameter (slotId (slot, "_SRC"));
    p.destination = valueTreeState.getParameter (slotId (slot, "_DST"));
    p.depth = valueTreeState.getParameter (slotId (slot, "_DEPTH"));
    p.grain = valueTreeState.getParameter (slotId (slot, "_GRAIN_DST"));
    p.eqBand = valueTreeState.getParameter (makeModOeqDestinationParamId ((uint32_t) (slot + 1)));
    return p;
}

// Gives 0 for a null parameter or one that is not a choice, which the callers read as nothing
// selected.
int SynapseComponent::choiceIndexOf (const juce::RangedAudioParameter* parameter) const
{
    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (parameter))
        return choice->getIndex();

    return 0;
}

// Takes the digits between "MOD" and the next underscore: "MOD7_SRC" gives 7 and so slot 6. An id
// without "MOD" or without digits gives -1. There is no upper limit here, so callers that index by
// slot check it against numSlots.
int SynapseComponent::getSlotIndex() const
{
    const auto at = sourceParamId.indexOf ("MOD");

    if (at < 0)
        return -1;

    return sourceParamId.substring (at + 3).upToFirstOccurrenceOf ("_", false, false).getIntValue() - 1;
}

int SynapseComponent::getSourceIndex() const
{
    return choiceIndexOf (own.source);
}

juce::String SynapseComponent::getGrainTargetParamId() const
{
    return slotId (getSlotIndex(), "_GRAIN_DST");
}

int SynapseComponent::getGrainTarget() const
{
    return choiceIndexOf (own.grain);
}

int SynapseComponent::getOeqBand() const
{
    return choiceIndexOf (own.eqBand);
}

juce::String SynapseComponent::getOeqInstanceId() const
{
    const auto slot = getSlotIndex();
    return slot < 0 ? juce::String() : valueTreeState.state.getProperty (rorizoroz::makeModInstanceIdKey (slot + 1)).toString();
}

// A route needs a source other than choice 0 and somewhere to go. A grain target is enough by
// itself, even with destination 0. A slot that drives another slot's depth, such as destination
// 195, does not count as active, and routeSourceToDepth therefore refuses to modulate its depth in
// turn.
bool SynapseComponent::isRouteActive() const
{
    if (own.source == nullptr || own.destination == nullptr || own.grain == nullptr || getSourceIndex() == 0)
        return false;

    if (getGrainTarget() != 0)
        return true;

    const auto destination = choiceIndexOf (own.destination);
    return destination != 0 && ! isRouteDepthDestination (destination);
}

// Targets 1 to 9 belong to OSC1 and 10 to 18 to OSC2. The oscillator must have engine choice 2 and
// its grainfield switched on; a missing parameter makes the target unavailable.
bool SynapseComponent::isGrainTargetAvailable (int target) const
{
    if (target < 1 || target > 18)
        return false;

    const auto oscillator = juce::String (target <= 9 ? "OSC1" : "OSC2");
    const auto* engine = valueTreeState.getParameter (oscillator + "_ENGINE_TYPE");
    const auto* enable = valueTreeState.getParameter (oscillator + "_GRAINFIELD_ENABLE");
    return choiceIndexOf (engine) == 2 && enable != nullptr && plainOf (enable) > 0.5f;
}

juce::String SynapseComponent::getGrainTargetLabel() const
{
    const auto g = getGrainTarget();

    if (g <= 0)
        return {};

    // An unavailable target keeps its name with " / DORMANT" added, because the route stays stored
    // while the oscillator cannot use it.
    if (auto* grain = dynamic_cast<const juce::AudioParameterChoice*> (own.grain); grain != nullptr && grain->choices.size() > g)
        return grain->choices[g] + (isGrainTargetAvailable (g) ? "" : " / DORMANT");

    return "GRAINFIELD";
}

// A band that resolves gives its display text. An empty result tells updateDestinationTooltip to
// go on to the ordinary destination name, whereas a binding already known as unresolved gets a
// fixed text.
juce::String SynapseComponent::getOeqBindingLabel() const
{
    const auto slot = getSlotIndex();

    if (slot < 0)
        return {};

    const auto state = readModSlotState (valueTreeState, slot);

    if (state.kind == ModSlotKind::EqBand)
    {
        OeqBandDestination resolved;
        return resolveOeqBandDestination (valueTreeState.state, state.oeqInstanceId, state.oeqBand, resolved) ? resolved.displayText
                                                                                                              : juce::String();
    }

    return state.kind == ModSlotKind::UnresolvedEqBinding ? juce::String ("Orvane EQ / Unresolved") : juce::String();
}

// A grain target takes precedence over an EQ band, and that over the ordinary destination; an
// empty label passes the choice on to the next.
void SynapseComponent::updateDestinationTooltip()
{
    auto text = getGrainTargetLabel();

    if (text.isEmpty())
        text = getOeqBindingLabel();

    if (text.isEmpty())
        text = getRouteDestinationLabel (valueTreeState, getSlotIndex(), destinationBox.getSelectedItemIndex());

    destinationBox.setTooltip (text);
}

float SynapseComponent::sourceLiveValue (int source) const
{
    return sources != nullptr ? sources->getSourceLiveValue (source) : 0.0f;
}

// Adds up what other slots contribute to this slot's depth. For slot 4 it looks for destination
// 191 + 4 = 195; a route with shaped depth 0.5 and live source value 0.8 adds 0.4. The count is
// set on every path, also when the result is 0 because this slot is inactive.
float SynapseComponent::computeIncomingDepthModulation (int& count) const
{
    count = 0;
    const auto slot = getSlotIndex();

    if (slot < 0 || slot >= numSlots || ! isRouteActive())
        return 0.0f;

    float sum = 0.0f;

    for (int k = 0; k < numSlots; ++k)
    {
        const auto& p = slots[(size_t) k];

        if (k == slot || p.source == nullptr || p.destination == nullptr || p.grain == nullptr || p.depth == nullptr)
            continue;

        const auto source = juce::roundToInt (plainOf (p.source));

        // A slot with a grain target is passed over even if its destination matches, because the
        // grain target is where that route leads.
        if (source == 0 || juce::roundToInt (plainOf (p.grain)) != 0
            || juce::roundToInt (plainOf (p.destination)) != firstRouteDepthDestination + slot)
            continue;

        ++count;
        sum += shapeModulationDepth (plainOf (p.depth)) * sourceLiveValue (source);
    }

    // Two contributions of 0.9 and 0.6 give 1 and not 1.5; the count still reports both routes.
    return juce::jlimit (-1.0f, 1.0f, sum);
}

// Describes a depth as the travel it causes. Destinations in the table below are described around
// the parameter's current value and range; for the others the text depends on travel and depth
// alone.
juce::String SynapseComponent::depthTravelText (float depth) const
{
    const auto slot = getSlotIndex();
    const auto destination = choiceIndexOf (own.destination);
    const auto root = valueTreeState.state;
    const auto laneKey = rorizoroz::makeModLaneKey (slot + 1);
    const auto lane = isRorizorozModDestination (destination) && root.hasProperty (laneKey) ? (int) root.getProperty (laneKey) : -1;
    const auto travel = getModulationTravel (destination, lane, root.getProperty (rorizoroz::makeModParamIdKey (slot + 1)).toString());

    // The two lists run in parallel: the parameter at a position belongs to the destination at the
    // same position. Both must be extended together.
    struct Display
    {
        std::initializer_list<int> destinations;
        std::initializer_list<const char*> parameters;
        float start, end, interval, skew;
    };

    static const Display displays[] = {
        { { 2, 3 }, { "OSC1_SEMITONE", "OSC2_SEMITONE" }, -48.0f, 48.0f, 1.0f, 1.0f },
        { { 8, 11 }, { "FILTER1_CUTOFF", "FILTER2_CUTOFF" }, 20.0f, 20000.0f, 0.01f, 0.45f },
        { { 9, 12 }, { "FILTER1_RESONANCE", "FILTER2_RESONANCE" }, 0.0f, 1.0f, 0.0f, 1.0f },
        { { 15 }, { "MIX" }, 0.0f, 1.0f, 0.0f, 1.0f },
        { { 16, 17 }, { "OSC1_PW", "OSC2_PW" }, 0.05f, 0.95f, 0.0f, 1.0f },
        { { 88, 95, 102, 109 }, { "SUSTAIN", "FILTER_SUSTAIN", "MOD1_SUSTAIN", "MOD2_SUSTAIN" }, 0.0f, 1.0f, 0.0f, 1.0f },
        { { 120 }, { "DELTA_RATIO" }, 0.25f, 32.0f, 0.01f, 0.3f },
        { { 124, 125, 126, 127 }, { "FM_DEPTH_A_B", "FM_DEPTH_D_A", "FM_DEPTH_D_B", "FM_DEPTH_B_A" }, 0.0f, 4.0f, 0.0f, 1.0f },
    };

    for (const auto& display : displays)
    {
        auto parameter = display.parameters.begin();

        // Destination 11 is second in { 8, 11 }, so it reads FILTER2_CUTOFF over 20 to 20000. If
        // that parameter is missing or not a float, the search runs on and ends at describeDepth.
        for (const auto id : display.destinations)
        {
            if (id == destination)
                if (auto* value = dynamic_cast<juce::AudioParameterFloat*> (valueTreeState.getParameter (*parameter)))
                    return describeRoute (travel, depth, value->get(),
                                          juce::NormalisableRange<float> (display.start, display.end, display.interval, display.skew));

            ++parameter;
        }
    }

    return describeDepth (travel, depth);
}

//==============================================================================
void SynapseComponent::resized()
{
    const auto w = getWidth(), h = getHeight();
    // At 220 by 60 pixels r is 20 and b 200: each box is 100 wide and 20 high below the 12 pixel
    // header, and the options button is 16 by 16 at x 202. The limits keep sizes from going
    // negative in a very small component.
    const auto r = std::min (w, 20), b = w - r;
    const auto t = std::min (h, headerHeight);
    const auto rowH = std::min (h - t, 20);

    optionsButton.setBounds (b + 2, t + 2, std::max (0, r - 4), std::max (0, rowH - 4));
    sourceBox.setBounds (0, t, b / 2, rowH);
    // Takes the remainder instead of half, so an odd width leaves no gap: 201 splits into 100 and
    // 101.
    destinationBox.setBounds (b / 2, t, b - b / 2, rowH);
    makeComboBoxTransparent (sourceBox);
    makeComboBoxTransparent (destinationBox);
    previewDirty = true;
}

juce::String SynapseComponent::getSlotLabel() const
{
    return "0" + juce::String (getSlotIndex() + 1);
}

// Inset by 4 pixels on each side, and no higher than the component itself.
juce::Rectangle<float> SynapseComponent::getDepthStripBounds() const noexcept
{
    const auto h = getHeight();
    return { 4.0f, (float) (h - std::min (h, stripHeight)), (float) std::max (0, getWidth() - 8), (float) std::min (h, stripHeight) };
}

// The hit area spans the full width, wider than the drawn strip, so a press at the very edge still
// reaches full depth through the limits in depthForStripPosition.
bool SynapseComponent::isInDepthStrip (juce::Point<int> p) const noexcept
{
    const auto h = getHeight();
    return p.x >= 0 && p.x < getWidth() && p.y >= h - std::min (h, stripHeight) && p.y < h;
}

bool SynapseComponent::isInHeader (juce::Point<int> p) const noexcept
{
    return p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < std::min (getHeight(), headerHeight);
}

// Maps x to -1..1 over the width less 8 pixels at each end. At width 216 the span is 200: x 8
// gives -1, x 108 gives 0 and x 158 gives 0.5. A width of 16 or less has no span and gives -1.
float SynapseComponent::depthForStripPosition (float x, int width) noexcept
{
    const auto span = (float) std::max (0, std::max (0, width - 8) - 8);
    auto v = span > 0.0f ? juce::jlimit (-1.0f, 1.0f, (x - 8.0f) / span * 2.0f - 1.0f) : -1.0f;

    // Snaps near the ends and the centre so that exact values are easy to hit: x 112 in the same
    // strip gives 0.04 and becomes 0.
    if (v > 0.98f)
        v = 1.0f;
    else if (v < -0.98f)
        v = -1.0f;
    else if (std::abs (v) < 0.05f)
        v = 0.0f;

    return v;
}

//==============================================================================
void SynapseComponent::sourceBoxChanged()
{
    auto* source = dynamic_cast<juce::AudioParameterChoice*> (own.source);

    if (source == nullptr)
        return;

    const auto choices = source->choices.size();
    // A box without a selection reports -1, which becomes choice 0.
    const auto i = juce::jlimit (0, std::max (0, choices - 1), sourceBox.getSelectedItemIndex());
    int result = NoteDnaWriteGesture::NotStarted;

    if (auto* service = NoteDnaInteractionService::findForProcessor (getProcessor()))
    {
        auto& gesture = service->getGesture();
        // The result decides who takes the edit: NotStarted leaves it to the global parameter,
        // Capturing stores it in the gesture, and any other result drops it.
        result = gesture.begin (this, juce::StringArray (sourceParamId), "Note DNA Mod Source Write");

        if (result == NoteDnaWriteGesture::Capturing)
        {
            gesture.writeDiscreteValue (sourceParamId, i);

            // Ends the gesture only if it is still running and still belongs to this node after
            // the write.
            if (gesture.isActive() && gesture.getControl() == this)
                gesture.end();
        }
    }

    if (result != NoteDnaWriteGesture::NotStarted)
    {
        // The global parameter did not change, so the box returns to its value; without the silent
        // update this handler would call itself again.
        sourceBox.setSelectedItemIndex (source->getIndex(), juce::dontSendNotification);
    }
    else
    {
        source->beginChangeGesture();
        // The index is spread over 0..1: with 26 choices, index 5 gives 5 / 25 = 0.2. Fewer than
        // two choices would divide by zero.
        source->setValueNotifyingHost (choices < 2 ? 0.0f : (float) i / (float) (choices - 1));
        source->endChangeGesture();
    }

    previewDirty = true;
    updateLiveSourceValue();
    repaint();
}

void SynapseComponent::destinationBoxChanged()
{
    // Preset loads, undo, automation and restores come through here too: the slot's bindings
    // are theirs to keep. The user's own destination writes clear them (setDestination).
    updateDestinationTooltip();
    repaint();
}

// Writes a destination chosen by the user and makes the slot's other targets agree with it. Lane,
// parameter id and display text are stored only for a destination that can have a lane and when
// lane is 0 or more.
void SynapseComponent::setDestination (int destination, int lane, const juce::String& parameterId, const juce::String& displayText)
{
    auto* dst = dynamic_cast<juce::AudioParameterChoice*> (own.destination);

    if (dst == nullptr || dst->choices.size() <= 0)
        return;

    const auto choices = dst->choices.size();
    const auto d = juce::jlimit (0, choices - 1, destination);
    const auto slot = getSlotIndex();
    auto* processor = getProcessor();

    juce::StringArray ids (destinationParamId);
    std::vector<std::pair<juce::String, int>> values { { destinationParamId, d } };

    // A grain target locked on the selected note would take precedence over the new destination,
    // so it is reset to 0 in the same Note DNA write.
    if (isLockedOnSelectedNote (getGrainTargetParamId()))
    {
        ids.add (getGrainTargetParamId());
        values.emplace_back (getGrainTargetParamId(), 0);
    }

    // Any other result, a refusal included, ends here: the global parameters and bindings stay as
    // they are when the edit was meant for a note.
    if (writeThroughNoteDna (ids, values, "Note DNA Mod Destination Write") != NoteDnaWriteGesture::NotStarted)
        return;

    // The older kinds of target, EQ band and grain, are cleared before the new destination is
    // written, since either would outrank it in the label.
    if (processor != nullptr && slot >= 0)
        clearModulationSlotOeqDestination (*processor, slot);

    if (own.grain != nullptr)
        own.grain->setValueNotifyingHost (0.0f);

    dst->setValueNotifyingHost (choices < 2 ? 0.0f : (float) d / (float) (choices - 1));

    if (slot >= 0)
    {
        auto root = valueTreeState.state;
        const auto n = slot + 1;

        // A drop passes lane -1 and so takes the other branch, which removes the FX binding; a
        // lane left behind would otherwise still name the old target.
        if (isRorizorozModDestination (d) && lane >= 0)
        {
            root.setProperty (rorizoroz::makeModLaneKey (n), lane, nullptr);

            // An empty text removes the property, so that a later reader does not find the
            // previous route's value.
            if (parameterId.isNotEmpty())
                root.setProperty (rorizoroz::makeModParamIdKey (n), parameterId, nullptr);
            else
                root.removeProperty (rorizoroz::makeModParamIdKey (n), nullptr);

            if (displayText.isNotEmpty())
                root.setProperty (rorizoroz::makeModDisplayKey (n), displayText, nullptr);
            else
                root.removeProperty (rorizoroz::makeModDisplayKey (n), nullptr);
        }
        else
        {
            removeModulationSlotFxBinding (root, slot);
        }
    }

    // Set again here because the parameter change above may already have refreshed the tooltip, at
    // a moment when the slot still had its old properties.
    destinationBox.setTooltip (getRouteDestinationLabel (valueTreeState, slot, d));
    repaint();
}

// Asks the processor for a new route from the source to this slot's depth; slot 0 becomes
// destination 191, named "Route 1 Depth". A negative result means that no route was made, and the
// user is told.
void SynapseComponent::routeSourceToDepth (int sourceId)
{
    auto* processor = getProcessor();
    const auto slot = getSlotIndex();

    if (processor == nullptr || sourceId <= 0 || ! isRouteActive())
        return;

    const auto destination = slot >= 0 && slot < numSlots ? firstRouteDepthDestination + slot : 0;

    if (processor->setModulationRoute (sourceId, destination, -1, depthParamId, "Route " + juce::String (slot + 1) + " Depth") < 0)
        ModulatableKnob::showFailedAlert (depthRouteFailedMessage);
}

// Takes plain values in the order source, destination, depth, grain target, EQ band, the same
// order in which swapRouteWithSlot and copyRouteFromSlot read them.
void SynapseComponent::writeSlot (int slot, const std::array<float, 5>& values)
{
    const auto p = slotParameters (slot);
    writePlain (p.source, values[0]);
    writePlain (p.destination, values[1]);
    writePlain (p.depth, values[2]);
    writePlain (p.grain, values[3]);
    writePlain (p.eqBand, values[4]);
}

// Must follow the slot's parameter and property writes, because it reads the slot's state anew.
// Band 0 needs nothing; a live binding is routed to its EQ instance again, and one that is not
// live loses its instance.
void SynapseComponent::rebindEqBand (int slot)
{
    auto* processor = getProcessor();

    if (processor == nullptr)
        return;

    const auto state = readModSlotState (valueTreeState, slot);

    if (state.oeqBand <= 0)
        return;

    if (state.eqBindingLive)
        processor->routeModulationToOeqParameter (slot, state.oeqInstanceId);
    else
        processor->clearModulationSlotOeqInstance (slot);
}

void SynapseComponent::swapRouteWithSlot (int otherSlot)
{
    const auto slot = getSlotIndex();

    if (slot < 0 || slot >= numSlots || otherSlot < 0 || otherSlot >= numSlots || otherSlot == slot)
        return;

    const auto read = [this] (int s) {
        const auto p = slotParameters (s);
        return std::array<float, 5> { plainOf (p.source), plainOf (p.destination), plainOf (p.depth), plainOf (p.grain), plainOf (p.eqBand) };
    };

    // The bindings are read before the writes: a destination change on either slot must not
    // strip an FX-chain route of its lane, parameter id or display on its way across.
    auto root = valueTreeState.state;
    // Both slots are read in full before either is written. With depths 0.5 and -0.25, writing
    // straight across would leave -0.25 in both.
    const auto mine = read (slot), theirs = read (otherSlot);
    const auto myBinding = readBinding (root, slot), theirBinding = readBinding (root, otherSlot);

    writeSlot (slot, theirs);
    writeSlot (otherSlot, mine);
    writeBinding (root, slot, theirBinding);
    writeBinding (root, otherSlot, myBinding);
    // Comes last, since each slot's band must be joined to the instance id that has just moved
    // into it.
    rebindEqBand (slot);
    rebindEqBand (otherSlot);
}

// Overwrites this slot with the other's values and bindings; the other slot keeps its own. A slot
// out of range or equal to this one is ignored.
void SynapseComponent::copyRouteFromSlot (int otherSlot)
{
    const auto slot = getSlotIndex();

    if (slot < 0 || slot >= numSlots || otherSlot < 0 || otherSlot >= numSlots || otherSlot == slot)
        return;

    auto root = valueTreeState.state;
    const auto p = slotParameters (otherSlot);
    const auto binding = readBinding (root, otherSlot);
    writeSlot (slot, { plainOf (p.source), plainOf (p.destination), plainOf (p.depth), plainOf (p.grain), plainOf (p.eqBand) });
    writeBinding (root, slot, binding);
    rebindEqBand (slot);
}

//==============================================================================
juce::PopupMenu SynapseComponent::createOptionsMenu()
{
    juce::PopupMenu menu;
    menu.addItem (tracersItem, "Enable Tracers (Global)", true, tracersEnabled());
    menu.addItem (valuesGloballyItem, "Show Synapse Values Globally", true, showSynapseValuesGlobally());
    menu.addItem (valuesHereItem, "Show Values on This Synapse", true, showValuesHere);
    menu.addSeparator();
    menu.addItem (removeItem, "Remove Route");
    return menu;
}

void SynapseComponent::showOptionsMenu()
{
    // The menu answers later, when the node may already have been deleted; the answer is then
    // dropped.
    juce::Component::SafePointer<SynapseComponent> safeThis (this);
    auto onResult = [safeThis] (int item) {
        if (auto* node = safeThis.getComponent())
            node->handleOptionsResult (item);
    };

    if (launchMenu)
        launchMenu (createOptionsMenu(), std::move (onResult));
    else
        createOptionsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsButton).withDeletionCheck (*this),
                                           std::move (onResult));
}

void SynapseComponent::handleOptionsResult (int item)
{
    switch (item)
    {
        case tracersItem:
            tracersEnabled() = ! tracersEnabled();
            repaint();
            break;

        case valuesGloballyItem:
            showSynapseValuesGlobally() = ! showSynapseValuesGlobally();

            // The switch concerns all nodes, and the others would not otherwise hear of it, so
            // each living one is repainted.
            for (auto* node : liveSynapses())
                node->repaint();

            break;

        case valuesHereItem:
            showValuesHere = ! showValuesHere;
            repaint();
            break;

        case removeItem:
            // The owner may delete this node during the call, so nothing may use the node's
            // members afterwards.
            if (onRemoveRequested)
                onRemoveRequested (this);

            break;

        // A dismissed menu answers 0 and lands here.
        default: break;
    }
}

//==============================================================================
void SynapseComponent::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;

    if (onHoverStart)
        onHoverStart (this);

    repaint();
}

void SynapseComponent::mouseExit (const juce::MouseEvent&)
{
    hovered = false;

    if (onHoverEnd)
        onHoverEnd (this);

    repaint();
}

void SynapseComponent::endDepthGesture()
{
    // The pointer is cleared before the gesture ends, so that a second call, as from mouseUp and
    // then the destructor, does nothing.
    if (auto* parameter = std::exchange (depthGestureParameter, nullptr))
        parameter->endChangeGesture();
}

void SynapseComponent::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == &sourceBox || e.eventComponent == &optionsButton)
        return;

    // The event may be reported by a child, so its position is converted to this component's
    // coordinates first.
    const auto p = e.getEventRelativeTo (this).getPosition();

    if (destinationBox.getBounds().contains (p))
    {
        // Only remembered for now; the menu opens on release, which leaves room for the press to
        // become a drag.
        destinationPressed = true;
        depthDragging = false;
        return;
    }

    destinationPressed = false;
    depthDragging = isInDepthStrip (p);

    if (! depthDragging)
        return;

    if (auto* service = NoteDnaInteractionService::findForProcessor (getProcessor()))
    {
        auto& gesture = service->getGesture();

        if (const auto result = gesture.begin (this, juce::StringArray (depthParamId), "Note DNA Mod Depth Write");
            result != NoteDnaWriteGesture::NotStarted)
        {
            // Mode 1 writes to the selected note, mode 2 writes nowhere until release, and mode 0
            // is an ordinary parameter drag.
            depthWriteMode = result == NoteDnaWriteGesture::Capturing ? 1 : 2;

            if (depthWriteMode == 1)
            {
                // Shows the depth captured by the gesture in place of the global one. The return
                // below means that a press alone writes nothing in this mode; the first drag
                // movement does.
                const auto* binding = gesture.findBinding (depthParamId);
                shownDepth = binding != nullptr ? binding->capturedValue : 0.0f;
            }

            repaint();
            return;
        }
    }

    // A global depth drag is one host gesture from press to release.
    if (own.depth != nullptr && depthGestureParameter == nullptr)
    {
        depthGestureParameter = own.depth;
        own.depth->beginChangeGesture();
    }

    // Handles the press as a drag of no distance, so a plain click sets the depth under the
    // pointer.
    mouseDrag (e);
}

void SynapseComponent::mouseDrag (const juce::MouseEvent& e)
{
    const auto local = e.getEventRelativeTo (this);

    if (depthDragging)
    {
        // The pointer may leave the strip during a drag; positions beyond its ends are limited to
        // -1 and 1.
        const auto v = depthForStripPosition (local.position.x, getWidth());

        if (depthWriteMode == 0)
        {
            // The attachment brings the written value back to the slider and so to the strip.
            if (own.depth != nullptr)
                own.depth->setValueNotifyingHost (own.depth->convertTo0to1 (v));
        }
        else if (depthWriteMode == 1)
        {
            // No attachment reports a note write back, so the strip is updated here, and only when
            // the gesture accepted the value.
            if (auto* service = NoteDnaInteractionService::findForProcessor (getProcessor());
                service != nullptr && service->getGesture().writeValue (depthParamId, v))
            {
                shownDepth = v;
                previewDirty = true;
                repaint();
            }
        }

        return;
    }

    if (! e.mouseWasDraggedSinceMouseDown())
        return;

    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
    {
        if (container->isDragAndDropActive())
            return;

        // The plain source index makes this node act as a source that can be dropped on a control
        // or another node.
        juce::var description (getSourceIndex());

        // A drag that began in the header moves the whole slot instead; itemDropped reads these
        // two properties. The press position counts, not the present one.
        if (isInHeader (local.getMouseDownPosition()))
        {
            auto* object = new juce::DynamicObject();
            object->setProperty ("type", "synapse_slot");
            object->setProperty ("slotIndex", getSlotIndex());
            // The var takes over the reference-counted object, so it needs no delete.
            description = juce::var (object);
        }

        // A transparent pixel keeps the drag without a picture; with an invalid image JUCE would
        // draw a snapshot of the component.
        juce::Image none (juce::Image::ARGB, 1, 1, true);
        container->startDragging (description, this, juce::ScaledImage (none, 1.0), false, nullptr, &e.source);
    }
}

void SynapseComponent::mouseUp (const juce::MouseEvent& e)
{
    // Comes before the early return below, so that no path through a release leaves the host
    // gesture open.
    endDepthGesture();

    // A click on the destination area opens the destination menu.
    if (destinationPressed && ! e.mouseWasDraggedSinceMouseDown()
        && destinationBox.getBounds().contains (e.getEventRelativeTo (this).getPosition()))
    {
        destinationPressed = false;
        showDestinationMenu();
        return;
    }

    if (depthWriteMode != 0)
    {
        if (auto* service = NoteDnaInteractionService::findForProcessor (getProcessor()); service != nullptr && depthWriteMode == 1)
            if (auto& gesture = service->getGesture(); gesture.isActive() && gesture.getControl() == this)
                gesture.end();

        // The strip showed the note's depth during the gesture and now returns to the global
        // parameter.
        shownDepth = plainOf (own.depth);
        depthWriteMode = 0;
        repaint();
    }

    destinationPressed = false;
    depthDragging = false;
}

//==============================================================================
void SynapseComponent::updateLiveSourceValue()
{
    const auto k = getSourceIndex();
    // Everything is reset first, so a node that changes from an LFO to another source keeps no old
    // phase.
    sourceIsLfo = false;
    liveSourcePhase = 0.0f;
    liveSourceValue = 0.0f;
    sourceActive = k > 0;

    auto* processor = getProcessor();

    if (processor == nullptr)
        return;

    // Sources 1 to 4 use traces 0 to 3 and sources 9 to 12 use traces 4 to 7; source 9, for
    // example, reads 9 - 5 = 4. These show a phase, the ids of the next branch a level, and any
    // other id keeps 0.
    if ((k >= 1 && k <= 4) || (k >= 9 && k <= 12))
    {
        sourceIsLfo = true;
        liveSourcePhase = processor->getModulationSources().getLfoBank().getTrace (k <= 4 ? k - 1 : k - 5).lastPhase.load();
    }
    else if ((k >= 5 && k <= 8) || (k >= 16 && k <= 23) || k == 25)
    {
        liveSourceValue = sourceLiveValue (k);
    }
}

// Gathers the reasons to redraw and then repaints at most once per tick.
void SynapseComponent::timerCallback()
{
    bool changed = false;

    // Left alone while the pop-up is open, so that automation does not move the selection under
    // the user. The update is silent, or it would be written back as an edit.
    if (auto* source = dynamic_cast<juce::AudioParameterChoice*> (own.source);
        source != nullptr && ! sourceBox.isPopupActive() && source->getIndex() != sourceBox.getSelectedItemIndex())
    {
        sourceBox.setSelectedItemIndex (source->getIndex(), juce::dontSendNotification);
        changed = true;
    }

    const auto grain = getGrainTarget(), band = getOeqBand();
    const auto instance = getOeqInstanceId();

    // These three have no attachment, so a change is found by comparing with the last tick; the
    // tooltip is rebuilt only then.
    if (grain != cachedGrainTarget || band != cachedOeqBand || instance != cachedOeqInstanceId)
    {
        cachedGrainTarget = grain;
        cachedOeqBand = band;
        cachedOeqInstanceId = instance;
        updateDestinationTooltip();
        changed = true;
    }

    updateLiveSourceValue();

    if (sourceActive)
    {
        // An empty path is tried again on each tick until the source delivers something to draw.
        if (previewPath.isEmpty())
            previewDirty = true;

        if (tracersEnabled())
            changed = true;
    }

    // The values readout repaints only when its text would change.
    if (showSynapseValuesGlobally() && showValuesHere)
    {
        int count = 0;
        const auto incoming = computeIncomingDepthModulation (count);
        const auto d = shapeModulationDepth (shownDepth);
        // Rounding to three decimals also sets the sensitivity: a change too small to alter the
        // digits causes no repaint.
        const auto text = juce::String (d, 3) + "/" + juce::String (count) + "/" + juce::String (incoming, 3);

        if (text != paintedValues)
        {
            paintedValues = text;
            changed = true;
        }
    }

    if (depthDragging)
        changed = true;

    // Reads and clears the mark in one step before the work, so a request that arrives during the
    // rebuild is kept for the next tick.
    if (previewDirty.exchange (false))
    {
        if (sourcePreviewFunction)
        {
            sourcePreviewFunction (previewBuffer);
            rebuildPreviewPath();
        }

        repaint();
    }
    else if (changed)
    {
        repaint();
    }
}

//==============================================================================
bool SynapseComponent::isInterestedInDragSource (const SourceDetails& details)
{
    // Any object is let in here; itemDropped decides by its properties and ignores those it does
    // not know.
    return isIntDescription (details.description) || details.description.isObject();
}

void SynapseComponent::itemDragEnter (const SourceDetails& details)
{
    dragHover = true;
    // The depth strip is a target only for a source id and only on an active route; an object
    // dragged over it affects the whole node.
    depthDropArmed = isIntDescription (details.description) && isRouteActive() && isInDepthStrip (details.localPosition);
    repaint();
}

void SynapseComponent::itemDragMove (const SourceDetails& details)
{
    const auto armed = isIntDescription (details.description) && isRouteActive() && isInDepthStrip (details.localPosition);

    // Repaints when the pointer enters or leaves the strip, not for each movement.
    if (armed != depthDropArmed)
    {
        depthDropArmed = armed;
        repaint();
    }
}

void SynapseComponent::itemDragExit (const SourceDetails&)
{
    dragHover = false;
    depthDropArmed = false;
    repaint();
}

void SynapseComponent::itemDropped (const SourceDetails& details)
{
    dragHover = false;
    depthDropArmed = false;
    const auto& description = details.description;

    if (isIntDescription (description))
    {
        const auto source = (int) description;

        // Source 0 means no source and cannot be dropped.
        if (source >= 1 && source <= maxSourceId)
        {
            // Off the strip the drop replaces this slot's source: with 26 choices, source 13
            // becomes 13 / 25 = 0.52. On the strip it modulates the depth instead, and does
            // nothing if the route is inactive.
            if (! isInDepthStrip (details.localPosition))
            {
                if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (own.source); choice != nullptr && choice->choices.size() > 1)
                    choice->setValueNotifyingHost ((float) source / (float) (choice->choices.size() - 1));
            }
            else if (isRouteActive())
            {
                routeSourceToDepth (source);
            }
        }
    }
    else if (auto* object = description.getDynamicObject())
    {
        if (object->hasProperty ("destId"))
        {
            const auto destination = (int) object->getProperty ("destId");

            // Refuses another slot's depth and any id without a name. Lane -1 with empty texts
            // makes setDestination clear an earlier FX binding.
            if (! isRouteDepthDestination (destination) && getModDestinationDisplayName (destination).isNotEmpty())
                setDestination (destination, -1, {}, {});
        }
        else if (object->getProperty ("type").toString() == "synapse_slot")
        {
            const auto other = (int) object->getProperty ("slotIndex");

            // A slot dropped on itself, or an index outside 0..31, changes nothing.
            if (other >= 0 && other < numSlots && other != getSlotIndex())
            {
                // The key is read at the moment of the drop: Ctrl copies the dragged slot into
                // this one, otherwise the two change places.
                if (juce::ModifierKeys::currentModifiers.isCtrlDown())
                    copyRouteFromSlot (other);
                else
                    swapRouteWithSlot (other);
            }
        }
    }

    repaint();
}
