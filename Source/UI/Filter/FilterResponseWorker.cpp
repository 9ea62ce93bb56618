/*
 * Computes the filter graph's curves on a low-priority thread. A request passes through
 * postRequest into a queue and wakes run, which takes the newest one, sets up its own filter pair
 * from it and samples the pair's response on a logarithmic frequency grid. The three dB curves and
 * two marker frequencies go into a second queue, from which takeNewestResult collects the latest.
 * Requests and results overtaken by newer ones are skipped, so a fast knob movement doesn't build
 * up a backlog.
 */
#include "FilterResponseWorker.h"

#include "Voice/Filters/FilterDesign.h"

#include <cmath>

// The comparison is exact and leaves out serial, so two requests that differ only in serial count
// as the same. A new field that affects the curves must be added here, or its changes will go
// unnoticed.
bool ResponseRequest::drawsSameCurvesAs (const ResponseRequest& o) const noexcept
{
    return sampleRate == o.sampleRate && typeA == o.typeA && typeB == o.typeB && cutoffA == o.cutoffA && cutoffB == o.cutoffB
           && resonanceA == o.resonanceA && resonanceB == o.resonanceB && driveA == o.driveA && driveB == o.driveB
           && characterA == o.characterA && characterB == o.characterB && routing == o.routing && balance == o.balance
           && link == o.link && keytrack == o.keytrack;
}

namespace
{
constexpr double lowestGridHz = 20.0;
constexpr double highestGridHz = 20000.0;
constexpr double lowestTopHz = 20.1;
constexpr double nyquistShare = 0.995;
constexpr double quietestMagnitude = 1.0e-9;
constexpr float centreKeyNote = 60.0f;
constexpr int maximumBlockSize = 512;

// The magnitude is raised to at least 1e-9 (-180 dB) before the logarithm, so silence can't give
// minus infinity; the result is then clamped to the graph's range. A magnitude of 1 is 0 dB, and
// 0.5 about -6 dB.
float toCurveDb (const ORVANEFilters::StereoResponse& response) noexcept
{
    const auto magnitude = std::max (response.getMagnitude(), quietestMagnitude);
    return juce::jlimit (FilterResponseWorker::floorDb, FilterResponseWorker::ceilingDb,
                         (float) (20.0 * std::log10 (magnitude)));
}

#if ORVANE_TEST_SEAMS
// One hook serves all workers. It is atomic because the worker threads read it while a test may be
// setting it.
std::atomic<FilterResponseWorker::LoopHook> loopHook { nullptr };
#endif
} // namespace

#if ORVANE_TEST_SEAMS
void FilterResponseWorker::setLoopHookForTesting (LoopHook hook) noexcept
{
    loopHook.store (hook);
}
#endif

FilterResponseWorker::FilterResponseWorker()
    : juce::Thread ("ORVANE Filter Core Response")
{
    // The thread starts in the body, when all members are built, because run uses the queues, the
    // event and the pair at once.
    startThread (juce::Thread::Priority::low);
}

FilterResponseWorker::~FilterResponseWorker()
{
    // The exit flag must be set before the signal; otherwise the worker could wake, find no flag
    // and no request, and sleep for good. The wait has no timeout, so a render in progress is
    // finished before the members are destroyed.
    signalThreadShouldExit();
    wakeEvent.signal();
    waitForThreadToExit (-1);
}

bool FilterResponseWorker::postRequest (const ResponseRequest& request)
{
    // A full queue refuses the request and the worker isn't woken; the caller learns of it from
    // the false. The push comes before the signal so that the woken worker finds the request.
    if (! requests.push (request))
        return false;

    wakeEvent.signal();
    return true;
}

bool FilterResponseWorker::takeNewestResult (ResponseResult& out) noexcept
{
    return results.drainLatest (out);
}

void FilterResponseWorker::discardResults() noexcept
{
    ResponseResult dropped;
    results.drainLatest (dropped);
}

double FilterResponseWorker::getGridFrequencyHz (int k, double sampleRate) noexcept
{
    const auto rate = std::max (sampleRate, minimumSampleRate);
    // The top of the grid is just under half the sample rate and at most 20 kHz: at 48000 Hz,
    // 23880 is cut to 20000. The floor of 20.1 keeps it above the 20 Hz start, so the points
    // always rise.
    const auto top = std::max (std::min (rate * 0.5 * nyquistShare, highestGridHz), lowestTopHz);
    // Neighbouring points differ by a constant ratio: k = 0 gives 20 Hz, the last point gives top,
    // and the middle of a 20 to 20000 grid is about 632 Hz.
    return lowestGridHz * std::pow (top / lowestGridHz, (double) k / (ResponseResult::numPoints - 1));
}

FilterResponseWorker::MarkerFrequencies FilterResponseWorker::computeMarkerFrequencies (const ResponseRequest& request) noexcept
{
    using ORVANEFilters::FilterSlotPair;
    const auto cleanType = [] (int32_t type) { return type >= 0 && type < ORVANEFilters::numFilterTypes ? (int) type : 0; };
    const auto a = ORVANEFilters::cleanCutoffHz (request.cutoffA);
    const auto b = ORVANEFilters::cleanCutoffHz (request.cutoffB);

    if (! request.link)
        return { a, b };

    // Cutoffs are cleaned before linking and again after it, as linking may return different
    // values. A type outside the known range is replaced by 0 first.
    const auto linked = FilterSlotPair::linkCutoffs (cleanType (request.typeA), cleanType (request.typeB), a, b);
    return { ORVANEFilters::cleanCutoffHz (linked.cutoffA), ORVANEFilters::cleanCutoffHz (linked.cutoffB) };
}

void FilterResponseWorker::applyRequest (ORVANEFilters::FilterSlotPair& pair, const ResponseRequest& request)
{
    const auto rate = std::max (request.sampleRate, minimumSampleRate);

    // The pair is kept between requests, so it is prepared again only when the rate changes.
    if (pair.getSampleRate() != rate)
        pair.prepare ({ rate, (juce::uint32) maximumBlockSize, 2 });

    pair.setFilterType (0, request.typeA);
    pair.setFilterType (1, request.typeB);
    pair.setRoutingMode (request.routing == ORVANEFilters::FilterSlotPair::parallelRouting ? ORVANEFilters::FilterSlotPair::parallelRouting : 0);

    ORVANEFilters::FilterPairSettings settings;
    settings.cutoffA = request.cutoffA;
    settings.cutoffB = request.cutoffB;
    settings.resonanceA = request.resonanceA;
    settings.resonanceB = request.resonanceB;
    settings.driveA = request.driveA;
    settings.driveB = request.driveB;
    settings.characterA = juce::jlimit (0, 3, (int) request.characterA);
    settings.characterB = juce::jlimit (0, 3, (int) request.characterB);
    settings.balance = request.balance;
    settings.link = request.link;
    // The curves are drawn for one fixed note, 60, whatever is being played.
    settings.keyNote = centreKeyNote;
    settings.keytrack = request.keytrack;
    pair.setParameters (settings);
    pair.applyParametersToModels (keyNoteFrequencyHz);
}

// Slot A alone is the mix in routing 0 at balance 0, slot B alone the parallel mix at balance 1,
// so both use the same function as the combined curve.
ORVANEFilters::StereoResponse FilterResponseWorker::slotAlone (const ORVANEFilters::FilterSlotPair::SlotResponses& slots, int slot) noexcept
{
    using ORVANEFilters::FilterSlotPair;
    return slot == 0 ? FilterSlotPair::mixSlotResponses (slots, 0, 0.0f)
                     : FilterSlotPair::mixSlotResponses (slots, FilterSlotPair::parallelRouting, 1.0f);
}

void FilterResponseWorker::renderResponse (ORVANEFilters::FilterSlotPair& pair, const ResponseRequest& request,
                                           ResponseResult& result)
{
    using ORVANEFilters::FilterSlotPair;

    applyRequest (pair, request);
    // Rate, routing and balance are read back from the pair, so the grid and the mix follow what
    // it holds after applyRequest, including a raised sample rate.
    const auto rate = pair.getSampleRate();
    const auto routing = pair.getRoutingMode();
    const auto balance = pair.getBalance();

    for (int k = 0; k < ResponseResult::numPoints; ++k)
    {
        // The slots are evaluated once per frequency, and all three curves are mixed from that one
        // answer.
        const auto slots = pair.getSlotResponses (getGridFrequencyHz (k, rate));
        result.slotACurveDb[(size_t) k] = toCurveDb (slotAlone (slots, 0));
        result.slotBCurveDb[(size_t) k] = toCurveDb (slotAlone (slots, 1));
        result.combinedCurveDb[(size_t) k] = toCurveDb (FilterSlotPair::mixSlotResponses (slots, routing, balance));
    }

    // The nodes sit at the cutoffs the pair resolved, which are those the voices run.
    result.markerAHz = pair.getCutoffHz (0);
    result.markerBHz = pair.getCutoffHz (1);
    result.serial = request.serial;
}

void FilterResponseWorker::run()
{
    while (! threadShouldExit())
    {
#if ORVANE_TEST_SEAMS
        if (auto* hook = loopHook.load())
            hook();
#endif

        ResponseRequest request;

        if (! requests.drainLatest (request))
        {
            // A signal sent after the queue was found empty stays pending, so this wait returns at
            // once and no request is missed. On waking, the loop checks the exit flag before the
            // queue.
            wakeEvent.wait (-1);
            continue;
        }

        ResponseResult result;
        renderResponse (slots, request, result);

        // A full ring means the graph is not draining: this result is dropped.
        results.push (result);
    }
}
