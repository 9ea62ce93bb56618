#include "Processor/NoteDna/NoteDnaCompiler.h"
#include "Processor/NoteDna/NoteDnaRuntimeStore.h"
#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace ORVANE::NoteDNA;
using orvane::test::AudioThreadGuard;

namespace
{
/** A compiled table with one absolute lock of the given value on OSC1_FINE of every note. */
std::unique_ptr<RuntimeTable> makeTable (float value)
{
    juce::ValueTree root ("PARAMS_V2");
    auto noteDna = getOrCreateNoteDnaTree (root);

    for (int midi = 0; midi < kNumNotes; ++midi)
    {
        juce::ValueTree lock ("Lock");
        lock.setProperty ("target", "OSC1_FINE", nullptr);
        lock.setProperty ("mode", "abs", nullptr);
        lock.setProperty ("value", value, nullptr);

        juce::ValueTree note ("Note");
        note.setProperty ("midi", midi, nullptr);
        note.appendChild (lock, nullptr);
        noteDna.appendChild (note, nullptr);
    }

    auto table = std::make_unique<RuntimeTable>();
    EXPECT_TRUE (compile (root, *table));
    return table;
}

/** What a voice keeps: its own copy of one note's set and the pair it was copied from. */
struct VoiceCopy
{
    NoteLockSet set;
    uint64_t generation = 0;
    uint32_t lockHash = 0;
    int copies = 0;

    void render (const RuntimeTable* table, int midi) noexcept
    {
        if (table == nullptr)
        {
            set = NoteLockSet();
            generation = 0;
            lockHash = 0;
            return;
        }

        const auto& source = table->getNote (midi);

        if (table->generation != generation || source.lockHash != lockHash)
        {
            set = source;
            generation = table->generation;
            lockHash = source.lockHash;
            ++copies;
        }
    }
};
} // namespace

TEST (NoteDnaRuntimeStore, PublicationsCarryGenerationsAndReuseRetiredPlaces)
{
    RuntimeStore store;
    EXPECT_EQ (store.pinCurrent(), nullptr);
    {
        const RuntimeTablePin pin (store);
        EXPECT_EQ (pin.getTable(), nullptr);
    }

    const auto table = makeTable (0.25f);

    auto first = store.preparePublication (*table);
    ASSERT_TRUE (first.isPrepared());
    EXPECT_EQ (first.getPlace(), 16) << "the first publication needs no retired place";
    EXPECT_EQ (first.getGeneration(), 1u);
    ASSERT_TRUE (first.commit());
    EXPECT_FALSE (first.commit()) << "a publication commits once";

    {
        const RuntimeTablePin pin (store);
        ASSERT_NE (pin.getTable(), nullptr);
        EXPECT_EQ (pin.getTable()->generation, 1u);
        EXPECT_EQ (pin.getTable()->notes[60].locks[0].value, 0.25f);
        EXPECT_TRUE (pin.getTable()->notes == table->notes) << "the published copy equals the compiled table";
    }

    auto second = store.preparePublication (*table);
    EXPECT_EQ (second.getPlace(), 0);
    ASSERT_TRUE (second.commit());

    // With no pins every later commit frees the table it retired, so places never run out.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE (store.preparePublication (*table).commit());

    EXPECT_EQ (store.getNumRetired(), 0);
    EXPECT_EQ (store.getLastGeneration(), 42u);
}

TEST (NoteDnaRuntimeStore, SaturatesOnlyWhenEveryRetiredTableIsStillPinned)
{
    RuntimeStore store;
    const auto table = makeTable (0.5f);
    ASSERT_TRUE (store.preparePublication (*table).commit());

    // A table pinned across many edits stays parked while the others are freed.
    auto* longPin = store.pinCurrent();
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE (store.preparePublication (*table).commit());
    EXPECT_EQ (store.getNumRetired(), 1);
    EXPECT_EQ (longPin->table.generation, 1u);

    std::vector<PublishedTable*> pins { longPin };
    for (int i = 0; i < 15; ++i)
    {
        pins.push_back (store.pinCurrent());
        ASSERT_TRUE (store.preparePublication (*table).commit());
    }

    EXPECT_EQ (store.getNumRetired(), 16);
    const auto generation = store.getLastGeneration();

    auto refused = store.preparePublication (*table);
    EXPECT_FALSE (refused.isPrepared());
    EXPECT_EQ (refused.getPlace(), 16);
    EXPECT_FALSE (refused.commit());
    EXPECT_EQ (store.getLastGeneration(), generation);

    for (auto* pin : pins)
        RuntimeStore::unpin (pin);

    EXPECT_TRUE (store.preparePublication (*table).commit()) << "the next preparation after the pins are released";
}

TEST (NoteDnaRuntimeStore, AbandonedPreparationKeepsThePublishedTable)
{
    RuntimeStore store;
    const auto table = makeTable (0.5f);
    ASSERT_TRUE (store.preparePublication (*table).commit());

    {
        auto abandoned = store.preparePublication (*makeTable (0.75f));
        ASSERT_TRUE (abandoned.isPrepared());
        EXPECT_EQ (abandoned.getGeneration(), 2u);
    }

    {
        const RuntimeTablePin pin (store);
        EXPECT_EQ (pin.getTable()->generation, 1u);
        EXPECT_EQ (pin.getTable()->notes[0].locks[0].value, 0.5f);
    }

    // The writer lock was released: the next publication goes through, under a new number.
    auto next = store.preparePublication (*table);
    ASSERT_TRUE (next.isPrepared());
    EXPECT_EQ (next.getGeneration(), 3u);
    EXPECT_TRUE (next.commit());
}

// The audio side as processBlock and the voices use it: pin once per block, let each voice
// recopy its note's set only when the generation or the hash changed, unpin. Meanwhile the
// message thread keeps publishing. Every copy must be a whole table's set, and the audio side
// must never allocate, free or lock.
TEST (NoteDnaRuntimeStore, AudioBlocksPinAndCopyWhileTablesArePublished)
{
    RuntimeStore store;
    const std::unique_ptr<RuntimeTable> tables[] = { makeTable (0.25f), makeTable (0.75f) };
    ASSERT_TRUE (store.preparePublication (*tables[0]).commit());

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, torn { 0 };
    AudioThreadGuard::Counts counts;
    int voiceCopies = 0;

    std::thread audio ([&]
    {
        std::array<VoiceCopy, 4> voices;
        AudioThreadGuard guard;

        while (! stop.load())
        {
            const RuntimeTablePin pin (store);
            const auto* table = pin.getTable();

            for (size_t v = 0; v < voices.size(); ++v)
            {
                voices[v].render (table, 60 + (int) v);
                const auto value = voices[v].set.locks[0].value;

                if (voices[v].set.lockCount != 1 || (value != 0.25f && value != 0.75f)
                    || voices[v].set.lockHash != voices[v].set.computeLockHash())
                    torn.fetch_add (1);
            }

            blocks.fetch_add (1);
        }

        guard.disarm();
        counts = guard.getCounts();
        voiceCopies = voices[0].copies;
    });

    int syncs = 0;

    for (int i = 1; i <= 300; ++i)
    {
        if (! store.preparePublication (*tables[(size_t) (i % 2)]).commit())
            continue;   // saturated for a moment

        // Now and then wait until a whole block has begun after this publication.
        if (i % 10 == 0)
        {
            const auto seen = blocks.load();

            while (blocks.load() < seen + 2)
                std::this_thread::yield();

            ++syncs;
        }
    }

    stop = true;
    audio.join();

    EXPECT_EQ (torn.load(), 0);
    EXPECT_GE (voiceCopies, syncs) << "each wait shows the voices a newer table";
    EXPECT_LE (voiceCopies, (int) store.getLastGeneration()) << "a voice recopies at most once per publication";

    // With the audio side gone, the next commit frees everything retired.
    ASSERT_TRUE (store.preparePublication (*tables[0]).commit());
    EXPECT_EQ (store.getNumRetired(), 0);

    if (! AudioThreadGuard::isAvailable())
        GTEST_SKIP() << "audio-thread guard unavailable in this build";

    EXPECT_TRUE (counts.isClean()) << "the audio side allocated, freed or locked";
}
