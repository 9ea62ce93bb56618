// Linked into the standalone program only: its own settings file, checked before JUCE's
// standalone wrapper reads it.

#include "SettingsFileCheck.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace
{
/*  JUCE's standalone wrapper keeps the audio and MIDI setup and the last state in a settings
    file of its own, which it reads with JUCE's XML reader while it builds its window, before
    any code of the program runs. So the file is checked as the program is loaded, with the
    options the wrapper builds it from.
*/
struct StandaloneSettingsCheck
{
    StandaloneSettingsCheck()
    {
        juce::PropertiesFile::Options options;
       #ifdef JucePlugin_Name
        options.applicationName = juce::CharPointer_UTF8 (JucePlugin_Name);
       #else
        options.applicationName = "ORVANE";
       #endif
        options.filenameSuffix = ".settings";
        options.folderName = "~/.config";

        const auto file = options.getDefaultFile();

        if (orvane::settings::prepareSettingsFileForReading (file) == orvane::settings::SettingsFileState::damagedInPlace)
        {
            // The wrapper would read it all the same, and its reader would overflow the stack.
            std::fprintf (stderr, "ORVANE cannot start: its settings file %s is damaged and could not be moved aside. "
                                  "Remove it, and start ORVANE again.\n",
                          file.getFullPathName().toRawUTF8());
            std::exit (EXIT_FAILURE);
        }
    }
};

const StandaloneSettingsCheck standaloneSettingsCheck;
} // namespace
