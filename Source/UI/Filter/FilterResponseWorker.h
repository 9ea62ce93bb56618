#pragma once

#include "Core/LatestResultRing.h"
#include "Voice/Filters/FilterSlotPair.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

/*  The filter page's response curves.

    The filter response graph asks a FilterResponseWorker for the curves of filter A, filter B
    and their combination for one set of filter settings. The worker answers on its own thread,
    "ORVANE Filter Core Response", from a private FilterSlotPair: the pair resolves the settings
    as the voices' pairs do (cleaning, link, key note 60, no envelope) and gives the
    small-signal response each model derives from the design its audio runs, mixed with phase
    as the pair mixes its slots. So every type, character and drive is drawn as it is heard,
    including responses that ring for seconds.

    Requests and results cross in two four-place rings; only the newest waiting request is
    rendered, so a burst of knob changes costs one render.
*/

/** One snapshot of the filter settings, copied by value. */
struct ResponseRequest
{
    double sampleRate = 44100.0; ///< Hz; rendered at 8000 Hz at least
    int32_t typeA = 0;           ///< FILTER1_TYPE choice index 0..12
    int32_t typeB = 0;
    float cutoffA = 20000.0f; ///< Hz
    float cutoffB = 20000.0f;
    float resonanceA = 0.0f; ///< 0..1
    float resonanceB = 0.0f;
    float driveA = 0.0f; ///< 0..1
    float driveB = 0.0f;
    int32_t characterA = 0; ///< 0..3
    int32_t characterB = 0;
    int32_t routing = 0;   ///< 0 serial, 1 parallel
    float balance = 0.5f;  ///< slot B's share, 0..1
    bool link = false;     ///< slot B's cutoff follows slot A's
    float keytrack = 1.0f; ///< 0..2; no effect at the key note 60 the curves use
    int64_t serial = 0;    ///< chosen by the requester, returned in the result

    /** True when both ask for the same curves (the serials may differ). */
    bool drawsSameCurvesAs (const ResponseRequest& other) const noexcept;
};

/** The curves of one request, copied by value. Point k of every curve belongs to the
    frequency FilterResponseWorker::getGridFrequencyHz (k, rate).
*/
struct ResponseResult
{
    static constexpr int numPoints = 256;

    std::array<float, numPoints> slotACurveDb {};    ///< slot A alone, dB, -60..+24
    std::array<float, numPoints> slotBCurveDb {};    ///< slot B alone
    std::array<float, numPoints> combinedCurveDb {}; ///< both slots with the routing and balance
    float markerAHz = 20000.0f;                      ///< slot A's effective cutoff, where its node sits
    float markerBHz = 20000.0f;
    int64_t serial = 0;
};

class FilterResponseWorker final : private juce::Thread
{
public:
    static constexpr float floorDb = -60.0f;
    static constexpr float ceilingDb = 24.0f;
    static constexpr double minimumSampleRate = 8000.0;

    /** Frequency of the key note 60 the curves are drawn for (it tunes the comb). */
    static constexpr float keyNoteFrequencyHz = 261.625565f;

    /** Starts the thread at low priority; it sleeps until a request arrives. */
    FilterResponseWorker();

    /** Signals the thread and waits for it to leave (never kills it); a render is a few
        hundred response evaluations, so the wait is short.
    */
    ~FilterResponseWorker() override;

    //==============================================================================
    /** Leaves a request for the worker and wakes it; false (nothing stored) while three
        requests wait. Message thread.
    */
    bool postRequest (const ResponseRequest& request);

    /** Takes every waiting result and leaves the newest in out; false (out unchanged) when none
        waits. Message thread.
    */
    bool takeNewestResult (ResponseResult& out) noexcept;

    /** Drops every waiting result. Message thread. */
    void discardResults() noexcept;

    //==============================================================================
    /** Frequency of curve point k (0..255) at a rendering rate: 20 Hz to the lower of 20 kHz
        and 0.995 of Nyquist, in equal ratios. Any thread.
    */
    static double getGridFrequencyHz (int k, double sampleRate) noexcept;

    /** Fills result with the curves and markers of request, from pair (prepared here when the
        rate changed; that allocates). The worker thread, or a caller that owns the pair.
    */
    static void renderResponse (ORVANEFilters::FilterSlotPair& pair, const ResponseRequest& request,
                                ResponseResult& result);

    /** Sets the pair up for a request as a voice sets up its own (cleaning, link, key note 60,
        no envelope) and hands the settings to its models, so that its slot responses describe
        what the voices play; the pair is prepared here when the rate changed (that allocates).
        The thread that owns the pair.
    */
    static void applyRequest (ORVANEFilters::FilterSlotPair& pair, const ResponseRequest& request);

    /** Slot 0 (A) or 1 (B) alone, from a pair's slot responses, whatever the routing. */
    static ORVANEFilters::StereoResponse slotAlone (const ORVANEFilters::FilterSlotPair::SlotResponses& slots, int slot) noexcept;

    /** Where the nodes of a request's slots sit: the cutoffs the voices run (key note 60,
        no envelope), link included. Any thread; never allocates.
    */
    struct MarkerFrequencies
    {
        float slotAHz = 20000.0f, slotBHz = 20000.0f;
    };

    static MarkerFrequencies computeMarkerFrequencies (const ResponseRequest& request) noexcept;

#if ORVANE_TEST_SEAMS
    /** Runs on the worker thread before it looks for requests, so that a test can hold it.
        nullptr removes it.
    */
    using LoopHook = void (*)();
    static void setLoopHookForTesting (LoopHook hook) noexcept;
#endif

private:
    void run() override;

    LatestResultRing<ResponseRequest> requests;
    LatestResultRing<ResponseResult> results;
    juce::WaitableEvent wakeEvent;
    ORVANEFilters::FilterSlotPair slots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterResponseWorker)
};
