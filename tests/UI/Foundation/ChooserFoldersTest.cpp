/*
 * Checks where a file chooser opens, using a real scratch folder on disk for the remembered file.
 * The remembered choice is state that outlives each call, so the steps depend on their order.
 */
#include "UI/Foundation/ChooserFolders.h"

#include "Wavetables/WavFixtures.h"

#include <gtest/gtest.h>

using orvane::ui::chooserStart;
using orvane::ui::rememberChosenFile;

TEST (ChooserFolders, AChooserOpensWhereAskedElseInTheLastFolderUsedElseInTheHome)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    orvane::test::ScratchFolder scratch;
    const auto sample = scratch["Kick.wav"];
    ASSERT_TRUE (sample.replaceWithText ("x"));

    // Nothing chosen yet (or what was chosen is gone): the home folder, never the working one.
    rememberChosenFile (scratch["gone"].getChildFile ("Old.wav"));
    EXPECT_EQ (chooserStart ({}), home);

    rememberChosenFile (sample);
    EXPECT_EQ (chooserStart ({}), scratch.get());
    rememberChosenFile ({});
    EXPECT_EQ (chooserStart ({}), scratch.get()) << "a cancelled chooser forgets nothing";
    EXPECT_EQ (chooserStart (home.getChildFile ("Share.orvshare")), home.getChildFile ("Share.orvshare"));

    // A chosen directory becomes the next start itself, not its parent folder.
    rememberChosenFile (home);
    EXPECT_EQ (chooserStart ({}), home);
}
