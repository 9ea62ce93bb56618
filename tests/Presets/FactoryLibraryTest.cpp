/*
 * Checks the built factory library from its index records to its sound: tags and names, the
 * engines and effects its saved states use, the INIT preset as a starting state, and the level and
 * tail of every preset. The fixture installs the library before it makes a processor, because that
 * processor's scan has to find the files, and then waits for the scan to end. The audit loads a
 * batch of presets one after another, renders them on parallel threads with one processor and one
 * Audit per thread, and joins before the next batch. problemsOf turns the measurements into text,
 * which one expectation reports at the end.
 */
#include "FactoryLibraryTestSupport.h"

#include "Genesis/GenesisInitState.h"
#include "Parameters/ModulationTables.h"
#include "Presets/PresetStateFile.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <thread>

namespace
{
using namespace orvane;
using test::pumpMessagesUntil;

// The second argument makes the match ignore case.
bool hasTag (const juce::StringArray& list, const char* tag)
{
    return list.contains (tag, true);
}

/** The library installed in a sandboxed home, and one processor whose index lists it. */
struct FactoryLibraryTest : ::testing::Test
{
    test::PresetSandbox box;
    // Declared after box, so it is destroyed before the sandbox it reads from.
    std::unique_ptr<CopperWrenAudioProcessor> processor;

    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so a missing library shows
        // up here and not as a string of empty results.
        ASSERT_TRUE (test::builtFactoryContent().getChildFile ("FactoryPresets").isDirectory())
            << "the build writes the library into " << test::builtFactoryContent().getFullPathName();
        ASSERT_TRUE (test::installFactoryLibrary (box.root));
        processor = std::make_unique<CopperWrenAudioProcessor>();
        // A scan still running would leave records() with a partial list.
        ASSERT_TRUE (pumpMessagesUntil ([this] { return ! processor->getPresetManager().getIndex().hasScanThread(); }, 20000));
    }

    std::vector<PresetInfo> records() const { return test::factoryRecords (processor->getPresetManager().getIndex()); }
};

TEST_F (FactoryLibraryTest, TheIndexListsEveryPresetWithItsRecordAndEveryChipFindsEight)
{
    const auto factory = records();
    EXPECT_GE (factory.size(), 120u);

    std::set<juce::String> names;

    for (const auto& record : factory)
    {
        SCOPED_TRACE (record.name.toStdString());
        // Names are stored in lower case, so two that differ only in case count as duplicates; the
        // lookup of "init" below relies on this too.
        EXPECT_TRUE (names.insert (record.name.toLowerCase()).second) << "names are unique";
        const auto validation = validatePresetState (readPresetStateFile (record.file));
        EXPECT_EQ (validation.code, 0) << validation.message;
        EXPECT_EQ (record.author, "ORVANE");
        EXPECT_EQ (record.packId, "FactoryCore");
        EXPECT_TRUE (record.description.isNotEmpty());
        // The helper accepts 0 up to the limit: 2 tags give 0 and 5 give 3, which pass, while 1
        // gives -1 and 6 gives 4, which fail.
        EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (record.tags.allTags().size() - 2, 3)) << "2 to 5 tags";
    }

    EXPECT_EQ (names.count ("init"), 1u);

    // The browser's chips, each into the list it fills.
    const std::pair<juce::StringArray TagSet::*, juce::StringArray> chips[] {
        { &TagSet::type, { "Bass", "Lead", "Pad", "Pluck", "FX", "Keys" } },
        { &TagSet::genre, { "Psytrance", "Techno", "DnB", "House", "Ambient" } },
        { &TagSet::character, { "Aggressive", "Warm", "Bright", "Vintage", "Metallic" } },
        { &TagSet::engine, { "Forge", "Wavetable", "FM", "Hybrid" } },
    };

    juce::StringArray counts;

    for (const auto& [list, labels] : chips)
        for (const auto& label : labels)
        {
            // A fresh query for each label keeps the chips apart; a reused one would gather the
            // labels of earlier rounds.
            PresetQuery query;
            query.source = PresetSourceType::Factory;
            (query.tags.*list).add (label);
            const auto found = processor->getPresetManager().getIndex().filterPresets (query).size();
            counts.add (label + " " + juce::String ((int) found));
            EXPECT_GE (found, 8u) << "the chip " << label;
        }

    std::cout << "factory presets: " << factory.size() << "; per chip: " << counts.joinIntoString (", ") << "\n";
}

/** What the library uses together, read from the saved states. */
TEST_F (FactoryLibraryTest, TheLibraryShowsEveryEngineFilterEffectAndModulator)
{
    std::set<int> engines, filters1, filters2, tables;
    std::set<juce::String> fxTypes, routeSources;
    int forge = 0, grains = 0, samples = 0, msegs = 0, arps = 0, namedMacros = 0, noteDna = 0;

    for (const auto& record : records())
    {
        const auto state = readPresetStateFile (record.file);
        const auto value = [&state] (const juce::String& id) { return test::storedParameter (state, id); };

        for (const auto* osc : { "OSC1", "OSC2" })
        {
            const auto id = juce::String (osc);

            // An oscillator at zero level isn't heard, so its engine, table, Forge and grain
            // settings don't count as shown.
            if (value (id + "_LEVEL") <= 0.0)
                continue;

            const auto engine = juce::roundToInt (value (id + "_ENGINE_TYPE"));
            engines.insert (engine);

            // The table setting matters only while the wavetable engine, number 1, is selected.
            if (engine == 1)
                tables.insert (juce::roundToInt (value (id + "_WT_TABLE")));

            // These two count oscillators, not presets: a preset with the Forge on in both adds 2.
            forge += value (id.toLowerCase() + "_forge_mode") > 0.5 ? 1 : 0;
            grains += value (id + "_GRAINFIELD_ENABLE") > 0.5 ? 1 : 0;
        }

        filters1.insert (juce::roundToInt (value ("FILTER1_TYPE")));

        // The second slot counts where it is heard: in series, or in parallel with weight.
        if (value ("FILTER_ROUTING") < 0.5 || value ("FILTER_BALANCE") > 0.05)
            filters2.insert (juce::roundToInt (value ("FILTER2_TYPE")));

        // A missing child comes back as an invalid tree with no children, so presets without
        // samples or Note DNA need no check of their own.
        samples += state.getChildWithName ("SampleAssets").getNumChildren() > 0 ? 1 : 0;
        arps += value ("ARP_ON") > 0.5 ? 1 : 0;
        noteDna += state.getChildWithName ("NoteDNA").getNumChildren() > 0 ? 1 : 0;

        // Counts envelopes, so one preset can add up to four.
        for (const auto* envelope : { "AMP", "FILTER", "MOD1", "MOD2" })
            msegs += value (juce::String (envelope) + "_MODE_SWITCH") > 0.5 ? 1 : 0;

        // A label that still starts with "MACRO " counts as unnamed; one preset can add up to
        // eight.
        for (int macro = 1; macro <= 8; ++macro)
            namedMacros += state.getProperty ("MACRO" + juce::String (macro) + "_LABEL").toString().startsWith ("MACRO ") ? 0 : 1;

        for (const auto& slot : state.getChildWithName ("RorizorozChain"))
            fxTypes.insert (slot.getProperty ("type").toString());

        const auto sources = makeModSourceChoiceNames();

        // Source 0 marks a slot without a route. Keeping only letters and spaces folds numbered
        // sources into one entry: "Macro 3" would become "Macro " with its space, which is why
        // some names expected below end in one.
        for (int slot = 1; slot <= 32; ++slot)
            if (const auto source = juce::roundToInt (value ("MOD" + juce::String (slot) + "_SRC")); source > 0)
                routeSources.insert (sources[source].retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz "));
    }

    // Compared exactly, so an unexpected engine number fails just as a missing one does. The FX
    // type count is exact too, while the other totals are lower bounds that leave the library room
    // to grow.
    EXPECT_EQ (engines, (std::set<int> { 0, 1, 2 })) << "virtual analogue, wavetable and sample";
    EXPECT_GE (tables.size(), 16u) << "many of the factory tables";
    EXPECT_GE (forge, 8);
    EXPECT_GE (grains, 3);
    EXPECT_GE (samples, 3);
    EXPECT_GE (filters1.size(), 10u);
    EXPECT_GE (filters2.size(), 4u);
    EXPECT_EQ (fxTypes.size(), 11u) << "every FX module type";
    EXPECT_GE (msegs, 6);
    EXPECT_GE (arps, 6);
    EXPECT_GE (namedMacros, 60);
    EXPECT_GE (noteDna, 2);

    for (const auto* source : { "LFO", "Macro ", "Velocity", "Filter Env", "Mod Env " })
        EXPECT_EQ (routeSources.count (source), 1u) << source;

    std::cout << "engines " << engines.size() << ", tables " << tables.size() << ", Forge " << forge << ", grains "
              << grains << ", samples " << samples << ", filter 1 types " << filters1.size() << ", filter 2 types "
              << filters2.size() << ", FX types " << fxTypes.size() << ", MSEG envelopes " << msegs << ", arps " << arps
              << ", named macros " << namedMacros << ", Note DNA " << noteDna << "\n";
}

TEST_F (FactoryLibraryTest, GenesisStartsFromTheFactoryInit)
{
    const auto result = intent::buildInitState (processor->getPresetManager(), processor->getValueTreeState());

    ASSERT_TRUE (result.ok) << result.error;
    // A result that is ok doesn't tell where the state came from, so the source has to name the
    // factory preset and no notes may remain.
    EXPECT_EQ (result.source, "factory_init_preset_dahdsr");
    EXPECT_TRUE (result.notes.isEmpty());

    // Zero is the setting that the MSEG count in the test above leaves out.
    for (const auto* id : { "AMP_MODE_SWITCH", "FILTER_MODE_SWITCH", "MOD1_MODE_SWITCH", "MOD2_MODE_SWITCH" })
        EXPECT_EQ (test::storedParameter (result.state, id), 0.0) << id;

    // INIT: one saw, the filter open.
    EXPECT_EQ (test::storedParameter (result.state, "OSC1_ENGINE_TYPE"), 0.0);
    EXPECT_EQ (test::storedParameter (result.state, "OSC1_WAVE"), 0.0);
    EXPECT_EQ (test::storedParameter (result.state, "OSC2_LEVEL"), 0.0);
    EXPECT_EQ (test::storedParameter (result.state, "FILTER1_CUTOFF"), 20000.0);
    EXPECT_EQ (result.state.getChildWithName ("RorizorozChain").getNumChildren(), 0);
}

//==============================================================================
/** What one preset's render measured. */
struct Audit
{
    juce::String name;
    // The starting level equals the floor of toDb, so an audit that was never rendered reads as
    // silence and not as full scale.
    float peakDb = -200.0f, heldRmsDb = -200.0f, dcDb = -200.0f, tailSeconds = 0.0f;
    int nonFinite = 0, subnormal = 0;
    // drone comes from the preset's tag and silenced from the render; a preset that has neither is
    // reported as still sounding.
    bool drone = false, silenced = false;
    // Set when the load failed; no render follows, and the numbers above keep their starting
    // values.
    juce::String error;
};

float toDb (double linear)
{
    // The floor keeps log10 away from zero: silence gives -200 dB, 0.5 gives about -6 dB and 1.0
    // gives 0 dB.
    return (float) (20.0 * std::log10 (juce::jmax (linear, 1.0e-10)));
}

/** One held note (C2 for a bass, C4 otherwise: 2 s, then up to 2 s after its release) and a
    4-note chord (2 s, then up to 10 s), at 48 kHz in 256-sample blocks through processBlock; a
    release ends early once the output has stayed below -90 dBFS for a second. The held RMS is
    the single note's; the offset (DC) is the mean of both held parts past their onsets.
*/
void render (CopperWrenAudioProcessor& processor, bool bass, Audit& audit)
{
    // Block size and rate have to match what makePreparedProcessor and loadForRendering prepare
    // the processor with.
    constexpr int block = 256;
    constexpr double rate = 48000.0;
    // Rounds up to whole blocks: 2 s are exactly 375, 1 s is 187.5 and becomes 188, and 0.25 s is
    // 46.875 and becomes 47.
    const auto blocksFor = [] (double seconds) { return (int) std::ceil (seconds * rate / block); };
    const int root = bass ? 36 : 60;
    const std::array<int, 4> chord = bass ? std::array<int, 4> { 36, 43, 48, 52 } : std::array<int, 4> { 60, 64, 67, 71 };
    const auto silence = std::pow (10.0, -90.0 / 20.0);

    const int settleBlocks = blocksFor (0.25);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    // These totals run on through every call of run. The offset is summed per channel, so opposite
    // offsets left and right can't cancel out.
    double peak = 0.0, heldSquares = 0.0, sums[2] {};
    int64_t heldSamples = 0, dcSamples = 0;

    // Renders the given number of blocks and returns the peak of the last one alone, which is why
    // release asks for one block at a time. The callback adds its notes to the first block only,
    // and an empty one adds none.
    const auto run = [&] (int blocks, bool held, const std::function<void (juce::MidiBuffer&)>& first) -> double {
        double blockPeak = 0.0;

        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();

            if (b == 0 && first)
                first (midi);

            buffer.clear();
            processor.processBlock (buffer, midi);
            blockPeak = 0.0;

            for (int c = 0; c < 2; ++c)
            {
                const auto* data = buffer.getReadPointer (c);

                for (int i = 0; i < block; ++i)
                {
                    const auto x = (double) data[i];

                    // Counted but kept out of the totals, since a single NaN would turn the sums
                    // into NaN and hide every other measurement.
                    if (! std::isfinite (x))
                    {
                        ++audit.nonFinite;
                        continue;
                    }

                    // Classified as the original float: a value that is subnormal as a float is an
                    // ordinary number once widened to double.
                    audit.subnormal += std::fpclassify (data[i]) == FP_SUBNORMAL ? 1 : 0;
                    blockPeak = juce::jmax (blockPeak, std::abs (x));

                    if (held)
                        heldSquares += x * x;

                    // The offset of the steady sound, past each onset's first quarter second.
                    if (held && b >= settleBlocks)
                        sums[c] += x;
                }
            }

            peak = juce::jmax (peak, blockPeak);

            // Counts both channels, as heldSquares does, whereas dcSamples counts one, because
            // each offset sum belongs to a single channel.
            if (held)
                heldSamples += 2 * block;

            // A held part of 375 blocks leaves 328 after the 47 settling blocks, or 83968 samples
            // per channel.
            if (held && b >= settleBlocks)
                dcSamples += block;
        }

        return blockPeak;
    };

    const auto notesOn = [] (juce::MidiBuffer& m, std::initializer_list<int> notes) {
        for (auto note : notes)
            m.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    };
    const auto notesOff = [] (juce::MidiBuffer& m, std::initializer_list<int> notes) {
        for (auto note : notes)
            m.addEvent (juce::MidiMessage::noteOff (1, note), 0);
    };

    // After a release: blocks until the output has stayed below -90 dBFS for a second or the
    // limit has passed; the blocks rendered and those of the closing silence.
    const int quietNeeded = blocksFor (1.0);
    const auto release = [&] (std::initializer_list<int> notes, double limitSeconds) {
        int quiet = 0, blocks = 0;
        const std::function<void (juce::MidiBuffer&)> noteOffs = [&] (juce::MidiBuffer& m) { notesOff (m, notes); };

        // One block at or above the threshold sets the count back to 0, so a pause between echoes
        // shorter than a second doesn't end the tail. The note-offs go into the first block only.
        while (blocks < blocksFor (limitSeconds) && quiet < quietNeeded)
        {
            const auto blockPeak = run (1, false, blocks == 0 ? noteOffs : nullptr);
            ++blocks;
            quiet = blockPeak < silence ? quiet + 1 : 0;
        }

        return std::pair { blocks, quiet };
    };

    run (blocksFor (2.0), true, [&] (auto& m) { notesOn (m, { root }); });
    // Taken before the chord, because run keeps adding held blocks to the same sums.
    const auto heldRms = std::sqrt (heldSquares / (double) juce::jmax<int64_t> (1, heldSamples));
    release ({ root }, 2.0);
    run (blocksFor (2.0), true, [&] (auto& m) { notesOn (m, { chord[0], chord[1], chord[2], chord[3] }); });
    const auto [tailBlocks, quietBlocks] = release ({ chord[0], chord[1], chord[2], chord[3] }, 10.0);

    audit.peakDb = toDb (peak);
    audit.heldRmsDb = toDb (heldRms);
    // The larger of the two channel offsets counts, and the lower bound of 1 keeps the division
    // defined.
    audit.dcDb = toDb (juce::jmax (std::abs (sums[0]), std::abs (sums[1])) / (double) juce::jmax<int64_t> (1, dcSamples));
    audit.silenced = quietBlocks >= quietNeeded;
    // The closing silence isn't part of the tail: 300 blocks with 188 quiet ones at the end leave
    // 112, about 0.6 s.
    audit.tailSeconds = (float) ((tailBlocks - quietBlocks) * block / rate);
}

juce::StringArray problemsOf (const Audit& a)
{
    juce::StringArray problems;

    // Returned alone, since the untouched starting levels would otherwise add a false report about
    // the held RMS.
    if (a.error.isNotEmpty())
        return { a.error };

    if (a.nonFinite > 0)
        problems.add (juce::String (a.nonFinite) + " NaN/Inf samples");
    if (a.subnormal > 0)
        problems.add (juce::String (a.subnormal) + " denormal samples");
    if (a.peakDb > -0.3f)
        problems.add ("peak " + juce::String (a.peakDb, 1) + " dBFS");
    // Both limits are themselves allowed; only values outside -30 to -8 are reported.
    if (a.heldRmsDb < -30.0f || a.heldRmsDb > -8.0f)
        problems.add ("held RMS " + juce::String (a.heldRmsDb, 1) + " dBFS");
    if (a.dcDb > -50.0f)
        problems.add ("DC " + juce::String (a.dcDb, 1) + " dB");
    // The Drone tag excuses a long tail and nothing else; the checks above still apply to it.
    if (! a.silenced && ! a.drone)
        problems.add ("still sounding 10 s after release");

    return problems;
}

TEST_F (FactoryLibraryTest, EveryPresetPlaysCleanlyAtAConsistentLevel)
{
    const auto factory = records();
    ASSERT_FALSE (factory.empty());

    // Given its full size before any thread starts, so the elements never move and each thread
    // writes to its own.
    std::vector<Audit> audits (factory.size());
    // hardware_concurrency may return 0 when the count is unknown; the lower limit then still
    // gives two workers.
    const auto workers = (size_t) juce::jlimit (2, 6, (int) std::thread::hardware_concurrency());
    std::vector<std::unique_ptr<CopperWrenAudioProcessor>> processors;

    for (size_t i = 0; i < workers; ++i)
        processors.push_back (test::makePreparedProcessor());

    // Loads run on the message thread; the renders of a batch run side by side.
    for (size_t start = 0; start < factory.size(); start += workers)
    {
        // The last batch may be short: with 130 presets and 6 workers it runs from 126 to 130.
        const auto end = std::min (factory.size(), start + workers);

        for (auto i = start; i < end; ++i)
        {
            audits[i].name = factory[i].name;
            audits[i].drone = hasTag (factory[i].tags.allTags(), "Drone");
            // i - start is the place within the batch, so a processor is used once per batch and
            // reused by the next.
            audits[i].error = test::loadForRendering (*processors[i - start], factory[i]);
        }

        std::vector<std::thread> threads;

        // A preset that failed to load gets no thread. The index is captured by value because the
        // loop moves on while the threads run; start can go by reference, as the threads are
        // joined before it changes.
        for (auto i = start; i < end; ++i)
            if (audits[i].error.isEmpty())
                threads.emplace_back ([&, i] { render (*processors[i - start], hasTag (factory[i].tags.type, "Bass"), audits[i]); });

        // The next batch loads into the same processors, so every render has to be over first.
        for (auto& thread : threads)
            thread.join();
    }

    float peakLow = 0.0f, peakHigh = -200.0f, rmsLow = 0.0f, rmsHigh = -200.0f, tailHigh = 0.0f;
    juce::String table;

    for (const auto& a : audits)
    {
        if (const auto problems = problemsOf (a); ! problems.isEmpty())
            table << "  " << a.name.paddedRight (' ', 28) << problems.joinIntoString ("; ") << "\n";

        // Failed loads stay out of the ranges, which their -200 dB starting values would otherwise
        // drag down.
        if (a.error.isEmpty())
        {
            peakLow = juce::jmin (peakLow, a.peakDb);
            peakHigh = juce::jmax (peakHigh, a.peakDb);
            rmsLow = juce::jmin (rmsLow, a.heldRmsDb);
            rmsHigh = juce::jmax (rmsHigh, a.heldRmsDb);
            // A drone counts as 0 here, since its tail may only have stopped at the time limit.
            tailHigh = juce::jmax (tailHigh, a.drone ? 0.0f : a.tailSeconds);
        }
    }

    // Setting the variable to any value, even an empty one, prints a tab-separated row per preset,
    // failed loads included.
    if (std::getenv ("ORVANE_FACTORY_AUDIT_TABLE") != nullptr)
        for (const auto& a : audits)
            std::cout << "AUDIT\t" << a.name << "\t" << a.peakDb << "\t" << a.heldRmsDb << "\t" << a.dcDb << "\t" << a.tailSeconds
                      << "\t" << (a.silenced ? 1 : 0) << "\n";

    std::cout << audits.size() << " factory presets: peak " << peakLow << " .. " << peakHigh << " dBFS, held RMS "
              << rmsLow << " .. " << rmsHigh << " dBFS, longest tail " << tailHigh << " s\n";
    // One check after all renders, so a run lists every failing preset and not just the first.
    EXPECT_TRUE (table.isEmpty()) << "factory presets that fail the audit:\n"
                                  << table;
}

} // namespace
