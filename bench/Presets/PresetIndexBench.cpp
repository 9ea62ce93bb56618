#include "Presets/PresetIndex.h"
#include "Presets/PresetSidecar.h"
#include "Presets/StagedPresetSave.h"
#include "Processor/CopperWrenAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <unistd.h>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

// The preset library at scale: 10,000 presets with full processor states and realistic
// sidecars, 5,000 in the user folder and 1,000 in each of five packs. Everything is written
// once into a temporary home (HOME and TMPDIR point there, so nothing reaches the real one)
// and removed at exit. The files stay in the page cache, so scans measure parsing, not disk.
namespace
{
constexpr int userPresets = 5000;
constexpr int packs = 5;
constexpr int presetsPerPack = 1000;

const char* const types[] = { "Bass", "Lead", "Pad", "Pluck", "Keys", "Arp", "FX", "Drone" };
const char* const genres[] = { "Techno", "House", "Ambient", "Trance", "Cinematic", "DnB", "Pop", "Hip Hop" };
const char* const characters[] = { "Dark", "Bright", "Warm", "Cold", "Gritty", "Clean", "Evolving", "Punchy", "Airy" };
const char* const engines[] = { "Forge", "Prism", "Wavetable", "FM", "Sample", "Grain" };

struct Library
{
    juce::File root, user, rescanUser;
    juce::Array<juce::File> packRoots;
    std::vector<orvane::PresetInfo> records;
    juce::ValueTree state;
    int64_t stateBytes = 0;

    static Library& get()
    {
        static Library library;
        return library;
    }

    ~Library()
    {
        root.deleteRecursively();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;

    Library()
    {
        char pattern[] = "/tmp/orvane-preset-bench-XXXXXX";
        root = juce::File (juce::String (mkdtemp (pattern)));
        setenv ("HOME", root.getFullPathName().toRawUTF8(), 1);
        setenv ("TMPDIR", root.getChildFile ("tmp").getFullPathName().toRawUTF8(), 1);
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

        std::mt19937 random (7);
        int written = 0;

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
        records = orvane::PresetIndex::scan (makeRequest (user, packRoots), [] { return false; });
    }

    void writePreset (const juce::File& folder, const juce::String& name, std::mt19937& random, int n)
    {
        const auto pick = [&random] (auto& list) { return juce::String (list[random() % std::size (list)]); };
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
        record.tags.genre = { pick (genres), pick (genres) };
        record.tags.character = { pick (characters), pick (characters), pick (characters) };
        record.tags.engine = { pick (engines) };
        record.favorite = random() % 7 == 0;
        record.rating = (double) (random() % 6);
        record.usageCount = (int32_t) (random() % 200);
        record.createdUtc = 1700000000000 + (int64_t) n * 60000;
        record.modifiedUtc = record.createdUtc + (int64_t) (random() % 1000000);

        auto& a = record.analysis;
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

public:
    static orvane::PresetIndex::ScanRequest makeRequest (const juce::File& userFolder, const juce::Array<juce::File>& packFolders)
    {
        orvane::PresetIndex::ScanRequest request;
        request.kind = orvane::PresetIndex::ScanRequest::FullScan;
        request.userRoot = userFolder;
        request.packRoots = packFolders;
        return request;
    }
};

int64_t peakResidentKilobytes()
{
    std::ifstream status ("/proc/self/status");
    std::string line;

    while (std::getline (status, line))
        if (line.rfind ("VmHWM:", 0) == 0)
            return std::atoll (line.c_str() + 6);

    return 0;
}

void resetPeakResident()
{
    std::ofstream ("/proc/self/clear_refs") << "5";
}

/** Runs the index's scan and merge as the product does, pumping messages until merged. */
void scanAndMerge (orvane::PresetIndex& index, const std::function<void()>& start)
{
    const auto generation = index.getGeneration();
    start();

    while (index.getGeneration() == generation || index.hasScanThread())
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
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
        orvane::PresetIndex index;
        index.setRoots ({}, library.user, library.packRoots);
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
    state.counters["peakRssMB"] = (double) peakResidentKilobytes() / 1024.0;
    state.SetItemsProcessed (state.iterations() * (userPresets + packs * presetsPerPack));
}
BENCHMARK (BM_FullScanOfTenThousandPresets)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

// The browser's queries over 10,000 records on the message thread.
static void BM_FilterPresets (benchmark::State& state)
{
    const auto& records = Library::get().records;
    orvane::PresetQuery query;
    query.allSources = true;

    switch (state.range (0))
    {
        case 0: break;                                                              // everything, by name
        case 1: query.searchText = "warm"; break;                                   // text search
        case 2: query.tags.genre = { "techno" }; query.sort = orvane::QuerySort::TopRated; break;
        default: query.searchText = "no such text anywhere"; break;
    }

    size_t found = 0;

    for (auto _ : state)
    {
        const auto result = orvane::filterPresetRecords (records, query);
        found = result.size();
        benchmark::DoNotOptimize (result.data());
    }

    state.counters["records"] = (double) records.size();
    state.counters["matches"] = (double) found;
}
BENCHMARK (BM_FilterPresets)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);

static void BM_FindSimilarPresets (benchmark::State& state)
{
    const auto& records = Library::get().records;
    const auto reference = records[records.size() / 2];

    for (auto _ : state)
    {
        const auto result = orvane::findSimilarPresetRecords (records, reference, orvane::PresetIndex::maxSimilarResults);
        benchmark::DoNotOptimize (result.data());
    }

    state.counters["records"] = (double) records.size();
}
BENCHMARK (BM_FindSimilarPresets)->Unit (benchmark::kMillisecond);

// After a save into a 10,000-file user folder, the rescan of the user source (thread and merge).
static void BM_RescanAfterOneSaveInTenThousandFileUserFolder (benchmark::State& state)
{
    auto& library = Library::get();
    orvane::PresetIndex index;
    index.setRoots ({}, library.rescanUser, {});
    scanAndMerge (index, [&] { index.startFullScan(); });
    int saved = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        orvane::writePresetStateAtomically (library.rescanUser.getChildFile ("Saved " + juce::String (saved++ % 2) + ".orvpreset"), library.state);
        state.ResumeTiming();

        scanAndMerge (index, [&] { index.requestRescan (orvane::PresetSourceType::User, {}); });
    }

    state.counters["records"] = (double) index.getPresets().size();
}
BENCHMARK (BM_RescanAfterOneSaveInTenThousandFileUserFolder)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
