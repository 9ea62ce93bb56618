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
