#pragma once

#include <juce_core/juce_core.h>

/*  Where a file chooser opens: the file or folder its caller asks for; without one, the folder
    of the last file chosen in any chooser of this program, else the user's home folder (never
    the program's working folder). Message thread.
*/
namespace orvane::ui
{
/** The start of a chooser asked to open at `requested` (an empty file for none). */
juce::File chooserStart (const juce::File& requested);

/** Remembers the folder of a chosen file (an empty file, the chooser cancelled, changes nothing). */
void rememberChosenFile (const juce::File& chosen);

/** A chooser has closed: every window of the program is repainted. The chooser is a window of
    its own (or of another program) whose area is not known here, and a window that was not
    told to repaint kept strips of it on screen until the pointer passed over them.
*/
void repaintAfterChooserClosed();
} // namespace orvane::ui
