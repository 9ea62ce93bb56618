/*
 * Carries samples from the audio thread to an analyzer thread and turns them into levels per
 * frequency band for display. Control changes go through changeSlot or prepare, which switch a
 * slot off, advance its generation under a lock and work out afresh whether it is active. Audio
 * passes through a lock-free ring whose entries are tagged with binding and generation; the thread
 * compares those tags with the identity it is analysing before using a hop. Finished frames and
 * band snapshots go out through triple buffers, and the read calls check their identity again. A
 * slot must be bound, enabled, demanded and not bypassed before pushAudio accepts samples for it.
 */
#include "OrvaneEQAnalyzerService.h"

#include <algorithm>
#include <cmath>

namespace ORVANE::DSP
{

namespace
{
    constexpr double lowestBandHz = 20.0;
    constexpr double highestBandHz = 20000.0;
    // Lower limit for the top band edge, just above lowestBandHz, so the ratio between top and
    // bottom stays above 1 even at a tiny sample rate.
    constexpr double lowestTopHz = 20.2;
    constexpr double sampleRateTolerance = 1.0e-9;
} // namespace

uint64_t getMonotonicMilliseconds() noexcept
{
    const auto ticks = juce::Time::getHighResolutionTicks();
    const auto perSecond = juce::Time::getHighResolutionTicksPerSecond();

    if (ticks <= 0 || perSecond <= 0)
        return 0;

    // Multiplying as double avoids integer overflow on large tick counts; the cast then drops the
    // fraction. With 10,000,000 ticks per second, 25,009,000 ticks give 2500 ms.
    return (uint64_t) ((double) ticks * 1000.0 / (double) perSecond);
}

//==============================================================================
bool OrvaneEQAnalyzerService::AnalyzerSlot::isBoundTo (uint64_t serial, uint64_t generation) const noexcept
{
    // Zero means unbound on either side, so a zero argument fails even against an unbound slot
    // whose stored values are also zero.
    return serial != 0 && generation != 0 && instanceSerial.load() == serial && routeGeneration.load() == generation;
}

// Takes the slot generation first and the route generation last. Both are plain uint64_t, so
// swapped arguments would compile without an error.
bool OrvaneEQAnalyzerService::AnalyzerSlot::isStillCurrent (uint64_t generation, uint64_t serial,
                                                            uint64_t routeGen) const noexcept
{
    return active.load() && slotGeneration.load() == generation && isBoundTo (serial, routeGen);
}

OrvaneEQAnalyzerService::OrvaneEQAnalyzerService()
    : juce::Thread ("ORVANE EQ Analyzer"),
      slots (new AnalyzerSlot[(size_t) numSlots])
{
    // Symmetric Hann window, close to 0 at both ends and to 1 in the middle. Like the band edges
    // below, it is filled before startThread, because the thread reads it without a lock.
    for (int k = 0; k < fftSize; ++k)
        window[(size_t) k] = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * k / (fftSize - 1)));

    updateBandEdges (fallbackSampleRate);
    startThread (juce::Thread::Priority::low);
}

OrvaneEQAnalyzerService::~OrvaneEQAnalyzerService()
{
    for (int i = 0; i < numSlots; ++i)
        slots[(size_t) i].active.store (false);

    // The exit flag goes up before the wake. In the other order the thread could use up the
    // signal, find no exit request and go back to an endless wait, which would hang the join
    // below.
    signalThreadShouldExit();
    wake();
    waitForThreadToExit (-1);
}

// The thread can be blocked in two places: notify ends the short polling wait, the event ends the
// sleep with no active slot. The event keeps a signal sent before the wait begins, so a wake
// between the thread's check and its sleep is not lost.
void OrvaneEQAnalyzerService::wake() noexcept
{
    notify();
    wakeEvent.signal();
}

//==============================================================================
void OrvaneEQAnalyzerService::advanceGeneration (AnalyzerSlot& slot) noexcept
{
    auto current = slot.slotGeneration.load();

    // A failed exchange reloads current, so the step is retried from the newest value. Zero is
    // skipped on wrap-around because analyseSlot takes a generation of 0 as nothing to analyse.
    while (! slot.slotGeneration.compare_exchange_weak (current, current + 1 == 0 ? 1 : current + 1))
    {
    }
}

void OrvaneEQAnalyzerService::recomputeActive (AnalyzerSlot& slot)
{
    // Under slotChangeLock: the first activation publishes the slot's ring exactly once.
    const bool active = slot.instanceSerial.load() != 0 && slot.routeGeneration.load() != 0 && slot.enabled.load()
                        && slot.demand.load() > 0 && ! slot.bypassed.load();

    if (active && slot.ring.load() == nullptr)
    {
        slot.ringStorage = std::make_unique<Ring>();
        // Stored before active turns true, so a push that sees the slot active also finds its
        // ring.
        slot.ring.store (slot.ringStorage.get());
    }

    slot.active.store (active);
}

// Clearing active first turns new pushes away while the binding is half changed. A push already
// under way carries the old generation, which its own last check or the tag check in analyseSlot
// rejects. The price is that every change made here discards the slot's history, so callers return
// early when nothing would change.
template <typename Change>
void OrvaneEQAnalyzerService::changeSlot (AnalyzerSlot& slot, Change&& change)
{
    const std::lock_guard lock (slotChangeLock);
    slot.active.store (false);
    advanceGeneration (slot);
    change();
    recomputeActive (slot);
    wake();
}

bool OrvaneEQAnalyzerService::bindSlot (int slot, uint64_t instanceSerial, uint64_t routeGeneration)
{
    if (! isValidSlot (slot) || instanceSerial == 0 || routeGeneration == 0)
        return false;

    auto& s = slots[(size_t) slot];

    // Repeating the same binding must not reach changeSlot, which would clear the flags and
    // restart the analysis.
    if (s.isBoundTo (instanceSerial, routeGeneration))
        return true;

    changeSlot (s, [&]
    {
        // With enabled false and demand 0 a fresh binding stays inactive until the setters have
        // supplied both.
        s.enabled.store (false);
        s.demand.store (0);
        s.bypassed.store (false);
        s.instanceSerial.store (instanceSerial);
        s.routeGeneration.store (routeGeneration);
    });
    return true;
}

void OrvaneEQAnalyzerService::releaseSlot (int slot)
{
    if (! isValidSlot (slot))
        return;

    auto& s = slots[(size_t) slot];
    changeSlot (s, [&]
    {
        s.instanceSerial.store (0);
        s.routeGeneration.store (0);
        s.enabled.store (false);
        s.demand.store (0);
        s.bypassed.store (false);
    });
}

bool OrvaneEQAnalyzerService::isSlotBound (int slot, uint64_t instanceSerial, uint64_t routeGeneration) const noexcept
{
    return isValidSlot (slot) && slots[(size_t) slot].isBoundTo (instanceSerial, routeGeneration);
}

void OrvaneEQAnalyzerService::setSlotEnabled (int slot, bool enabled)
{
    if (! isValidSlot (slot) || slots[(size_t) slot].enabled.load() == enabled)
        return;

    auto& s = slots[(size_t) slot];
    changeSlot (s, [&] { s.enabled.store (enabled); });
}

void OrvaneEQAnalyzerService::setSlotBypassed (int slot, bool bypassed)
{
    if (! isValidSlot (slot) || slots[(size_t) slot].bypassed.load() == bypassed)
        return;

    auto& s = slots[(size_t) slot];
    changeSlot (s, [&] { s.bypassed.store (bypassed); });
}

void OrvaneEQAnalyzerService::setSlotDemand (int slot, int count)
{
    // Limited before the comparison, so -3 on a slot without demand counts as no change. Going
    // from 1 to 2 does count as one and restarts the analysis, though the slot stays active.
    const auto demand = std::max (count, 0);

    if (! isValidSlot (slot) || slots[(size_t) slot].demand.load() == demand)
        return;

    auto& s = slots[(size_t) slot];
    changeSlot (s, [&] { s.demand.store (demand); });
}

bool OrvaneEQAnalyzerService::isSlotActive (int slot) const noexcept
{
    return isValidSlot (slot) && slots[(size_t) slot].active.load();
}

uint64_t OrvaneEQAnalyzerService::getSlotGeneration (int slot) const noexcept
{
    return isValidSlot (slot) ? slots[(size_t) slot].slotGeneration.load() : 0;
}

uint64_t OrvaneEQAnalyzerService::getOverrunCount (int slot) const noexcept
{
    return isValidSlot (slot) ? slots[(size_t) slot].overruns.load() : 0;
}

bool OrvaneEQAnalyzerService::anySlotActive() const noexcept
{
    for (int i = 0; i < numSlots; ++i)
        if (slots[(size_t) i].active.load())
            return true;

    return false;
}

void OrvaneEQAnalyzerService::prepare (double hostSampleRate)
{
    const bool usable = std::isfinite (hostSampleRate) && hostSampleRate > 1000.0;
    // The rate is stored before the counter moves. The thread reads them in the opposite order, so
    // once it sees the new count it also finds this rate or a later one.
    requestedSampleRate.store (usable ? hostSampleRate : fallbackSampleRate);
    requestedRateChange.fetch_add (1);

    const std::lock_guard lock (slotChangeLock);

    for (int i = 0; i < numSlots; ++i)
    {
        auto& s = slots[(size_t) i];
        s.active.store (false);
        advanceGeneration (s);
        recomputeActive (s);
    }

    notify();
}

//==============================================================================
void OrvaneEQAnalyzerService::pushAudio (int analyzerSlot, uint64_t instanceSerial, uint64_t routeGeneration,
                                         float dryLeftValue, float dryRightValue, float wetLeftValue,
                                         float wetRightValue) noexcept
{
    if (! isValidSlot (analyzerSlot))
        return;

    auto& s = slots[(size_t) analyzerSlot];

    if (! s.active.load())
        return;

    // Taken before the binding check and the write, so the tag and the final check both refer to
    // the state in which the push began.
    const auto generation = s.slotGeneration.load();

    if (! s.isBoundTo (instanceSerial, routeGeneration))
        return;

    auto* ring = s.ring.load();

    if (ring == nullptr)
        return;

    // Counts refused and abandoned entries too, so lost samples show up as gaps in the sequence.
    const auto sequence = s.entrySequence.fetch_add (1) + 1;
    const auto write = s.writeIndex.load (std::memory_order_relaxed);

    // The indices grow without wrapping to the ring size; their difference is the number of
    // entries waiting. With write at 32768 and read at 0 the ring is full, and the new sample is
    // refused rather than an unread one overwritten. The acquire pairs with the thread's release
    // of readIndex, so a cell is reused only after it has been copied out.
    if (write - s.readIndex.load (std::memory_order_acquire) >= (uint64_t) ringSize)
    {
        s.overruns.fetch_add (1);
        return;
    }

    const auto cell = (size_t) (write % (uint64_t) ringSize);
    ring->entries[cell] = { dryLeftValue, dryRightValue, wetLeftValue, wetRightValue };
    ring->tags[cell] = { instanceSerial, routeGeneration, generation, sequence };

    // A change of binding or flags during this call loses the entry rather than mixing two
    // instances' audio in one history.
    if (s.isStillCurrent (generation, instanceSerial, routeGeneration))
        s.writeIndex.store (write + 1, std::memory_order_release);
}

void OrvaneEQAnalyzerService::pushBandSnapshot (const OrvaneEQAnalyzerSnapshot& snapshot) noexcept
{
    if (! isValidSlot (snapshot.analyzerSlot))
        return;

    auto& s = slots[(size_t) snapshot.analyzerSlot];

    // Needs the binding but not an active slot, so band snapshots keep flowing while the spectrum
    // is switched off.
    if (s.isBoundTo (snapshot.instanceSerial, snapshot.routeGeneration))
        s.bandSnapshots.publish (snapshot);
}

bool OrvaneEQAnalyzerService::readBandSnapshot (int slot, uint64_t instanceSerial, uint64_t routeGeneration,
                                                OrvaneEQAnalyzerSnapshot& out) noexcept
{
    if (! isSlotBound (slot, instanceSerial, routeGeneration))
        return false;

    // Read into a local copy, so out stays untouched when a later check fails.
    OrvaneEQAnalyzerSnapshot copy;

    if (! slots[(size_t) slot].bandSnapshots.read (copy))
        return false;

    // The buffer may still hold a snapshot from an earlier binding or sample rate. The negated
    // comparison also turns away a NaN rate.
    if (copy.analyzerSlot != slot || copy.instanceSerial != instanceSerial || copy.routeGeneration != routeGeneration
        || ! (std::abs (copy.sampleRate - requestedSampleRate.load()) <= sampleRateTolerance))
        return false;

    out = copy;
    return true;
}

bool OrvaneEQAnalyzerService::readSpectrumFrame (int slot, uint64_t instanceSerial, uint64_t routeGeneration,
                                                 OrvaneEQSpectrumFrame& out) noexcept
{
    if (! isSlotBound (slot, instanceSerial, routeGeneration) || ! isSlotActive (slot))
        return false;

    auto& s = slots[(size_t) slot];
    OrvaneEQSpectrumFrame copy;

    if (! s.spectra.read (copy))
        return false;

    // A frame made before the last change carries an older slot generation and is refused. After a
    // restart reads therefore fail until 2048 new samples have been analysed, about 46 ms at 44100
    // Hz.
    if (copy.slot != slot || copy.instanceSerial != s.instanceSerial.load()
        || copy.routeGeneration != s.routeGeneration.load() || copy.slotGeneration != s.slotGeneration.load())
        return false;

    copy.fresh = isFrameFresh (copy.timeStampMs, getMonotonicMilliseconds());
    out = copy;
    return true;
}

bool OrvaneEQAnalyzerService::isFrameFresh (uint64_t stampMs, uint64_t nowMs) noexcept
{
    // The first test keeps the unsigned subtraction from wrapping. For a stamp of 1000, a reading
    // of 1499 is fresh and 1500 is not.
    return nowMs >= stampMs && nowMs - stampMs < freshnessMs;
}

//==============================================================================
OrvaneEQAnalyzerService::BandEdges OrvaneEQAnalyzerService::computeBandEdges (double sampleRate) noexcept
{
    BandEdges edges;
    const double binWidth = sampleRate / fftSize;
    // The top stays one bin below half the sample rate and at most 20 kHz. At 44100 Hz a bin is
    // about 21.5 Hz wide, so the 20 kHz limit applies.
    const double top = std::max (std::min (sampleRate / 2.0 - binWidth, highestBandHz), lowestTopHz);
    const double ratio = top / lowestBandHz;

    for (int b = 0; b < numBands; ++b)
    {
        const auto first = (int) std::floor (lowestBandHz * std::pow (ratio, (double) b / numBands) / binWidth);
        const auto end = (int) std::ceil (lowestBandHz * std::pow (ratio, (double) (b + 1) / numBands) / binWidth);
        // Bin 0, the DC bin, is left out, and every band gets at least one bin. At 44100 Hz band 0
        // works out as [0, 1) and becomes [1, 2); neighbouring low bands may share a bin because
        // they are narrower than one.
        const auto limitedFirst = std::clamp (first, 1, fftSize / 2 - 1);

        edges.first[(size_t) b] = limitedFirst;
        edges.end[(size_t) b] = end < limitedFirst + 1 ? limitedFirst + 1 : std::min (end, fftSize / 2);
    }

    return edges;
}

void OrvaneEQAnalyzerService::updateBandEdges (double sampleRate) noexcept
{
    bandEdges = computeBandEdges (sampleRate);
}

//==============================================================================
void OrvaneEQAnalyzerService::run()
{
    while (! threadShouldExit())
    {
        const bool worked = runAnalysisPass();

        if (threadShouldExit())
            break;

        if (anySlotActive())
        {
            // After a pass that took a hop the loop runs again at once, since more may be waiting
            // than one pass takes.
            if (! worked)
                wait (pollIntervalMs);
        }
        else
        {
            wakeEvent.wait (-1);
        }
    }
}

bool OrvaneEQAnalyzerService::runAnalysisPass()
{
    const auto change = requestedRateChange.load();

    // The applied count starts at 0 and the requested one at 1, so the first pass always sets the
    // rate. Band edges and histories change here on the analyzer thread, which is why they need no
    // lock.
    if (change != appliedRateChange)
    {
        appliedRateChange = change;
        appliedSampleRate = requestedSampleRate.load();
        updateBandEdges (appliedSampleRate);

        for (int i = 0; i < numSlots; ++i)
            resetSlotAnalysis (slots[(size_t) i]);
    }

    bool worked = false;

    for (int i = 0; i < numSlots; ++i)
        worked = analyseSlot (i) || worked;

    return worked;
}

void OrvaneEQAnalyzerService::resetSlotAnalysis (AnalyzerSlot& s) noexcept
{
    // Skips everything still waiting by moving the read index up to the write index. The audio
    // thread's index is left alone, as that thread is its sole writer.
    s.readIndex.store (s.writeIndex.load (std::memory_order_acquire), std::memory_order_release);

    if (auto* ring = s.ring.load())
        for (auto& history : ring->histories)
            history.fill (0.0f);

    s.fill = 0;
    // The three values are loaded one at a time, so a change may fall between them. The comparison
    // at the start of analyseSlot notices that on the next pass and resets again.
    s.analysedSerial = s.instanceSerial.load();
    s.analysedRouteGeneration = s.routeGeneration.load();
    s.analysedSlotGeneration = s.slotGeneration.load();
    s.newestSequence = 0;
}

bool OrvaneEQAnalyzerService::analyseSlot (int index)
{
    auto& s = slots[(size_t) index];

    if (s.analysedSerial != s.instanceSerial.load() || s.analysedRouteGeneration != s.routeGeneration.load()
        || s.analysedSlotGeneration != s.slotGeneration.load())
        resetSlotAnalysis (s);

    if (! s.active.load())
        return false;

    // Set before the slot first turned active.
    auto* ring = s.ring.load();

    if (ring == nullptr)
        return false;

    bool worked = false;

    // The limit keeps one slot with a long backlog from holding up the others.
    for (int hop = 0; hop < maxHopsPerPass; ++hop)
    {
        const auto read = s.readIndex.load (std::memory_order_relaxed);
        const auto write = s.writeIndex.load (std::memory_order_acquire);

        if (write - read < (uint64_t) hopSize || s.analysedSerial == 0 || s.analysedRouteGeneration == 0
            || s.analysedSlotGeneration == 0)
            break;

        // The whole hop is checked before any of it enters the histories. One foreign tag drops
        // the entire backlog, as the samples around it no longer form one continuous signal.
        for (uint64_t e = read; e < read + (uint64_t) hopSize; ++e)
        {
            const auto& tag = ring->tags[(size_t) (e % (uint64_t) ringSize)];

            if (tag.instanceSerial != s.analysedSerial || tag.routeGeneration != s.analysedRouteGeneration
                || tag.slotGeneration != s.analysedSlotGeneration)
            {
                resetSlotAnalysis (s);
                return worked;
            }
        }

        // Moves the newer half to the front and frees the back for the new hop, so successive
        // spectra overlap by half.
        for (auto& history : ring->histories)
            std::copy (history.begin() + hopSize, history.end(), history.begin());

        for (int i = 0; i < hopSize; ++i)
        {
            const auto cell = (size_t) ((read + (uint64_t) i) % (uint64_t) ringSize);
            const auto& entry = ring->entries[cell];
            const auto at = (size_t) (fftSize - hopSize + i);
            ring->histories[dryLeft][at] = entry.dryLeft;
            ring->histories[dryRight][at] = entry.dryRight;
            ring->histories[wetLeft][at] = entry.wetLeft;
            ring->histories[wetRight][at] = entry.wetRight;
        }

        s.newestSequence = ring->tags[(size_t) ((read + (uint64_t) hopSize - 1) % (uint64_t) ringSize)].sequence;
        // Hands the 1024 cells back to pushAudio, so it must follow the last read of entries and
        // tags.
        s.readIndex.store (read + (uint64_t) hopSize, std::memory_order_release);
        s.fill = std::min (s.fill + hopSize, fftSize);
        worked = true;

        // After a reset the first hop brings fill to 1024 and makes no frame; the second reaches
        // 2048, and from then on each hop can make one.
        if (s.fill < fftSize)
            continue;

        computeMagnitudes (*ring);

        const auto generation = s.analysedSlotGeneration;

        if (! s.isStillCurrent (generation, s.analysedSerial, s.analysedRouteGeneration))
            continue;

        OrvaneEQSpectrumFrame frame;
        frame.slot = index;
        frame.instanceSerial = s.analysedSerial;
        frame.routeGeneration = s.analysedRouteGeneration;
        frame.slotGeneration = generation;
        frame.frameSequence = ++s.frameCounter;
        frame.sampleRate = appliedSampleRate;
        frame.entrySequence = s.newestSequence;
        computeBandLevels (work[dryLeft].data(), work[dryRight].data(), frame.inputLevels);
        computeBandLevels (work[wetLeft].data(), work[wetRight].data(), frame.outputLevels);
        frame.overruns = s.overruns.load();
        frame.timeStampMs = getMonotonicMilliseconds();
        frame.fresh = true;

        // Checked again because the slot may have changed while the levels were computed. A change
        // just after this test is caught by readSpectrumFrame through the frame's generation.
        if (s.active.load() && s.slotGeneration.load() == generation)
            s.spectra.publish (frame);
    }

    return worked;
}

void OrvaneEQAnalyzerService::computeMagnitudes (const Ring& ring)
{
    for (int stream = 0; stream < numStreams; ++stream)
    {
        auto& buffer = work[(size_t) stream];
        // The transform works in place and needs twice fftSize floats. Only the first half
        // receives windowed samples, so the remains of the previous transform are cleared first.
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        juce::FloatVectorOperations::multiply (buffer.data(), ring.histories[(size_t) stream].data(), window.data(), fftSize);
        fft.performFrequencyOnlyForwardTransform (buffer.data(), true);
    }
}

void OrvaneEQAnalyzerService::computeBandLevels (const float* a, const float* b,
                                                 std::array<float, numBands>& levels) const noexcept
{
    for (int band = 0; band < numBands; ++band)
    {
        float peakA = 0.0f, peakB = 0.0f;

        for (int bin = bandEdges.first[(size_t) band]; bin < bandEdges.end[(size_t) band]; ++bin)
        {
            peakA = std::max (peakA, a[bin]);
            peakB = std::max (peakB, b[bin]);
        }

        // Combines the channels as a root mean square of their peaks, which may come from
        // different bins of the band. A full-scale sine peaks near 512 after the Hann window: in
        // both channels that gives 2 * 512 / 1024 = 1, or 0 dB, and in one channel alone about -3
        // dB.
        const auto amplitude = std::sqrt ((peakA * peakA + peakB * peakB) / 2.0f);
        const auto level = 2.0f * amplitude / (float) (fftSize / 2);
        // Silence takes the floor directly, since the logarithm of 0 would be minus infinity.
        levels[(size_t) band] = level > 0.0f ? std::max (20.0f * std::log10 (level), floorDb) : floorDb;
    }
}

} // namespace ORVANE::DSP
