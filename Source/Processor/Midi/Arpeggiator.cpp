/*
 * Turns held keys into a stepped note pattern in two stages. ArpScheduler tracks the keys, works
 * out which steps start in the block, from the host's beat position or from its own clock, and
 * lists them in firedSteps. Arpeggiator::process then applies chance, pitch, humanising and
 * ratchets to each fired step and writes the notes out. Times are absolute sample positions, so a
 * note event that falls after the block waits in a pending list for a later call. prepare reserves
 * the lists, and updateParameters has to run before process for new settings to count in that
 * block.
 */
#include "Arpeggiator.h"

#include "Parameters/ParameterSnapshot.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

const std::array<float, 16> arpRateDivisions { 16.0f, 8.0f, 4.0f, 2.0f, 3.0f, 1.3333334f, 1.0f, 1.5f,
                                               0.6666667f, 0.5f, 0.75f, 0.33333334f, 0.25f, 0.375f,
                                               0.16666667f, 0.125f };

// An index outside the table gives one beat; index 9, for example, gives half a beat.
float getArpRateDivisionBeats (int index) noexcept
{
    return (index >= 0 && index < (int) arpRateDivisions.size()) ? arpRateDivisions[(size_t) index] : 1.0f;
}

namespace
{
// A value no real step number reaches, so the first step is never mistaken for a repeat.
constexpr int64_t noStepFired = std::numeric_limits<int64_t>::min();
constexpr int maxRatchet = 64;
constexpr uint8_t noteOnStatus = 0x90;
constexpr uint8_t noteOffStatus = 0x80;
// The space one three-byte message takes in a MidiBuffer: 4 bytes of position, 2 of length and 3
// of data, 9 in all.
constexpr size_t bytesPerShortEvent = sizeof (int32_t) + sizeof (uint16_t) + 3;

/** The integer nearest to x, halves away from zero. */
int nearest (double x) noexcept { return (int) std::lround (x); }

uint32_t wallClockSeed() noexcept { return (uint32_t) std::time (nullptr); }

// The mask removes the channel. A note-on with velocity 0 is a release by MIDI convention and
// counts as one here.
bool isNoteOff (const uint8_t* data, int numBytes) noexcept
{
    if (numBytes < 3)
        return false;
    const auto status = data[0] & 0xF0;
    return status == noteOffStatus || (status == noteOnStatus && data[2] == 0);
}

bool isNoteOn (const uint8_t* data, int numBytes) noexcept
{
    return numBytes >= 3 && (data[0] & 0xF0) == noteOnStatus && data[2] > 0;
}

ArpTimedMessage makeNoteEvent (bool on, int note, int velocity, double time) noexcept
{
    const auto n = (juce::uint8) juce::jlimit (0, 127, note);
    const auto message = on ? juce::MidiMessage (noteOnStatus, n, (juce::uint8) juce::jlimit (0, 127, velocity))
                            : juce::MidiMessage (noteOffStatus, n, 0);
    // The flag is a number so that sorting can put releases (0) ahead of starts (1) at equal
    // times.
    return { message, time, on ? 1 : 0 };
}
} // namespace

//==============================================================================
ArpScheduler::ArpScheduler()
    : lastFiredStep (noStepFired),
      lastHostBeats (std::numeric_limits<double>::quiet_NaN()),
      orderGenerator (wallClockSeed())
{
    stepOn.fill (true);
    stepVelocity.fill (0.8f);
    stepGate.fill (0.5f);
    // Gives the lists their room at once, so the object can be used before the host's own prepare
    // call.
    prepare (sampleRate, 512);
}

void ArpScheduler::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate;
    // A negative time means no step is planned yet.
    nextStepTime = -1.0;

    // Steps are at least one sample apart; a host catching up after a restart adds a few more.
    firedSteps.reserve ((size_t) juce::jmax (maxBlockSize, 1) + 16);
    firedSteps.clear();
    pendingNoteOffs.reserve (eventCapacity);
    pendingNoteOffs.clear();
}

// Also runs when the last key is released. It leaves lastFiredStep alone, so pressing a key again
// within the same host step does not play that step twice.
void ArpScheduler::clearRunningLists() noexcept
{
    position = 0;
    patternIndex = 0;
    currentStep = 0;
    nextStepTime = -1.0;
    ascending = true;
    orderLength = 0;
    pendingNoteOffs.clear();
    firedSteps.clear();
}

void ArpScheduler::reset() noexcept
{
    numHeld = 0;
    clearRunningLists();
    lastFiredStep = noStepFired;
    lastHostBeats = std::numeric_limits<double>::quiet_NaN();
}

// At 48000 Hz and 120 BPM a beat is 24000 samples, so a half-beat division gives 12000.
double ArpScheduler::getStepSamples (double bpm) const noexcept
{
    const double samplesPerBeat = (sampleRate > 0.0 && bpm > 0.0) ? sampleRate * 60.0 / bpm : 0.0;
    const double stepSamples = getArpRateDivisionBeats (juce::jlimit (0, numSteps - 1, rateIndex)) * samplesPerBeat;

    if (stepSamples > 0.0)
        return stepSamples;

    // Without a usable tempo this assumes a quarter-beat step at 120 BPM, which is 6000 samples at
    // 48000 Hz.
    return sampleRate * 60.0 / (bpm > 0.0 ? bpm : 120.0) * 0.25;
}

// Three held keys over two octaves make a pattern of six notes.
int ArpScheduler::patternLength() const noexcept
{
    return numHeld * juce::jlimit (1, maxOctaves, octaves);
}

//==============================================================================
void ArpScheduler::addHeld (int note, int sampleOffset, int numSamples, int& firstNoteOffset) noexcept
{
    const auto end = held.begin() + numHeld;
    // The keys stay sorted from low to high without duplicates, which both the binary search and
    // the pattern order depend on.
    const auto at = std::lower_bound (held.begin(), end, note);

    if (at != end && *at == note)
        return;

    // Only the first key of an empty set is noted, and this has to happen before numHeld goes up.
    // The host-synced path uses it to hold steps back until the key is down.
    if (numHeld == 0)
        firstNoteOffset = juce::jlimit (0, juce::jmax (numSamples - 1, 0), sampleOffset);

    // Moves the higher keys up one place, from the top down because the ranges overlap.
    std::move_backward (at, end, end + 1);
    *at = note;
    ++numHeld;

    // A new key starts the pattern over, and a zero length forces a fresh shuffle in mode 3.
    orderLength = 0;
    patternIndex = 0;
    ascending = true;
}

void ArpScheduler::removeHeld (int note) noexcept
{
    const auto end = held.begin() + numHeld;
    const auto at = std::lower_bound (held.begin(), end, note);

    if (at == end || *at != note)
        return;

    std::move (at + 1, end, at);
    --numHeld;
    orderLength = 0;

    // With no keys left, the pattern and clock start afresh. Otherwise the index is pulled back
    // into the shorter pattern: index 2 of three notes becomes 1 when one is released.
    if (numHeld == 0)
        clearRunningLists();
    else
        patternIndex = juce::jlimit (0, patternLength() - 1, patternIndex);
}

//==============================================================================
uint32_t ArpScheduler::drawBelow (uint32_t bound) noexcept
{
    // Rejection sampling keeps every value equally likely for bounds that do not divide 2^32.
    const uint64_t range = (uint64_t) 1 << 32;
    // Draws at or above the limit are repeated. For a bound of 3 the limit is 4294967295, so a
    // single value out of 2^32 is thrown away. The bound must not be 0.
    const uint64_t limit = range - range % bound;

    for (;;)
    {
        const uint64_t draw = orderGenerator();
        if (draw < limit)
            return (uint32_t) (draw % bound);
    }
}

void ArpScheduler::reshuffle (int length) noexcept
{
    orderLength = length;
    for (int i = 0; i < length; ++i)
        order[(size_t) i] = i;

    // A Fisher-Yates shuffle: each place swaps with a random one at or below it, itself included,
    // so every order is equally likely.
    for (int i = 1; i < length; ++i)
    {
        const auto j = (int) drawBelow ((uint32_t) i + 1);
        if (j != i)
            std::swap (order[(size_t) i], order[(size_t) j]);
    }
}

// Needs a length of at least 1. Mode 3 looks the note up in the shuffled order; the other modes
// use the index directly.
int ArpScheduler::currentPatternIndex (int length) noexcept
{
    const int clamped = juce::jlimit (0, length - 1, patternIndex);

    if (mode != 3)
        return clamped;

    // A change in keys or octaves makes the stored order the wrong length, so it is drawn again
    // here.
    if (orderLength != length)
        reshuffle (length);

    return order[(size_t) clamped];
}

void ArpScheduler::advancePattern (int length) noexcept
{
    // Patterns of one note stop here, since the turn in mode 2 would otherwise give index -1.
    if (length <= 1)
    {
        patternIndex = 0;
        return;
    }

    switch (mode)
    {
        case 1:
            // Runs downwards and wraps to the top. Starting from index 0, three notes play as 0,
            // 2, 1, 0.
            patternIndex = patternIndex <= 0 ? length - 1 : patternIndex - 1;
            break;

        case 2:
            // Goes up and back without repeating the end notes: three notes give 0, 1, 2, 1, 0, 1.
            if (ascending)
            {
                if (patternIndex < length - 1)
                    ++patternIndex;
                else
                {
                    ascending = false;
                    patternIndex = length - 2;
                }
            }
            else
            {
                if (patternIndex > 0)
                    --patternIndex;
                else
                {
                    ascending = true;
                    patternIndex = 1;
                }
            }
            break;

        case 3:
            patternIndex = (patternIndex + 1) % length;
            // Each full pass gets a new order.
            if (patternIndex == 0)
                reshuffle (length);
            break;

        default:
            patternIndex = (patternIndex + 1) % length;
            break;
    }
}

//==============================================================================
void ArpScheduler::flushNoteOffs (ArpList<ArpTimedMessage>& ownEvents, double blockStart, int numSamples) noexcept
{
    const double blockEnd = blockStart + numSamples;

    for (const auto& off : pendingNoteOffs)
        if (off.time < blockEnd)
            ownEvents.add (makeNoteEvent (false, off.note, 0, juce::jmax (off.time, blockStart)));

    // The same test as in the loop, so exactly the releases just sent are removed.
    pendingNoteOffs.removeIf ([blockEnd] (const PendingNoteOff& off) { return off.time < blockEnd; });
}

void ArpScheduler::fireStep (ArpList<ArpTimedMessage>& ownEvents, int step, double time, int sampleOffset,
                             double stepSamples, double blockStart, int numSamples) noexcept
{
    const int length = patternLength();

    // A step that is switched off returns before the pattern advances, so its note is played by
    // the next step that is on.
    if (! stepOn[(size_t) step] || length <= 0)
        return;

    currentStep = step;
    // A step velocity of 0.8 gives 101.6, which rounds to 102.
    const int velocity = juce::jlimit (0, 127, nearest (stepVelocity[(size_t) step] * 127.0));
    const int k = currentPatternIndex (length);
    // The index runs through the keys first and then the octaves. With 60, 64 and 67 held over two
    // octaves, k = 4 picks 64 and adds 12, giving 76.
    const int note = held[(size_t) (k % numHeld)] + 12 * ((k / numHeld) % juce::jlimit (1, maxOctaves, octaves));

    // The scheduler's own notes only sound when no tempo is known; a note above the MIDI range
    // plays as 127 rather than wrapping round to the bottom of the keyboard.
    const int ownNote = juce::jmin (note, 127);
    // At least one sample long, so the release comes after the start even with a gate of 0.
    const double offTime = time + juce::jmax ((double) stepGate[(size_t) step] * gate * stepSamples, 1.0);
    const bool offInBlock = offTime < blockStart + numSamples;

    // Room for both the start and the release is checked first; the note is added whole or not at
    // all, so none is left without its release.
    if (offInBlock ? ownEvents.hasRoomFor (2) : (ownEvents.hasRoomFor (1) && pendingNoteOffs.hasRoomFor (1)))
    {
        ownEvents.add (makeNoteEvent (true, ownNote, velocity, time));
        if (offInBlock)
            ownEvents.add (makeNoteEvent (false, ownNote, 0, juce::jmax (offTime, blockStart)));
        else
            pendingNoteOffs.add ({ ownNote, offTime });
    }

    // Recorded even when the note above found no room, and with the pitch not yet limited to 127,
    // because the second stage adds its own pitch shift before limiting.
    firedSteps.add ({ step, note, velocity, sampleOffset, time });
    advancePattern (length);
}

void ArpScheduler::scheduleFreeRunning (ArpList<ArpTimedMessage>& ownEvents, double blockStart, double stepSamples,
                                        int numSamples) noexcept
{
    // A clock that skipped ahead of the next step (or a first step) starts the grid at the
    // block instead of waiting for a time that has already passed.
    if (nextStepTime < blockStart)
        nextStepTime = blockStart;

    const double blockEnd = blockStart + numSamples;

    while (nextStepTime >= blockStart && nextStepTime < blockEnd)
    {
        const int offset = juce::jlimit (0, numSamples - 1, (int) std::floor (nextStepTime - blockStart));
        fireStep (ownEvents, position, nextStepTime, offset, stepSamples, blockStart, numSamples);

        // Even steps are lengthened and odd ones shortened by the same amount, so a pair keeps its
        // length. With 6000 samples and swing 0.25 they last 7500 and 4500, together 12000.
        const double swung = (position % 2 == 0) ? stepSamples * (1.0 + swing) : stepSamples * (1.0 - swing);
        // The minimum of one sample makes sure the loop moves on and ends.
        nextStepTime += juce::jmax (swung, 1.0);
        position = (position + 1) % numSteps;
    }
}

void ArpScheduler::scheduleHostSynced (ArpList<ArpTimedMessage>& ownEvents, double blockStart, double stepSamples,
                                       double samplesPerBeat, int numSamples, int firstNoteOffset,
                                       bool heldWasEmpty) noexcept
{
    bool restart = hostRestarted;

    // The small margin keeps rounding in the host's position from looking like a jump backwards.
    if (std::isfinite (lastHostBeats) && hostBeats < lastHostBeats - 1.0e-9)
    {
        lastFiredStep = noStepFired;   // a loop back plays its steps again
        restart = true;
    }

    const double division = getArpRateDivisionBeats (juce::jlimit (0, numSteps - 1, rateIndex));
    // Delays odd steps only. Testing against 0 rather than 1 also catches negative odd numbers,
    // whose remainder is -1.
    const auto swingOffset = [this, division] (int64_t i) { return (i % 2 != 0) ? (double) swing * division : 0.0; };

    // A step that started within this tolerance before the first key press still sounds with it.
    const double tolerance = juce::jmin (stepSamples / 32.0, sampleRate * 0.001);
    // The range is two steps wider at each end than the block, so swung and late steps are looked
    // at as well; the tests in the loop decide which of them play.
    const auto first = (int64_t) std::floor (hostBeats / division) - 2;
    const auto last = (int64_t) std::ceil ((numSamples / samplesPerBeat + hostBeats) / division) + 2;
    const double f = firstNoteOffset;

    for (int64_t i = first; i <= last; ++i)
    {
        // The step's start in samples from the start of the block, negative if it has passed. At
        // beat 4.1 with a quarter-beat division and 24000 samples per beat, step 17 without swing
        // lies 0.15 beats ahead, at 3600.
        const double w = ((double) i * division + swingOffset (i) - hostBeats) * samplesPerBeat;
        const bool lateStart = heldWasEmpty && f < numSamples && w < 0.0 && -w <= tolerance;
        // After a start, jump or loop back, a step that began up to about one block earlier is
        // still played, at the start of this block.
        const bool catchUp = restart && w < 0.0 && -w <= numSamples + 0.5;

        if (w >= numSamples || (w < -0.5 && ! lateStart && ! catchUp))
            continue;

        double d = juce::jmax (w, 0.0);
        // The key went down after the step began. Within the tolerance the step moves to the key's
        // position; beyond it the step is left out.
        if (f > d + 0.5)
        {
            if (f - d > tolerance)
                continue;
            d = f;
        }

        // The tolerances can let the same step through in two neighbouring blocks; this plays it
        // once.
        if (i == lastFiredStep)
            continue;

        // The second remainder handles positions before the song start: i = -1 gives the last
        // step, numSteps - 1.
        const auto step = (int) (((i % numSteps) + numSteps) % numSteps);
        fireStep (ownEvents, step, blockStart + d, juce::jlimit (0, numSamples - 1, (int) std::floor (d)),
                  stepSamples, blockStart, numSamples);
        lastFiredStep = i;
        // Keeps the free-running clock on the host's grid, so that playing on without host sync
        // continues from the right time and step.
        nextStepTime = ((double) (i + 1) * division + swingOffset (i + 1) - hostBeats) * samplesPerBeat + blockStart;
        position = (step + 1) % numSteps;
    }

    lastHostBeats = hostBeats;
}

void ArpScheduler::process (const juce::MidiBuffer& midiIn, ArpList<ArpTimedMessage>& ownEvents,
                            double blockStart, double bpm, bool running, int numSamples) noexcept
{
    firedSteps.clear();

    if (numSamples <= 0)
        return;

    // Comes before the early return below, so releases that are due still go out while the
    // arpeggiator is off or the transport stopped.
    flushNoteOffs (ownEvents, blockStart, numSamples);

    const bool heldWasEmpty = numHeld == 0;
    // For an empty key set this starts as the block length, meaning no key yet. With keys already
    // held it is 0, so no step has to wait for one.
    int firstNoteOffset = heldWasEmpty ? numSamples : 0;

    for (const auto meta : midiIn)
    {
        if (isNoteOn (meta.data, meta.numBytes))
            addHeld (meta.data[1] & 0x7F, meta.samplePosition, numSamples, firstNoteOffset);
        else if (isNoteOff (meta.data, meta.numBytes))
            removeHeld (meta.data[1] & 0x7F);
    }

    // Keys were taken in above this test, so those held while the arpeggiator is off are known
    // when it comes on. The tempo test is written this way round so that NaN fails it too.
    if (! enabled || numHeld == 0 || ! (bpm > 0.0) || ! running)
        return;

    const double stepSamples = getStepSamples (bpm);
    const double samplesPerBeat = sampleRate > 0.0 ? sampleRate * 60.0 / bpm : 0.0;

    if (hostMoving && std::isfinite (hostBeats) && samplesPerBeat > 0.0)
        scheduleHostSynced (ownEvents, blockStart, stepSamples, samplesPerBeat, numSamples, firstNoteOffset, heldWasEmpty);
    else
        scheduleFreeRunning (ownEvents, blockStart, stepSamples, numSamples);
}

void ArpScheduler::resync (double sampleTime, double bpm) noexcept
{
    const double stepSamples = getStepSamples (bpm);
    // Moves to the next whole multiple of the step length: time 13000 with 6000-sample steps gives
    // 18000. Unlike reset, this keeps the held keys.
    nextStepTime = stepSamples > 0.0 ? std::ceil (sampleTime / stepSamples) * stepSamples : sampleTime;
    position = 0;
    patternIndex = 0;
    currentStep = 0;
    ascending = true;
    orderLength = 0;
    pendingNoteOffs.clear();
    firedSteps.clear();
    lastFiredStep = noStepFired;
    lastHostBeats = std::numeric_limits<double>::quiet_NaN();
}

//==============================================================================
Arpeggiator::Arpeggiator()
    : humanizeGenerator (wallClockSeed())
{
    resetPattern();
    prepare (sampleRate, 512);
}

void Arpeggiator::resetPattern() noexcept
{
    for (auto& step : pattern)
        step = ArpStep {};
}

void Arpeggiator::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate;
    scheduler.prepare (newSampleRate, maxBlockSize);

    pendingEvents.reserve (ArpScheduler::eventCapacity);
    blockEvents.reserve (ArpScheduler::eventCapacity);
    schedulerEvents.reserve (ArpScheduler::eventCapacity);
    pendingEvents.clear();
    blockEvents.clear();
    schedulerEvents.clear();
}

void Arpeggiator::reset() noexcept
{
    // Events already scheduled stay in pendingEvents, so sounding notes can still get their
    // release; clearPendingEvents is the call that drops them.
    scheduler.reset();
}

void Arpeggiator::clearPendingEvents() noexcept
{
    pendingEvents.clear();
}

void Arpeggiator::seedRandom (uint32_t seed) noexcept
{
    // Both generators are seeded, because one drives chance and humanising and the other the
    // shuffled order; a repeatable run needs both.
    humanizeGenerator.seed (seed);
    scheduler.orderGenerator.seed (seed);
}

void Arpeggiator::updateParameters (const ArpParameters& p) noexcept
{
    auto& s = scheduler;
    s.enabled = p.enabled;
    s.mode = p.mode;
    s.octaves = p.octaves;
    s.rateIndex = p.rateIndex;
    s.gate = p.gate;
    s.swing = p.swing;
    s.hostMoving = p.hostMoving;
    s.hostRestarted = p.hostRestarted;
    s.hostBeats = p.hostBeats;

    for (size_t i = 0; i < pattern.size(); ++i)
    {
        const auto& in = p.steps[i];
        auto& step = pattern[i];
        s.stepOn[i] = in.on;
        s.stepVelocity[i] = in.velocity;
        s.stepGate[i] = in.gate;

        step.on = in.on;
        step.velocity = in.velocity;
        step.gate = in.gate;
        step.probability = in.probability;
        step.ratchet = in.ratchet;
        // Rounded to whole semitones, so 2.6 becomes 3.
        step.pitch = (float) nearest (in.pitch);
        step.humanizeTiming = in.humanizeTiming;
        step.humanizeVelocity = in.humanizeVelocity;
    }
}

void Arpeggiator::updateParameters (const ParameterSnapshot& snapshot) noexcept
{
    const auto& a = snapshot.arpeggiator;
    const auto& t = snapshot.transport;

    ArpParameters p;
    p.enabled = a.on;
    p.mode = a.mode;
    p.octaves = a.octaves;
    p.rateIndex = a.rateSync;
    p.gate = a.gate;
    p.swing = a.swing;
    p.hostMoving = t.hostMoving;
    // Either event makes the scheduler catch up on a step that began just before the block.
    p.hostRestarted = t.started || t.jumped;
    p.hostBeats = t.movementPpqPosition;

    for (size_t i = 0; i < p.steps.size(); ++i)
    {
        auto& step = p.steps[i];
        step.on = a.stepEnabled[i];
        step.velocity = a.stepVelocity[i];
        step.gate = a.stepGate[i];
        step.probability = a.stepProbability[i];
        step.ratchet = a.stepRatchet[i];
        step.pitch = (float) a.stepPitch[i];
        step.humanizeTiming = a.stepHumaniseTiming[i];
        step.humanizeVelocity = a.stepHumaniseVelocity[i];
    }

    updateParameters (p);
}

double Arpeggiator::nextUniform() noexcept
{
    // Keeps the upper 24 bits of a 32-bit draw and divides by 2^24, so the result can be 0 but
    // never reaches 1.
    return (double) (humanizeGenerator() >> 8) * (1.0 / 16777216.0);
}

void Arpeggiator::releaseDueEvents (double blockStart, int numSamples) noexcept
{
    const double blockEnd = blockStart + numSamples;

    for (const auto& e : pendingEvents)
        if (e.time < blockEnd)
            blockEvents.add ({ e.message, juce::jmax (e.time, blockStart), e.isNoteOn });

    pendingEvents.removeIf ([blockEnd] (const ArpTimedMessage& e) { return e.time < blockEnd; });
}

void Arpeggiator::scheduleNote (int note, int velocity, double start, double length, double blockStart,
                                int numSamples) noexcept
{
    const double blockEnd = blockStart + numSamples;
    const double end = start + length;
    // Counts how many of the two events fall in this block. A note that starts here and ends later
    // needs one place in each list, and without both it is dropped whole.
    const size_t inBlock = (start < blockEnd ? 1u : 0u) + (end < blockEnd ? 1u : 0u);

    if (! blockEvents.hasRoomFor (inBlock) || ! pendingEvents.hasRoomFor (2 - inBlock))
        return;

    for (const auto& e : { makeNoteEvent (true, note, velocity, start), makeNoteEvent (false, note, 0, end) })
    {
        if (e.time < blockEnd)
            blockEvents.add ({ e.message, juce::jmax (e.time, blockStart), e.isNoteOn });
        else
            pendingEvents.add (e);
    }
}

void Arpeggiator::emitBlockList (juce::MidiBuffer& midiOut, const juce::MidiBuffer& midiIn, double blockStart,
                                 int numSamples) noexcept
{
    // Stable insertion sort: by time, and at equal times note-offs before note-ons, so a note
    // retriggered on its own release ends before it starts again.
    for (size_t i = 1; i < blockEvents.size(); ++i)
    {
        const auto item = blockEvents[i];
        size_t j = i;
        while (j > 0 && (blockEvents[j - 1].time > item.time
                         || (blockEvents[j - 1].time == item.time && blockEvents[j - 1].isNoteOn > item.isNoteOn)))
        {
            blockEvents[j] = blockEvents[j - 1];
            --j;
        }
        blockEvents[j] = item;
    }

    // The notes come first in the byte budget, so pass-through traffic can never split a pair.
    size_t budget = maxOutputBytes - juce::jmin (maxOutputBytes, blockEvents.size() * bytesPerShortEvent);

    for (const auto meta : midiIn)
    {
        // The played keys are taken out of the stream, since the pattern replaces them;
        // controllers, pitch bend and other messages pass through.
        if (isNoteOn (meta.data, meta.numBytes) || isNoteOff (meta.data, meta.numBytes))
            continue;

        const auto bytes = (size_t) meta.numBytes + sizeof (int32_t) + sizeof (uint16_t);
        // Only this message is dropped; a shorter one later in the block may still fit.
        if (bytes > budget)
            continue;

        budget -= bytes;
        midiOut.addEvent (meta.data, meta.numBytes, meta.samplePosition);
    }

    for (const auto& e : blockEvents)
    {
        const int position = juce::jlimit (0, juce::jmax (numSamples - 1, 0), (int) std::floor (e.time - blockStart));
        // Notes are added after the passed-through messages. MidiBuffer keeps insertion order at
        // equal positions, so a controller on the same sample takes effect before the note.
        midiOut.addEvent (e.message, position);
    }
}

void Arpeggiator::process (const juce::MidiBuffer& midiIn, juce::MidiBuffer& midiOut, const BlockTransport& transport,
                           int numSamples) noexcept
{
    const double bpm = transport.position.tempo;
    const double blockStart = (double) transport.position.timeInSamples;

    schedulerEvents.clear();
    blockEvents.clear();
    // Runs first because it fills firedSteps for the loop below and keeps track of the keys.
    // midiIn is read again when the output is written, so it must be a different buffer from
    // midiOut.
    scheduler.process (midiIn, schedulerEvents, blockStart, bpm, transport.position.isPlaying, numSamples);
    midiOut.clear();

    if (numSamples <= 0)
        return;

    if (! (bpm > 0.0) || ! (sampleRate > 0.0))
    {
        for (const auto& e : schedulerEvents)
            blockEvents.add (e);
        emitBlockList (midiOut, midiIn, blockStart, numSamples);
        return;
    }

    // Events from earlier blocks are moved in before new notes are scheduled, so waiting releases
    // get their room first.
    releaseDueEvents (blockStart, numSamples);

    const double stepSamples = sampleRate * 60.0 / bpm * getArpRateDivisionBeats (scheduler.rateIndex);
    const double now = juce::Time::getMillisecondCounterHiRes() * 0.001;

    for (const auto& fired : scheduler.firedSteps)
    {
        const auto stepIndex = (size_t) (fired.step % ArpScheduler::numSteps);
        auto& p = pattern[stepIndex];

        // A draw at or above the probability silences the step, so probability 0 never plays
        // and probability 1 always does; a silent step draws nothing further.
        if (nextUniform() >= (double) p.probability)
            continue;

        // A draw of 0.75 with a humanise amount of 0.1 scales velocity 102 by 1.05 to 107. The
        // lower limit is 1 because velocity 0 would read as a release.
        const int velocity = juce::jlimit (1, 127, nearest (((2.0 * nextUniform() - 1.0) * p.humanizeVelocity + 1.0)
                                                            * fired.velocity));
        const int note = juce::jlimit (0, 127, fired.note + nearest (p.pitch));
        // Relaxed stores keep each value whole for a reader on another thread but promise no order
        // between the note, the time and the playing step.
        lastStepNote[stepIndex].store (note, std::memory_order_relaxed);

        // The shift goes either way by up to humanizeTiming of a step: 0.1 of 6000 samples moves
        // the start by at most 600.
        const double start = fired.time + (2.0 * nextUniform() - 1.0) * p.humanizeTiming * stepSamples;
        // The global gate and the step's own gate multiply, so 0.5 and 0.5 give a quarter of the
        // step.
        const double lengthFactor = juce::jmax (0.0, (double) scheduler.gate * p.gate);
        p.lastTriggerTime = now;
        lastTriggerTimes[stepIndex].store (now, std::memory_order_relaxed);
        playingStep.store ((int32_t) stepIndex, std::memory_order_relaxed);

        if (p.ratchet > 1)
        {
            const int count = juce::jmin ((int) p.ratchet, maxRatchet);
            // Repeats share the unswung step evenly. Three repeats in 6000 samples start 2000
            // apart, and a combined gate of 0.5 makes each 1000 long.
            const double spacing = stepSamples / count;
            const double length = juce::jmax (nearest (lengthFactor * spacing), 1);

            for (int i = 0; i < count; ++i)
            {
                // Each repeat gets its own random change on top of the one already made to the
                // step's velocity.
                const int subVelocity = juce::jlimit (1, 127, nearest (((2.0 * nextUniform() - 1.0) * p.humanizeVelocity + 1.0)
                                                                       * velocity));
                scheduleNote (note, subVelocity, start + i * spacing, length, blockStart, numSamples);
            }
        }
        else
        {
            scheduleNote (note, velocity, start, juce::jmax (nearest (lengthFactor * stepSamples), 1), blockStart,
                          numSamples);
        }
    }

    emitBlockList (midiOut, midiIn, blockStart, numSamples);
}

void Arpeggiator::resync (double sampleTime, double bpm) noexcept
{
    // Waiting starts belong to the old position and are dropped. Waiting releases are kept and
    // made due at the new time, so sounding notes end there instead of holding until a time from
    // before the jump.
    pendingEvents.removeIf ([] (const ArpTimedMessage& e) { return e.isNoteOn != 0; });
    for (auto& e : pendingEvents)
        e.time = sampleTime;

    scheduler.resync (sampleTime, bpm);
}
