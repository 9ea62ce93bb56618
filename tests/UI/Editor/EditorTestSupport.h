#pragma once

#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/State/GlobalSettingsFile.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"

#include <gtest/gtest.h>

namespace orvane::test
{

/** A processor whose editor is opened on demand, with the editor keys of the settings file and
    the state tree cleared first, so that each test starts from a fresh installation.
*/
struct EditorFixture : ::testing::Test
{
    CopperWrenAudioProcessor processor;
    std::unique_ptr<CopperWrenAudioProcessorEditor> editor;

    EditorFixture()
    {
        if (auto* settings = getGlobalSettingsFile())
            for (const auto* key : { "uiScaleGlobal", "uiScaleToMonitor", "uiThemeKey" })
                settings->removeValue (key);
    }

    ~EditorFixture() override { editor.reset(); }

    CopperWrenAudioProcessorEditor& open()
    {
        editor = std::make_unique<CopperWrenAudioProcessorEditor> (processor);
        return *editor;
    }

    juce::ValueTree stateTree() { return processor.getValueTreeState().state; }

    void setStateProperty (const char* name, const juce::var& value) { stateTree().setProperty (name, value, nullptr); }

    juce::PropertiesFile& settings() { return *getGlobalSettingsFile(); }

    /** The page index whose page is visible, -1 for none, -2 for several. */
    int visiblePage()
    {
        int shown = -1;

        for (int i = 0; i < CopperWrenAudioProcessorEditor::numPages; ++i)
            if (editor->getPage (i)->isVisible())
                shown = shown == -1 ? i : -2;

        return shown;
    }

    /** The header tab that is lit, by its text; empty for none. */
    juce::String litTab()
    {
        juce::StringArray lit;

        for (const auto& entry : editor->getHeader()->getNavEntries())
            if (entry.button->getToggleState())
                lit.add (entry.button->getButtonText());

        return lit.joinIntoString ("+");
    }
};

} // namespace orvane::test
