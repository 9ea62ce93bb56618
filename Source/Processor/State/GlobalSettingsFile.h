#pragma once

#include "SharedSettingsFile.h"

/*  The application-wide settings file: one juce::PropertiesFile per process, shared by every
    processor and editor and, on disk, by the standalone program and the plug-in. It lies at
    <per-user application data>/Orvane/ORVANE.ui, stored as XML, and is written 250 ms after
    the last change, merged with what other processes wrote meanwhile (SharedSettingsFile).
    Each subsystem reads and writes its own keys.
*/

/** The one settings file of the process while JUCE runs: read from disk by the first call
    after JUCE starts, saved and deleted when JUCE shuts down (in a plug-in, when its last
    instance closes). Message thread, and a processor's construction on a host's thread.
*/
SharedSettingsFile* getGlobalSettingsFile();

/** The options the settings file is built with. */
juce::PropertiesFile::Options makeGlobalSettingsOptions();

/** Key of the consent to the anonymous collection and upload of Genesis session logs
    (a boolean, true when absent).
*/
static constexpr const char* genesisParticipationKey = "genesisParticipationEnabled";

/** Keys of the Genesis panels: the welcome card was dismissed (a boolean, false when absent),
    and the index of the next starter prompt (an integer that wraps into the prompt list).
*/
static constexpr const char* genesisWelcomeSeenKey = "genesisWelcomeSeen";
static constexpr const char* genesisStarterPromptCursorKey = "genesisStarterPromptCursor";
