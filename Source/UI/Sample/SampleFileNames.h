#pragma once

#include <juce_core/juce_core.h>

/*  Sample file names as the sample editor reads them from drops, choosers and stored paths:
    the name is the text after the last '/' or '\' (a path written on another system names its
    file too), and a sample file is one whose extension, lower-cased, is .wav, .aif, .aiff or
    .flac.
*/

/** The text after the last '/' or '\' of the path (all of it when it has neither). */
juce::String sampleFileNameOf (const juce::String& path);

/** True for a name or path whose extension (after the last '.' of its name) is one of the
    sample file extensions, in any case.
*/
bool isSupportedSampleFileName (const juce::String& path);
bool isSupportedSampleFileName (const juce::File& file);

/** A dropped path that names an existing file (not a folder); relative paths never do. */
bool isExistingDroppedFile (const juce::String& path);
