/*
 * Runs a grid of macro knobs on one shared timer. Each orb holds a reference to its slot in the
 * bay, where the label and the value live. Pointer handlers write the parameter or a Note DNA
 * gesture and wake the timer; each tick then reads the parameter back into the slot and eases the
 * drawn value towards it. Names take another path: an edit goes into the state tree, whose
 * listener posts it back to the orb. Menus and posted messages can outlive the component, so their
 * callbacks hold weak references.
 */
#include "MasterMacroOverlay.h"
#include "UI/Foundation/EditorActivity.h"

#include "ControlContextMenu.h"
#include "Platform/MessageThread.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/ControlContextMenuServices.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/OrvaneNativeReadoutOverlay.h"
#include "UI/Foundation/ReadoutMode.h"

namespace
{
juce::Identifier labelPropertyOf (int index)
{
    return juce::Identifier ("MACRO" + juce::String (index + 1) + "_LABEL");
}

/** The macro index of a label property, or -1. */
int macroIndexOfLabelProperty (const juce::Identifier& property)
{
    for (int i = 0; i < MasterMacroOverlay::numMacros; ++i)
        if (property == labelPropertyOf (i))
            return i;

    return -1;
}

/** The readouts' clock, so that a learn display and its readout agree on the time. */
double nowMs()
{
    return OrvaneNativeReadoutOverlay::now();
}
} // namespace

//==============================================================================
MasterMacroOverlay::MasterMacroOverlay (CopperWrenAudioProcessor& p)
    : processor (p)
{
    setOpaque (false);

    // The listener sits on the parameter state's own tree object, which a restore redirects to
    // the new tree; a copy of it would stay on the replaced one.
    auto& stateTree = liveState();
    stateTree.addListener (this);

    auto& state = processor.getValueTreeState();

    // Each slot is filled before its orb is built, because the orb's constructor copies the label
    // and starts its displayed value from the slot. An orb built first would open with an empty
    // name and then sweep up from 0.
    for (int i = 0; i < numMacros; ++i)
    {
        const auto property = labelPropertyOf (i);

        if (stateTree.hasProperty (property))
        {
            slots[(size_t) i].label = stateTree[property].toString();
        }
        else
        {
            slots[(size_t) i].label = getDefaultName (i);
            // The listener is already attached, so this write calls valueTreePropertyChanged at
            // once. The label update it posts runs later from the message loop, when the orb
            // exists. The null undo manager keeps the default name out of the undo history.
            stateTree.setProperty (property, slots[(size_t) i].label, nullptr);
        }

        if (auto* parameter = state.getParameter ("MACRO" + juce::String (i + 1)))
            slots[(size_t) i].value = parameter->getValue();

        // The orb keeps a reference to its slot. The slots sit in a fixed array declared before
        // the orbs, so they do not move and are destroyed after them.
        orbs[(size_t) i] = std::make_unique<MacroOrb> (slots[(size_t) i], i, processor, *this);
        addAndMakeVisible (*orbs[(size_t) i]);
    }

    addChildComponent (helpHotspot);
    setVisible (false);
    // Started last, since a tick dereferences every orb.
    startTimer (orbFrameMs);
}

MasterMacroOverlay::~MasterMacroOverlay()
{
    stopTimer();
    liveState().removeListener (this);
}

void MasterMacroOverlay::timerCallback()
{
    tickOrbs (nowMs());
}

void MasterMacroOverlay::tickOrbs (double now)
{
    bool busy = false;

    // needsFrames is asked after tick, so the step that finishes an animation can already let the
    // timer slow down. One busy orb keeps the whole bay at the fast rate.
    for (auto& orb : orbs)
    {
        orb->tick (now);
        busy = orb->needsFrames() || busy;
    }

    // Idle orbs only watch their macros, which a host moves too: at rest on the slow tick.
    if (busy)
        orvane::platform::keepTimerEvery (*this, orbFrameMs);
    else if (! EditorActivity::slowDownWhileResting (*this, *this))
        orvane::platform::keepTimerEvery (*this, orbIdlePollMs);
}

void MasterMacroOverlay::wakeOrbs()
{
    orvane::platform::keepTimerEvery (*this, orbFrameMs);
}

juce::String MasterMacroOverlay::getDefaultName (int index)
{
    return "MACRO " + juce::String (index + 1);
}

void MasterMacroOverlay::setHelpHotspotVisible (bool visible)
{
    helpHotspot.show (visible);
}

void MasterMacroOverlay::toggleShowColoredRings()
{
    showColoredRings = ! showColoredRings;
    repaint();

    for (auto& orb : orbs)
        orb->repaint();
}

void MasterMacroOverlay::toggleLegacyDynamicValues()
{
    legacyDynamicValues = ! legacyDynamicValues;
    repaint();

    for (auto& orb : orbs)
        orb->repaint();
}

juce::ValueTree& MasterMacroOverlay::liveState() noexcept
{
    return processor.getValueTreeState().state;
}

void MasterMacroOverlay::reloadLabelsFromState()
{
    const auto& stateTree = liveState();

    // setLabelText does not notify the label's listeners, so reloading names writes nothing back
    // to the tree.
    for (int i = 0; i < numMacros; ++i)
    {
        const auto property = labelPropertyOf (i);
        orbs[(size_t) i]->setLabelText (stateTree.hasProperty (property) ? stateTree[property].toString() : getDefaultName (i));
    }
}

juce::PopupMenu MasterMacroOverlay::createVisualSettingsMenu()
{
    juce::PopupMenu menu;
    addReadoutModeSection (menu, this);
    menu.addSectionHeader ("VISUAL SETTINGS");

    // The menu is shown asynchronously and an item may be chosen after the bay is gone; the weak
    // reference turns that choice into a no-op.
    juce::WeakReference<MasterMacroOverlay> weakThis (this);
    menu.addItem ("Show Colored Rings", true, showColoredRings, [weakThis]
                  {
                      if (weakThis != nullptr)
                          weakThis->toggleShowColoredRings();
                  });
    // Can be chosen just in the Legacy readout mode, though its tick shows the stored flag in the
    // other modes too.
    menu.addItem ("Legacy Dynamic Values", getReadoutMode() == ReadoutMode::Legacy, legacyDynamicValues, [weakThis]
                  {
                      if (weakThis != nullptr)
                          weakThis->toggleLegacyDynamicValues();
                  });
    return menu;
}

void MasterMacroOverlay::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu() && isShowing())
        createVisualSettingsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withDeletionCheck (*this));
}

void MasterMacroOverlay::resized()
{
    const auto w = getWidth(), h = getHeight();
    helpHotspot.setBounds (w - 24, 26, 24, 24);

    helpHotspot.keepInFront();

    // The rows share what is left below the title and an 8 pixel margin. At 400 x 232 a row is
    // (232 - 24 - 8) / 4 = 50 high and a column 200 wide, so index 5 lands in column 1, row 2, at
    // x 200, y 124. Heights of 32 or less give rows of height 0.
    const auto rowHeight = juce::jmax (0.0, juce::jmax (0.0, (double) h - titleHeight) - 8.0) / 4.0;
    const auto columnWidth = w / 2.0;

    for (int i = 0; i < numMacros; ++i)
    {
        const auto x = (i % 2) * columnWidth, y = titleHeight + (i / 2) * rowHeight;
        orbs[(size_t) i]->setBounds (juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (columnWidth), juce::roundToInt (rowHeight));
    }
}

void MasterMacroOverlay::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A value tree listener also hears changes in child trees, so a property of the same name
    // deeper in the state is ignored here.
    if (tree != liveState())
        return;

    const auto index = macroIndexOfLabelProperty (property);

    if (index < 0)
        return;

    // The listener runs on whichever thread wrote the property, while the label belongs to the
    // message thread. The text is copied into the message, so it carries the name as it was at
    // this change.
    juce::WeakReference<MasterMacroOverlay> weakThis (this);
    juce::MessageManager::callAsync ([weakThis, index, text = tree[property].toString()]
                                     {
                                         if (weakThis != nullptr && weakThis->orbs[(size_t) index] != nullptr)
                                             weakThis->orbs[(size_t) index]->setLabelText (text);
                                     });
}

void MasterMacroOverlay::valueTreeRedirected (juce::ValueTree& tree)
{
    if (tree != liveState())
        return;

    // The names are read when the message runs, not captured here, so after several restores in a
    // row each message shows the latest tree. Values need no reload, because tick follows the
    // parameters.
    juce::WeakReference<MasterMacroOverlay> weakThis (this);
    juce::MessageManager::callAsync ([weakThis]
                                     {
                                         if (weakThis != nullptr)
                                             weakThis->reloadLabelsFromState();
                                     });
}

//==============================================================================
MasterMacroOverlay::MacroOrb::MacroOrb (MacroSlot& s, int i, CopperWrenAudioProcessor& p, MasterMacroOverlay& o)
    : slot (s), index (i), processor (p), overlay (o),
      macroParameter (p.getValueTreeState().getParameter ("MACRO" + juce::String (i + 1))), displayValue (s.value)
{
    label.setText (slot.label, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, nameFontHeight, juce::Font::bold));
    // Clicks pass through the label to the orb, whose double-click handler decides from the
    // pointer's height whether to edit the name.
    label.setInterceptsMouseClicks (false, false);
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colours::black);
    label.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    // Fires for edits made in the label's editor. setLabelText suppresses notification, so a name
    // arriving from the tree does not come back here and start a loop.
    label.onTextChange = [this] { commitLabelText(); };
    // The label makes a new text editor for each edit, so the centring and the length limit have
    // to be applied every time one opens.
    label.onEditorShow = [this]
    {
        if (auto* editor = label.getCurrentTextEditor())
        {
            editor->setJustification (juce::Justification::centred);
            editor->setInputRestrictions (maximumNameLength);
        }
    };
    // The label is visible just while its editor is open. updateReadout takes a visible label as a
    // sign of editing and hides the readout, so leaving it visible would block later readouts.
    label.onEditorHide = [this]
    {
        label.setVisible (false);
        repaint();
    };
    addChildComponent (label);
}

MasterMacroOverlay::MacroOrb::~MacroOrb()
{
    // The gesture is shared by the controls of this processor, so it is cancelled only when this
    // orb owns it. Otherwise it would go on pointing at a destroyed control.
    if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
        if (auto& gesture = service->getGesture(); gesture.isActive() && gesture.getControl() == this)
            gesture.cancel();

    hideReadoutNow();
}

juce::String MasterMacroOverlay::MacroOrb::getParameterId() const
{
    return "MACRO" + juce::String (index + 1);
}

juce::RangedAudioParameter* MasterMacroOverlay::MacroOrb::getParameter() const
{
    return macroParameter;
}

void MasterMacroOverlay::MacroOrb::setLabelText (const juce::String& text)
{
    slot.label = text;
    label.setText (text, juce::dontSendNotification);
    repaint();
}

juce::Rectangle<float> MasterMacroOverlay::MacroOrb::getSourceHandle() const noexcept
{
    // Places the 10 x 10 handle in the lower right corner of the square around the ring. An orb of
    // 100 x 118 has a face height of 100 and a radius of 35, so the handle starts at 50 + 35 - 10
    // = 75 on both axes and ends at 85.
    const auto r = getRingRadius();
    return { (float) getWidth() / 2.0f + r - 10.0f, getFaceHeight() / 2.0f + r - 10.0f, 10.0f, 10.0f };
}

bool MasterMacroOverlay::MacroOrb::isOnSourceHandle (juce::Point<float> point) const noexcept
{
    // The left and top edges count as inside, the right and bottom edges do not: with a handle
    // from 75 to 85, 75 hits and 85 misses.
    const auto handle = getSourceHandle();
    return point.x >= handle.getX() && point.y >= handle.getY() && point.x < handle.getRight() && point.y < handle.getBottom();
}

void MasterMacroOverlay::MacroOrb::resized()
{
    const auto w = getWidth(), h = getHeight();
    // Uses the strip that getFaceHeight leaves free: at height 118 the label starts at 100 and is
    // 18 high. An orb lower than 18 gives its whole height to the label.
    label.setBounds (6, h - juce::jmin (h, nameStripHeight), juce::jmax (0, w - 12), juce::jmin (juce::jmax (h, 0), nameStripHeight));
}

//==============================================================================
void MasterMacroOverlay::MacroOrb::tick (double now)
{
    if (macroParameter != nullptr)
        if (std::abs (macroParameter->getValue() - slot.value) > 0.0001f)
            slot.value = macroParameter->getValue();

    // A learn ends when the binding stops reporting it. A changed generation means that a new
    // controller was bound: armed at 4 and ended at 5, the assignment is shown for 1600 ms. If it
    // is still 4, the learn ended without a new binding and nothing is announced.
    if (learnWaiting)
    {
        const auto binding = processor.getMidiLearnBinding (getParameterId());

        if (! binding.learning)
        {
            if (binding.bound && binding.generation != learnSerial)
            {
                learnChannel = binding.channel;
                learnController = binding.cc;
                assignedUntilMs = now + assignedDisplayMs;
            }
            else
            {
                learnSerial = 0;
            }

            learnWaiting = false;
        }
    }

    // Zero marks that no assignment is on show. needsFrames tests for it, so without this reset
    // the timer would stay at its fast rate after the display time ran out.
    if (! learnWaiting && assignedUntilMs > 0.0 && assignedUntilMs <= now)
    {
        assignedUntilMs = 0.0;
        learnChannel = 0;
        // The controller resets to -1 because 0 is a valid controller number; channels count from
        // 1, so 0 can mean none.
        learnController = -1;
        learnSerial = 0;
    }

    // Each step closes 30% of the remaining gap: from 0 towards 1 the ring shows 0.3, 0.51, 0.657
    // and comes within 0.001 after 20 steps, about a third of a second at 16 ms. The easing counts
    // steps, not time, so a slower timer stretches it.
    if (std::abs (slot.value - displayValue) > 0.001f)
    {
        displayValue += 0.3f * (slot.value - displayValue);
        repaint();
    }

    // A flash set to 1 fades below the threshold after 83 steps, about 1.3 seconds at 16 ms.
    if (flash > 0.001f)
    {
        flash *= 0.92f;
        repaint();
    }

    const auto hoverTarget = overSourceHandle ? 1.0f : 0.0f;

    if (std::abs (handleHover - hoverTarget) > 0.01f)
    {
        handleHover += 0.2f * (hoverTarget - handleHover);
        repaint();
    }

    // Repeats the readout on every step while it is wanted, so a value moved by the host under a
    // resting pointer stays current.
    if (learnWaiting || now < assignedUntilMs || draggingValue || (hovered && ! overSourceHandle && ! releasedUnderPointer))
        updateReadout (ReadoutPhase::begin, true);
}

bool MasterMacroOverlay::MacroOrb::needsFrames() const noexcept
{
    // These thresholds must match those in tick. Lower ones here would keep the timer fast with
    // nothing left to move; higher ones would let an animation finish at the slow rate.
    const auto hoverTarget = overSourceHandle ? 1.0f : 0.0f;

    return learnWaiting || assignedUntilMs > 0.0 || draggingValue || draggingSource || hovered
        || std::abs (slot.value - displayValue) > 0.001f || flash > 0.001f || std::abs (handleHover - hoverTarget) > 0.01f;
}

//==============================================================================
void MasterMacroOverlay::MacroOrb::hideReadoutNow()
{
    if (readout != nullptr)
        readout->hideNow();
}

void MasterMacroOverlay::MacroOrb::updateReadout (int mode, bool force)
{
    // Renaming, hovering over the handle or dragging the source hides the readout, whichever
    // handler asked for it.
    if (getReadoutMode() != ReadoutMode::Native || draggingSource || overSourceHandle || label.isVisible())
    {
        hideReadoutNow();
        return;
    }

    if (readout == nullptr)
        readout = std::make_unique<OrvaneNativeReadoutOverlay>();

    // The cast makes the pointer a plain Component, so that it can climb through parents of other
    // types to the topmost one.
    auto* host = static_cast<juce::Component*> (&overlay);

    while (host->getParentComponent() != nullptr)
        host = host->getParentComponent();

    const auto name = getDefaultName (index);
    // An empty name falls back to the default, and the detail line is filled just for a renamed
    // macro. Index 2 named "Drive" at 0.456 shows "Drive", "46%" and "MACRO 3".
    const auto title = slot.label.isEmpty() ? name : slot.label;
    NativeReadoutContent content;
    content.title = title;
    content.value = juce::String (juce::roundToInt (slot.value * 100.0f)) + "%";
    content.detail = title != name ? name : juce::String();
    content.badge = name;
    content.accent = juce::Colour (macroColours[(size_t) index % macroColours.size()]);

    // Waiting takes precedence over a previous assignment still on show. In both cases the macro's
    // own title moves to the detail line.
    if (learnWaiting)
    {
        content.title = "MIDI LEARN";
        content.value = juce::String (juce::CharPointer_UTF8 ("MOVE A MIDI CONTROL\xe2\x80\xa6"));
        content.detail = title;
        content.badge = "WAITING";
    }
    else if (isShowingAssignment (nowMs()))
    {
        content.title = "MIDI ASSIGNED";
        content.value = "CC " + juce::String (learnController) + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 CH ")) + juce::String (learnChannel);
        content.detail = title;
        content.badge = "MIDI";
    }

    // The readout keeps clear of the whole bay, so that it never covers a neighbouring orb.
    const auto bay = getLocalArea (&overlay, overlay.getLocalBounds()).toFloat();
    readout->showReadout (this, host, { (float) getWidth() / 2.0f, getFaceHeight() / 2.0f }, bay, content, mode, force);
}

//==============================================================================
juce::PopupMenu MasterMacroOverlay::MacroOrb::createContextMenu()
{
    // The visual items carry their own actions, while the learn items report an id, which
    // mouseDown's callback passes to handleContextMenuResult.
    auto menu = overlay.createVisualSettingsMenu();
    showMidiLearnMenu (menu, processor, getParameterId(), true);
    return menu;
}

void MasterMacroOverlay::MacroOrb::handleContextMenuResult (int result)
{
    overlay.wakeOrbs();
    const auto outcome = handleMidiLearnMenuResult (result, processor, getParameterId());

    if (outcome == MidiLearnMenuResult::LearnArmed)
    {
        learnWaiting = true;
        learnChannel = 0;
        learnController = -1;
        // Remembers the generation at arming, so that tick can tell a new binding from one the
        // macro already had.
        learnSerial = processor.getMidiLearnBinding (getParameterId()).generation;
        assignedUntilMs = 0.0;
        updateReadout (ReadoutPhase::begin, true);
        repaint();
    }
    else if (outcome == MidiLearnMenuResult::BindingRemoved || outcome == MidiLearnMenuResult::LearnCancelled)
    {
        learnWaiting = false;
        learnChannel = 0;
        learnController = -1;
        learnSerial = 0;
        assignedUntilMs = 0.0;

        // The readout stays if a value drag or a hover over the face still wants it; the next tick
        // then replaces the learn text with the value.
        if (! draggingValue && (! hovered || overSourceHandle))
            hideReadoutNow();

        repaint();
    }
}

//==============================================================================
void MasterMacroOverlay::MacroOrb::mouseEnter (const juce::MouseEvent&)
{
    overlay.wakeOrbs();
    hovered = true;
    updateReadout (ReadoutPhase::hover, false);
    repaint();
}

void MasterMacroOverlay::MacroOrb::mouseMove (const juce::MouseEvent& event)
{
    overlay.wakeOrbs();
    const auto onHandle = isOnSourceHandle (event.position);

    if (onHandle != overSourceHandle)
    {
        overSourceHandle = onHandle;
        repaint();
    }

    if (! hovered)
    {
        hovered = true;
        repaint();
    }

    if (overSourceHandle)
        hideReadoutNow();
    else if (! releasedUnderPointer)
        updateReadout (ReadoutPhase::hover, false);
}

void MasterMacroOverlay::MacroOrb::mouseExit (const juce::MouseEvent&)
{
    overlay.wakeOrbs();
    hovered = false;
    overSourceHandle = false;
    // Lifts the block set by mouseUp, so the next visit of the pointer shows the readout again.
    releasedUnderPointer = false;
    hideReadoutNow();
    repaint();
}

void MasterMacroOverlay::MacroOrb::mouseDown (const juce::MouseEvent& event)
{
    overlay.wakeOrbs();
    if (event.mods.isPopupMenu())
    {
        hideReadoutNow();

        if (isShowing())
        {
            juce::WeakReference<MacroOrb> weakThis (this);
            createContextMenu().showMenuAsync (contextMenuOptionsAt (*this, event.getScreenPosition(), *this),
                                               [weakThis] (int result) {
                                                   if (weakThis != nullptr)
                                                       weakThis->handleContextMenuResult (result);
                                               });
        }

        return;
    }

    releasedUnderPointer = false;
    flash = 1.0f;

    // Tested before any value drag is set up, so a press on the handle opens no gesture and cannot
    // change the macro.
    if (isOnSourceHandle (event.position))
    {
        draggingSource = true;
        hideReadoutNow();
        return;
    }

    draggingValue = true;
    dragStartPosition = event.position;
    dragStartValue = slot.value;
    noteDnaWriteMode = 0;

    // The outcome fixes the write mode for the whole drag: Capturing gives 1 and writes through
    // the gesture, Rejected gives 2 and writes nothing, anything else, including no service, gives
    // 0 and moves the parameter.
    auto* service = NoteDnaInteractionService::findForProcessor (&processor);
    const auto begun = service != nullptr
                         ? service->getGesture().begin (this, juce::StringArray { getParameterId() }, "Note DNA Macro Write")
                         : (int) NoteDnaWriteGesture::NotStarted;

    if (begun == NoteDnaWriteGesture::Capturing)
    {
        noteDnaWriteMode = 1;
        const auto* binding = service->getGesture().findBinding (getParameterId());
        // A write starts from the value captured by the gesture rather than the slot's, so the
        // first movement continues from there without a jump.
        dragStartValue = binding != nullptr ? binding->capturedValue : 0.0f;
    }
    else if (begun == NoteDnaWriteGesture::Rejected)
    {
        noteDnaWriteMode = 2;
    }
    else if (auto* parameter = getParameter())
    {
        // Opens the host's change gesture, which mouseUp closes; both happen in mode 0 alone, so
        // the calls stay paired.
        parameter->beginChangeGesture();
    }

    updateReadout (ReadoutPhase::begin, true);
}

void MasterMacroOverlay::MacroOrb::mouseDrag (const juce::MouseEvent& event)
{
    overlay.wakeOrbs();
    if (draggingSource)
    {
        // The nearest ancestor that is a drag container takes over. Clearing draggingSource
        // afterwards stops later drag events from starting a second one; with no container the
        // press has no effect.
        for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        {
            if (auto* container = dynamic_cast<juce::DragAndDropContainer*> (parent))
            {
                container->startDragging (juce::var (firstMacroModSource + index), this, juce::ScaledImage (createDragImage(), 1.0),
                                          true, nullptr, &event.source);
                draggingSource = false;
                return;
            }
        }

        return;
    }

    if (! draggingValue)
        return;

    // Measured from the press point, with y growing downwards: starting at 0.5 and moving up 50
    // pixels gives 0.5 + 50 / 200 = 0.75. Overshoot is clamped but not forgotten, so the pointer
    // must first travel back over it before the value falls.
    const auto value = juce::jlimit (0.0f, 1.0f, dragStartValue + (dragStartPosition.y - event.position.y) / dragPixelsForFullRange);

    // The slot is not written here; the next tick reads the new value from the parameter.
    if (noteDnaWriteMode == 0)
    {
        if (auto* parameter = getParameter())
            parameter->setValueNotifyingHost (value);
    }
    else if (noteDnaWriteMode == 1)
    {
        if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
        {
            if (service->getGesture().writeValue (getParameterId(), value))
            {
                slot.value = value;
                repaint();
            }
        }
    }

    updateReadout (ReadoutPhase::drag, false);
}

void MasterMacroOverlay::MacroOrb::mouseUp (const juce::MouseEvent&)
{
    overlay.wakeOrbs();
    if (draggingValue)
    {
        // These modes opened no host gesture, so none is closed. The shared gesture is ended just
        // if it is still active and still belongs to this orb.
        if (noteDnaWriteMode != 0)
        {
            if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
                if (auto& gesture = service->getGesture(); noteDnaWriteMode == 1 && gesture.isActive() && gesture.getControl() == this)
                    gesture.end();

            if (auto* parameter = getParameter())
                slot.value = parameter->getValue();

            noteDnaWriteMode = 0;
        }
        else if (auto* parameter = getParameter())
        {
            parameter->endChangeGesture();
        }
    }

    // Runs before the drag flags are cleared, so releasing a handle press that did not become a
    // drag hides the readout instead of updating it.
    if (readout != nullptr)
    {
        updateReadout (ReadoutPhase::end, true);
        readout->beginFadeOut (this);
    }

    draggingValue = false;
    draggingSource = false;
    // Keeps tick and mouseMove from bringing the fading readout back while the pointer rests here;
    // leaving the orb or pressing again clears it.
    releasedUnderPointer = true;
    repaint();
}

void MasterMacroOverlay::MacroOrb::mouseDoubleClick (const juce::MouseEvent& event)
{
    overlay.wakeOrbs();
    hideReadoutNow();

    // The name band comes first, so a double-click there edits the name and leaves the value
    // alone: at height 118 it covers y above 98.
    if (event.position.y > (float) getHeight() - 20.0f)
    {
        startEditingName();
        return;
    }

    if (isOnSourceHandle (event.position))
        return;

    flash = 1.0f;

    if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
    {
        auto& gesture = service->getGesture();

        if (gesture.isActive() && gesture.getControl() == this)
            gesture.cancel();

        // Drops any write state together with the cancelled gesture, so that no later event treats
        // the drag as still running.
        noteDnaWriteMode = 0;
        draggingValue = false;

        // When a lock was removed, the double-click is spent and the macro keeps its value.
        // Without one it falls through to the reset.
        if (gesture.removeLock (this, getParameterId()))
            return;
    }

    if (auto* parameter = getParameter())
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (0.0f);
        parameter->endChangeGesture();
    }
}

//==============================================================================
void MasterMacroOverlay::MacroOrb::startEditingName()
{
    // The editor is a child of the label, so it could not be seen or take the keyboard while the
    // label is hidden.
    label.setVisible (true);
    label.showEditor();
}

void MasterMacroOverlay::MacroOrb::commitLabelText()
{
    // An edit of " Drive " is stored as "Drive". An empty name is kept as empty, and the readout
    // then titles the orb with its default name.
    const auto text = label.getText().trim();
    slot.label = text;
    overlay.liveState().setProperty (labelPropertyOf (index), text, nullptr);
}
