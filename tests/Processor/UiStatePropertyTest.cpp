/*
 * Checks that the editor's own view properties, set through the processor, show up at once in a
 * state saved from a different thread, and that setting them adds no undo step.
 */
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/State/StateBlob.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/** The value of a root property in a state blob saved on another thread, as a host saves. */
juce::var savedOnAnotherThread (CopperWrenAudioProcessor& processor, const char* property)
{
    juce::MemoryBlock blob;
    std::thread host ([&processor, &blob] { processor.getStateInformation (blob); });
    // The join comes before the blob is read, so the two threads never touch it at the same time.
    host.join();

    const auto xml = StateBlob::readXml (blob.getData(), (int) blob.getSize());
    // A blob that does not parse gives a void var, which reads as 0, so the checks for 1.75 and 4
    // fail.
    return xml != nullptr ? juce::ValueTree::fromXml (*xml)[property] : juce::var();
}

TEST (UiStateProperty, AHostSavingOnAnotherThreadSeesTheEditorsLatestWrite)
{
    CopperWrenAudioProcessor processor;

    processor.setUiStateProperty ("uiScale", 1.75);
    EXPECT_DOUBLE_EQ ((double) savedOnAnotherThread (processor, "uiScale"), 1.75);

    processor.setUiStateProperty ("uiHeaderPage", 4);
    processor.setUiStateProperty ("uiMacroOpen", false);
    EXPECT_EQ ((int) savedOnAnotherThread (processor, "uiHeaderPage"), 4);
    EXPECT_FALSE ((bool) savedOnAnotherThread (processor, "uiMacroOpen"));

    EXPECT_EQ (processor.getUndoHistory().getNumUndoSteps(), 0) << "the editor's own state is not an edit";
}
} // namespace
