/*
 * Takes a user's wavetable library through a real processor: files laid out beforehand must be
 * found by its scan, files from elsewhere must be registered by their path when imported, and a
 * listed Forge preset must load into an oscillator. The steps build on each other, as later
 * indices are compared with earlier ones.
 */
#include "Processor/CopperWrenAudioProcessor.h"

#include "Support/TestSandbox.h"
#include "Wavetables/WavFixtures.h"
#include "Wavetables/WavetableLibraryFiles.h"

#include <gtest/gtest.h>

using orvane::test::framedRamp;
using orvane::test::writeWav;

TEST (UserWavetableLibrary, TheScanListsTheLibraryAndImportsRegisterFilesWhereTheyLie)
{
    // Created before any folder is looked up, and destroyed after the processor, since locals go
    // in reverse order.
    const orvane::test::TestSandbox sandbox;
    const auto library = getUserLibraryFolder();
    ASSERT_TRUE (writeWav (library.getChildFile ("Wavetables/Glass.wav"), { framedRamp (2) }));
    ASSERT_TRUE (writeWav (library.getChildFile ("Wavetables/Sub/Hidden.wav"), { framedRamp (2) }));
    ASSERT_TRUE (library.getChildFile ("Forge/Bell.orvaneforge").create().wasOk());
    ASSERT_TRUE (library.getChildFile ("Forge/Bell.orvaneforge").replaceWithText (juce::JSON::toString (ForgePresetSnapshot().toJson())));
    // A decoy beside the preset: the scan must list one Forge file, not two.
    ASSERT_TRUE (library.getChildFile ("Forge/notes.txt").create().wasOk());

    // Built only once the files are in place, because nothing below asks for another scan.
    CopperWrenAudioProcessor processor;
    auto& registry = processor.getWavetables().registry;

    ASSERT_EQ (processor.getWavetables().files.getWavetableFiles().size(), 1u) << "sub-folders are not searched";
    EXPECT_EQ (processor.getWavetables().files.getWavetableFiles()[0].getFileName(), "Glass.wav");
    ASSERT_EQ (processor.getWavetables().files.getForgePresetFiles().size(), 1u);

    const auto glassId = "user:wavetable:" + library.getChildFile ("Wavetables/Glass.wav").getFullPathName();
    const auto glass = registry.findWavetableIndexById (glassId);
    ASSERT_GT (glass, 34);
    EXPECT_EQ (registry.findWavetableEntry (glass).categoryPath, juce::StringArray ({ "User", "Wavetables" }));
    // Looking up an id that is not registered gives 0, whereas a failed import gives -1.
    EXPECT_EQ (registry.findWavetableIndexById ("user:wavetable:" + library.getChildFile ("Wavetables/Sub/Hidden.wav").getFullPathName()), 0);

    // Imports: a file anywhere, twice the same index; a text file named .wav stays registered
    // but is refused, and a folder is no table.
    const auto elsewhere = orvane::platform::getTempFolder().getChildFile ("Picked.wav");
    ASSERT_TRUE (writeWav (elsewhere, { framedRamp (3) }));
    const auto picked = processor.importUserWavetableFile (elsewhere);
    ASSERT_GT (picked, glass);
    EXPECT_EQ (processor.importUserWavetableFile (elsewhere), picked);
    // Slots count from one below the registry's index. The three frames written above show that
    // the picked file itself was loaded.
    EXPECT_EQ (processor.getWavetableSetForSlot (picked - 1)->getNumFrames(), 3);

    const auto fake = orvane::platform::getTempFolder().getChildFile ("Fake.wav");
    ASSERT_TRUE (fake.replaceWithText ("not audio"));
    EXPECT_EQ (processor.importUserWavetableFile (fake), -1);
    const auto fakeIndex = registry.findWavetableIndexById ("user:wavetable:" + fake.getFullPathName());
    ASSERT_GT (fakeIndex, picked);
    // The slot of a refused file still yields a usable table, so whatever reads it gets a set and
    // not null.
    EXPECT_EQ (processor.getWavetableSetForSlot (fakeIndex - 1)->name, "Basic Shapes");

    EXPECT_EQ (processor.importUserWavetableFile (orvane::platform::getTempFolder()), -1);
    EXPECT_EQ (processor.importUserWavetableFile ({}), -1);

    // A listed Forge preset loads into an oscillator.
    ASSERT_TRUE (processor.loadForgePresetIntoOscillator (processor.getWavetables().files.getForgePresetFiles()[0], 2));
    // The switch is stored as a float, so on is tested as above one half.
    EXPECT_GT (processor.getValueTreeState().getRawParameterValue ("osc2_forge_mode")->load(), 0.5f);
}
