/*
 * Checks which wavetable an oscillator gets and how a change of table reaches the voices while
 * they may be rendering. The first test calls the choosing functions on plain input structs; the
 * others change parameters or the fixture's oscillator state, let the publisher fill the voices'
 * slots, and read those back. A parameter set on the message thread is published at once, one set
 * on another thread waits for publishPendingRequest, and state written straight into the fixture
 * needs publishOscillatorWavetables. Readers pin a slot's table while they use it, and a replaced
 * table stays alive until it is unpinned.
 */
#include "OscillatorTableFixture.h"

#include "Support/AudioThreadGuard.h"

#include <atomic>
#include <limits>
#include <thread>

using orvane::test::AudioThreadGuard;

namespace
{
class OscillatorWavetablePublisherTest : public orvane::test::OscillatorTableFixture {};
// Pointers to members, so that tableOnAllVoices can be told which slot of an oscillator to read.
constexpr auto main = &OscillatorTableSlots::wavetable;
constexpr auto forge = &OscillatorTableSlots::forge;
constexpr auto flux = &OscillatorTableSlots::dnaFlux;
} // namespace

TEST_F (OscillatorWavetablePublisherTest, ChoiceFollowsForgeThenMutationThenTheTableParameter)
{
    const auto live = namedTable ("live");
    const auto mutated = namedTable ("mutated");
    const auto basic = registry.getWavetableSetForSlot (0);
    // The parameter counts from 1 and the registry from 0, so value 5 means registry slot 4.
    const auto slotOf = [this] (int index) { return registry.getWavetableSetForSlot (index - 1); };
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();

    const auto inputs = [] (std::optional<float> table, bool forgeMode = false, std::shared_ptr<WavetableSet> liveForge = {},
                            bool isMutated = false, std::shared_ptr<WavetableSet> mutatedTable = {})
    {
        OscillatorTableInputs in;
        in.tableParameter = table;
        in.forgeMode = forgeMode;
        in.liveForgeTable = std::move (liveForge);
        in.mutated = isMutated;
        in.mutatedTable = std::move (mutatedTable);
        return in;
    };

    struct Case { const char* what; OscillatorTableInputs in; std::shared_ptr<WavetableSet> expected; };
    // The first rows fill in the lower-ranked inputs as well, so a wrong order of precedence would
    // pick a visibly different table. Forge mode without a live table goes to the first registry
    // slot, not to the mutated table, whereas a mutated flag without its table drops through to
    // the parameter. Values that cannot name a table, such as NaN or 1.0e30, also end at the first
    // slot.
    const Case cases[] = {
        { "forge with a live table", inputs (5.0f, true, live, true, mutated), live },
        { "forge before its first render", inputs (5.0f, true, nullptr, true, mutated), basic },
        { "mutated", inputs (5.0f, false, live, true, mutated), mutated },
        { "mutated flag without a table", inputs (5.0f, false, live, true, nullptr), slotOf (5) },
        { "table parameter", inputs (7.0f, false, live, false, mutated), slotOf (7) },
        { "rounds half to even, down", inputs (2.5f), slotOf (2) },
        { "rounds half to even, up", inputs (3.5f), slotOf (4) },
        { "nearest", inputs (9.4f), slotOf (9) },
        { "below the range", inputs (-3.0f), basic },
        { "missing parameter", inputs (std::nullopt), basic },
        { "broken value", inputs (nan), basic },
        { "beyond every slot", inputs (1.0e30f), basic },
        { "index without a table", inputs (4000.0f), basic },
    };

    for (const auto& c : cases)
        EXPECT_EQ (chooseOscillatorTable (c.in, registry), c.expected) << c.what;

    OscillatorTableInputs in;
    // The table alone is not enough: the active flag must be set too, and an active oscillator
    // without a table also yields null.
    in.dnaFluxTable = live;
    EXPECT_EQ (chooseDnaFluxTable (in), nullptr);
    in.dnaFluxActive = true;
    EXPECT_EQ (chooseDnaFluxTable (in), live);
    in.dnaFluxTable = nullptr;
    EXPECT_EQ (chooseDnaFluxTable (in), nullptr);
}

TEST_F (OscillatorWavetablePublisherTest, ATableChangeReachesEveryVoice)
{
    EXPECT_EQ (tableOnAllVoices (1, main)->name, "Basic Shapes");
    EXPECT_EQ (tableOnAllVoices (2, main)->name, "Basic Shapes");

    setPlain ("OSC1_WT_TABLE", 2);
    setPlain ("OSC2_WT_TABLE", 34);

    EXPECT_EQ (tableOnAllVoices (1, main)->name, "Evolving Analog");
    EXPECT_EQ (tableOnAllVoices (2, main)->name, "Void Texture Scramble");
    // Parameter value 2 is registry slot 1, and the voices hold that very object, not a copy.
    EXPECT_EQ (tableOnAllVoices (1, main), registry.getWavetableSetForSlot (1).get());
}

TEST_F (OscillatorWavetablePublisherTest, ForgeModeFeedsTheForgeSlotsOnly)
{
    setPlain ("OSC1_WT_TABLE", 3);
    setPlain ("osc1_forge_mode", 1.0f);

    // No Forge render yet: Basic Shapes, while the wavetable slot keeps its table.
    EXPECT_EQ (tableOnAllVoices (1, forge)->name, "Basic Shapes");
    EXPECT_EQ (tableOnAllVoices (1, main)->name, "Digital Aggression");
    EXPECT_EQ (tableOnAllVoices (2, forge), nullptr);

    // This bypasses the parameters, so the explicit publish below has to carry it to the voices.
    oscillators[0].liveForge = namedTable ("Live Forge 1");
    publisher.publishOscillatorWavetables();
    EXPECT_EQ (tableOnAllVoices (1, forge)->name, "Live Forge 1");
}

TEST_F (OscillatorWavetablePublisherTest, DnaFluxTablesAndFlagsFollowEachOscillator)
{
    for (auto& o : oscillators)
    {
        o.dnaFluxActive = true;
        o.dnaFluxTable = namedTable ("flux");
    }

    publisher.publishOscillatorWavetables();

    for (int osc = 1; osc <= 2; ++osc)
    {
        EXPECT_EQ (tableOnAllVoices (osc, flux), oscillators[(size_t) osc - 1].dnaFluxTable.get());

        for (auto& v : voices)
            EXPECT_TRUE (v.oscillators[(size_t) osc - 1].dnaFluxPresent.load());
    }

    // Clearing DNA flux of oscillator 2 leaves oscillator 1 as it was.
    oscillators[1].dnaFluxActive = false;
    oscillators[1].dnaFluxTable = nullptr;
    publisher.publishOscillatorWavetables();

    EXPECT_EQ (tableOnAllVoices (2, flux), nullptr);
    EXPECT_EQ (tableOnAllVoices (1, flux), oscillators[0].dnaFluxTable.get());

    for (auto& v : voices)
    {
        EXPECT_FALSE (v.oscillators[1].dnaFluxPresent.load());
        EXPECT_TRUE (v.oscillators[0].dnaFluxPresent.load());
    }
}

TEST_F (OscillatorWavetablePublisherTest, ChangesFromOtherThreadsArePublishedByTheMessageThread)
{
    // Joined before the checks, so the change is known to have been made, yet the voices keep the
    // old table until this thread publishes.
    std::thread host ([this] { setPlain ("OSC1_WT_TABLE", 5); });
    host.join();

    EXPECT_TRUE (publisher.isPublicationPending());
    EXPECT_EQ (tableOnAllVoices (1, main)->name, "Basic Shapes");

    EXPECT_TRUE (publisher.publishPendingRequest());
    EXPECT_FALSE (publisher.isPublicationPending());
    EXPECT_EQ (tableOnAllVoices (1, main)->name, "Juno Chorus Pad");
}

TEST_F (OscillatorWavetablePublisherTest, ASaturatedSlotKeepsItsTableAndRetriesLater)
{
    // A voice that never lets go of the tables it pinned fills the slot's retirement places.
    auto& held = voices[3].oscillators[0].wavetable;
    std::vector<PublishedWavetable*> pins;

    // Each round pins the current table and then replaces it, starting with Basic Shapes. The
    // first sixteen replaced tables find a retirement place; the change to index 18 would need a
    // seventeenth, for the table of index 17, so this slot stays at 17.
    for (int index = 2; index <= 18; ++index)
    {
        pins.push_back (held.pin());
        setPlain ("OSC1_WT_TABLE", (float) index);
    }

    EXPECT_TRUE (publisher.isPublicationPending());
    EXPECT_EQ (pinned (held)->name, proceduralFactoryTableNames[15]);   // index 17, the last that fitted
    // Nothing is pinned in this voice, so it has already moved on to index 18. The names start at
    // index 2, which makes index 18 entry 16.
    EXPECT_EQ (pinned (voices[4].oscillators[0].wavetable)->name, proceduralFactoryTableNames[16]);

    for (auto* p : pins)
        WavetableSlot::unpin (p);

    EXPECT_TRUE (publisher.publishPendingRequest());
    EXPECT_EQ (tableOnAllVoices (1, main)->name, proceduralFactoryTableNames[16]);
}

TEST_F (OscillatorWavetablePublisherTest, RenderingWhileTheMessageThreadRepublishesAllocatesAndFreesNothing)
{
    std::atomic<bool> stop { false };
    std::atomic<bool> started { false };
    AudioThreadGuard::Counts audioCounts;
    int tableChangesSeen = 0;

    std::thread audio ([&]
    {
        // Covers just the loop; it is disarmed before the test macro below, which may allocate.
        AudioThreadGuard guard;
        const WavetableSet* last = nullptr;
        float sink = 0.0f;
        started = true;

        while (! stop.load())
        {
            for (auto& voice : voices)
                for (auto& osc : voice.oscillators)
                {
                    const WavetableSlot::ScopedPin pin (osc.wavetable);

                    if (const auto* block = pin.get())
                    {
                        const auto* table = block->table.get();

                        // Steps of 1/64 are exact in a float, so each pass makes 64 reads; summing
                        // them into sink keeps them from being optimised away.
                        for (float phase = 0.0f; phase < 1.0f; phase += 1.0f / 64.0f)
                            sink += WavetableFrameRef (table->frames.back().data()).sampleAt (phase, 1);

                        if (&voice == &voices[0] && table != last)
                        {
                            ++tableChangesSeen;
                            last = table;
                        }
                    }
                }
        }

        guard.disarm();
        // Written without a lock: the main thread reads it after join, which orders the two.
        audioCounts = guard.getCounts();
        EXPECT_TRUE (std::isfinite (sink));
    });

    // Without this wait the rounds could be over before the first render pass.
    while (! started.load())
        std::this_thread::yield();

    // Each round builds a fresh table, so the voices' old ones are retired and freed here.
    for (int round = 0; round < 500; ++round)
    {
        oscillators[1].mutated = true;
        oscillators[1].mutatedTable = namedTable ("mutated");
        setPlain ("OSC1_WT_TABLE", (float) (2 + round % 33));
        publisher.publishOscillatorWavetables();
    }

    stop = true;
    audio.join();

    EXPECT_GT (tableChangesSeen, 1);

    // Whatever a busy reader held off is published once it is quiet.
    EXPECT_TRUE (publisher.publishPendingRequest());
    // The last round is 499, and 499 % 33 is 4, so the parameter ended at 6, which is registry
    // slot 5.
    EXPECT_EQ (tableOnAllVoices (1, main), registry.getWavetableSetForSlot (2 + 499 % 33 - 1).get());
    EXPECT_EQ (tableOnAllVoices (2, main), oscillators[1].mutatedTable.get());

    // Stands after the table checks, so that those still run where allocations cannot be counted.
    if (! AudioThreadGuard::isAvailable())
        GTEST_SKIP() << "audio-thread guard unavailable in this build (sanitizer runtime)";

    EXPECT_TRUE (audioCounts.isClean()) << "audio side made " << audioCounts.allocations << " allocations, "
                                        << audioCounts.frees << " frees, " << audioCounts.lockWaits << " lock waits";
}
