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
} // namespace orvane::ui
