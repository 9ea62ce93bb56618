/*
 * Decides from the text alone whether a path names a sample file, and by a look at the disk
 * whether a dropped path exists.
 */
#include "SampleFileNames.h"

juce::String sampleFileNameOf (const juce::String& path)
{
    // lastIndexOfChar gives -1 for a character that is absent, so a path with neither separator is
    // cut at 0 and returned whole.
    const auto cut = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    return path.substring (cut + 1);
}

bool isSupportedSampleFileName (const juce::String& path)
{
    const auto name = sampleFileNameOf (path);
    const auto dot = name.lastIndexOfChar ('.');

    if (dot < 0)
        return false;

    const auto extension = name.substring (dot).toLowerCase();
    return extension == ".wav" || extension == ".aif" || extension == ".aiff" || extension == ".flac";
}

bool isSupportedSampleFileName (const juce::File& file)
{
    return isSupportedSampleFileName (file.getFullPathName());
}

bool isExistingDroppedFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}
