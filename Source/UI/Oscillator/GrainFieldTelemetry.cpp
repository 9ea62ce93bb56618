/*
 * Merges the grain records that a processor's voices publish into one snapshot for the views, and
 * keeps the registry of views that want them. A map keyed by processor address and oscillator
 * holds each watched pair's watchers, together with the last sample counter seen from each voice
 * and the time it last moved. The first watch takes a baseline of those counters; collecting
 * compares against them to tell a sounding voice from one whose record merely lingers. Collecting
 * therefore has to follow a watch call, and it updates the shared counters as it reads.
 */
#include "GrainFieldTelemetry.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "Voice/SynthVoice.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace
{
using Key = std::pair<const CopperWrenAudioProcessor*, int>;

// A voice's publisher keeps its last record after the note has ended; a voice counts only
// while its records keep coming (a live voice publishes every 128 samples).
constexpr double staleAfterMs = 250.0;

struct Watch
{
    std::set<const void*> watchers;
    std::array<uint64_t, ProcessorVoices::numVoices> lastCounter {};
    std::array<double, ProcessorVoices::numVoices> lastChangeMs {};
};

std::map<Key, Watch>& watchers()
{
    // Never destroyed: a view destroyed late at exit still finds the registry to leave.
    static auto* registry = new std::map<Key, Watch>();
    return *registry;
}

void setCapture (CopperWrenAudioProcessor& processor, int oscillator, bool capture)
{
    for (int i = 0; i < ProcessorVoices::numVoices; ++i)
        if (auto* voice = processor.getVoices().getVoice (i))
            voice->setGrainTelemetryCapture (oscillator - 1, capture);
}
} // namespace

void setGrainFieldTelemetryWatch (CopperWrenAudioProcessor& processor, int oscillator, const void* watcher, bool watch)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if ((oscillator != 1 && oscillator != 2) || watcher == nullptr)
        return;

    auto& registry = watchers();
    const Key key { &processor, oscillator };
    auto found = registry.find (key);

    if (watch)
    {
        auto& entry = registry[key];

        // Both tests are needed: insert reports a new watcher, and a size of one means the set was
        // empty before it. A second view that joins must not reset the counters and times the
        // first is already collecting with.
        if (entry.watchers.insert (watcher).second && entry.watchers.size() == 1)
        {
            // What the voices published before this watch began is old: it does not count.
            GrainDisplaySnapshot old;

            for (int i = 0; i < ProcessorVoices::numVoices; ++i)
                if (auto* voice = processor.getVoices().getVoice (i); voice != nullptr && voice->readGrainSnapshot (oscillator - 1, old))
                    entry.lastCounter[(size_t) i] = old.samplesProcessed;

            // Dating the last change 250 ms before clock zero makes an unmoved voice stale from
            // the outset: at 1000 ms its age is 1250 ms, over the limit. It counts as soon as its
            // counter differs from the baseline.
            entry.lastChangeMs.fill (-staleAfterMs);
            setCapture (processor, oscillator, true);
        }

        return;
    }

    if (found == registry.end() || found->second.watchers.erase (watcher) == 0)
        return;

    if (found->second.watchers.empty())
    {
        // The entry goes with its last watcher, so the next view to join starts from new
        // baselines.
        registry.erase (found);
        setCapture (processor, oscillator, false);
    }
}

int getGrainFieldTelemetryWatcherCount (const CopperWrenAudioProcessor& processor, int oscillator)
{
    const auto found = watchers().find ({ &processor, oscillator });
    return found == watchers().end() ? 0 : (int) found->second.watchers.size();
}

bool collectGrainFieldSnapshot (CopperWrenAudioProcessor& processor, int oscillator, GrainDisplaySnapshot& snapshot)
{
    initGrainDisplayState (snapshot);

    auto found = watchers().find ({ &processor, oscillator });

    if (found == watchers().end())
        return false;

    auto& watch = found->second;
    const auto nowMs = juce::Time::getMillisecondCounterHiRes();
    bool any = false;
    uint64_t newest = 0;
    GrainDisplaySnapshot voiceSnapshot;

    for (int i = 0; i < ProcessorVoices::numVoices; ++i)
    {
        auto* voice = processor.getVoices().getVoice (i);

        if (voice == nullptr || ! voice->readGrainSnapshot (oscillator - 1, voiceSnapshot))
            continue;

        // Any difference counts as activity, not just an increase, so a voice whose counter starts
        // again from a lower value is still seen.
        if (voiceSnapshot.samplesProcessed != watch.lastCounter[(size_t) i])
        {
            watch.lastCounter[(size_t) i] = voiceSnapshot.samplesProcessed;
            watch.lastChangeMs[(size_t) i] = nowMs;
        }

        if (nowMs - watch.lastChangeMs[(size_t) i] > staleAfterMs)
            continue;

        snapshot.activeCount += voiceSnapshot.activeCount;
        snapshot.activeDensity = std::max (snapshot.activeDensity, voiceSnapshot.activeDensity);

        const auto entries = std::clamp (voiceSnapshot.grainEntries, 0, GrainDisplaySnapshot::maxEntries);

        // Entries are taken in voice order until the snapshot is full. With 20 entries from each
        // of two voices the second adds 12 and its last 8 are left out, while activeCount still
        // sums both.
        for (int e = 0; e < entries && snapshot.grainEntries < GrainDisplaySnapshot::maxEntries; ++e)
            snapshot.grains[(size_t) snapshot.grainEntries++] = voiceSnapshot.grains[(size_t) e];

        // On equal counters the voice with the higher index wins, since the comparison admits
        // ties.
        if (! any || voiceSnapshot.samplesProcessed >= newest)
        {
            newest = voiceSnapshot.samplesProcessed;
            snapshot.samplesProcessed = voiceSnapshot.samplesProcessed;
            snapshot.spawned = voiceSnapshot.spawned;
            snapshot.dropped = voiceSnapshot.dropped;
            snapshot.scanPosition = voiceSnapshot.scanPosition;
            snapshot.anchor = voiceSnapshot.anchor;
            snapshot.freeze = voiceSnapshot.freeze;
            snapshot.onsetsAvailable = voiceSnapshot.onsetsAvailable;
            snapshot.grainFieldRequested = voiceSnapshot.grainFieldRequested;
            snapshot.grainFieldActive = voiceSnapshot.grainFieldActive;
            snapshot.sampleAvailable = voiceSnapshot.sampleAvailable;
        }

        any = true;
    }

    return any;
}
