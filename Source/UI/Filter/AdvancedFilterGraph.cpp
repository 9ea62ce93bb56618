/*
 * Keeps the response curves of a two-slot filter graph current and in motion. Parameter changes
 * only raise flags; each timer tick reads the live modulation values and posts due requests to two
 * workers, one for the curves of the parameters and one for those of the modulated values. Results
 * become targets, and the shown curves ease toward them tick by tick. Both workers draw serials
 * from one counter, which lets late results be told from current ones. The analyzer trace and the
 * halo around the active node advance on the same tick.
 */
#include "AdvancedFilterGraph.h"

#include "Platform/MessageThread.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/EditorActivity.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"

#include <algorithm>
#include <cmath>

namespace
{
// The natural log of 20000 / 20. xForFrequency and curveYAtFrequency divide by it as well, so
// highestHz / lowestHz has to stay 1000 for the axis to end at the right edge.
const float logAxisRange = std::log (1000.0f);

constexpr int snapshotAttempts = 3;
// The cutoff tolerance is a difference of natural logs, about 0.08 percent or 0.8 Hz at 1 kHz; the
// other is on the 0..1 scale.
constexpr float liveCutoffTolerance = 8.0e-4f;
constexpr float liveValueTolerance = 5.0e-4f;
// Shares of the remaining way covered per tick. Falling from 1, the blend drops below the floor
// after 49 ticks and is then set to 0.
constexpr float blendRise = 0.4f, blendFall = 0.12f, blendFloor = 0.002f;
constexpr float blendRepaintStep = 5.0e-4f, blendRetired = 0.001f;
constexpr float retireToleranceDb = 0.06f;

constexpr float easeStillDb = 0.012f, easeStillHz = 0.08f;
constexpr float easeSnapDb = 0.045f, easeSnapHz = 0.25f;
constexpr float easeFactor = 0.56f, easeFactorDragging = 0.7f;


float cutoffShare (float hz, float reference) noexcept
{
    // The distance is a share of the whole log axis, which makes it comparable with the 0..1
    // settings: 1000 against 2000 Hz gives log 2 / log 1000, about 0.1. The clamps also keep zero
    // and negative values out of the logarithm.
    const auto a = juce::jlimit (20.0f, 20000.0f, hz);
    const auto b = juce::jlimit (20.0f, 20000.0f, reference);
    return std::abs (std::log (a / b)) / logAxisRange;
}

/** The largest difference over the three curves of two results. */
float largestCurveDifference (const ResponseResult& a, const ResponseResult& b) noexcept
{
    float largest = 0.0f;

    for (size_t k = 0; k < (size_t) ResponseResult::numPoints; ++k)
    {
        largest = std::max (largest, std::abs (a.slotACurveDb[k] - b.slotACurveDb[k]));
        largest = std::max (largest, std::abs (a.slotBCurveDb[k] - b.slotBCurveDb[k]));
        largest = std::max (largest, std::abs (a.combinedCurveDb[k] - b.combinedCurveDb[k]));
    }

    return largest;
}

/** Moves every point and both markers of shown toward target by a share, and takes its serial. */
void easeToward (ResponseResult& shown, const ResponseResult& target, float share) noexcept
{
    // With a share of 0.56 a point at 0 heading for 10 dB goes to 5.6, then 8.06. The markers move
    // linearly in Hz.
    const auto step = [share] (float& value, float goal) { value += (goal - value) * share; };

    for (size_t k = 0; k < (size_t) ResponseResult::numPoints; ++k)
    {
        step (shown.slotACurveDb[k], target.slotACurveDb[k]);
        step (shown.slotBCurveDb[k], target.slotBCurveDb[k]);
        step (shown.combinedCurveDb[k], target.combinedCurveDb[k]);
    }

    step (shown.markerAHz, target.markerAHz);
    step (shown.markerBHz, target.markerBHz);
    // The serial is taken at the first step, so equal serials do not mean that the curves have
    // arrived.
    shown.serial = target.serial;
}

} // namespace

AdvancedFilterGraph::AdvancedFilterGraph (CopperWrenAudioProcessor& p, juce::AudioProcessorValueTreeState& state)
    : processor (p), parameters (state), settings (state)
{
    setOpaque (false);
    setWantsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::NormalCursor);

    // With a worker for each layer, discarding the modulated results leaves the base results
    // alone.
    baseWorker = std::make_unique<ResponseWorker>();
    modulationWorker = std::make_unique<ResponseWorker>();

    for (int slot = 0; slot < numListenedParameters; ++slot)
        parameters.addParameterListener (FilterSettingsSource::parameterId ((ParameterSlot) slot), this);
}

AdvancedFilterGraph::~AdvancedFilterGraph()
{
    analyzerEnabled = false;
    // Stops the timer and the analyzer capture first, so no further tick starts while the
    // listeners and workers are taken down.
    setGraphActive (false);

    for (int slot = 0; slot < numListenedParameters; ++slot)
        parameters.removeParameterListener (FilterSettingsSource::parameterId ((ParameterSlot) slot), this);

    // No gesture outlives the graph: a plain drag's change gestures close, a per-note write
    // puts the note's locks back.
    if (dragNode != noNode && ! noteDnaDrag)
        cancelParameterDrag();

    // The gesture is looked up through the processor and may belong to another control, hence the
    // owner check before it is cancelled.
    if (noteDnaDrag)
        if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
            if (auto& gesture = service->getGesture(); gesture.isActive() && gesture.getControl() == this)
                gesture.cancel();

    modulationWorker.reset();
    baseWorker.reset();
}

//==============================================================================
void AdvancedFilterGraph::parameterChanged (const juce::String&, float)
{
    // The value tree state may call this on whichever thread changes a parameter, so it touches
    // nothing but atomics. Relaxed order is enough because the flags carry no data: the next tick
    // reads the parameters itself.
    baseDirty.store (true, std::memory_order_relaxed);
    modulationPending.store (true, std::memory_order_relaxed);
}


//==============================================================================
float AdvancedFilterGraph::xForFrequency (float hz) const noexcept
{
    // Equal frequency ratios take equal widths; an octave is about a tenth of the plot wherever it
    // lies.
    return plotLeft + getPlotWidth() * std::log (juce::jlimit (lowestHz, highestHz, hz) / lowestHz) / logAxisRange;
}

float AdvancedFilterGraph::yForResponseDb (float db) const noexcept
{
    return plotTop + getPlotHeight() * (topDb - juce::jlimit (bottomDb, topDb, db)) / (topDb - bottomDb);
}

float AdvancedFilterGraph::yForAnalyzerDb (float db) const noexcept
{
    // The spectrum's 0 dB sits on the 0 dB line of the response curves and its floor on the bottom
    // edge. A level at half the floor lands midway between them, and anything above 0 dB stays on
    // the line.
    const auto zero = plotTop + getPlotHeight() * topDb / (topDb - bottomDb);
    const auto bottom = plotTop + getPlotHeight();
    return zero + (bottom - zero) * (-juce::jlimit (analyzerFloorDb, 0.0f, db)) / -analyzerFloorDb;
}

float AdvancedFilterGraph::curveYAtFrequency (const std::array<float, ResponseResult::numPoints>& curveDb, float hz) const noexcept
{
    // Treats the points as evenly spaced along the log axis and interpolates between neighbours in
    // dB. At highestHz both indexes are the last point, so nothing is read past the end.
    constexpr int last = ResponseResult::numPoints - 1;
    const auto share = juce::jlimit (0.0f, 1.0f, std::log (juce::jlimit (lowestHz, highestHz, hz) / lowestHz) / logAxisRange);
    const auto position = share * (float) last;
    const auto i = std::min ((int) std::floor (position), last);
    const auto j = std::min (i + 1, last);
    const auto t = position - (float) i;
    return yForResponseDb (curveDb[(size_t) i] + (curveDb[(size_t) j] - curveDb[(size_t) i]) * t);
}

//==============================================================================
ResponseRequest AdvancedFilterGraph::buildResponseRequest() const
{
    const auto rate = processor.getSampleRate();
    // A rate of 1000 or less, such as the 0 reported before playback is prepared, is replaced by
    // 44100.
    auto r = settings.makeRequest (rate > 1000.0 ? rate : 44100.0);
    // This number is provisional: requestSerial advances only when postRequest gets the request
    // accepted, so a refused request leaves it to be used again.
    r.serial = requestSerial + 1;
    return r;
}

float AdvancedFilterGraph::settingsDistance (const std::array<float, 7>& v) const noexcept
{
    const auto unit = [] (float x) { return juce::jlimit (0.0f, 1.0f, x); };
    // For a linked pair of band types slot B's resonance is left out below, so a difference in it
    // alone does not count as modulation.
    const auto linkedBand = isLinkOn()
                            && ORVANEFilters::FilterSlotPair::isLinkedBand ((int) std::lround (plainValue (typeA, 0.0f)),
                                                                            (int) std::lround (plainValue (typeB, 0.0f)));

    // The array runs cutoff, resonance and drive of slot A, the same of slot B, then balance, as
    // readModulationSnapshot fills it. The result is the largest single difference, not a sum, so
    // many tiny deviations do not add up.
    auto distance = cutoffShare (v[0], plainValue (cutoffA, highestHz));
    distance = std::max (distance, cutoffShare (v[3], plainValue (cutoffB, highestHz)));
    distance = std::max (distance, std::abs (v[1] - unit (plainValue (resonanceA, 0.0f))));

    if (! linkedBand)
        distance = std::max (distance, std::abs (v[4] - unit (plainValue (resonanceB, 0.0f))));

    distance = std::max (distance, std::abs (v[2] - plainValue (driveA, 0.0f)));
    distance = std::max (distance, std::abs (v[5] - plainValue (driveB, 0.0f)));
    distance = std::max (distance, std::abs (v[6] - plainValue (balance, 0.5f)));
    return distance;
}

//==============================================================================
void AdvancedFilterGraph::setGraphActive (bool active)
{
    // A repeated call only restarts a stopped timer and rechecks the capture; curves, serials and
    // blend stay as they are.
    if (active == graphActive)
    {
        if (active && ! isTimerRunning())
            startTimer (tickIntervalMs);

        updateAnalyzerCapture();
        return;
    }

    if (active)
    {
        graphActive = true;
        baseDirty = true;
        modulationPending = true;
        baseCooldown = 0;
        // Requests posted before this moment have lower serials, so takeModulationResult turns
        // their results away even if they arrive later.
        modulationMinimumSerial = requestSerial + 1;
        modulationCooldown = 0;
        // Only the modulation state starts over. The base curves are kept, so a graph shown again
        // eases from its earlier curves to the new ones.
        liveSnapshotValid = modulationActive = modulationLayerInUse = false;
        routeSignature = 0;
        modulationBlend = 0.0f;
        modulationTargetReady = modulationShownReady = false;
        modulationWorker->discardResults();
        clearModulationPaths();
        startTimer (tickIntervalMs);

        // The first curves are asked for now, not a tick later.
        updateAnalyzerCapture();
        // The snapshot has to come first: until it has set liveSnapshotValid and modulationActive,
        // no modulation request is posted.
        readModulationSnapshot();
        postBaseRequestIfDue();
        postModulationRequestIfDue();
    }
    else
    {
        // Cleared before updateAnalyzerCapture, which reads this flag to decide whether capture is
        // still wanted.
        graphActive = false;
        stopTimer();
        updateAnalyzerCapture();
        liveSnapshotValid = modulationActive = modulationLayerInUse = false;
        routeSignature = 0;
        modulationBlend = 0.0f;
        clearModulationPaths();
        haloNode = noNode;
        haloValid = false;
        haloAlpha = 0.0f;
    }

    repaint();
}

void AdvancedFilterGraph::updateAnalyzerCapture()
{
    auto& analyzer = processor.getFilterAnalyzer();
    const auto wanted = analyzerEnabled && graphActive;

    // The analyzer's own state is compared as well, so capture switched elsewhere is brought back
    // in line on the next tick.
    if (wanted == analyzerCaptureRequested && wanted == analyzer.isCaptureEnabled())
        return;

    if (wanted)
    {
        // Empties the queue before capture starts, so a spectrum left from an earlier run is not
        // drawn as the first new one.
        ORVANE::Visualization::AnalyzerSpectrum stale;
        processor.drainFilterResponseQueue (stale);
        analyzerCaptureRequested = true;
        analyzer.setCaptureEnabled (true);
        return;
    }

    analyzerCaptureRequested = false;
    analyzer.setCaptureEnabled (false);
    analyzerTrace.clear();
    analyzerPath.clear();

    for (auto& path : analyzerHistoryPaths)
        path.clear();

    repaint();
}

//==============================================================================
void AdvancedFilterGraph::readModulationSnapshot()
{
    const auto& block = processor.getTelemetry().getDisplayModulationBlock();
    DisplayModulationValues snapshot;
    bool read = false;

    for (int attempt = 0; attempt < snapshotAttempts && ! read; ++attempt)
        read = block.tryRead (snapshot);

    // When no attempt succeeds, the earlier live values and the blend stay untouched until the
    // next tick.
    if (! read)
        return;

    // Non-finite readings are replaced before the clamp, because NaN passes through jlimit. The
    // positive lower limit also keeps the logarithm of the ratio below finite.
    const auto cutoff = [] (float hz) { return juce::jlimit (lowestHz, highestHz, std::isfinite (hz) ? hz : highestHz); };
    const auto unit = [] (float x) { return juce::jlimit (0.0f, 1.0f, std::isfinite (x) ? x : 0.0f); };
    const std::array<float, 7> live { cutoff (snapshot.cutoff1), unit (snapshot.resonance1), unit (snapshot.drive1),
                                      cutoff (snapshot.cutoff2), unit (snapshot.resonance2), unit (snapshot.drive2),
                                      unit (snapshot.balance) };
    const auto signature = snapshot.filterRouteSignature;
    // A signature of 0 stands for no filter routes, so the live values then never count as
    // modulated, whatever they hold.
    const auto differs = signature != 0 && settingsDistance (live) > settingsTolerance;

    if (! liveSnapshotValid)
    {
        liveSnapshotValid = true;
        modulationActive = signature != 0;
        routeSignature = signature;
        liveValues = live;

        if (signature != 0)
            restartModulationLayer();

        modulationPending = differs;
    }
    else
    {
        const auto routesChanged = signature != 0 && signature != routeSignature;

        // A change from one set of routes to another drops the old layer at once and lifts the
        // cooldown, so the new curves can be requested on this tick.
        if (routesChanged)
        {
            restartModulationLayer();
            modulationCooldown = 0;
        }

        const auto routesGone = modulationActive && signature == 0;
        const auto settledOnParameters = signature != 0 && ! differs && ! liveValuesEqualParameters();

        if (routesGone || settledOnParameters)
        {
            // Modulation stopped: the drawn modulated curves ease back to the parameter curves.
            modulationMinimumSerial = requestSerial + 1;
            modulationWorker->discardResults();
            modulationPending = false;

            // Only a layer already on screen is given the base curves as its target; timerCallback
            // then eases it there and retires it once the two match.
            if (modulationLayerInUse && modulationShownReady && baseHasTarget)
            {
                modulationTarget = baseTarget;
                modulationTargetReady = true;
            }
        }
        else if (signature != 0)
        {
            bool moved = routesChanged;

            for (size_t i = 0; i < live.size() && ! moved; ++i)
            {
                const auto isCutoff = i == 0 || i == 3;
                // Cutoffs are compared by ratio, so the same musical step counts equally at 50 Hz
                // and at 5 kHz.
                moved = isCutoff ? std::abs (std::log (live[i] / liveValues[i])) > liveCutoffTolerance
                                 : std::abs (live[i] - liveValues[i]) > liveValueTolerance;
            }

            if (moved)
                modulationPending = differs;
        }

        // Replaced only now, because the movement test above needs the previous reading.
        liveValues = live;
        modulationActive = signature != 0;
        routeSignature = signature;
    }

    const auto goal = differs ? 1.0f : 0.0f;
    // Rising from 0 the blend goes 0.4, 0.64, 0.784; falling from 1 it goes 0.88, 0.774. It would
    // only approach 0, so the floor below ends the fade.
    modulationBlend += (goal - modulationBlend) * (goal > modulationBlend ? blendRise : blendFall);

    if (! differs && modulationBlend < blendFloor)
        modulationBlend = 0.0f;
}

void AdvancedFilterGraph::restartModulationLayer()
{
    // Both steps are needed: discarding removes the results already waiting, and the raised
    // minimum turns away those that come in later from older requests.
    modulationMinimumSerial = requestSerial + 1;
    modulationWorker->discardResults();
    modulationTargetReady = modulationShownReady = modulationLayerInUse = false;
    clearModulationPaths();
}

void AdvancedFilterGraph::postBaseRequestIfDue()
{
    if (! graphActive || ! baseDirty.load())
        return;

    // An accepted request sets the cooldown to 1, so a steady stream of changes is posted on every
    // second tick. The flag stays raised meanwhile, and the last change is not lost.
    if (baseCooldown > 0)
    {
        --baseCooldown;
        return;
    }

    // Cleared before the parameters are read: a change that arrives while the request is being
    // built raises the flag again and leads to another request.
    baseDirty = false;
    postRequest (*baseWorker, buildResponseRequest(), baseCooldown, baseDirty);
}

void AdvancedFilterGraph::postRequest (ResponseWorker& worker, const ResponseRequest& request, int& cooldown,
                                       std::atomic<bool>& pending)
{
    // A full ring leaves the request due for the next tick.
    if (worker.postRequest (request))
    {
        // Advances for accepted requests only, and for both workers, so a higher serial means a
        // later request whichever worker took it.
        requestSerial = request.serial;
        cooldown = 1;
    }
    else
    {
        pending = true;
    }
}

void AdvancedFilterGraph::postModulationRequestIfDue()
{
    if (! graphActive || ! liveSnapshotValid || ! modulationActive)
        return;

    // Live values that match the parameters need no curves of their own, so the pending request is
    // dropped.
    if (liveValuesEqualParameters())
    {
        modulationPending = false;
        return;
    }

    if (! modulationPending.load())
        return;

    if (modulationCooldown > 0)
    {
        --modulationCooldown;
        return;
    }

    modulationPending = false;
    // Starts from the parameters, so whatever is not among the seven live values, the sample rate
    // included, matches the base request.
    auto request = buildResponseRequest();
    request.cutoffA = liveValues[0];
    request.resonanceA = liveValues[1];
    request.driveA = liveValues[2];
    request.cutoffB = liveValues[3];
    request.resonanceB = liveValues[4];
    request.driveB = liveValues[5];
    request.balance = liveValues[6];
    postRequest (*modulationWorker, request, modulationCooldown, modulationPending);
}

//==============================================================================
void AdvancedFilterGraph::timerCallback()
{
    if (! graphActive)
        return;

    updateAnalyzerCapture();

    const auto blendBefore = modulationBlend;
    readModulationSnapshot();
    postBaseRequestIfDue();
    postModulationRequestIfDue();
    auto needsRepaint = std::abs (modulationBlend - blendBefore) > blendRepaintStep;

    // The |= matters: each of these calls also advances state, and a short-circuiting || would
    // skip the later ones once a repaint is due. Results are taken before easing, so a new target
    // takes effect on the same tick.
    needsRepaint |= takeBaseResult();
    needsRepaint |= easeBaseCurves();
    needsRepaint |= takeModulationResult();

    if (modulationTargetReady && modulationShownReady)
    {
        easeModulationCurves();
        needsRepaint |= modulationLayerInUse;
    }

    // Tested before the layer can be retired, so the tick that clears its paths still repaints and
    // removes it from the screen.
    if (modulationLayerInUse)
    {
        retireModulationLayerIfSettled();
        needsRepaint = true;
    }

    needsRepaint |= takeAnalyzerSpectrum();
    needsRepaint |= animateHalo();

    // A still graph at rest takes what the workers and a host change on the editor's slow
    // tick; whatever moves it runs its frames at the full rate until it has settled again.
    if (needsRepaint)
    {
        repaint();
        orvane::platform::keepTimerEvery (*this, tickIntervalMs);
    }
    else
    {
        EditorActivity::slowDownWhileResting (*this, *this);
    }
}

bool AdvancedFilterGraph::takeBaseResult()
{
    ResponseResult result;

    // A result older than the one already applied is dropped, so the curves do not jump back to
    // earlier settings.
    if (! baseWorker->takeNewestResult (result) || result.serial < baseAppliedSerial)
        return false;

    baseTarget = result;
    baseAppliedSerial = result.serial;
    baseHasTarget = true;

    // Only the target has changed here; easeBaseCurves runs next and reports the repaint once the
    // shown curves move.
    if (baseHasShown)
        return false;

    // The first curves are shown as they are.
    baseShown = baseTarget;
    baseHasShown = true;
    rebuildBasePaths();

    if ((! modulationActive || liveValuesEqualParameters()) && modulationLayerInUse && modulationShownReady)
    {
        modulationTarget = baseTarget;
        modulationTargetReady = true;
    }

    return true;
}

bool AdvancedFilterGraph::takeModulationResult()
{
    if (! modulationActive || liveValuesEqualParameters())
        return false;

    ResponseResult result;

    // The minimum serial shuts out results from before the last restart, the applied serial those
    // older than the current target.
    if (! modulationWorker->takeNewestResult (result) || result.serial < modulationMinimumSerial
        || result.serial < modulationAppliedSerial)
        return false;

    modulationTarget = result;
    modulationAppliedSerial = result.serial;
    modulationTargetReady = true;

    if (! modulationShownReady)
    {
        // The modulated curves start from what is on screen.
        modulationShown = baseHasShown ? baseShown : (baseHasTarget ? baseTarget : result);
        modulationShownReady = true;
    }

    modulationLayerInUse = true;
    return true;
}

void AdvancedFilterGraph::retireModulationLayerIfSettled()
{
    // The layer goes only when modulation has ended, the blend has faded and its curves lie within
    // 0.06 dB of the base, so its removal does not show as a jump.
    if ((modulationActive && ! liveValuesEqualParameters()) || modulationBlend > blendRetired || ! baseHasTarget
        || ! modulationShownReady)
        return;

    if (largestCurveDifference (modulationShown, baseHasShown ? baseShown : baseTarget) > retireToleranceDb)
        return;

    modulationLayerInUse = modulationTargetReady = modulationShownReady = false;
    clearModulationPaths();
}

bool AdvancedFilterGraph::easeBaseCurves()
{
    if (! baseHasTarget)
        return false;

    if (! baseHasShown)
    {
        baseShown = baseTarget;
        baseHasShown = true;
        rebuildBasePaths();
        return true;
    }

    const auto a = largestCurveDifference (baseShown, baseTarget);
    const auto b = std::max (std::abs (baseShown.markerAHz - baseTarget.markerAHz),
                             std::abs (baseShown.markerBHz - baseTarget.markerBHz));

    // At rest the base asks for no repaint, which lets the timer slow down. A target with a new
    // serial is still taken over once, even if its curves are the same.
    if (a < easeStillDb && b < easeStillHz && baseShown.serial == baseTarget.serial)
        return false;

    // Easing alone would only come ever closer, so the last bit is jumped. From 1 dB off, 0.56
    // leaves 0.44, 0.19, 0.085 and 0.037 dB, and the fifth tick snaps; the drag factor of 0.7
    // snaps on the fourth.
    if (a < easeSnapDb && b < easeSnapHz)
        baseShown = baseTarget;
    else
        easeToward (baseShown, baseTarget, dragNode != noNode ? easeFactorDragging : easeFactor);

    rebuildBasePaths();
    return true;
}

void AdvancedFilterGraph::easeModulationCurves()
{
    const auto a = largestCurveDifference (modulationTarget, modulationShown);
    // Larger gaps close faster: 6 dB apart gives a share of 0.56, and from 18 dB on it stays at
    // 0.68.
    easeToward (modulationShown, modulationTarget, juce::jlimit (0.5f, 0.68f, 0.5f + 0.01f * a));
    rebuildModulationPaths();
}

bool AdvancedFilterGraph::takeAnalyzerSpectrum()
{
    if (! analyzerCaptureRequested)
        return false;

    ORVANE::Visualization::AnalyzerSpectrum spectrum;
    spectrum.bandLevelDb.fill (0.0f);

    if (! processor.drainFilterResponseQueue (spectrum))
        return false;

    // The history paths are rebuilt only when the trace reports it; the current path follows each
    // spectrum.
    if (analyzerTrace.take (spectrum))
        rebuildAnalyzerHistoryPaths();

    rebuildAnalyzerPath();
    return true;
}

bool AdvancedFilterGraph::animateHalo()
{
    // A dragged node takes precedence over the hovered one.
    const auto node = dragNode != noNode ? dragNode : hoverNode;
    auto target = 0.0f;
    auto moved = false;

    if (node != noNode && baseHasTarget)
    {
        target = 1.0f;

        if (node != haloNode)
        {
            haloNode = node;
            // Makes the halo start at the new node instead of gliding across the plot from the old
            // one.
            haloValid = false;
        }

        const auto anchor = nodePosition (node);
        const auto before = haloPosition;

        if (haloValid)
            haloPosition += (anchor - haloPosition) * (dragNode != noNode ? 0.78f : 0.6f);
        else
            haloPosition = anchor;

        haloValid = true;
        moved = haloPosition.getDistanceFrom (before) > 0.08f;
    }

    const auto alphaBefore = haloAlpha;
    // Without a node the halo fades where it was, since its node and position are kept until the
    // alpha falls below 0.008, 15 ticks from full. Hovering the same node again before that
    // resumes from there.
    haloAlpha += (target - haloAlpha) * (target > haloAlpha ? 0.58f : 0.28f);

    if (target == 0.0f && haloAlpha < 0.008f)
    {
        haloAlpha = 0.0f;
        haloNode = noNode;
        haloValid = false;
    }

    // Changes too small to see are not reported, so a settled halo does not hold the timer at its
    // full rate.
    return moved || std::abs (haloAlpha - alphaBefore) > 0.001f;
}
