#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CopperWrenAudioProcessor;

/*  The right-click menu that every value control of one automatable parameter shares: a
    "READOUTS" section that switches the process-wide value readout style, and MIDI learn items
    that bind the parameter to a controller, re-learn it, remove the binding or cancel a learn
    in progress.

    Controls own the menu object: they add their own items around these, show it
    asynchronously (with a deletion check on themselves) and hand the chosen id back to
    handleMidiLearnMenuResult. Message thread only.
*/

/** Appends a section "READOUTS" with "Native", "Legacy" and "Off" (the current style ticked),
    then a separator. The items act on their own: they set the style for every control of every
    editor in the process and repaint the component when it still exists.
*/
void addReadoutModeSection (juce::PopupMenu& menu, juce::Component* component);

/** Shows a menu holding only the readout section, for the component. */
void showReadoutModeMenu (juce::Component* component);

/** Item ids of the MIDI learn items; a control's own items use other ids. */
namespace MidiLearnMenuId
{
    static constexpr int Learn = 5001;
    static constexpr int ReLearn = 5002;
    static constexpr int RemoveCc = 5003;
    static constexpr int CancelLearn = 5004;
} // namespace MidiLearnMenuId

/** What handleMidiLearnMenuResult did. */
enum class MidiLearnMenuResult
{
    NotHandled = 0,     // not a MIDI learn id (or a dismissed menu): the caller's own item
    LearnArmed = 1,     // the next controller message binds the parameter
    BindingRemoved = 2,
    LearnCancelled = 3,
    Refused = 4         // nothing changed: no manager, a parameter it does not take, or access refused
};

/** Appends the MIDI learn items of a parameter, after a separator when separatorFirst is set:
    a disabled "MIDI Learn" when the parameter cannot be learned; the waiting item and "Cancel
    MIDI Learn" while a learn waits for it; the binding, "MIDI Re-Learn" and "Remove MIDI CC"
    when bound; otherwise "MIDI Learn".
*/
void showMidiLearnMenu (juce::PopupMenu& menu, CopperWrenAudioProcessor& processor, const juce::String& parameterId,
                        bool separatorFirst);

/** Acts on a chosen id for the parameter. Learning disarms Note DNA WRITE first (cancelling a
    running write), whether or not the learn is then granted.
*/
MidiLearnMenuResult handleMidiLearnMenuResult (int itemId, CopperWrenAudioProcessor& processor, const juce::String& parameterId);

/** Hands these functions to the foundation's controls (ControlContextMenuServices), which sit
    below the editor and build their right-click menus through them. Every editor calls it; the
    functions are the same each time.
*/
void installControlContextMenuServices();
