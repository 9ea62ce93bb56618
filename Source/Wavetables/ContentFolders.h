#pragma once

#include <juce_core/juce_core.h>

/** The product's content folder: <per-user application data>/ORVANE/ORVANE. Root of the
    generated wavetables and of the sample cache. Creates nothing.
*/
juce::File getOrvaneAppDataFolder();

/** The generated-wavetable root: the content folder's Generated/Wavetables. Creates nothing. */
juce::File getGeneratedWavetablesFolder();
