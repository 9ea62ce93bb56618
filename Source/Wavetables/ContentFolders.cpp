/*
 * Derives the content folders as plain path values and brings stored relative paths to one
 * comparable form.
 */
#include "ContentFolders.h"

#include "Platform/Folders.h"

juce::File getOrvaneAppDataFolder()
{
    return orvane::platform::getUserApplicationDataFolder().getChildFile ("ORVANE").getChildFile ("ORVANE");
}

juce::File getGeneratedWavetablesFolder()
{
    return getOrvaneAppDataFolder().getChildFile ("Generated").getChildFile ("Wavetables");
}

juce::String normaliseRelativePath (const juce::String& path)
{
    // Backslashes go first so the prefix tests see them: ".\.\a.wav" becomes "././a.wav", then
    // "a.wav".
    auto result = path.replaceCharacter ('\\', '/').trim();

    while (result.startsWith ("./"))
        result = result.substring (2);

    while (result.startsWith ("/"))
        result = result.substring (1);

    return result;
}
