/*
 * Keeps one folder for the whole process, written when a file is chosen and read when a later
 * chooser names no start of its own.
 */
#include "ChooserFolders.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane::ui
{
namespace
{
juce::File& lastFolder()
{
    static juce::File folder;
    return folder;
}
} // namespace

juce::File chooserStart (const juce::File& requested)
{
    if (requested != juce::File())
        return requested;

    // A remembered folder that has since been deleted fails this test, and the home folder is
    // used.
    if (const auto& last = lastFolder(); last.isDirectory())
        return last;

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

void rememberChosenFile (const juce::File& chosen)
{
    if (chosen != juce::File())
        lastFolder() = chosen.isDirectory() ? chosen : chosen.getParentDirectory();
}

void repaintAfterChooserClosed()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i))
            window->repaint();
}
} // namespace orvane::ui
