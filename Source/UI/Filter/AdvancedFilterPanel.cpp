/*
 * Runs the filter page: it builds the knobs, sliders, routing buttons and graph, ties them to the
 * parameters and handles clicks on controls that are mere areas of the page. Tables give each knob
 * and slider its parameter and place, and their row order is relied on by index. A click passes
 * from hitTestControl through pressedTarget to performTarget, which changes a parameter, opens a
 * menu or calls back to the owner. Parameter attachments then repaint the card concerned, so
 * changes from the host and from the page end in the same redraw.
 */
#include "AdvancedFilterPanel.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/FeatureHelpHotspot.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/ParameterValueFormatting.h"
#include "UI/Modulation/ModulatableKnobContext.h"

#include <cmath>

namespace
{
// One modulatable knob: its parameter, the name given to setModulationTarget, the destination
// number passed to its constructor, and its place on the page.
struct KnobRow
{
    const char* parameterId;
    const char* displayName;
    int destination;
    juce::Rectangle<int> bounds;
};

// The row number is the index into knobs. Rows 0 to 2 belong to filter A, 3 to 5 to filter B and 6
// is the balance; the constructor and applyAccentColours depend on that order.
const KnobRow knobRows[] = { { "FILTER1_CUTOFF", "Filter A Cutoff", 8, { 40, 393, 90, 90 } },
                             { "FILTER1_RESONANCE", "Filter A Resonance", 9, { 146, 393, 90, 90 } },
                             { "FILTER1_DRIVE", "Filter A Drive", 10, { 264, 389, 52, 52 } },
                             { "FILTER2_CUTOFF", "Filter B Cutoff", 11, { 693, 393, 90, 90 } },
                             { "FILTER2_RESONANCE", "Filter B Resonance", 12, { 801, 393, 90, 90 } },
                             { "FILTER2_DRIVE", "Filter B Drive", 13, { 918, 389, 52, 52 } },
                             { "FILTER_BALANCE", "Filter Routing Balance", 14, { 584, 487, 56, 56 } } };

// One plain slider; label and accent go to its readout and not to the slider itself.
struct SliderRow
{
    const char* parameterId;
    const char* label;
    juce::uint32 accent;
    juce::Rectangle<int> bounds;
};

// Rows 0 and 1 are the envelope amounts of A and B, row 2 is the keytrack; applyAccentColours
// colours them by these indices.
const SliderRow sliderRows[] = { { "FILTER1_ENV_AMOUNT", "Filter A Env", 0xff20dff2, { 339, 389, 52, 52 } },
                                 { "FILTER2_ENV_AMOUNT", "Filter B Env", 0xffa45cff, { 990, 389, 52, 52 } },
                                 { "KEYTRACK", "Filter Keytrack", 0xffff9a2e, { 457, 489, 52, 52 } } };

const juce::Rectangle<int> graphBounds { 0, 56, 1060, 254 };
const juce::Rectangle<int> serialBounds { 445, 329, 93, 24 }, parallelBounds { 548, 329, 98, 24 };
const juce::Rectangle<int> labelsToggleBounds { 532, 500, 30, 30 };
const juce::Rectangle<int> helpBounds { 378, 16, 24, 24 };
// No child component sits behind this area, nor behind the matrix, type and link areas;
// hitTestControl checks them directly.
const juce::Rectangle<int> closeBounds { 1038, 18, 22, 24 };
const juce::Rectangle<int> openMatrixBounds { 956, 607, 92, 40 };
const juce::Rectangle<int> typeABounds { 173, 329, 135, 23 }, typeBBounds { 827, 329, 128, 23 };
const juce::Rectangle<int> linkBounds { 536, 367, 57, 23 };
const juce::Rectangle<int> orbStrip { 116, 598, 832, 56 };

juce::AudioParameterChoice* asChoice (juce::RangedAudioParameter* parameter)
{
    // A null parameter gives null, so callers can pass the result of a lookup straight in and test
    // once.
    return dynamic_cast<juce::AudioParameterChoice*> (parameter);
}

void styleRotary (juce::Slider& slider)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    // The built-in text box is switched off, as values are shown by other means such as the
    // readout adapters.
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
}

void setColourIfChanged (juce::Component& c, int colourId, juce::Colour colour)
{
    // findColour also returns inherited colours, so a match alone does not prove that the
    // component has its own. Checking isColourSpecified first makes sure the colour is really set
    // on it.
    if (! c.isColourSpecified (colourId) || c.findColour (colourId) != colour)
        c.setColour (colourId, colour);
}
} // namespace


//==============================================================================
AdvancedFilterPanel::FilterCaptionSet AdvancedFilterPanel::makeFilterCaptions (int type, int character)
{
    // Anything outside 1..12 is treated as type 0, so an unexpected index still gets a full set of
    // captions.
    const auto t = type >= 1 && type <= 12 ? type : 0;
    // Starting set that the cases below adjust; types 1 to 5 use it unchanged.
    FilterCaptionSet set { "CUTOFF", "RESONANCE", "DRIVE", "CHARACTER", { "CLASSIC", "SOFT", "HARD", "TUBE" }, true };

    switch (t)
    {
        case 0: set.characterOptions = { "CLEAN", "SOFT", "TUBE", "HARD" }; break;
        case 6:
            set.cutoffCaption = "SHIFT";
            set.resonanceCaption = "Q";
            set.characterOptions = { "CLEAN", "SOFT", "TUBE", "HARD" };
            break;
        case 7:
            set = { "FREQUENCY", "FEEDBACK", "POL / DIFF", "DAMPING", { "18K", "12K", "6K", "0.6K" }, true };
            break;
        case 8:
            set.resonanceCaption = "MORPH";
            // Type 8 has no character choice. The disabled flag makes hitTestControl and
            // performTarget ignore its cells.
            set.characterOptions = { "N/A", "", "", "" };
            set.characterEnabled = false;
            break;
        case 9:
            // The one caption that depends on the character: mode 1 shows "Q / MORPH", the others
            // "Q".
            set = { "SHIFT", character == 1 ? "Q / MORPH" : "Q", "DRIVE", "MODE", { "STATIC", "MORPH", "FEEDBACK", "SCREAMER" }, true };
            break;
        case 10: set = { "FREQUENCY", "FEEDBACK", "DRIVE", "STAGES", { "2", "4", "6", "8" }, true }; break;
        case 11:
            set.characterCaption = "SHAPE";
            set.characterOptions = { "LP", "LP>N", "N>BP", "BP" };
            break;
        case 12:
            set.characterCaption = "SLOPE";
            set.characterOptions = { "6", "12", "18", "24" };
            break;
        default: break;
    }

    return set;
}

//==============================================================================
AdvancedFilterPanel::AdvancedFilterPanel (ModulatableKnobContext& c, juce::AudioProcessorValueTreeState& state)
    : graph (c.getSynthProcessor(), state), context (c), parameters (state)
{
    // The knobs must exist before setSize below, because setSize calls resized() at once and that
    // dereferences each of them.
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i] = std::make_unique<ModulatableKnob> (context, knobRows[i].destination, -1, juce::String(), juce::String(), 0);

    setWantsKeyboardFocus (true);
    // This first resized() runs while the source orbs and the help hotspot do not exist yet. The
    // orb loop then has nothing to do and setFeatureHelpVisible returns early; the call at the end
    // of the constructor places them.
    setSize (pageWidth, pageHeight);
    addAndMakeVisible (graph);

    labelsToggleLookAndFeel = std::make_unique<AdvancedFilterLabelsToggleLookAndFeel>();
    labelsToggle.setLookAndFeel (labelsToggleLookAndFeel.get());
    labelsToggle.setClickingTogglesState (true);
    // Set without notification, so the start state does not run the click handler.
    labelsToggle.setToggleState (labelsVisible, juce::dontSendNotification);
    labelsToggle.setTooltip ("Show/Hide Filter Labels");
    labelsToggle.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    labelsToggle.onClick = [this] { setLabelsVisible (labelsToggle.getToggleState()); };
    addAndMakeVisible (labelsToggle);

    auto* processor = &c.getSynthProcessor();
    buildSourceOrbs (sourceOrbs, parameters, processor);

    for (auto* orb : sourceOrbs)
        addAndMakeVisible (orb);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto& knob = *knobs[i];
        styleRotary (knob);
        knob.setModulationTarget (knobRows[i].parameterId, knobRows[i].displayName);
        addAndMakeVisible (knob);
    }

    knobs[6]->getProperties().set ("drawBipolar", true);
    // The text depends on the routing mode as well as on the value, which is why the formatter
    // needs the panel.
    knobs[6]->setValueFormatter ([this] (float value) { return formatBalanceText (value); });

    for (auto& slider : plainSliders)
    {
        styleRotary (slider);
        addAndMakeVisible (slider);
    }

    const auto attach = [this] (juce::Slider& slider, const char* id) {
        // A parameter the state does not know is skipped, leaving its control unattached instead
        // of failing.
        if (parameters.getParameter (id) != nullptr)
            sliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, id, slider));
    };

    for (size_t i = 0; i < knobs.size(); ++i)
        attach (*knobs[i], knobRows[i].parameterId);

    for (size_t i = 0; i < plainSliders.size(); ++i)
        attach (plainSliders[i], sliderRows[i].parameterId);

    for (size_t i = 0; i < readouts.size(); ++i)
    {
        readouts[i] = std::make_unique<OrvanePlainSliderReadoutAdapter>();
        readouts[i]->attach (&plainSliders[i], &context.getPopupParent(), &parameters, sliderRows[i].parameterId,
                             sliderRows[i].label, juce::Colour (sliderRows[i].accent));
        readouts[i]->processor = processor;
        readouts[i]->connectNoteDna (processor);
    }

    for (auto* button : { &serialButton, &parallelButton })
    {
        button->setWantsKeyboardFocus (false);
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        // With fill and text transparent in both states, the buttons take clicks and hold their
        // toggle state without showing these colours.
        for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId, juce::TextButton::textColourOffId,
                         juce::TextButton::textColourOnId })
            button->setColour (id, juce::Colours::transparentBlack);
        addAndMakeVisible (button);
    }

    serialButton.setTooltip ("Route Filter A into Filter B (Serial)");
    parallelButton.setTooltip ("Process Filter A and Filter B in parallel");
    serialButton.onClick = [this] { setRoutingMode (0); };
    parallelButton.onClick = [this] { setRoutingMode (1); };

    // Changes from any source (automation, presets, undo) repaint the card concerned.
    const auto follow = [this] (const char* id, std::function<void()> onChange) {
        // The attachment keeps its own copy of onChange and ignores the value passed in; the
        // handlers read the parameters afresh when they need them.
        if (auto* parameter = parameters.getParameter (id))
            parameterAttachments.push_back (std::make_unique<juce::ParameterAttachment> (
                *parameter, [onChange] (float) { onChange(); }, parameters.undoManager));
    };

    // Routing needs the button states updated as well, while the other parameters call for a
    // repaint alone.
    follow ("FILTER_ROUTING", [this] { syncRoutingButtons(); repaintCard (AdvancedFilterLayout::routingCard); });
    follow ("FILTER1_TYPE", [this] { repaintCard (AdvancedFilterLayout::cardA); });
    follow ("FILTER1_CHARACTER", [this] { repaintCard (AdvancedFilterLayout::cardA); });
    follow ("FILTER2_TYPE", [this] { repaintCard (AdvancedFilterLayout::cardB); });
    follow ("FILTER2_CHARACTER", [this] { repaintCard (AdvancedFilterLayout::cardB); });
    // The link has a small area of its own, so no whole card is redrawn.
    follow ("FILTER_LINK", [this] { repaint (linkBounds.expanded (2)); });

    for (auto& knob : knobs)
        knob->onValueChange = [this] { repaint(); };

    for (auto& slider : plainSliders)
        slider.onValueChange = [this] { repaint(); };

    // The attachments above report changes and send nothing at the start, so the buttons have to
    // be set from the current parameter here.
    syncRoutingButtons();
    applyAccentColours();

    helpHotspot = std::make_unique<orvane::help::FeatureHelpHotspot> ("help.filter_core");
    // Added hidden; setFeatureHelpVisible decides when it is shown.
    addChildComponent (*helpHotspot);
    helpHotspot->setBounds (helpBounds);

    // The page's size never changes, so its children are placed now.
    resized();
}

AdvancedFilterPanel::~AdvancedFilterPanel()
{
    // The toggle must let go of its look and feel before that object is destroyed, which JUCE
    // checks with an assertion.
    labelsToggle.setLookAndFeel (nullptr);
}

//==============================================================================
void AdvancedFilterPanel::setFeatureHelpVisible (bool visible)
{
    // Stored even when there is no hotspot yet, so that the next resized() can apply it.
    featureHelpVisible = visible;

    if (helpHotspot == nullptr)
        return;

    helpHotspot->setBounds (helpBounds);
    helpHotspot->show (visible);
}

void AdvancedFilterPanel::setLabelsVisible (bool visible)
{
    labelsVisible = visible;
    // Without notification, since this method is itself called from the toggle's click handler. A
    // call from elsewhere still brings the button into line.
    labelsToggle.setToggleState (visible, juce::dontSendNotification);

    for (const auto& card : { AdvancedFilterLayout::cardA, AdvancedFilterLayout::routingCard, AdvancedFilterLayout::cardB })
        repaintCard (card);
}

juce::String AdvancedFilterPanel::formatBalanceText (float value) const
{
    // Rounded to whole percent before the end cases are tested, so 0.004 already reads "A ONLY".
    const auto p = (int) std::lround (juce::jlimit (0.0f, 1.0f, value) * 100.0f);
    const auto q = 100 - p;
    const auto serial = getRoutingMode() == 0;

    if (p <= 0)
        return "A ONLY";

    // At full balance, serial routing is heard through both filters and parallel routing through B
    // alone.
    if (p >= 100)
        return serial ? "A->B" : "B ONLY";

    // For 0.25 the serial text is "A ONLY 75%  A->B 25%" and the parallel text "A 75%  B 25%". The
    // shares add up to 100 because q is taken from the rounded p.
    return serial ? "A ONLY " + juce::String (q) + "%  A->B " + juce::String (p) + "%"
                  : "A " + juce::String (q) + "%  B " + juce::String (p) + "%";
}

int AdvancedFilterPanel::getChoiceIndex (const juce::String& parameterId) const
{
    auto* parameter = parameters.getParameter (parameterId);

    if (parameter == nullptr)
        return 0;

    if (auto* choice = asChoice (parameter))
        return choice->getIndex();

    // For a parameter that is not a choice: its value is converted back to its own range and
    // rounded to the nearest whole number.
    return (int) std::lround (parameter->convertFrom0to1 (parameter->getValue()));
}

int AdvancedFilterPanel::getRoutingMode() const
{
    // Limits the result to the two modes known here: 0 serial, 1 parallel.
    return juce::jlimit (0, 1, getChoiceIndex ("FILTER_ROUTING"));
}

juce::String AdvancedFilterPanel::getChoiceName (const juce::String& parameterId, const juce::String& fallback) const
{
    auto* choice = asChoice (parameters.getParameter (parameterId));

    // An empty list has to be caught here, as the limit below would have no valid upper end.
    if (choice == nullptr || choice->choices.isEmpty())
        return fallback;

    return choice->choices[juce::jlimit (0, choice->choices.size() - 1, choice->getIndex())];
}

void AdvancedFilterPanel::setRoutingMode (int mode)
{
    auto* parameter = parameters.getParameter ("FILTER_ROUTING");

    if (parameter == nullptr)
        return;

    const auto target = parameter->convertTo0to1 ((float) juce::jlimit (0, 1, mode));

    // Choosing the active mode again sends nothing to the host, so it leaves no empty gesture
    // behind. The tolerance absorbs rounding in the normalised value.
    if (std::abs (target - parameter->getValue()) > 1.0e-6f)
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (target);
        parameter->endChangeGesture();
    }

    // Done even if the value stayed the same, so the buttons agree with the parameter after each
    // call.
    syncRoutingButtons();
    repaintCard (AdvancedFilterLayout::routingCard);
}

void AdvancedFilterPanel::syncRoutingButtons()
{
    const auto mode = getRoutingMode();
    serialButton.setToggleState (mode == 0, juce::dontSendNotification);
    parallelButton.setToggleState (mode == 1, juce::dontSendNotification);
}

juce::PopupMenu AdvancedFilterPanel::buildTypeMenu (bool filterA) const
{
    juce::PopupMenu menu;

    if (auto* choice = asChoice (parameters.getParameter (filterA ? "FILTER1_TYPE" : "FILTER2_TYPE")))
        for (int i = 0; i < choice->choices.size(); ++i)
            menu.addItem (i + 1, choice->choices[i], true, i == choice->getIndex());

    return menu;
}

void AdvancedFilterPanel::showTypeMenu (bool filterA)
{
    auto menu = buildTypeMenu (filterA);

    // Pop-up menus need a window; headless pages only build them.
    if (menu.getNumItems() == 0 || getPeer() == nullptr)
        return;

    const auto area = localAreaToGlobal (filterA ? typeABounds : typeBBounds);
    // The menu returns at once and reports later, when the panel may be gone. The safe pointer
    // turns null in that case and the choice is dropped; the deletion check closes a menu whose
    // panel is deleted.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (area).withDeletionCheck (*this),
                        [safe = juce::Component::SafePointer<AdvancedFilterPanel> (this), filterA] (int result) {
                            if (safe != nullptr && result > 0)
                                safe->selectFilterType (filterA, result - 1);
                        });
}

void AdvancedFilterPanel::selectFilterType (bool filterA, int index)
{
    setChoiceParameter (filterA ? "FILTER1_TYPE" : "FILTER2_TYPE", index);
}

void AdvancedFilterPanel::setChoiceParameter (const juce::String& parameterId, int index)
{
    auto* choice = asChoice (parameters.getParameter (parameterId));

    // An index outside the list or equal to the current one is ignored, so callers such as
    // performTarget may pass a cell the parameter does not have.
    if (choice == nullptr || index < 0 || index >= choice->choices.size() || index == choice->getIndex())
        return;

    // Begin and end have to stay paired around the change, so the host sees it as a single edit.
    choice->beginChangeGesture();
    choice->setValueNotifyingHost (choice->convertTo0to1 ((float) index));
    choice->endChangeGesture();
}

juce::String AdvancedFilterPanel::formatSliderReadout (const juce::String& parameterId, juce::Slider& slider) const
{
    const auto value = (float) slider.getValue();
    const auto formatted = formatParameterValue (parameterId, value, parameters.getParameter (parameterId), &slider);
    // If the shared formatter does not handle the parameter, the slider's own text is used.
    return formatted.formatted ? formatted.text : slider.getTextFromValue (value);
}

//==============================================================================
int AdvancedFilterPanel::hitTestControl (juce::Point<int> p) const
{
    // The close area is narrow, so it is widened by 4 pixels on each side for easier clicking.
    if (closeBounds.expanded (4).contains (p))
        return closeTarget;

    if (openMatrixBounds.contains (p))
        return openMatrixTarget;

    if (typeABounds.contains (p))
        return typeATarget;

    if (typeBBounds.contains (p))
        return typeBTarget;

    if (linkBounds.contains (p))
        return linkTarget;

    if (p.y >= 512 && p.y < 542)
    {
        // Four cells of 43 pixels starting at x = 240. At 300 the division gives cell 1; at 412 it
        // gives 4, which the limit turns into the last cell, 3. A disabled character falls through
        // to no target.
        if (p.x > 239 && p.x < 413
            && makeFilterCaptions (getChoiceIndex ("FILTER1_TYPE"), getChoiceIndex ("FILTER1_CHARACTER")).characterEnabled)
            return characterAFirst + juce::jlimit (0, 3, (p.x - 240) / 43);

        // The same for filter B with cells of 44 pixels from 882, where 1058 and 1059 are held to
        // cell 3.
        if (p.x >= 882 && p.x <= 1059
            && makeFilterCaptions (getChoiceIndex ("FILTER2_TYPE"), getChoiceIndex ("FILTER2_CHARACTER")).characterEnabled)
            return characterBFirst + juce::jlimit (0, 3, (p.x - 882) / 44);
    }

    return noTarget;
}

void AdvancedFilterPanel::mouseMove (const juce::MouseEvent& e)
{
    const auto target = hitTestControl (e.getPosition());
    setMouseCursor (target != noTarget ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    // Mouse moves arrive constantly, so the page is redrawn just when the target changes.
    if (target != hoverTarget)
    {
        hoverTarget = target;
        repaint();
    }
}

void AdvancedFilterPanel::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);

    if (hoverTarget != noTarget || pressedTarget != noTarget)
    {
        // Leaving the page also cancels a started press, so a later release does nothing.
        hoverTarget = pressedTarget = noTarget;
        repaint();
    }
}

void AdvancedFilterPanel::mouseDown (const juce::MouseEvent& e)
{
    pressedTarget = hitTestControl (e.getPosition());

    if (pressedTarget != noTarget)
        repaint();
}

void AdvancedFilterPanel::mouseUp (const juce::MouseEvent& e)
{
    const auto released = hitTestControl (e.getPosition());
    // Reads and clears the pressed target in one step, before the action runs, since the action
    // may open a menu or ask for the page to be closed.
    const auto pressed = std::exchange (pressedTarget, noTarget);
    repaint();

    // Acts if press and release hit the same target, so sliding off a control before letting go
    // cancels the click.
    if (released != noTarget && released == pressed)
        performTarget (released);
}

void AdvancedFilterPanel::performTarget (int target)
{
    switch (target)
    {
        case closeTarget:
            // The callbacks are optional, and calling an empty std::function would throw. Nothing
            // in the panel is touched after they return.
            if (onCloseRequested)
                onCloseRequested();
            return;
        case openMatrixTarget:
            if (onOpenMatrixRequested)
                onOpenMatrixRequested();
            return;
        case typeATarget: showTypeMenu (true); return;
        case typeBTarget: showTypeMenu (false); return;
        case linkTarget: toggleLink(); return;
        default: break;
    }

    // What remains are character cells. The test relies on A's numbers lying below
    // characterBFirst, so the difference to the block's start gives the cell, 0 to 3.
    const auto filterA = target >= characterAFirst && target < characterBFirst;
    const auto cell = target - (filterA ? characterAFirst : characterBFirst);
    const auto* typeId = filterA ? "FILTER1_TYPE" : "FILTER2_TYPE";
    const auto* characterId = filterA ? "FILTER1_CHARACTER" : "FILTER2_CHARACTER";

    // Checked again here, as the type may have changed between press and release.
    if (makeFilterCaptions (getChoiceIndex (typeId), getChoiceIndex (characterId)).characterEnabled)
        setChoiceParameter (characterId, cell);
}

void AdvancedFilterPanel::toggleLink()
{
    auto* link = parameters.getParameter ("FILTER_LINK");

    if (link == nullptr)
        return;

    // The link is treated as a switch with its threshold halfway, and the opposite end is then
    // written.
    const auto on = link->convertFrom0to1 (link->getValue()) >= 0.5f;
    link->beginChangeGesture();
    link->setValueNotifyingHost (link->convertTo0to1 (on ? 0.0f : 1.0f));
    link->endChangeGesture();
}

void AdvancedFilterPanel::repaintCard (juce::Rectangle<int> card)
{
    // Two extra pixels catch outlines and soft edges that reach past the card.
    repaint (card.expanded (2));
}

//==============================================================================
void AdvancedFilterPanel::applyAccentColours()
{
    const auto& s = findSkinColourScheme (*this);
    const auto a = FilterPageColours::accentA (s), b = FilterPageColours::accentB (s), shared = FilterPageColours::accentShared (s);

    // The casts bring knobs and plain sliders to one pointer type, which the braced list needs.
    // This group is filter A, the next filter B, and the last two controls take the shared accent.
    for (auto* slider : { (juce::Slider*) knobs[0].get(), (juce::Slider*) knobs[1].get(), (juce::Slider*) knobs[2].get(),
                          (juce::Slider*) &plainSliders[0] })
        setColourIfChanged (*slider, juce::Slider::thumbColourId, a);

    for (auto* slider : { (juce::Slider*) knobs[3].get(), (juce::Slider*) knobs[4].get(), (juce::Slider*) knobs[5].get(),
                          (juce::Slider*) &plainSliders[1] })
        setColourIfChanged (*slider, juce::Slider::thumbColourId, b);

    setColourIfChanged (plainSliders[2], juce::Slider::thumbColourId, shared);
    setColourIfChanged (*knobs[6], juce::Slider::thumbColourId, shared);
}

void AdvancedFilterPanel::layoutSourceOrbs()
{
    const auto n = sourceOrbs.size();

    for (int i = 0; i < n; ++i)
    {
        // Centre of slot i when the strip is cut into n equal parts. With 8 orbs a slot is 104
        // wide, the first centre is 116 + 52 = 168 and the orb starts at 146. With no orbs the
        // loop does not run, so n is never a zero divisor.
        const auto cx = juce::roundToInt ((float) orbStrip.getX() + (float) orbStrip.getWidth() / (float) n * ((float) i + 0.5f));
        sourceOrbs[i]->setBounds (cx - 22, orbStrip.getCentreY() - 22, 44, 44);
    }
}

void AdvancedFilterPanel::resized()
{
    graph.setBounds (graphBounds);

    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds (knobRows[i].bounds);

    for (size_t i = 0; i < plainSliders.size(); ++i)
        plainSliders[i].setBounds (sliderRows[i].bounds);

    serialButton.setBounds (serialBounds);
    parallelButton.setBounds (parallelBounds);
    labelsToggle.setBounds (labelsToggleBounds);
    // Places the help hotspot again and reapplies its stored visibility.
    setFeatureHelpVisible (featureHelpVisible);
    layoutSourceOrbs();
}
