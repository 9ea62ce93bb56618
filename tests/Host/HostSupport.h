#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/*  What both host checks do the way a host does: find the built bundle's one instrument, and
    write the installation-wide settings the plug-in reads when it loads.
*/
namespace orvane::test
{

/** The description of the one instrument in the built bundle; null when the scan finds other than one. */
inline std::unique_ptr<juce::PluginDescription> findOrvaneDescription (juce::VST3PluginFormat& format)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, ORVANE_VST3_BUNDLE);

    if (types.size() != 1)
        return {};

    return std::make_unique<juce::PluginDescription> (*types[0]);
}

/** Stores the values in the global settings file the plug-in reads its window settings from. */
inline void storeGlobalSettings (const juce::StringPairArray& values)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Orvane/ORVANE.ui");
    juce::PropertiesFile settings (file, options);

    for (const auto& key : values.getAllKeys())
        settings.setValue (key, values[key]);

    ASSERT_TRUE (settings.save());
}

} // namespace orvane::test
