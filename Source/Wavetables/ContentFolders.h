#pragma once

#include <juce_core/juce_core.h>

/** The product's content folder: <per-user application data>/ORVANE/ORVANE. Root of the
    generated wavetables and of the sample cache. Creates nothing.
*/
juce::File getOrvaneAppDataFolder();

/** The generated-wavetable root: the content folder's Generated/Wavetables. Creates nothing. */
juce::File getGeneratedWavetablesFolder();

/** A stored relative path in one form: backslashes become "/", the text is trimmed, then every
    leading "./" and after that every leading "/" is removed. Used for the paths of pack
    manifests and of generated-table metadata.
*/
juce::String normaliseRelativePath (const juce::String& path);
