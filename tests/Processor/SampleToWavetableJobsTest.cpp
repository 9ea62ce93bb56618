/*
 * Drives the conversion of an oscillator's sample into a wavetable through a real processor: a
 * synthetic sample is installed, a job is started, and the test pumps messages until that
 * oscillator's status says what it expects. The worker writes the table's files, but registering
 * and selecting the table waits for the message thread, which is the thread the tests run on. The
 * outcome is read back from places that must agree: status, parameters, registry, voice slots,
 * folder and state tree. In the statuses asserted here 1 is running, 4 finished, 5 no sample, 6
 * cancelled and 7 a table whose files are missing.
 */
#include "Processor/CopperWrenAudioProcessor.h"

#include "Processor/OscillatorSampleSlots.h"
#include "Processor/SampleToWavetableJobs.h"
#include "Support/MessagePump.h"
#include "Support/TestSandbox.h"
#include "Wavetables/VoiceTableSlots.h"
#include "Wavetables/ContentFolders.h"
#include "Wavetables/SampleCache.h"

#include <gtest/gtest.h>

using orvane::test::pumpMessagesUntil;

namespace
{
/** One second of a 100 Hz sine at 44.1 kHz with a little second harmonic. */
std::shared_ptr<ORVANE::Sampling::SampleAsset> hummingSample (const juce::String& name)
{
    // The fields are filled by hand because no file is decoded; originalPath is only text here.
    auto asset = std::make_shared<ORVANE::Sampling::SampleAsset>();
    asset->displayName = name;
    asset->originalPath = "/samples/" + name + ".wav";
    asset->sampleRate = 44100.0;
    asset->numChannels = 1;
    asset->lengthSamples = 44100;
    asset->buffer.setSize (1, 44100);

    for (int i = 0; i < 44100; ++i)
    {
        // A period is 44100 / 100 = 441 samples, so exactly 100 whole cycles fill the buffer and
        // its end leads back into its start. The two partials sum to less than 0.6 + 0.2 = 0.8, so
        // nothing clips.
        const auto phase = juce::MathConstants<double>::twoPi * (double) i / 441.0;
        asset->buffer.setSample (0, i, (float) (0.6 * std::sin (phase) + 0.2 * std::sin (2.0 * phase)));
    }

    // The hash takes the finished buffer and the rate, so it comes after both are set. The name is
    // not part of it: two samples from this helper with different names have the same id.
    asset->contentHash = ORVANE::Sampling::computeSampleContentHash (asset->buffer, asset->sampleRate);
    asset->assetId = asset->contentHash;
    asset->detectOnsets();
    return asset;
}

/** The converter's name for a table: the sample's name, a dash and the mode's short name. */
juce::String tableName (const char* sample, const char* mode)
{
    // The dash is spelled as its three UTF-8 bytes, and CharPointer_UTF8 tells JUCE to decode
    // them; its plain char constructor expects ASCII.
    return juce::String (sample) + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x94 ")) + mode;
}

float plainValue (CopperWrenAudioProcessor& processor, const juce::String& id)
{
    // The raw value is in the parameter's own units, such as a table index, not 0 to 1. JUCE
    // returns null for an unknown id, so the id must exist in the layout.
    return processor.getValueTreeState().getRawParameterValue (id)->load();
}

void setPlain (CopperWrenAudioProcessor& processor, const juce::String& id, float value)
{
    auto* p = processor.getValueTreeState().getParameter (id);
    // Setting through the host path takes a normalised value, hence the conversion first, and it
    // informs listeners as a host's automation would.
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

const WavetableSet* voiceTable (CopperWrenAudioProcessor& processor, int voice, int oscillator)
{
    // Oscillators count from 1 and the array from 0. The pin is a local and ends with this
    // function, so callers use the returned pointer at once, within the same expression.
    const WavetableSlot::ScopedPin pin (processor.getVoices().getTableSlots (voice)->oscillators[(size_t) oscillator - 1].wavetable);
    return pin.get() != nullptr ? pin.get()->table.get() : nullptr;
}

bool waitForState (CopperWrenAudioProcessor& processor, int oscillator, int state)
{
    // Pumping lets the finished job be applied while the test waits; false means the state was not
    // reached before the wait gave up.
    return pumpMessagesUntil ([&] { return processor.getSampleToWavetableStatus (oscillator).state == state; });
}

juce::ValueTree generatedChild (CopperWrenAudioProcessor& processor)
{
    return processor.getValueTreeState().state.getChildWithName ("GeneratedWavetables");
}
} // namespace

//==============================================================================
TEST (SampleToWavetableJobs, AConversionIsWrittenRegisteredSelectedAndSurvivesTheState)
{
    const orvane::test::TestSandbox sandbox;
    // These outlive the first processor's scope, because the later processors are restored from
    // what it leaves behind.
    juce::MemoryBlock saved;
    juce::String generatedId;
    int generatedIndex = 0;

    {
        CopperWrenAudioProcessor processor;
        processor.getSampleSlots().installOscillatorSampleAsset (1, hummingSample ("Hum"), nullptr);
        // Forge mode and a position of 0.5 are set beforehand so that the later checks can see the
        // conversion put both back.
        setPlain (processor, "osc1_forge_mode", 1.0f);
        setPlain (processor, "OSC1_WT_POSITION", 0.5f);

        const auto workers = processor.getWorkerThreads();
        // The conversion thread is already listed before a job has been started.
        EXPECT_TRUE (std::any_of (workers.begin(), workers.end(),
                                  [] (const auto* t) { return t->getThreadName() == "ORVANE SampleToWavetableConversion"; }));

        // Mode 0 is the single cycle, whose short name in the table is SC. An accepted job has a
        // number above 0; a refused one returns 0.
        const auto job = processor.startSampleToWavetableConversion (1, 0);
        ASSERT_GT (job, 0);
        // No messages have been pumped since the start, so the state is still 1 even if the worker
        // has already finished.
        auto status = processor.getSampleToWavetableStatus (1);
        EXPECT_EQ (status.state, 1);
        EXPECT_EQ (status.message, "Converting sample to Single Cycle...");
        EXPECT_EQ (status.jobNumber, job);
        EXPECT_EQ (processor.getSampleSlots().getOscillatorSampleState (1).statusText, status.message);

        // The files appear while the message thread does nothing: the worker wrote them.
        const auto root = getGeneratedWavetablesFolder();
        // The search is recursive because each table has a folder of its own, named by its id,
        // below the root.
        orvane::test::pollUntil ([&] { return ! root.findChildFiles (juce::File::findFiles, true, "metadata.json").isEmpty(); });

        ASSERT_EQ (root.findChildFiles (juce::File::findFiles, true, "metadata.json").size(), 1);
        EXPECT_EQ (processor.getSampleToWavetableStatus (1).state, 1) << "the result waits for the message thread";

        ASSERT_TRUE (waitForState (processor, 1, 4)) << processor.getSampleToWavetableStatus (1).message;
        status = processor.getSampleToWavetableStatus (1);
        generatedId = status.generatedId;
        ASSERT_TRUE (ORVANE::Sampling::isContentHashText (generatedId));
        const auto name = tableName ("Hum", "SC");
        EXPECT_EQ (status.displayName, name);
        EXPECT_EQ (status.message, "Created generated WT: " + name);
        EXPECT_EQ (status.progress, 1.0f);

        const auto folder = root.getChildFile (generatedId);
        EXPECT_TRUE (folder.getChildFile ("metadata.json").existsAsFile());
        EXPECT_TRUE (folder.getChildFile (name + ".wav").existsAsFile());

        // The registry decides the index, so it is read from the parameter and then looked up, not
        // assumed.
        generatedIndex = (int) plainValue (processor, "OSC1_WT_TABLE");
        const auto entry = processor.getWavetables().registry.findWavetableEntry (generatedIndex);
        EXPECT_EQ (entry.id, "generated:sample:" + generatedId);
        EXPECT_EQ (entry.origin, WavetableOrigin::Generated);
        EXPECT_EQ (entry.categoryPath, juce::StringArray ({ "Generated", "From Samples" }));
        EXPECT_EQ (plainValue (processor, "OSC1_ENGINE_TYPE"), 1.0f);
        EXPECT_LE (plainValue (processor, "osc1_forge_mode"), 0.5f);
        EXPECT_EQ (plainValue (processor, "OSC1_WT_POSITION"), 0.0f);

        // Each voice has its own table slots, so looking at one voice would miss another still
        // holding the old table.
        for (int v = 0; v < CopperWrenAudioProcessor::numVoices; ++v)
            ASSERT_EQ (juce::String (voiceTable (processor, v, 1)->name), name) << v;

        // The tree keeps the table apart from its use: GeneratedWavetable holds the id, and
        // OscGeneratedWT ties it to an oscillator.
        const auto child = generatedChild (processor);
        ASSERT_TRUE (child.isValid());
        EXPECT_EQ (child.getChildWithName ("GeneratedWavetable")["generatedId"].toString(), generatedId);
        EXPECT_EQ ((int) child.getChildWithName ("OscGeneratedWT")["osc"], 1);

        // The same region again finds the table it made the first time.
        processor.startSampleToWavetableConversion (1, 0);
        // The wait looks at the message because its first word tells a reused table from a newly
        // created one.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return processor.getSampleToWavetableStatus (1).message.startsWith ("Selected"); }));
        EXPECT_EQ (processor.getSampleToWavetableStatus (1).message, "Selected existing generated WT: " + name);
        EXPECT_EQ ((int) plainValue (processor, "OSC1_WT_TABLE"), generatedIndex);

        processor.getStateInformation (saved);
    }

    {
        // Another install registers other tables first: the restore follows the id, not the index.
        CopperWrenAudioProcessor restored;
        restored.setStateInformation (saved.getData(), (int) saved.getSize());
        // Everything below is read without pumping messages, so the restore has to be complete
        // when setStateInformation returns.
        const auto index = (int) plainValue (restored, "OSC1_WT_TABLE");
        EXPECT_EQ (restored.getWavetables().registry.findWavetableEntry (index).id, "generated:sample:" + generatedId);
        EXPECT_EQ (restored.getOscillatorWavetableStableId (1), "generated:sample:" + generatedId);
        EXPECT_EQ (juce::String (voiceTable (restored, 0, 1)->name), tableName ("Hum", "SC"));
        EXPECT_EQ (restored.getWavetables().generated.getAssignedId (1), generatedId);
    }

    // The table's files are gone: the oscillator falls back to Basic Shapes and says so, and the
    // state keeps referring to the table.
    ASSERT_TRUE (getGeneratedWavetablesFolder().getChildFile (generatedId).deleteRecursively());
    CopperWrenAudioProcessor missing;
    missing.setStateInformation (saved.getData(), (int) saved.getSize());

    const auto status = missing.getSampleToWavetableStatus (1);
    EXPECT_EQ (status.state, 7);
    EXPECT_EQ (status.message, "Missing generated WT; using Basic Shapes.");
    EXPECT_EQ (status.generatedId, generatedId);
    // Index 1 is the table that the voices report as Basic Shapes on the next line.
    EXPECT_EQ (plainValue (missing, "OSC1_WT_TABLE"), 1.0f);
    EXPECT_EQ (voiceTable (missing, 0, 1)->name, "Basic Shapes");

    // Writing the children again makes the checks read the processor's own record of the table
    // instead of the tree it was given.
    missing.writeGeneratedWavetablesState();
    const auto child = generatedChild (missing);
    EXPECT_TRUE ((bool) child.getChildWithName ("GeneratedWavetable")["missing"]);
    EXPECT_EQ (child.getChildWithName ("OscGeneratedWT")["generatedId"].toString(), generatedId);
}

TEST (SampleToWavetableJobs, OnlyTheNewestJobOfAnOscillatorCounts)
{
    const orvane::test::TestSandbox sandbox;
    CopperWrenAudioProcessor processor;

    // Oscillator 3 is turned away with job 0 and an untouched status, and asking for oscillator 0
    // gives an empty message.
    EXPECT_EQ (processor.startSampleToWavetableConversion (3, 0), 0);
    EXPECT_EQ (processor.getSampleToWavetableStatus (3).state, 0);
    EXPECT_EQ (processor.getSampleToWavetableStatus (0).message, juce::String());

    // An oscillator without a sample also returns job 0, but its status says why, so the number
    // alone does not tell the two refusals apart.
    EXPECT_EQ (processor.startSampleToWavetableConversion (2, 0), 0);
    EXPECT_EQ (processor.getSampleToWavetableStatus (2).state, 5);
    EXPECT_EQ (processor.getSampleToWavetableStatus (2).message, "Load a sample first.");

    // Cancelling with nothing running still reports it.
    processor.cancelSampleToWavetableConversion (2);
    EXPECT_EQ (processor.getSampleToWavetableStatus (2).state, 6);
    EXPECT_EQ (processor.getSampleToWavetableStatus (2).message, "Conversion cancelled.");

    processor.getSampleSlots().installOscillatorSampleAsset (1, hummingSample ("First"), nullptr);
    processor.getSampleSlots().installOscillatorSampleAsset (2, hummingSample ("Second"), nullptr);

    // All three starts happen before messages are pumped, so no result has been applied when the
    // second start takes over oscillator 1.
    const auto superseded = processor.startSampleToWavetableConversion (1, 0);
    const auto newest = processor.startSampleToWavetableConversion (1, 1);
    const auto other = processor.startSampleToWavetableConversion (2, 0);
    ASSERT_LT (superseded, newest);
    EXPECT_EQ (processor.getSampleToWavetableStatus (1).message, "Converting sample to Texture 64...");

    ASSERT_TRUE (waitForState (processor, 1, 4));
    ASSERT_TRUE (waitForState (processor, 2, 4)) << "another oscillator's start cancels nothing";
    // State 4 alone could come from either job of oscillator 1; the job number and the Texture64
    // name show that the newest one was applied.
    EXPECT_EQ (processor.getSampleToWavetableStatus (1).jobNumber, newest);
    EXPECT_EQ (processor.getSampleToWavetableStatus (1).displayName, tableName ("First", "Texture64"));
    EXPECT_EQ (processor.getSampleToWavetableStatus (2).jobNumber, other);

    // A result that arrives after its oscillator's cancel is dropped.
    processor.startSampleToWavetableConversion (2, 1);
    processor.cancelSampleToWavetableConversion (2);
    const auto tableBefore = plainValue (processor, "OSC2_WT_TABLE");
    // Here the wait is meant to run out: false means the state stayed at 6 for the whole time,
    // which the 500 bounds.
    EXPECT_FALSE (pumpMessagesUntil ([&] { return processor.getSampleToWavetableStatus (2).state != 6; }, 500));
    EXPECT_EQ (plainValue (processor, "OSC2_WT_TABLE"), tableBefore);

    // A stale result handed over directly changes nothing either.
    SampleToWavetableJobs::JobResult stale;
    stale.oscillator = 1;
    // The number is that of the job replaced on oscillator 1 above, and it is what marks this
    // result as out of date.
    stale.jobNumber = superseded;
    stale.code = 3;
    processor.handleSampleToWavetableResult (stale);
    EXPECT_EQ (processor.getSampleToWavetableStatus (1).state, 4);
}

TEST (SampleToWavetableJobs, ARegionThatDoesNotRiseConvertsTheWholeSample)
{
    CopperWrenAudioProcessor processor;
    auto& jobs = processor.getSampleToWavetableJobs();

    setPlain (processor, "OSC2_SAMPLE_START", 0.25f);
    setPlain (processor, "OSC2_SAMPLE_END", 0.75f);
    auto settings = jobs.makeSettings (2, 1);
    EXPECT_EQ (settings.regionStart01, 0.25f);
    EXPECT_EQ (settings.regionEnd01, 0.75f);
    EXPECT_EQ (settings.textureFlag, 1);
    EXPECT_EQ (settings.channelMode, 0);

    // Start equal to end makes an empty region. Both bounds are then replaced, giving 0 to 1, so
    // the start does not stay at 0.75.
    setPlain (processor, "OSC2_SAMPLE_START", 0.75f);
    setPlain (processor, "OSC2_SAMPLE_END", 0.75f);
    settings = jobs.makeSettings (2, 7);
    EXPECT_EQ (settings.regionStart01, 0.0f);
    EXPECT_EQ (settings.regionEnd01, 1.0f);
    EXPECT_EQ (settings.mode, 0) << "any mode but 1 converts a single cycle";
    EXPECT_EQ (settings.textureFlag, 0);
}
