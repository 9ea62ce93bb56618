/*
 * Follows a list of candidates through preview, restore, acceptance and replacement by a new run.
 * beginPreview stores a snapshot of the live state, takeRestoreSnapshot hands it out once and ends
 * the preview, and replaceCandidates drops whatever the previous run left. A juce::ValueTree is a
 * handle to shared data, so the tests edit trees after a call to tell a deep copy from a shared
 * one.
 */
#include "Genesis/CandidateManager.h"

#include <gtest/gtest.h>

using namespace orvane::intent;

namespace
{

// Without a state the tree stays invalid, which is what makes a candidate impossible to preview.
// The marker tells apart candidates that have the same id.
IntentCandidate candidate (const juce::String& id, bool withState, float marker = 0.0f)
{
    IntentCandidate c;
    c.candidateId = id;

    if (withState)
        c.state = juce::ValueTree ("PARAMS_V2", { { "marker", marker } });

    return c;
}

juce::Array<IntentCandidate> run (std::initializer_list<IntentCandidate> list)
{
    return juce::Array<IntentCandidate> (list);
}

} // namespace

TEST (CandidateManager, APreviewKeepsItsOwnSnapshotUntilRestoredOnce)
{
    CandidateManager manager;
    auto list = run ({ candidate ("a", true, 1.0f), candidate ("b", false), candidate ("a", true, 2.0f) });
    manager.replaceCandidates (std::move (list));
    EXPECT_TRUE (list.isEmpty());
    ASSERT_EQ (manager.getCandidates().size(), 3);

    juce::ValueTree live ("PARAMS_V2", { { "cutoff", 100.0 } });
    ASSERT_TRUE (manager.beginPreview ("a", live));
    EXPECT_EQ ((float) manager.getActivePreview()->state["marker"], 1.0f) << "the first of two equal ids";
    // The edit comes after the preview began, so a snapshot that shared the live tree would read
    // 200 below.
    live.setProperty ("cutoff", 200.0, nullptr);

    // Refused previews pass a tree without a cutoff; if either replaced the snapshot, the check
    // for 100 would fail.
    EXPECT_FALSE (manager.beginPreview ("b", juce::ValueTree ("OTHER"))) << "a candidate without a state";
    EXPECT_FALSE (manager.beginPreview ("A", juce::ValueTree ("OTHER"))) << "ids compare with case";
    EXPECT_EQ (manager.getActivePreview()->candidateId, "a");

    auto restored = manager.takeRestoreSnapshot();
    EXPECT_EQ ((double) restored["cutoff"], 100.0) << "a deep copy of the snapshot as it was";
    EXPECT_FALSE (manager.getActivePreview().has_value());
    restored.setProperty ("cutoff", 300.0, nullptr);
    EXPECT_FALSE (manager.takeRestoreSnapshot().isValid()) << "a second restore has nothing";
}

TEST (CandidateManager, AcceptanceRecordsACopyAndANewRunClearsEverything)
{
    CandidateManager manager;
    manager.replaceCandidates (run ({ candidate ("a", true, 1.0f), candidate ("b", true, 2.0f) }));
    ASSERT_TRUE (manager.beginPreview ("b", juce::ValueTree ("PARAMS_V2")));

    EXPECT_FALSE (manager.markAccepted ("missing"));
    EXPECT_FALSE (manager.getAcceptedCandidate().has_value());
    ASSERT_TRUE (manager.markAccepted ("b"));
    EXPECT_TRUE (manager.hasRestoreSnapshot()) << "accepting leaves the preview to the accept flow";
    EXPECT_TRUE (manager.getActivePreview().has_value());

    // A preview, a snapshot and an accepted candidate all exist at this point, so the replacement
    // has each of them to clear.
    manager.replaceCandidates (run ({ candidate ("c", true) }));
    EXPECT_FALSE (manager.getActivePreview().has_value());
    EXPECT_FALSE (manager.getAcceptedCandidate().has_value());
    EXPECT_FALSE (manager.hasRestoreSnapshot());

    manager.replaceCandidates ({});
    EXPECT_TRUE (manager.getCandidates().isEmpty());
}

TEST (CandidateManager, CopiesShareTheCandidatesStateTree)
{
    CandidateManager manager;
    manager.replaceCandidates (run ({ candidate ("a", true, 1.0f) }));
    ASSERT_TRUE (manager.markAccepted ("a"));
    auto shared = manager.getCandidates()[0].state;
    // The edit goes through the list's handle, yet the accepted copy reads 5 and not 1, since
    // copying a candidate copies the handle and not the tree.
    shared.setProperty ("marker", 5.0f, nullptr);
    EXPECT_EQ ((float) manager.getAcceptedCandidate()->state["marker"], 5.0f);
}
