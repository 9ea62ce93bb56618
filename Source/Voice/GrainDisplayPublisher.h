#pragma once

#include "Core/SequencedRecord.h"

#include <array>
#include <atomic>
#include <cstdint>

/** One running grain as the grain view draws it. */
struct GrainDisplayEntry
{
    float normalisedPosition = 0.0f;   // where the grain started, 0..1 of the sample
    float progress = 0.0f;             // 0 at its start, 1 at the end of its window
    float sizeFraction = 0.0f;         // its length over half a second, 0..1
    float pan = 0.0f;                  // -1 left .. 1 right
};

/** What one grain source shows of itself: counters, the scan position and up to 32 grains. */
struct GrainDisplaySnapshot
{
    static constexpr int maxEntries = 32;

    uint64_t samplesProcessed = 0;
    uint64_t spawned = 0;
    uint64_t dropped = 0;
    float scanPosition = 0.5f;     // 0..1 of the sample
    float activeDensity = 0.0f;    // running grains over the 48 available
    float anchor = 0.0f;
    int32_t activeCount = 0;
    int32_t grainEntries = 0;      // 0..32
    bool freeze = false;
    bool onsetsAvailable = false;
    bool grainFieldRequested = false;   // the patch asks for the grain field
    bool grainFieldActive = false;      // and the note's locks leave it on
    bool sampleAvailable = false;       // the note has a sample to play
    std::array<GrainDisplayEntry, maxEntries> grains {};
};

/** Empties a snapshot: everything zero except the scan position, which sits in the middle. */
void initGrainDisplayState (GrainDisplaySnapshot& snapshot) noexcept;

/*  Hands a grain source's display snapshot from the audio thread to the grain views.

    The audio thread writes into one of two slots in turn, each guarded by a sequence number
    that is odd while the slot is written; a reader copies the slot of the latest publication
    and keeps the copy only when the sequence was even and unchanged around it and the slot
    still holds that publication. Neither side ever blocks: a reader that keeps losing the race
    gives up after three attempts.

    Threads: publish() on one writer thread (the audio thread); readSnapshot() on any thread.
*/
class GrainDisplayPublisher
{
public:
    /** Audio thread: publishes a snapshot. */
    void publish (const GrainDisplaySnapshot& snapshot) noexcept;

    /** Any thread: copies the latest snapshot and returns true, or returns false when nothing
        was published yet or no consistent copy was had in three attempts.
    */
    bool readSnapshot (GrainDisplaySnapshot& out) const noexcept;

private:
    struct Slot
    {
        uint64_t publishedIndex = 0;
        GrainDisplaySnapshot snapshot;
    };

    std::array<SequencedRecord<Slot>, 2> slots;
    std::atomic<uint64_t> publishCounter { 0 };
    std::atomic<uint64_t> latest { 0 };
};
