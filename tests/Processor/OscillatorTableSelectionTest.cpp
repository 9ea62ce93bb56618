/*
 * Checks that choosing a wavetable for an oscillator reaches three places together: the table
 * parameter, the stored stable id and the table the voices hold. The fixture is itself a rig, and
 * the two restore tests build a second one to stand for another installation. There a saved state
 * is put in first, then the ids are resolved to that registry's indices, and a publish must follow
 * before the voices are read.
 */
#include "Wavetables/OscillatorTableFixture.h"

using orvane::test::OscillatorTableRig;

namespace
{
class OscillatorTableSelectionTest : public orvane::test::OscillatorTableFixture
{
};

const WavetableSet* voiceTable (orvane::test::OscillatorTableRig& rig, int osc)
{
    return rig.tableOnAllVoices (osc, &OscillatorTableSlots::wavetable);
}
} // namespace

TEST_F (OscillatorTableSelectionTest, SelectionSetsParameterStableIdAndVoices)
{
    // The built-in bank ends at index 34, as the clamping test shows, so the first pack registered
    // gets 35.
    const int index = registry.registerWavetable (packEntry ("Glass", 2));
    ASSERT_EQ (index, 35);

    selection.setOscillatorWavetable (2, index);

    EXPECT_EQ (plain ("OSC2_WT_TABLE"), 35.0f);
    EXPECT_EQ (selection.getOscillatorWavetableStableId (2), "native:factory:Glass");
    EXPECT_EQ (voiceTable (*this, 2)->name, "Glass");
    EXPECT_EQ (voiceTable (*this, 2)->getNumFrames(), 2);
    EXPECT_EQ (voiceTable (*this, 1)->name, "Basic Shapes");
    EXPECT_EQ (selectionNotices, 1);
}

TEST_F (OscillatorTableSelectionTest, IndicesAreClampedToTheBankAndOtherOscillatorsIgnored)
{
    // Moving to 7 first makes the clamp visible: the request for 0 has to bring the parameter from
    // 7 to 1.
    selection.setOscillatorWavetable (1, 7);
    selection.setOscillatorWavetable (1, 0);
    EXPECT_EQ (plain ("OSC1_WT_TABLE"), 1.0f);
    EXPECT_EQ (selection.getOscillatorWavetableStableId (1), "orvane.basic.shapes");

    selection.setOscillatorWavetable (1, 999);
    EXPECT_EQ (plain ("OSC1_WT_TABLE"), 34.0f);
    EXPECT_EQ (voiceTable (*this, 1)->name, "Void Texture Scramble");

    // Comparing the whole state as XML catches a write under any property name, not just the
    // expected ones.
    const auto before = processor.state.copyState().toXmlString();
    selection.setOscillatorWavetable (3, 5);
    selection.setOscillatorWavetableStableId (3, "x");
    EXPECT_EQ (processor.state.copyState().toXmlString(), before);
    EXPECT_TRUE (selection.getOscillatorWavetableStableId (0).isEmpty());
}

TEST_F (OscillatorTableSelectionTest, ATableThatCannotLoadChangesNothing)
{
    // Starting from 4 instead of the default means that a fall back to the default table would
    // also fail the test.
    selection.setOscillatorWavetable (1, 4);
    const auto entry = packEntry ("Deleted", 1);
    const int index = registry.registerWavetable (entry);
    // The index stays valid and only the file is gone, so the load itself has to fail, not the
    // clamping.
    ASSERT_TRUE (juce::File (entry.filePath).deleteFile());
    const int notices = selectionNotices;

    selection.setOscillatorWavetable (1, index);

    EXPECT_EQ (plain ("OSC1_WT_TABLE"), 4.0f);
    EXPECT_EQ (selection.getOscillatorWavetableStableId (1), "orvane.factory.procedural.slot_04");
    EXPECT_EQ (voiceTable (*this, 1)->name, "Acoustic Hybrids");
    EXPECT_EQ (selectionNotices, notices);
}

TEST_F (OscillatorTableSelectionTest, SavedChoiceSurvivesARestoreWhereIndicesMoved)
{
    const int glass = registry.registerWavetable (packEntry ("Glass", 2));
    selection.setOscillatorWavetable (1, glass);
    selection.setOscillatorWavetable (2, 12);
    const auto saved = processor.state.copyState().createXml();
    ASSERT_NE (saved, nullptr);

    // Another installation: a different pack registers first, so Glass lands one index later.
    OscillatorTableRig other;
    const int moss = other.registry.registerWavetable (other.packEntry ("Moss", 1));
    auto glassThere = packEntry ("Glass", 2, false);
    const int movedGlass = other.registry.registerWavetable (glassThere);
    // Moss now holds the index saved for Glass, 35. A restore that trusted the index would load
    // Moss, so the id has to win and move the parameter to 36.
    ASSERT_EQ (moss, glass);
    ASSERT_EQ (movedGlass, glass + 1);

    other.processor.state.replaceState (juce::ValueTree::fromXml (*saved));
    other.selection.hydrateWavetablesFromStableIds();
    other.publisher.publishPendingRequest();

    EXPECT_EQ (other.plain ("OSC1_WT_TABLE"), (float) movedGlass);
    EXPECT_EQ (voiceTable (other, 1)->name, "Glass");
    EXPECT_EQ (other.plain ("OSC2_WT_TABLE"), 12.0f);
    EXPECT_EQ (voiceTable (other, 2)->name, "Wavefolder Mayhem");
}

// With no Glass in the second registry the saved id finds nothing. The parameter stays at 35, and
// the stored id is rewritten to that of Moss, which holds 35 there.
TEST_F (OscillatorTableSelectionTest, AnUninstalledTableKeepsItsIndexAndTakesThatIndexsId)
{
    const int glass = registry.registerWavetable (packEntry ("Glass", 2));
    selection.setOscillatorWavetable (1, glass);
    const auto saved = processor.state.copyState().createXml();

    OscillatorTableRig other;
    const int moss = other.registry.registerWavetable (other.packEntry ("Moss", 1));
    ASSERT_EQ (moss, glass);

    other.processor.state.replaceState (juce::ValueTree::fromXml (*saved));
    other.selection.hydrateWavetablesFromStableIds();

    EXPECT_EQ (other.plain ("OSC1_WT_TABLE"), (float) glass);
    EXPECT_EQ (other.selection.getOscillatorWavetableStableId (1), "native:factory:Moss");

    // A state saved before stable ids existed gets them from its indices.
    EXPECT_EQ (other.selection.getOscillatorWavetableStableId (2), "orvane.basic.shapes");
}
