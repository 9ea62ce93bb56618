#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class CopperWrenAudioProcessor;

/*  The right-click menu sections every value control shares: the "READOUTS" section that
    switches the process-wide ReadoutMode, and the MIDI learn items of a parameter. They belong
    to the editor, which sits above the foundation; the editor installs them here once, and
    controls of the foundation (the plain-slider readout adapter) build their menus through
    them. A hook that is not installed adds nothing. Message thread only.
*/
struct ControlContextMenuServices
{
    /** Appends the "READOUTS" section (its items act on their own) for the component. */
    std::function<void (juce::PopupMenu&, juce::Component*)> addReadoutModeSection;

    /** Shows a menu holding only the readout section, for the component. */
    std::function<void (juce::Component*)> showReadoutModeMenu;

    /** Appends the MIDI learn items of a parameter, after a separator when separatorFirst. */
    std::function<void (juce::PopupMenu&, CopperWrenAudioProcessor&, const juce::String& parameterId, bool separatorFirst)>
        addMidiLearnItems;

    /** Acts on a chosen item id for the parameter (ids of other items are ignored). */
    std::function<void (int itemId, CopperWrenAudioProcessor&, const juce::String& parameterId)> handleMidiLearnResult;
};

/** The process-wide services; the editor fills them in when the process builds its first
    editor, tests with stand-ins.
*/
ControlContextMenuServices& getControlContextMenuServices();

/** Options that open a control's menu at the pointer (screenPosition, in screen pixels), not at
    the control's edge; the menu goes away with the watched component.
*/
juce::PopupMenu::Options contextMenuOptionsAt (juce::Component& target, juce::Point<int> screenPosition,
                                               juce::Component& watched);
