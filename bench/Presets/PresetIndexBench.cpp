/*
 * Builds one library of generated presets and times an index's cold scan, cached start, queries,
 * similarity search and single-record update against it. The benchmarks share a singleton that is
 * built on first use, before a timed loop starts, and that deletes its folder at exit. Its
 * constructor writes the state files and sidecars, then scans them once, which leaves a filled
 * cache for the warm start and a ready index for the queries. Benchmarks that scan make an index
 * of their own and wait for it by pumping JUCE messages, so they must run on the message thread.
 */
#include "Presets/PresetIndex.h"
#include "Presets/PresetSidecar.h"
#include "Presets/StagedPresetSave.h"
#include "Processor/CopperWrenAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <malloc.h>
#include <unistd.h>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

// The preset library at scale: 10,000 presets with full processor states and realistic
// sidecars, 5,000 in the user folder and 1,000 in each of five packs. Everything is written
// once into a temporary home (HOME and TMPDIR point there, so nothing reaches the real one)
// and removed at exit. The files stay in the page cache, so scans measure parsing, not disk.
namespace
{
// The totals and checks below use userPresets + packs * presetsPerPack = 5000 + 5 * 1000 = 10,000.
// The constructor's hard-link step names packRoots[0] to packRoots[4] one by one, so a change to
// packs must be made there too.
constexpr int userPresets = 5000;
constexpr int packs = 5;
constexpr int presetsPerPack = 1000;

const char* const types[] = { "Bass", "Lead", "Pad", "Pluck", "Keys", "Arp", "FX", "Drone" };
// BM_FilterPresets queries for "techno" from this list and "warm" from the next one, so editing
// either word changes its match counts.
const char* const genres[] = { "Techno", "House", "Ambient", "Trance", "Cinematic", "DnB", "Pop", "Hip Hop" };
const char* const characters[] = { "Dark", "Bright", "Warm", "Cold", "Gritty", "Clean", "Evolving", "Punchy", "Airy" };
const char* const engines[] = { "Forge", "Prism", "Wavetable", "FM", "Sample", "Grain" };

/** Runs the index's scan and merge as the product does, pumping messages until merged. */
void scanAndMerge (orvane::PresetIndex& index, const std::function<void()>& start)
{
    // Read before start(), so that a generation change made during start() itself still counts.
    const auto generation = index.getGeneration();
    start();

    // Both conditions must clear: the generation has moved on, and the scan thread is gone. There
    // is no timeout, so start() has to lead to a new generation. The 1 ms sleep is taken only when
    // no message was waiting.
    while (index.getGeneration() == generation || index.hasScanThread())
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Bytes the heap holds in use. */
int64_t heapInUse()
{
    // Blocks that malloc maps directly are counted in hblkhd, so they are not part of this figure.
    return (int64_t) mallinfo2().uordblks;
}

// Owns the temporary home and everything generated in it. The constructor is private, so get() is
// the only way to reach an instance.
struct Library
{
    // The other folders all lie under root, so deleting root removes them with it.
    juce::File root, user, rescanUser, cache;
    juce::Array<juce::File> packRoots;
    std::unique_ptr<orvane::PresetIndex> index;     // scanned once, its cache kept in "cache"
    std::vector<orvane::PresetInfo> records;
    juce::ValueTree state;
    int64_t stateBytes = 0;

    static Library& get()
    {
        // Built by the first benchmark that calls get() and destroyed at program exit; later
        // callers reuse the same files and index.
        static Library library;
        return library;
    }

    ~Library()
    {
        // The index goes first, while its folders still exist and JUCE is still running: gui, like
        // the other members, is destroyed only after this body ends.
        index.reset();
        root.deleteRecursively();
    }

private:
    // Held by pointer so that JUCE starts inside the constructor body, after the environment has
    // been redirected, and not during member initialisation.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;

    Library()
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/orvane-preset-bench-XXXXXX";
        root = juce::File (juce::String (mkdtemp (pattern)));
        setenv ("HOME", root.getFullPathName().toRawUTF8(), 1);
        setenv ("TMPDIR", root.getChildFile ("tmp").getFullPathName().toRawUTF8(), 1);
        // Set XDG variables take precedence over the defaults below HOME, so they are cleared to
        // keep such paths inside the temporary home.
        unsetenv ("XDG_DATA_HOME");
        unsetenv ("XDG_CONFIG_HOME");
        root.getChildFile ("tmp").createDirectory();

        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        state = CopperWrenAudioProcessor().copyStateForSave();

        user = root.getChildFile ("Presets");
        rescanUser = root.getChildFile ("RescanPresets");
        rescanUser.createDirectory();

        for (int p = 0; p < packs; ++p)
            packRoots.add (root.getChildFile ("Packs").getChildFile ("Pack " + juce::String (p + 1)));

        // The fixed seed gives the same sequence of draws on each run. All presets share this
        // generator, so adding or removing one draw in writePreset changes every later preset.
        std::mt19937 random (7);
        int written = 0;

        // The counter runs on across folders: the user presets get 0 to 4999, and the first preset
        // of "Pack 3" gets 5000 + 2 * 1000 = 7000.
        const auto writeFolder = [&] (const juce::File& folder, int count, const juce::String& prefix)
        {
            folder.createDirectory();

            for (int i = 0; i < count; ++i)
                writePreset (folder, prefix + juce::String (i), random, written++);
        };

        writeFolder (user, userPresets, "User ");

        for (int p = 0; p < packs; ++p)
            writeFolder (packRoots[p], presetsPerPack, "Pack " + juce::String (p + 1) + " ");

        // The rescan's 10,000-file user folder holds the same files again, as hard links.
        for (const auto& folder : juce::Array<juce::File> { user, packRoots[0], packRoots[1], packRoots[2], packRoots[3], packRoots[4] })
            for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
                link (f.getFullPathName().toRawUTF8(), rescanUser.getChildFile (folder.getFileName() + " " + f.getFileName()).getFullPathName().toRawUTF8());

        stateBytes = user.getChildFile ("User 0.orvpreset").getSize();
        cache = root.getChildFile ("Cache");
        index = std::make_unique<orvane::PresetIndex>();
        index->setRoots ({}, user, packRoots);
        // Set before the scan so that the scan fills this folder; BM_WarmStartWithCache depends on
        // finding it filled.
        index->setCacheFolder (cache);
        scanAndMerge (*index, [this] { index->startFullScan(); });
        records = index->getPresets();
    }

    // Writes one state file and its sidecar. The number n fixes the author and the creation time,
    // while the other varied values come from the generator.
    void writePreset (const juce::File& folder, const juce::String& name, std::mt19937& random, int n)
    {
        // The list is taken by reference to keep its array type, which std::size needs; the
        // remainder then stays in range for a list of any length.
        const auto pick = [&random] (auto& list) { return juce::String (list[random() % std::size (list)]); };
        // A deep copy, so the random values set below do not reach the shared state that later
        // presets start from.
        auto preset = state.createCopy();

        // Every preset sounds a little different.
        for (int i = 0; i < 24; ++i)
            preset.getChild ((int) (random() % (unsigned) preset.getNumChildren())).setProperty ("value", (double) (random() % 1000) / 1000.0, nullptr);

        preset.setProperty ("uiPresetName", name, nullptr);
        const auto file = folder.getChildFile (name + ".orvpreset");
        orvane::writePresetStateAtomically (file, preset);

        orvane::PresetInfo record;
        record.file = file;
        record.name = name;
        record.author = "Author " + juce::String (n % 40);
        record.description = "A " + pick (characters).toLowerCase() + " " + pick (types).toLowerCase() + " for " + pick (genres);
        record.tags.type = { pick (types) };
        // The draws are independent, so a preset can carry the same genre or character twice.
        record.tags.genre = { pick (genres), pick (genres) };
        record.tags.character = { pick (characters), pick (characters), pick (characters) };
        record.tags.engine = { pick (engines) };
        record.favorite = random() % 7 == 0;
        record.rating = (double) (random() % 6);
        record.usageCount = (int32_t) (random() % 200);
        // Creation times rise by 60,000 per preset, so no two are equal: n = 3 gives
        // 1700000180000. The random offset is never negative, so modifiedUtc is not earlier than
        // createdUtc.
        record.createdUtc = 1700000000000 + (int64_t) n * 60000;
        record.modifiedUtc = record.createdUtc + (int64_t) (random() % 1000000);

        auto& a = record.analysis;
        // Yields 0.0 to 0.9999 in steps of 0.0001, never 1.0.
        const auto unit = [&random] { return (float) (random() % 10000) / 10000.0f; };
        a.brightness = unit();
        a.movement = unit();
        a.noisiness = unit();
        a.bassEnergy = unit();
        a.polyphony = unit();
        a.lfoCount = (int32_t) (random() % 5);
        a.msegCount = (int32_t) (random() % 3);
        a.forgeUsed = random() % 2 == 0;
        a.macroUsed = { 1, (int32_t) (1 + random() % 8) };
        a.wtSets = { "Set " + juce::String (random() % 30) };

        for (int m = 1; m <= 8; ++m)
            record.macroSnapshot.push_back ({ "MACRO " + juce::String (m), unit() });

        orvane::writePresetSidecar (record);
    }

};

// Reads the kernel's high-water mark of resident memory. The text after the six characters of
// "VmHWM:" is parsed, with atoll skipping the blanks and stopping at the unit, so "VmHWM:  204800
// kB" gives 204800. Returns 0 if the line cannot be found.
int64_t peakResidentKilobytes()
{
    std::ifstream status ("/proc/self/status");
    std::string line;

    while (std::getline (status, line))
        if (line.rfind ("VmHWM:", 0) == 0)
            return std::atoll (line.c_str() + 6);

    return 0;
}

// On Linux, writing 5 to clear_refs lowers the high-water mark to the current resident size. The
// temporary stream is flushed and closed at the end of the statement, so the reset is done before
// the caller's next read.
void resetPeakResident()
{
    std::ofstream ("/proc/self/clear_refs") << "5";
}

} // namespace

//==============================================================================
// A full scan of the user folder and five packs on the scan thread, merged on the message
// thread; reports the state file size and the peak resident memory during the scan.
static void BM_FullScanOfTenThousandPresets (benchmark::State& state)
{
    auto& library = Library::get();
    int64_t peakGrowthKb = 0;

    for (auto _ : state)
    {
        // Cold: no cache yet (the scan writes one).
        const auto coldCache = library.root.getChildFile ("ColdCache");
        // This deletion and the set-up of the index are inside the timing, along with the scan.
        coldCache.deleteRecursively();
        orvane::PresetIndex index;
        index.setRoots ({}, library.user, library.packRoots);
        index.setCacheFolder (coldCache);
        // The reset must come before the baseline reading. The mark then equals the memory
        // resident now, and its later rise is what the scan added at its peak.
        resetPeakResident();
        const auto before = peakResidentKilobytes();
        scanAndMerge (index, [&] { index.startFullScan(); });
        peakGrowthKb = std::max (peakGrowthKb, peakResidentKilobytes() - before);

        if (index.getPresets().size() != (size_t) (userPresets + packs * presetsPerPack))
            state.SkipWithError ("not every preset was listed");
    }

    state.counters["presets"] = (double) (userPresets + packs * presetsPerPack);
    state.counters["stateFileKB"] = (double) library.stateBytes / 1024.0;
    state.counters["peakRssGrowthMB"] = (double) peakGrowthKb / 1024.0;
    // Covers only the time since the last iteration's reset, whereas the growth above is the
    // largest of all iterations.
    state.counters["peakRssMB"] = (double) peakResidentKilobytes() / 1024.0;
    state.SetItemsProcessed (state.iterations() * (userPresets + packs * presetsPerPack));
}
BENCHMARK (BM_FullScanOfTenThousandPresets)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

// A start with every record in the cache: the sidecars are read and hashed, no state file is
// read. Reports the heap the index holds for its 10,000 records.
static void BM_WarmStartWithCache (benchmark::State& state)
{
    auto& library = Library::get();
    int64_t heapBytes = 0;

    for (auto _ : state)
    {
        // The library's own index is in both readings and cancels out. The index made here is
        // freed at the end of each iteration, so it does not raise the next baseline.
        const auto before = heapInUse();
        auto index = std::make_unique<orvane::PresetIndex>();
        index->setRoots ({}, library.user, library.packRoots);
        index->setCacheFolder (library.cache);
        scanAndMerge (*index, [&] { index->startFullScan(); });
        heapBytes = heapInUse() - before;

        if (index->getPresets().size() != (size_t) (userPresets + packs * presetsPerPack))
            state.SkipWithError ("not every preset was listed");
    }

    state.counters["indexHeapMB"] = (double) heapBytes / (1024.0 * 1024.0);
    state.counters["cacheFilesMB"] = [&]
    {
        int64_t bytes = 0;

        for (const auto& f : library.cache.findChildFiles (juce::File::findFiles, false, "*.json"))
            bytes += f.getSize();

        return (double) bytes / (1024.0 * 1024.0);
    }();
}
BENCHMARK (BM_WarmStartWithCache)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

// The browser's queries over 10,000 records on the message thread, through the index.
static void BM_FilterPresets (benchmark::State& state)
{
    const auto& index = *Library::get().index;
    orvane::PresetQuery query;
    query.allSources = true;

    // The argument picks the query. DenseRange (0, 4) in the registration has to cover each case,
    // and 4 falls to the default.
    switch (state.range (0))
    {
        case 0: state.SetLabel ("name"); break;                                     // everything, by name
        case 1: state.SetLabel ("text"); query.searchText = "warm"; break;
        case 2: state.SetLabel ("genre"); query.tags.genre = { "techno" }; break;
        case 3: state.SetLabel ("rating"); query.sort = orvane::QuerySort::TopRated; break;
        default: state.SetLabel ("no match"); query.searchText = "no such text anywhere"; break;
    }

    size_t found = 0;

    for (auto _ : state)
    {
        const auto result = index.filterPresets (query);
        found = result.size();
        benchmark::DoNotOptimize (found);
    }

    state.counters["records"] = (double) index.getPresets().size();
    state.counters["matches"] = (double) found;
}
BENCHMARK (BM_FilterPresets)->DenseRange (0, 4)->Unit (benchmark::kMillisecond);

static void BM_FindSimilarPresets (benchmark::State& state)
{
    const auto& index = *Library::get().index;
    // Copies the record in the middle of the list, number 5000 of 10,000 counting from 0, so the
    // list must not be empty.
    const auto reference = index.getPresets()[index.getPresets().size() / 2];

    for (auto _ : state)
    {
        const auto result = index.findSimilarPresets (reference);
        benchmark::DoNotOptimize (result.data());
    }

    state.counters["records"] = (double) index.getPresets().size();
}
BENCHMARK (BM_FindSimilarPresets)->Unit (benchmark::kMillisecond);

// After a save into a 10,000-file user folder, the index's update of the saved file's record.
static void BM_IndexAfterOneSaveInTenThousandFileUserFolder (benchmark::State& state)
{
    auto& library = Library::get();
    // A separate index over the one flat folder, scanned before the timing starts, so the updates
    // below leave the shared index alone.
    orvane::PresetIndex index;
    index.setRoots ({}, library.rescanUser, {});
    scanAndMerge (index, [&] { index.startFullScan(); });
    int saved = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        // Alternates between "Saved 0" and "Saved 1". In a first run the first two iterations
        // create a file and the other 18 overwrite one, so the folder grows by two files at most.
        const auto file = library.rescanUser.getChildFile ("Saved " + juce::String (saved++ % 2) + ".orvpreset");
        orvane::writePresetStateAtomically (file, library.state);
        state.ResumeTiming();

        index.updateRecord (file, orvane::PresetSourceType::User, "User", true);
    }

    state.counters["records"] = (double) index.getPresets().size();
}
BENCHMARK (BM_IndexAfterOneSaveInTenThousandFileUserFolder)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20);
