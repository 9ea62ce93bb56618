/*
 * Stores one oscillator's atlas settings, mirrors them into the attached orrery view when there is
 * one, and replays the stored ones in attachOrrery, so they can be set before or after attaching.
 * On a refresh that passes isAtlasLive, a frame is pulled from the provider, copied, classified in
 * place, logged, and handed to the visualizer. Classification fixes the preview's kind, freshness
 * and analysis, and the log line and the drawing both use that same classified copy. Visibility is
 * kept apart from the settings and changes through refreshVisibility or by switching the atlas
 * off.
 */
#include "WavetableAtlasBinding.h"

#include "Core/DeveloperTrace.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Prism/PrismOrreryHybrid.h"

namespace
{
constexpr auto kindEmpty = (std::int32_t) AtlasPreviewKind::none;
constexpr auto kindReal = (std::int32_t) AtlasPreviewKind::realFrames;
constexpr auto kindAnalytic = (std::int32_t) AtlasPreviewKind::analyticFallback;

// Ties the placeholder to the preview revision it stands for and to the time it was made. The
// no-preview path of classifyPreview calls makeUnavailableAtlasAnalysis directly and skips both
// stamps.
WavetableAtlasAnalysis unavailableAnalysis (AtlasFailureReason reason, const juce::String& text,
                                            const WavetableAtlasPreview& preview, double nowMs)
{
    auto analysis = makeUnavailableAtlasAnalysis ((std::uint32_t) reason, text);
    analysis.sourcePreviewRevision = preview.previewRevision;
    analysis.analysedAtMs = nowMs;
    return analysis;
}

juce::String twoDecimals (float value)
{
    // NaN and infinity are written as 0.00, so the log field stays numeric.
    return juce::String (std::isfinite (value) ? value : 0.0f, 2);
}
} // namespace

// The provider takes the member positionParameterId because the argument has been moved from by
// then. This relies on the ids being declared before provider in the class.
WavetableAtlasBinding::WavetableAtlasBinding (CopperWrenAudioProcessor& p, juce::AudioProcessorValueTreeState& state,
                                              int oscillator, juce::String positionParameterIdToUse,
                                              juce::String engineTypeParameterIdToUse, juce::String forgeModeParameterIdToUse)
    : processor (p),
      parameters (state),
      positionParameterId (std::move (positionParameterIdToUse)),
      engineTypeParameterId (std::move (engineTypeParameterIdToUse)),
      forgeModeParameterId (std::move (forgeModeParameterIdToUse)),
      provider (p.getAtlasSource(), oscillator, positionParameterId)
{
    // presentationFlags is declared after provider and so is initialised after it; the flags can
    // be handed over here in the body but not in the initialiser list.
    provider.setPresentationFlags (presentationFlags);
}

void WavetableAtlasBinding::attachOrrery (PrismOrreryHybrid* view)
{
    orrery = view;

    if (orrery == nullptr)
        return;

    // Visibility is not pushed here, so a newly attached view needs a call to refreshVisibility to
    // match the binding.
    orrery->setAtlasHostProfile (hostProfile);
    orrery->getAtlasVisualizer().setPerformanceGuard (performanceGuard);
    orrery->setAtlasVariant (variant);
    orrery->setAtlasCameraOverride (cameraOverride);
    orrery->setAtlasAnalyzerAids (analyzerAidsEnabled);
    orrery->setAtlasPresentationRevision (presentationRevision);
}

void WavetableAtlasBinding::setAtlasEnabled (bool enabled)
{
    atlasEnabled = enabled;

    // Hiding needs no further condition, whereas showing also depends on the engine and Forge
    // mode, which refreshVisibility checks.
    if (! enabled && orrery != nullptr)
        orrery->setAtlasVisible (false);
}

void WavetableAtlasBinding::setHostProfile (int profile)
{
    hostProfile = profile;

    if (orrery != nullptr)
        orrery->setAtlasHostProfile (profile);
}

void WavetableAtlasBinding::setAtlasVariant (int newVariant)
{
    variant = newVariant;

    if (orrery != nullptr)
        orrery->setAtlasVariant (newVariant);
}

void WavetableAtlasBinding::setCameraOverride (int newOverride)
{
    cameraOverride = newOverride;

    if (orrery != nullptr)
        orrery->setAtlasCameraOverride (newOverride);
}

void WavetableAtlasBinding::setAnalyzerAidsEnabled (bool enabled)
{
    analyzerAidsEnabled = enabled;

    if (orrery != nullptr)
        orrery->setAtlasAnalyzerAids (enabled);
}

void WavetableAtlasBinding::enablePerformanceGuard()
{
    performanceGuard = true;

    if (orrery != nullptr)
        orrery->getAtlasVisualizer().setPerformanceGuard (true);
}

void WavetableAtlasBinding::setPresentationRevision (int revision)
{
    presentationRevision = revision;
    presentationFlags = makeAtlasPresentationFlags (revision);
    provider.setPresentationFlags (presentationFlags);

    if (! presentationFlags[orvane::ui::AtlasFlag::stableFallback])
        provider.forgetCachedAnalysis();

    if (orrery != nullptr)
        orrery->setAtlasPresentationRevision (revision);
}

//==============================================================================
float WavetableAtlasBinding::readParameter (const juce::String& id) const
{
    // The lookup gives null for an unknown id. The 0 returned then reads as Forge off, or as an
    // engine type other than the wavetable one.
    if (const auto* value = parameters.getRawParameterValue (id))
        return value->load();

    return 0.0f;
}

int WavetableAtlasBinding::engineType() const
{
    const auto value = readParameter (engineTypeParameterId);
    // Converting NaN or an out-of-range float to int is undefined, so a non-finite value becomes 0
    // and others are limited before the cast, which truncates.
    return std::isfinite (value) ? (int) juce::jlimit (-1.0e6f, 1.0e6f, value) : 0;
}

bool WavetableAtlasBinding::isOscillatorAtlasCapable() const
{
    // Forge mode makes the oscillator capable whatever its engine type. The switch is stored as a
    // float, so 0.5 divides off from on.
    if (readParameter (forgeModeParameterId) > 0.5f)
        return true;

    return engineType() == 1;
}

void WavetableAtlasBinding::refreshVisibility()
{
    if (orrery != nullptr)
        orrery->setAtlasVisible (atlasEnabled && isOscillatorAtlasCapable());
}

bool WavetableAtlasBinding::isAtlasLive() const
{
    // The null test has to stay ahead of the calls through orrery below.
    if (! atlasEnabled || orrery == nullptr || ! isOscillatorAtlasCapable())
        return false;

    const bool showing = isOrreryShowing != nullptr ? isOrreryShowing() : orrery->isShowing();
    const auto& atlas = orrery->getAtlasVisualizer();
    return orrery->isAnimationActive() && showing && orrery->getDisplayMode() == 0 && orrery->isAtlasShown()
           && atlas.isVisible() && atlas.animating;
}

//==============================================================================
void WavetableAtlasBinding::refreshAtlasFrame (const OscillatorVisualTelemetry& request)
{
    if (! isAtlasLive())
        return;

    WavetableAtlasFrame frame;

    // When no frame can be built the metrics are still fetched, so the visualizer goes on
    // receiving them beside the no-data preview.
    if (! provider.buildAtlasFrame (request, frame))
    {
        frame.preview = {};
        frame.telemetry = provider.buildDisplayMetrics (request);
        frame.hasPreview = frame.isAnalyticPreview = false;
    }

    WavetableAtlasPreview preview = frame.hasPreview ? frame.preview : WavetableAtlasPreview {};
    classifyPreview (preview, frame.hasPreview);
    writeDiagnosticLine (preview);

    if (orrery != nullptr)
    {
        auto& atlas = orrery->getAtlasVisualizer();
        atlas.displayMetrics = frame.telemetry;
        atlas.setAtlasFrame (preview);
    }
}

void WavetableAtlasBinding::demote (WavetableAtlasPreview& p, const juce::String& reason)
{
    p.kind = kindAnalytic;
    p.hasRealFrames = false;
    p.isAnalytic = true;
    p.confidence = std::min (0.58f, p.confidence > 0.0f ? p.confidence : 0.24f);
    p.hasMorphAxis = p.fresh = false;
    p.statusText = reason;

    // Selection state 2 does not survive a demotion; it falls to 1 or 0, depending on whether a
    // frame is selected.
    if (p.selectionState == 2)
        p.selectionState = p.hasSelectedFrame ? 1 : 0;
}

// The order of steps matters: missing stamps are filled in, populated and fresh are decided from
// them, a failing real preview is demoted, and then the analysis is settled by the resulting kind.
// As demote changes the kind, a demoted preview goes on into the analytic branch.
void WavetableAtlasBinding::classifyPreview (WavetableAtlasPreview& p, bool previewAvailable) const
{
    const auto slot = provider.getSlot();

    if (! previewAvailable)
    {
        p = {};
        p.kind = kindEmpty;
        p.confidence = 0.0f;
        p.slot = slot;
        p.sourceLabel = "No Preview Data";
        p.fresh = p.populated = false;
        p.selectionState = 0;
        p.statusText = "noPreviewData";
        p.analysis = makeUnavailableAtlasAnalysis ((std::uint32_t) AtlasFailureReason::notRealPreview, p.statusText);
        return;
    }

    const auto now = nowMs();
    const auto engine = engineType();
    p.sourceEngine = engine;
    p.slot = slot;

    // A missing capture time counts as now, giving an age of 0. A capture time ahead of the clock
    // also gives 0, through the clamp below.
    if (! std::isfinite (p.capturedAtMs) || p.capturedAtMs <= 0.0)
        p.capturedAtMs = now;

    p.evaluatedAtMs = now;
    p.ageMs = std::max (now - p.capturedAtMs, 0.0);

    // Zero means unset. Content is filled before identity so that one value can serve both:
    // preview revision 7 with the other two at 0 gives 7 and 7.
    if (p.contentRevision == 0)
        p.contentRevision = p.previewRevision;

    if (p.identityRevision == 0)
        p.identityRevision = p.contentRevision;

    // Adding one keeps engine type 0 apart from the unset token: type 0 gives 1 and type 1 gives
    // 2, while negative types stay at 0.
    if (p.sourceToken == 0)
        p.sourceToken = engine + 1 > 0 ? (std::uint64_t) (engine + 1) : 0;

    if (p.kind != kindEmpty && p.frameCount > 0 && p.samplesPerFrame > 0 && p.slot == slot)
    {
        p.populated = true;
        // The preview is checked against its own revisions, which is why they had to be filled in
        // above.
        p.fresh = ! p.isStale (slot, -1, p.identityRevision, p.contentRevision, now, maxPreviewAgeMs);
    }
    else
    {
        p.populated = p.fresh = false;
    }

    // A real stack needs at least two frames, from the processor and not synthetic. Once demoted
    // here it is no longer kindReal, so the two checks below cannot overwrite the reason.
    if (p.kind == kindReal && (! p.fromProcessor || p.frameCount <= 1 || p.synthetic))
        demote (p, "invalidRealFrameStack");

    // Populated is tested first because an unpopulated preview is also not fresh and would
    // otherwise be reported as stale.
    if (p.kind == kindReal && ! p.populated)
        demote (p, "invalidSourceContext");
    else if (p.kind == kindReal && ! p.fresh)
        demote (p, "stalePreview");

    if (p.kind == kindAnalytic)
    {
        p.hasRealFrames = false;
        p.isAnalytic = true;
        p.hasMorphAxis = p.fresh = false;

        // Previews demoted above already carry their reason; the default is for those that arrived
        // analytic without one.
        if (p.statusText.isEmpty())
            p.statusText = "analyticFallback";

        // The failure reason is chosen by the text that demote was given, so the "stalePreview"
        // string must stay the same in both places.
        const auto reason = p.statusText == "stalePreview" ? AtlasFailureReason::analysisStale : AtlasFailureReason::notRealPreview;
        p.analysis = unavailableAnalysis (reason, p.statusText, p, now);
    }
    else if (p.kind == kindEmpty)
    {
        p.fresh = p.populated = false;
        p.selectionState = 0;

        if (p.sourceLabel.isEmpty())
            p.sourceLabel = "No Preview Data";

        if (p.statusText.isEmpty())
            p.statusText = "noPreviewData";

        p.analysis = unavailableAnalysis (AtlasFailureReason::notRealPreview, p.statusText, p, now);
    }
    else if (p.kind == kindReal && ! p.analysis.isUsable() && p.analysis.failureReason == 0)
    {
        p.analysis = unavailableAnalysis (AtlasFailureReason::featureExtractionFailed, "missingStructureProfile", p, now);
    }
}

void WavetableAtlasBinding::writeDiagnosticLine (const WavetableAtlasPreview& p)
{
    const auto truth = p.kind == kindReal ? 1 : p.kind == kindAnalytic ? 2
                                                                       : 0;
    const bool sameState = truth == lastLoggedTruth && p.identityRevision == lastLoggedTableRevision
                           && p.statusText == lastLoggedReason;

    if (sameState && p.previewRevision == lastLoggedPreviewRevision)
        return;

    // A derived preview gets a new revision whenever its audio changes: a change of the
    // revision alone is written at most once a second.
    const auto now = nowMs();

    // A change of state skips this wait. A held-back revision is not remembered, so it is compared
    // again on the next call: changes at 0, 400 and 1100 ms are written at 0 and 1100.
    if (sameState && now - lastLoggedAtMs < revisionLogIntervalMs)
        return;

    lastLoggedTruth = truth;
    lastLoggedPreviewRevision = p.previewRevision;
    lastLoggedTableRevision = p.identityRevision;
    lastLoggedReason = p.statusText;
    lastLoggedAtMs = now;

    const auto& a = p.analysis;
    const auto usable = a.isUsable();
    const auto flag = [] (bool b) { return b ? "1" : "0"; };
    // The preview's own status takes precedence; the analysis text fills in when there is none.
    const auto reason = p.statusText.isNotEmpty() ? p.statusText : a.detailText;

    juce::String line;
    line << "[ATLAS][osc=" << p.slot << "] truth=" << (truth == 1 ? "RealPreview" : truth == 2 ? "AnalyticFallback"
                                                                                               : "Empty")
         << " source=" << (p.sourceLabel.isNotEmpty() ? orvane::ui::atlasLogSafeText (p.sourceLabel) : juce::String ("unknown"))
         << " previewRev=" << juce::String ((juce::uint64) p.previewRevision)
         << " tableRev=" << juce::String ((juce::uint64) p.identityRevision) << " fresh=" << flag (p.fresh)
         << " sourceValid=" << flag (p.populated) << " shellEligible=" << flag (p.isTrustedRealPreview())
         << " class=" << (usable ? (a.atlasClass == 0 ? "HeroSmooth" : a.atlasClass == 2 ? "Dense"
                                                                   : a.atlasClass == 3   ? "Turbulent"
                                                                                         : "Structured")
                                 : "Unavailable")
         << " classConf=" << twoDecimals (a.confidence) << " shellWorth=" << twoDecimals (a.shellWorthiness)
         << " analysisFail=" << atlasFailureReasonName (a.failureReason)
         << " analysisCostMs=" << juce::String (std::isfinite (a.analysisCostMs) ? a.analysisCostMs : 0.0, 3);

    if (reason.isNotEmpty())
        line << " reason=" << orvane::ui::atlasLogSafeText (reason);

    orvane::writeDeveloperTrace (line);
}
