/*
 * Gathers what a wavetable display needs for one oscillator: a stack of frames, a summary of the
 * table's behaviour and motion telemetry. A display frame is built by taking the telemetry and
 * scope audio first, then asking the source for real frames, and falling back to the scope
 * waveform repeated as a stack when there are none. Calls share state: the summary reuses the
 * analysis cached by an earlier preview, the fallback remembers its last content hash, and the
 * telemetry derives speeds from the previous call. Requests for the other oscillator go to a
 * temporary provider, so they leave this one's state alone.
 */
#include "WavetableAtlasDataProvider.h"

#include <cmath>

namespace
{
constexpr double freshnessWindowMs = 160.0;
constexpr int analyticFrameCount = 32;
constexpr float analyticConfidence = 0.2f;
constexpr std::uint64_t fnvOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t fnvPrime = 1099511628211ull;

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

float clamp01 (float x) noexcept { return juce::jlimit (0.0f, 1.0f, x); }

// Out-of-range numbers are folded rather than refused: 0 and below become 1, 3 and above become 2.
int clampOscillator (int oscillator) noexcept { return oscillator <= 1 ? 1 : 2; }

// FNV-1a over the eight bytes, lowest first. Taking them by shifting rather than from memory makes
// the hash independent of the machine's byte order.
void hashInt64 (std::uint64_t& hash, std::int64_t value) noexcept
{
    auto bits = (std::uint64_t) value;
    for (int byte = 0; byte < 8; ++byte)
    {
        hash ^= bits & 0xffu;
        hash *= fnvPrime;
        bits >>= 8;
    }
}

/** A content revision of 0 means the preview revision, an identity of 0 the content revision. */
void applyRevisionDefaults (WavetableAtlasPreview& p) noexcept
{
    // The content revision must be settled first because the identity copies it: a preview
    // revision of 7 with both others 0 ends as 7, 7, 7. A second call changes nothing as long as
    // the preview revision stays the same.
    if (p.contentRevision == 0)
        p.contentRevision = p.previewRevision;
    if (p.identityRevision == 0)
        p.identityRevision = p.contentRevision;
    if (p.sourceToken == 0)
        p.sourceToken = 1;
}

bool isUsableAudio (const juce::AudioBuffer<float>& audio) noexcept
{
    return audio.getNumChannels() >= 1 && audio.getNumSamples() >= 2;
}
} // namespace

//==============================================================================
bool WavetableAtlasTelemetry::isValid() const noexcept
{
    for (const auto v : values)
        if (! isUnitInterval (v))
            return false;

    return isUnitInterval (positionSpeed) && isUnitInterval (positionAcceleration) && isUnitInterval (valueSpeedA)
           && isUnitInterval (valueSpeedB) && isUnitInterval (activity) && unisonVoices > 0;
}

// Unlisted revisions, including the constructor's 0, take the default row, not the all-off row of
// revision 1. Entry 4 decides how buildAnalyticPreview numbers its revisions.
std::array<bool, 10> makeAtlasPresentationFlags (int revision) noexcept
{
    switch (revision)
    {
        case 1: return { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
        case 2: return { 1, 1, 1, 1, 0, 1, 0, 0, 0, 0 };
        case 5: return { 1, 1, 1, 1, 1, 1, 1, 0, 0, 0 };
        case 6: return { 1, 1, 1, 1, 1, 1, 1, 1, 0, 0 };
        case 7: return { 1, 1, 1, 1, 1, 1, 1, 1, 0, 1 };
        case 8: return { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
        default: return { 1, 1, 1, 1, 1, 1, 0, 0, 0, 0 };
    }
}

//==============================================================================
namespace orvane::ui
{
WavetableAtlasDataProvider::WavetableAtlasDataProvider (WavetableAtlasSource& s, int oscillator, juce::String positionId)
    : source (s),
      slot (clampOscillator (oscillator)),
      positionParameterId (std::move (positionId)),
      presentationFlags (makeAtlasPresentationFlags (0))
{
}

// Only the source, the position parameter and the flags carry over. The analysis cache, revision
// counter and telemetry history of the new provider are its own, and they end with it when the
// caller uses it for a single call.
std::unique_ptr<WavetableAtlasDataProvider> WavetableAtlasDataProvider::makeProviderFor (int oscillator) const
{
    auto other = std::make_unique<WavetableAtlasDataProvider> (source, oscillator, positionParameterId);
    other->presentationFlags = presentationFlags;
    return other;
}

void WavetableAtlasDataProvider::resetToNoData (WavetableAtlasPreview& out, int slot)
{
    out = {};
    out.slot = slot;
    out.sourceLabel = "No Preview Data";
    out.statusText = "noPreviewData";
    out.analysis = makeUnavailableAtlasAnalysis ((std::uint32_t) AtlasFailureReason::notRealPreview, "noPreviewData");
}

//==============================================================================
bool WavetableAtlasDataProvider::buildPreview (int oscillator, WavetableAtlasPreview& out)
{
    // The forwarded call cannot recurse again, since the new provider's slot comes from the same
    // clamped number.
    if (clampOscillator (oscillator) != slot)
        return makeProviderFor (oscillator)->buildPreview (oscillator, out);

    resetToNoData (out, slot);

    // A source may have written part of the preview before failing or being rejected by
    // validate(), so the reset is repeated and the caller gets a consistent "no data" state.
    if (! source.getRealWavetablePreview (slot, out) || ! out.validate())
    {
        resetToNoData (out, slot);
        return false;
    }

    // The order matters: the revisions and metrics have to be final before the analysis, because
    // buildBehaviourSummary later finds the cached result by those revisions.
    normaliseRealPreview (out);
    stamp (out);
    analyseAtlasPreview (analysisCache, out);
    return true;
}

void WavetableAtlasDataProvider::normaliseRealPreview (WavetableAtlasPreview& p) const
{
    p.kind = (std::int32_t) AtlasPreviewKind::realFrames;
    // A confidence of 0, below 0 or NaN counts as not given and becomes 1, while 0.3 stays 0.3.
    p.confidence = p.confidence > 0.0f ? std::min (p.confidence, 1.0f) : 1.0f;
    p.hasRealFrames = true;
    p.isAnalytic = false;
    p.slot = slot;
    p.fromProcessor = true;
    p.synthetic = false;
    p.fresh = p.populated = true;
    p.hasMorphAxis = p.hasMorphAxis || p.frameCount > 1;

    // An index outside the stack is turned into "no selection" (-1), so index, flag and state
    // agree afterwards.
    if (p.selectedFrame >= 0 && p.selectedFrame < p.frameCount)
    {
        p.hasSelectedFrame = true;
        p.selectionState = 2;
    }
    else
    {
        p.selectedFrame = -1;
        p.hasSelectedFrame = false;
        p.selectionState = 0;
    }

    if (p.sourceLabel.isEmpty())
        p.sourceLabel = "Processor Real Wavetable Preview";

    applyRevisionDefaults (p);
    p.recomputeFrameMetrics();
}

void WavetableAtlasDataProvider::stamp (WavetableAtlasPreview& p) const
{
    const auto now = nowMs();
    // Without a usable capture time the preview counts as captured now, which gives it age 0 and
    // makes it fresh if it has content.
    if (! std::isfinite (p.capturedAtMs) || p.capturedAtMs <= 0.0)
        p.capturedAtMs = now;

    p.stampedAtMs = now;
    p.ageMs = std::max (now - p.capturedAtMs, 0.0);

    applyRevisionDefaults (p);
    if (p.tableIndex < 0)
        p.tableIndex = 0;
    p.slot = slot;

    // This overrides the flags set by the builders. A preview captured 200 ms ago is populated but
    // no longer fresh, as 200 exceeds the 160 ms window.
    const bool hasContent = p.kind != 0 && p.frameCount > 0 && p.samplesPerFrame > 0;
    p.populated = hasContent;
    p.fresh = hasContent && std::isfinite (p.capturedAtMs) && p.ageMs <= freshnessWindowMs;
}

//==============================================================================
bool WavetableAtlasDataProvider::buildAnalyticPreview (const juce::AudioBuffer<float>& audio, WavetableAtlasPreview& out)
{
    // Here out is still untouched; it is replaced only once the whole preview has been built.
    if (! isUsableAudio (audio))
        return false;

    const int count = audio.getNumSamples();
    const float* x = audio.getReadPointer (0);

    // Slot and dimensions enter the hash too, so the same waveform on the other oscillator counts
    // as different content.
    std::uint64_t hash = fnvOffsetBasis;
    hashInt64 (hash, slot);
    hashInt64 (hash, std::max (audio.getNumChannels(), 0));
    hashInt64 (hash, std::max (count, 0));
    for (int i = 0; i < count; ++i)
    {
        const float v = std::isfinite (x[i]) ? juce::jlimit (-1.0f, 1.0f, x[i]) : 0.0f;
        // Rounding to steps of 1/4095 hides changes too small to matter: 0.5 becomes 2048 + 4096 =
        // 6144, and the full range -1..1 maps to 1..8191.
        hashInt64 (hash, (std::int64_t) std::llround (v * 4095.0f) + 4096);
    }
    // 0 is reserved, because applyRevisionDefaults reads it as "not set".
    if (hash == 0)
        hash = 1;

    WavetableAtlasPreview p;
    p.frameCount = analyticFrameCount;
    p.sourceSamplesPerFrame = p.samplesPerFrame = count;

    if (presentationFlags[4])
    {
        std::uint64_t revision = 0;
        // Only the latest hash is remembered. With the counter at 5, contents A, A, B, A get
        // revisions 5, 5, 6, 7.
        if (hash == lastAnalyticHash && lastAnalyticRevision != 0)
        {
            revision = lastAnalyticRevision;
        }
        else
        {
            revision = nextAnalyticRevision++;
            lastAnalyticHash = hash;
            lastAnalyticRevision = revision;
        }
        p.previewRevision = revision;
        p.contentRevision = hash;
    }
    else
    {
        // Without content hashing each call counts as new content, and clearing the memory keeps
        // an old hash from matching if the flag is set later.
        p.previewRevision = p.contentRevision = nextAnalyticRevision++;
        lastAnalyticHash = lastAnalyticRevision = 0;
    }

    const auto now = nowMs();
    p.sourceToken = 1;
    p.identityRevision = p.contentRevision;
    p.kind = (std::int32_t) AtlasPreviewKind::analyticFallback;
    p.confidence = analyticConfidence;
    p.isAnalytic = true;
    p.slot = slot;
    p.sourceLabel = "Analytic Legacy Waveform";
    p.synthetic = p.fresh = p.populated = true;
    p.statusText = "noRealFrameStack";
    p.capturedAtMs = p.stampedAtMs = now;
    p.analysis = makeUnavailableAtlasAnalysis ((std::uint32_t) AtlasFailureReason::notRealPreview, "analyticFallback");
    p.analysis.sourcePreviewRevision = p.previewRevision;
    p.analysis.analysedAtMs = now;
    p.analysis.csvRow = formatAtlasAnalysisCsvRow (p.analysis);

    double squares = 0.0, magnitude = 0.0, weighted = 0.0;
    for (int j = 0; j < count; ++j)
    {
        squares += (double) x[j] * x[j];
        magnitude += std::abs (x[j]);
        weighted += (double) j * std::abs (x[j]);
    }
    const auto rms = clamp01 ((float) std::sqrt (squares / count));
    // The centroid is the mean position weighted by magnitude, scaled to 0..1: for 0, 0, 1, 1 it
    // is (2 + 3) / (3 * 2) = 0.83. Near silence has no meaningful centre and takes the middle,
    // which also avoids dividing by 0.
    const auto centroid = magnitude <= 1.0e-6 ? 0.5f
                                              : clamp01 ((float) (weighted / ((double) std::max (count - 1, 1) * magnitude)));

    // All 32 frames are the same waveform, so one level and one centroid serve for each and the
    // slope between them is 0.
    p.samples.resize ((size_t) analyticFrameCount * (size_t) count);
    for (int f = 0; f < analyticFrameCount; ++f)
        std::copy (x, x + count, p.samples.begin() + (std::ptrdiff_t) f * count);

    p.frameRms.assign (analyticFrameCount, rms);
    p.frameSlope.assign (analyticFrameCount, 0.0f);
    p.frameCentroid.assign (analyticFrameCount, centroid);

    stamp (p);
    out = std::move (p);
    return out.validate();
}

bool WavetableAtlasDataProvider::buildAtlasFrame (const OscillatorVisualTelemetry& visualState, WavetableAtlasFrame& frame)
{
    const auto start = nowMs();

    frame.preview = {};
    frame.preview.analysis = makeUnavailableAtlasAnalysis ((std::uint32_t) AtlasFailureReason::notRealPreview,
                                                           "noPreviewData");
    // This advances the speed and decay history that buildTelemetry also uses, so each extra call
    // between two frames shortens the interval the next speeds are measured over.
    frame.telemetry = buildDisplayMetrics (visualState);

    // Emptying the buffer first keeps the previous frame's audio from passing as current if the
    // source writes nothing.
    frame.fallbackAudio.setSize (1, 0);
    source.copyOscillatorScopeBuffer (slot, frame.fallbackAudio);
    const bool audioUsable = isUsableAudio (frame.fallbackAudio);
    if (! audioUsable)
        frame.fallbackAudio.setSize (1, 0);

    frame.hasPreview = buildPreview (slot, frame.preview);
    if (! frame.hasPreview && audioUsable)
        frame.hasPreview = buildAnalyticPreview (frame.fallbackAudio, frame.preview);

    // Stamped again so that the age of a real preview includes the time spent building and
    // analysing it.
    if (frame.hasPreview)
        stamp (frame.preview);

    frame.isAnalyticPreview = frame.hasPreview && frame.preview.kind == (std::int32_t) AtlasPreviewKind::analyticFallback;
    frame.preview.buildCostMs = nowMs() - start;
    // Scope audio alone is enough for success, even if no preview could be built from it.
    return frame.hasPreview || audioUsable;
}

//==============================================================================
bool WavetableAtlasDataProvider::buildBehaviourSummary (int oscillator, WavetableBehaviourSummary& out)
{
    if (clampOscillator (oscillator) != slot)
        return makeProviderFor (oscillator)->buildBehaviourSummary (oscillator, out);

    out = {};
    WavetableBehaviourSummary s;
    if (! source.getWavetableBehaviourSummary (slot, s) || ! s.isValid())
        return false;

    s.slot = slot;
    const auto& cached = analysisCache.analysis;

    // The cached figures describe this table only if all three revisions and both dimensions
    // match. Otherwise the source's own values stay as they are.
    if (analysisCache.matches (s.previewRevision, s.contentRevision, s.identityRevision, s.frameCount, s.samplesPerFrame)
        && cached.isUsable())
    {
        const auto unit = [] (float v) { return std::isfinite (v) && v > 0.0f ? std::min (v, 1.0f) : 0.0f; };
        s.displayClass = cached.atlasClass;
        s.continuity = unit (cached.continuity);
        s.roughness = unit (cached.roughness);
        s.flatness = unit (cached.flatness);
        s.frameDelta = unit (cached.frameDelta);
        s.centroidJitter = unit (cached.centroidJitter);
        s.volatility = unit (cached.volatility);
        s.shellWorthiness = unit (cached.shellWorthiness);
        s.confidence = unit (cached.confidence);
        // Trust needs real, fresh processor frames and at least two of them, so a single-frame
        // table does not get it here however confident its preview is.
        s.trusted = s.isValid() && s.kind == (std::int32_t) AtlasPreviewKind::realFrames && s.frameCount > 1
                    && s.samplesPerFrame > 0 && s.fromProcessor && ! s.synthetic && s.populated && s.fresh
                    && s.previewConfidence >= 0.6f;
        s.trustedMorph = s.trusted && s.hasMorphAxis;
    }

    if (s.frameCount > 0)
    {
        const auto position = currentMorphPosition();
        s.position01 = position;
        s.hasFrameSelection = true;
        // With 5 frames, position 0.6 gives 4 * 0.6 = 2.4 and selects frame 2; position 1 selects
        // the last frame, 4.
        s.selectedFrame = s.frameCount > 1 ? juce::jlimit (0, s.frameCount - 1, juce::roundToInt ((s.frameCount - 1) * position))
                                           : 0;
        if (! s.selectionExact)
            s.selectionSource = 1;
    }

    out = s;
    return s.isValid();
}

float WavetableAtlasDataProvider::currentMorphPosition() const
{
    // The live position wins because it can differ from the parameter. A non-finite value means
    // there is none, and the parameter's value, or finally 0, takes over.
    const auto live = source.getLiveMorphPosition (slot);
    if (std::isfinite (live))
        return clamp01 (live);

    if (const auto raw = source.getRawParameterValue (positionParameterId))
        return std::isfinite (*raw) ? clamp01 (*raw) : 0.0f;

    return 0.0f;
}

//==============================================================================
bool WavetableAtlasDataProvider::buildTelemetry (int oscillator, WavetableAtlasTelemetry& out)
{
    if (clampOscillator (oscillator) != slot)
        return makeProviderFor (oscillator)->buildTelemetry (oscillator, out);

    out = buildDisplayMetrics (source.getOscillatorVisualTelemetry (slot));
    return out.isValid();
}

WavetableAtlasTelemetry WavetableAtlasDataProvider::buildDisplayMetrics (const OscillatorVisualTelemetry& t)
{
    WavetableAtlasTelemetry out;
    const auto position = currentMorphPosition();
    auto& v = out.values;

    v[0] = position;
    v[1] = clamp01 (t[0]);
    v[2] = clamp01 (t[5]);
    v[3] = clamp01 (t[6]);
    v[4] = clamp01 (t[16]);
    v[5] = clamp01 (t[17]);
    const auto cutoffHz = juce::jlimit (20.0f, 20000.0f, std::isfinite (t[2]) ? t[2] : 20000.0f);
    // Logarithmic, so each decade takes a third of the range: 20 Hz gives 0, 200 Hz 0.33 and 20
    // kHz 1. A non-finite cutoff counts as fully open.
    v[6] = (float) ((std::log10 (cutoffHz) - std::log10 (20.0)) / (std::log10 (20000.0) - std::log10 (20.0)));
    v[7] = clamp01 (t[3]);
    v[8] = clamp01 (t[18]);
    v[9] = clamp01 (t[19]);
    v[10] = clamp01 (t[7]);
    v[11] = clamp01 (t[10]);
    v[12] = clamp01 (t[9]);
    // The exponent below 1 spreads out small amounts: 300 of 1200 gives about 0.47 instead of
    // 0.25.
    v[13] = clamp01 (std::pow (std::min (std::abs (t[1]), 1200.0f) / 1200.0f, 0.55f));
    out.unisonVoices = juce::jlimit (1, 16, std::isfinite (t[8]) ? (int) t[8] : 1);
    for (size_t i = 0; i < out.auxValues.size(); ++i)
        out.auxValues[i] = clamp01 (t[11 + i]);

    const double nowSeconds = nowMs() / 1000.0;
    const bool hasLastTime = std::isfinite (lastTelemetrySeconds) && lastTelemetrySeconds > 0.0;
    // No earlier call means an interval of 0, for which rate returns 0. The cap of 0.25 s limits
    // how far a long pause can water down a movement or the fade.
    const auto dt = hasLastTime ? juce::jlimit (0.0, 0.25, nowSeconds - lastTelemetrySeconds) : 0.0;

    // The scale is the change per second that reads as 1: a position step of 0.01 in 0.05 s at
    // scale 1 gives 0.2.
    const auto rate = [dt] (double delta, double scale) -> float
    {
        if (! std::isfinite (delta) || ! std::isfinite (dt) || ! std::isfinite (scale) || dt <= 1.0e-4 || scale <= 0.0)
            return 0.0f;
        return (float) juce::jlimit (0.0, 1.0, std::abs (delta) / (dt * scale));
    };

    out.positionSpeed = rate (position - lastPosition, 1.0);
    out.positionAcceleration = rate (out.positionSpeed - lastPositionSpeed, 4.0);
    out.valueSpeedA = rate (v[2] - lastValueA, 1.5);
    out.valueSpeedB = rate (v[3] - lastValueB, 1.5);

    // The previous activity halves every 0.11 s, so 0.8 has fallen to 0.4 after that time.
    const float decay = std::isfinite (lastActivity) && lastActivity > 0.0f && std::isfinite (dt) && dt > 0.0
                            ? clamp01 (lastActivity * (float) std::pow (0.5, dt / 0.11))
                            : 0.0f;
    // The strongest contribution wins rather than the sum, and the decayed value takes over once
    // the inputs go quiet, so activity fades instead of dropping at once.
    out.activity = clamp01 (std::max ({ 0.78f * out.valueSpeedB, 0.78f * out.valueSpeedA, 0.55f * out.positionAcceleration,
                                        0.72f * out.positionSpeed, v[4], v[5], v[8], v[9], decay }));

    out.sequence = ++telemetrySequence;
    const auto raw = source.getRawParameterValue (positionParameterId);
    const auto rawPosition = raw.has_value() && std::isfinite (*raw) ? clamp01 (*raw) : 0.0f;
    // The activity test keeps this set through the fade: from 1 it takes about 0.62 s to fall to
    // 0.02.
    out.changed = std::abs (position - rawPosition) > 0.001f || out.positionSpeed > 0.02f || v[9] > 0.02f
                  || v[8] > 0.02f || v[4] > 0.02f || v[5] > 0.02f || out.activity > 0.02f;

    // Stored last, since the speeds and the decay above compare against the values of the previous
    // call.
    lastPosition = position;
    lastPositionSpeed = out.positionSpeed;
    lastValueA = v[2];
    lastValueB = v[3];
    lastActivity = out.activity;
    lastTelemetrySeconds = nowSeconds;
    return out;
}
} // namespace orvane::ui
