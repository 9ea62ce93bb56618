/*
 * Checks the editor's free helper functions and two small classes: flag parsing, the test for
 * deletable presets, two settings readers, the page lookup for modulation targets, a scope guard
 * and the preview curves of modulation sources. The cases share no fixture: they build their own
 * folder, property set, provider or buffer and compare results with literal values. Two of them
 * reach beyond their own objects, one by writing files under the temp directory and one by
 * changing an environment variable of the test process.
 */
#include "UI/Editor/EditorUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
using namespace ORVANE::NoteDNA;

TEST (EditorUtilities, BooleanFlagsAreOffOnlyForTheirOffWords)
{
    // Blanks around the word and its letter case do not matter, and a blank text counts as off.
    for (const auto* off : { "", "  ", "0", "false", "FALSE", "off", " NO ", "No" })
        EXPECT_FALSE (parseBooleanFlag (off)) << off;

    // The whole word has to match: "00" is not read as the number zero, and "nope" is not taken
    // for "no".
    for (const auto* on : { "1", "2", "true", "on", "yes", "00", "nope" })
        EXPECT_TRUE (parseBooleanFlag (on)) << on;
}

TEST (EditorUtilities, OnlyAUserPresetDirectlyInTheUserFolderIsDeletable)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("UserPresets");
    // Creating Sub also creates the folder above it, and a folder left by an earlier run is
    // accepted.
    ASSERT_TRUE (folder.getChildFile ("Sub").createDirectory());
    const auto inside = folder.getChildFile ("Lead.orvpreset"), nested = folder.getChildFile ("Sub/Pad.orvpreset");
    // Both files must really exist, or the nested one would be refused for being absent instead of
    // for its place.
    ASSERT_TRUE (inside.replaceWithText ("x") && nested.replaceWithText ("x"));

    const auto record = [] (orvane::PresetSourceType source, juce::File file)
    {
        orvane::PresetInfo info;
        info.source = source;
        info.file = file;
        info.name = file.getFileNameWithoutExtension();
        return info;
    };

    using Source = orvane::PresetSourceType;
    EXPECT_TRUE (isDeletableUserPreset (record (Source::User, inside), folder));
    EXPECT_FALSE (isDeletableUserPreset (record (Source::Factory, inside), folder));
    EXPECT_FALSE (isDeletableUserPreset (record (Source::Pack, inside), folder));
    EXPECT_FALSE (isDeletableUserPreset (record (Source::User, nested), folder)) << "not directly inside";
    // Right source and right folder, but no such file was written, so the missing file alone is
    // enough to refuse.
    EXPECT_FALSE (isDeletableUserPreset (record (Source::User, folder.getChildFile ("Gone.orvpreset")), folder));
    EXPECT_FALSE (isDeletableUserPreset (record (Source::User, inside), {}));
    EXPECT_FALSE (isDeletableUserPreset ({}, folder)) << "nothing loaded";
}

TEST (EditorUtilities, TheStartupCameraIsFreeUnlessOverviewIsStored)
{
    juce::PropertySet settings;
    EXPECT_EQ (readGenomeStartupCamera (&settings), "free");

    // A stored blank gives "overview" although the missing key above gives "free", so absent and
    // empty are different cases.
    for (const auto& [stored, expected] : { std::pair { " FREE ", "free" }, std::pair { "Overview", "overview" },
                                            std::pair { "orbit", "overview" }, std::pair { "", "overview" } })
    {
        settings.setValue ("genomeStartupCamera", stored);
        EXPECT_EQ (readGenomeStartupCamera (&settings), expected) << stored;
    }
}

TEST (EditorUtilities, TheEnvironmentOverridesTheCompactGenesisPanelSetting)
{
    juce::PropertySet settings;
    settings.setValue ("genesisMediumPanelEnabled", true);

    // The shell that runs the tests may have set the variable, which would hide the stored
    // setting.
    unsetenv ("ORVANE_GENESIS_MEDIUM_PANEL");
    EXPECT_TRUE (readGenesisMediumPanelFlag (&settings));

    // The last argument lets setenv replace an existing value. The setting is still true, so the
    // false result can come only from the variable.
    setenv ("ORVANE_GENESIS_MEDIUM_PANEL", "off", 1);
    EXPECT_FALSE (readGenesisMediumPanelFlag (&settings));

    setenv ("ORVANE_GENESIS_MEDIUM_PANEL", "  ", 1);
    settings.setValue ("genesisMediumPanelEnabled", false);
    EXPECT_FALSE (readGenesisMediumPanelFlag (&settings)) << "a blank variable leaves the choice to the settings";

    // With neither a variable nor a stored value, the flag defaults to true.
    unsetenv ("ORVANE_GENESIS_MEDIUM_PANEL");
    juce::PropertySet empty;
    EXPECT_TRUE (readGenesisMediumPanelFlag (&empty));
}

TEST (EditorUtilities, NoteDnaTargetsAreRevealedOnThePageOfTheirControl)
{
    struct Case { const char* id; NoteDnaTargetPage page; };

    // The last two ids are valid targets, so the lookup finds them, yet they have no page to
    // reveal.
    for (const auto& c : { Case { "OSC1_FINE", NoteDnaTargetPage::SynthPage }, Case { "OSC2_SAMPLE_START", NoteDnaTargetPage::SampleEditorOsc2 },
                           Case { "OSC1_GRAIN_SPRAY", NoteDnaTargetPage::SampleEditorOsc1 },
                           Case { "FILTER2_CUTOFF", NoteDnaTargetPage::FilterPage }, Case { "MIX", NoteDnaTargetPage::SynthPage },
                           Case { "ATTACK", NoteDnaTargetPage::SynthPage }, Case { "MOD3_DEPTH", NoteDnaTargetPage::None },
                           Case { "MACRO2", NoteDnaTargetPage::None } })
    {
        const auto id = findTargetByParameterId (c.id);
        ASSERT_TRUE (id.has_value()) << c.id;
        EXPECT_EQ ((int) noteDnaTargetPage (getTargetDescriptor (*id)), (int) c.page) << c.id;
    }
}

TEST (EditorUtilities, ADismissableGuardRunsOnlyWhileArmed)
{
    // The inner blocks end a guard's life before the count is read. The armed guard adds one, the
    // disarmed one nothing, and the one with an empty callback must simply end.
    int calls = 0;
    {
        DismissableCallbackGuard guard ([&calls] { ++calls; });
    }
    {
        DismissableCallbackGuard guard ([&calls] { ++calls; });
        guard.disarm();
    }
    {
        DismissableCallbackGuard guard ({});
    }
    EXPECT_EQ (calls, 1);
}

TEST (EditorUtilities, ModulationSourcesPreviewTheirShapes)
{
    EditorModSourceProvider provider;
    juce::AudioBuffer<float> curve (2, 200);
    curve.clear();
    // A stray value in the second channel shows whether the preview clears channels it does not
    // draw in.
    curve.setSample (1, 5, 1.0f);

    // Two sine cycles over 200 samples: peaks at 25 and 125, troughs at 75 and 175.
    ASSERT_TRUE (provider.getSourcePreview ("LFO1", curve));
    EXPECT_EQ (curve.getSample (1, 5), 0.0f) << "every channel is cleared first";
    EXPECT_NEAR (curve.getSample (0, 0), 0.0f, 1.0e-6f);
    EXPECT_NEAR (curve.getSample (0, 25), 1.0f, 1.0e-5f);
    EXPECT_NEAR (curve.getSample (0, 75), -1.0f, 1.0e-5f);
    EXPECT_NEAR (curve.getSample (0, 175), -1.0f, 1.0e-5f);

    // The attack climbs 0.05 a sample to 1.0 at sample 20. At sample 50 the curve is halfway down
    // to the sustain level of 0.8.
    ASSERT_TRUE (provider.getSourcePreview ("Amp Env", curve));
    EXPECT_NEAR (curve.getSample (0, 10), 0.5f, 1.0e-6f);     // attack
    EXPECT_NEAR (curve.getSample (0, 20), 1.0f, 1.0e-6f);     // the peak
    EXPECT_NEAR (curve.getSample (0, 50), 0.9f, 1.0e-6f);     // decaying toward 0.8
    EXPECT_NEAR (curve.getSample (0, 120), 0.8f, 1.0e-6f);    // sustain

    // The name contains both words. The trough at sample 75 tells the shapes apart, as the
    // envelope does not go below zero.
    ASSERT_TRUE (provider.getSourcePreview ("lfo env", curve)) << "an LFO first";
    EXPECT_NEAR (curve.getSample (0, 75), -1.0f, 1.0e-5f);

    for (const auto* flat : { "Velocity", "off" })
    {
        ASSERT_TRUE (provider.getSourcePreview (flat, curve)) << flat;
        EXPECT_EQ (curve.getSample (0, 50), 0.5f);
    }

    // The capital matters here: "off" above is an unknown name with a flat 0.5 line, while "Off"
    // means no source. The buffer still holds that line, so silence proves it is cleared even when
    // the call returns false.
    for (const auto* none : { "", "Off" })
    {
        EXPECT_FALSE (provider.getSourcePreview (none, curve)) << none;
        EXPECT_EQ (curve.getMagnitude (0, 0, 200), 0.0f);
    }
}
} // namespace
