#pragma once

#include "HostTransport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <random>
#include <vector>

struct ParameterSnapshot;

/*  The arpeggiator.

    Two stages turn the notes held on the MIDI input into a rhythmic sequence over a 16-step
    pattern. The scheduler (ArpScheduler) keeps the held notes, walks them in the order of the
    mode over 1 to 4 octaves, and fires steps on a grid of tempo divisions, either locked to
    the host's beat position or free-running from sample time, with swing. The lane stage
    (Arpeggiator::process) turns each fired step into notes through the step's lanes:
    probability, ratchet, pitch offset, gate, and humanised timing and velocity.

    Everything runs on the audio thread. Every list has a fixed capacity set at construction
    and by prepare(); nothing grows while processing. Notes are scheduled as on/off pairs, and
    a pair that does not fit is dropped whole, so a full list never leaves a note hanging.
*/

/** Step length in beats of each sync division (shared with LFO tempo sync). */
extern const std::array<float, 16> arpRateDivisions;

/** arpRateDivisions[index], or 1 beat for an index outside 0..15. */
float getArpRateDivisionBeats (int index) noexcept;

/** One pattern step. */
struct ArpStep
{
    bool on = true;
    float velocity = 0.8f;          // 0..1
    float gate = 0.5f;              // fraction of the step length, times the global gate
    float probability = 1.0f;       // 0..1
    int32_t ratchet = 1;            // sub-notes per step
    float pitch = 0.0f;             // semitones
    float humanizeTiming = 0.0f;    // fraction of a step, +-
    float humanizeVelocity = 0.0f;  // fraction of the velocity, +-
    double lastTriggerTime = 0.0;   // seconds on the high-resolution clock, for display
};

/** The values the arpeggiator takes from the parameter snapshot once per block. */
struct ArpParameters
{
    bool enabled = false;
    int32_t mode = 0;               // 0 Up, 1 Down, 2 Up/Down, 3 Random
    int32_t octaves = 1;
    int32_t rateIndex = 12;
    float gate = 0.5f;
    float swing = 0.0f;
    bool hostMoving = false;        // the host moves with a valid beat position
    bool hostRestarted = false;     // the host started or jumped this block
    double hostBeats = 0.0;         // host beat position at the block start
    std::array<ArpStep, 16> steps {};
};

/** One step the scheduler fired in the current block. */
struct ArpFiredStep
{
    int32_t step = 0;          // 0..15
    int32_t note = 0;          // held note plus octaves; may exceed 127
    int32_t velocity = 0;      // 0..127
    int32_t sampleOffset = 0;  // within the block
    double time = 0.0;         // on the transport's sample clock
};

/** A MIDI message at a time on the transport's sample clock. */
struct ArpTimedMessage
{
    juce::MidiMessage message;
    double time = 0.0;
    int32_t isNoteOn = 0;
};

/** A fixed-capacity list: storage is reserved up front and add() refuses once it is full. */
template <typename T>
class ArpList
{
public:
    void reserve (size_t capacity) { items.reserve (capacity); limit = capacity; }
    bool hasRoomFor (size_t count) const noexcept { return items.size() + count <= limit; }
    void add (const T& item) noexcept { if (hasRoomFor (1)) items.push_back (item); }
    void clear() noexcept { items.clear(); }
    size_t size() const noexcept { return items.size(); }
    bool isEmpty() const noexcept { return items.empty(); }
    T& operator[] (size_t i) noexcept { return items[i]; }
    const T& operator[] (size_t i) const noexcept { return items[i]; }
    auto begin() noexcept { return items.begin(); }
    auto end() noexcept { return items.end(); }
    auto begin() const noexcept { return items.begin(); }
    auto end() const noexcept { return items.end(); }

    template <typename Predicate>
    void removeIf (Predicate predicate) noexcept
    {
        size_t kept = 0;
        for (size_t i = 0; i < items.size(); ++i)
            if (! predicate (items[i]))
                items[kept++] = items[i];
        items.resize (kept);
    }

private:
    std::vector<T> items;
    size_t limit = 0;
};

/** Note order and step grid. Audio thread only. */
class ArpScheduler
{
public:
    ArpScheduler();

    static constexpr int numSteps = 16;
    static constexpr int maxHeldNotes = 128;
    static constexpr int maxOctaves = 4;
    static constexpr size_t eventCapacity = 4096;

    /** Sizes the lists for blocks of up to maxBlockSize samples. Not the audio thread. */
    void prepare (double newSampleRate, int maxBlockSize);

    /** Empties held notes and lists and restarts the grid (the arpeggiator is off). */
    void reset() noexcept;

    /** Reads the block's held notes, fires the block's steps into firedSteps and writes the
        scheduler's own note events (used only when no tempo is known) into ownEvents.
    */
    void process (const juce::MidiBuffer& midiIn, ArpList<ArpTimedMessage>& ownEvents,
                  double blockStart, double bpm, bool running, int numSamples) noexcept;

    /** Restarts the grid at a sample time (the host started or jumped). */
    void resync (double sampleTime, double bpm) noexcept;

    /** The step length in samples at a tempo (a 1/16 at that tempo, or 120 BPM, without one). */
    double getStepSamples (double bpm) const noexcept;

    double sampleRate = 44100.0;
    bool enabled = false;
    int32_t mode = 0;
    int32_t octaves = 1;
    int32_t rateIndex = 10;
    float gate = 0.5f;
    float swing = 0.0f;
    bool hostMoving = false;
    bool hostRestarted = false;
    double hostBeats = 0.0;
    int64_t lastFiredStep;
    double lastHostBeats;
    std::array<bool, numSteps> stepOn {};
    std::array<float, numSteps> stepVelocity {};
    std::array<float, numSteps> stepGate {};

    int32_t position = 0;
    int32_t patternIndex = 0;
    int32_t currentStep = 0;
    double nextStepTime = -1.0;
    bool ascending = true;

    ArpList<ArpFiredStep> firedSteps;
    std::mt19937 orderGenerator;

    int getNumHeld() const noexcept { return numHeld; }
    int getHeldNote (int index) const noexcept { return held[(size_t) index]; }

private:
    struct PendingNoteOff
    {
        int32_t note;
        double time;
    };

    int patternLength() const noexcept;
    int currentPatternIndex (int length) noexcept;
    void advancePattern (int length) noexcept;
    void reshuffle (int length) noexcept;
    uint32_t drawBelow (uint32_t bound) noexcept;

    void addHeld (int note, int sampleOffset, int numSamples, int& firstNoteOffset) noexcept;
    void removeHeld (int note) noexcept;
    void clearRunningLists() noexcept;

    void flushNoteOffs (ArpList<ArpTimedMessage>& ownEvents, double blockStart, int numSamples) noexcept;
    void scheduleFreeRunning (ArpList<ArpTimedMessage>& ownEvents, double blockStart, double stepSamples,
                              int numSamples) noexcept;
    void scheduleHostSynced (ArpList<ArpTimedMessage>& ownEvents, double blockStart, double stepSamples,
                             double samplesPerBeat, int numSamples, int firstNoteOffset, bool heldWasEmpty) noexcept;
    void fireStep (ArpList<ArpTimedMessage>& ownEvents, int step, double time, int sampleOffset,
                   double stepSamples, double blockStart, int numSamples) noexcept;

    std::array<int32_t, maxHeldNotes> held {};
    int numHeld = 0;
    std::array<int32_t, maxHeldNotes * maxOctaves> order {};
    int orderLength = 0;
    ArpList<PendingNoteOff> pendingNoteOffs;
};

/** The arpeggiator engine, owned by the processor and driven by its processing block. */
class Arpeggiator
{
public:
    Arpeggiator();

    /** Bytes of MIDI one block can produce at most; the processor sizes the output buffer so. */
    static constexpr size_t maxOutputBytes = 64 * 1024;

    /** Takes the sample rate and empties every pending list; sizes the lists for the block
        size. Called by audio preparation, never concurrently with process().
    */
    void prepare (double newSampleRate, int maxBlockSize);

    /** Resets the running state (used every block while the arpeggiator is off). Audio thread. */
    void reset() noexcept;

    /** Forgets the notes scheduled beyond the current block (the arpeggiator was switched). */
    void clearPendingEvents() noexcept;

    /** Copies the per-block settings. Audio thread, before process(). */
    void updateParameters (const ArpParameters& parameters) noexcept;

    /** The same from the parameter snapshot and its transport fields. */
    void updateParameters (const ParameterSnapshot& snapshot) noexcept;

    /** Rewrites one block: midiOut is cleared, then receives the arpeggiated notes and every
        input event that is not a note. The transport gives the tempo, the block's first sample
        time and the run flag. Audio thread.
    */
    void process (const juce::MidiBuffer& midiIn, juce::MidiBuffer& midiOut, const BlockTransport& transport,
                  int numSamples) noexcept;

    /** Releases sounding notes at sampleTime and restarts the grid there. Audio thread. */
    void resync (double sampleTime, double bpm) noexcept;

    /** Seeds both random generators (the constructor seeds them from the wall clock). */
    void seedRandom (uint32_t seed) noexcept;

    /** The step the scheduler stands on next (0..15), shown as the arpeggiator position. */
    int getPosition() const noexcept { return scheduler.position; }

    /** The step fired last (0..15), for the step display. */
    int getCurrentStep() const noexcept { return scheduler.currentStep; }

    /** Display values for the step grid, written by the audio thread: the step that sounded
        last (-1 before any), the note each step played last, and when (seconds on the
        high-resolution clock).
    */
    int getPlayingStep() const noexcept { return playingStep.load (std::memory_order_relaxed); }
    int getLastStepNote (int step) const noexcept { return lastStepNote[(size_t) (step & 15)].load (std::memory_order_relaxed); }
    double getLastTriggerTime (int step) const noexcept { return lastTriggerTimes[(size_t) (step & 15)].load (std::memory_order_relaxed); }

    ArpScheduler scheduler;
    std::array<ArpStep, 16> pattern {};
    double sampleRate = 44100.0;

    /** Sets all 16 steps to their defaults. */
    void resetPattern() noexcept;

private:
    double nextUniform() noexcept;
    void releaseDueEvents (double blockStart, int numSamples) noexcept;
    void scheduleNote (int note, int velocity, double start, double length, double blockStart, int numSamples) noexcept;
    void emitBlockList (juce::MidiBuffer& midiOut, const juce::MidiBuffer& midiIn, double blockStart,
                        int numSamples) noexcept;

    std::array<std::atomic<int32_t>, 16> lastStepNote {};
    std::array<std::atomic<double>, 16> lastTriggerTimes {};
    std::atomic<int32_t> playingStep { -1 };

    ArpList<ArpTimedMessage> pendingEvents;
    ArpList<ArpTimedMessage> blockEvents;
    ArpList<ArpTimedMessage> schedulerEvents;
    std::mt19937 humanizeGenerator;
};
