/*
 * Turns a decoded sample into wavetable frames of 2048 samples: either one cycle or up to 128
 * frames taken across the selected region. The public entry wraps convertGuarded, which validates
 * the sample, mixes it to mono, converts the region fractions to sample indexes and picks the
 * mode. Both modes estimate a period, choose a start, read one cycle at frame length by cubic
 * interpolation and condition its ends; texture frames are also aligned in phase with the frame
 * before. Levels are set after that, and the content hash is taken last because it covers the
 * final samples. Nothing is kept between calls.
 */
#include "SampleToWavetableConverter.h"

#include "SampleCache.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace ORVANE::Conversion
{
namespace
{
constexpr int nativeFrameSize = 2048;
constexpr int minimumRegion = 32;
constexpr int minimumTextureRegion = 64;
constexpr int defaultTextureFrames = 64;
constexpr int maximumTextureFrames = 128;
constexpr float stableConfidence = 0.35f;
constexpr float quietFrameFraction = 0.12f;
constexpr float maximumQuietFrameLift = 6.0f;
constexpr double tinyLevel = 1e-12;
// Upper bound on the samples compared per lag. Together with the two limits below it keeps the
// nested search loops affordable: above those lengths the loops visit every second sample, though
// still every lag.
constexpr int maximumPeriodWindow = 4096;
constexpr int denseSearchLimit = 2048;
constexpr int densePhaseLimit = 1024;
constexpr double octaveTolerance = 0.05;   // of the spread between the best and worst lag

const juce::String cancelledText ("Conversion cancelled.");

float finiteOrZero (float v) noexcept { return std::isfinite (v) ? v : 0.0f; }

// Non-finite values are replaced before the clamp, so infinity becomes 0 and not 1.
float clamp01 (float v) noexcept { return juce::jlimit (0.0f, 1.0f, std::isfinite (v) ? v : 0.0f); }

/** Round to nearest with halves away from zero. */
int64_t roundAway (double v) noexcept { return (int64_t) std::llround (v); }

float peakOf (const float* data, size_t count) noexcept
{
    float peak = 0.0f;

    for (size_t i = 0; i < count; ++i)
        peak = std::max (peak, std::abs (data[i]));

    return peak;
}

float peakOf (const std::vector<float>& v) noexcept { return peakOf (v.data(), v.size()); }

void scale (float* data, size_t count, float gain) noexcept
{
    for (size_t i = 0; i < count; ++i)
        data[i] *= gain;
}

bool isCancelled (const ICancelToken* cancel)
{
    return cancel != nullptr && cancel->isCancelled();
}

void report (IProgressSink* progress, float value, const char* message)
{
    if (progress != nullptr)
        progress->setProgress (juce::jlimit (0.0f, 1.0f, value), message);
}

SampleToWavetableConverterOutput failure (int code, const juce::String& message)
{
    SampleToWavetableConverterOutput output;
    output.code = code;
    output.message = message;
    return output;
}

/** The fallback period when nothing better is known: sampleRate / 100, at least 32 samples and
    at most the region.
*/
double fallbackPeriod (double sampleRate, int64_t regionLength) noexcept
{
    // At 48000 Hz this gives 480 samples, or 300 in a region of 300. The floor of 32 is not
    // limited by the region, which is fine because both callers have already turned down regions
    // shorter than that.
    const auto hundredth = sampleRate / 100.0;
    return hundredth < 32.0 ? 32.0 : std::min ((double) regionLength, hundredth);
}

/** Rotates frame left by lag (modulo its length; a negative lag rotates right). */
void rotateLeft (std::vector<float>& frame, int lag)
{
    const auto size = (int) frame.size();

    if (size == 0)
        return;

    // The second modulo keeps the shift from going negative: with 2048 samples a lag of -3 becomes
    // 2045, which brings the last three samples to the front.
    const auto shift = ((lag % size) + size) % size;
    std::rotate (frame.begin(), frame.begin() + shift, frame.end());
}

/** The lag in -n..n whose circular correlation of current with previous is largest. */
int bestPhaseLag (const std::vector<float>& current, const std::vector<float>& previous, int searchSamples)
{
    // Neither frame may be empty, since the lag is taken modulo this length.
    const auto length = (int) std::min (current.size(), previous.size());
    // Lags beyond half the length would only repeat rotations already covered from the other side.
    // A negative search width leaves lag 0 alone.
    const auto n = searchSamples < 0 ? 0 : std::min (length / 2, searchSamples);
    const auto step = length <= densePhaseLimit ? 1 : 2;
    auto bestLag = -n;
    auto bestSum = -std::numeric_limits<double>::infinity();

    for (int lag = -n; lag <= n; ++lag)
    {
        double sum = 0.0;
        auto index = ((lag % length) + length) % length;

        for (int m = 0; m < length; m += step)
        {
            sum += (double) current[(size_t) index] * (double) previous[(size_t) m];
            index += step;

            if (index >= length)
                index -= length;
        }

        // The strict comparison lets the first, lowest lag win a tie.
        if (sum > bestSum)
        {
            bestSum = sum;
            bestLag = lag;
        }
    }

    return bestLag;
}
} // namespace

//==============================================================================
std::vector<float> mixSampleToMono (const ORVANE::Sampling::SampleAsset& asset, int channelMode)
{
    const auto& buffer = asset.buffer;

    if (buffer.getNumChannels() < 1)
        return {};

    // The smaller of the stated length and the buffer's own length, so the loop cannot read past
    // the buffer.
    const auto length = (size_t) std::max<juce::int64> (0, std::min<juce::int64> (buffer.getNumSamples(), asset.lengthSamples));
    const auto* left = buffer.getReadPointer (0);
    // A mono sample serves as its own right channel. Mode 2 then equals mode 1, and mode 3, half
    // the difference, is all zeros, which convertGuarded reports as too quiet for any threshold of
    // zero or more.
    const auto* right = asset.numChannels >= 2 && buffer.getNumChannels() >= 2 ? buffer.getReadPointer (1) : left;
    const bool stereo = asset.numChannels > 1;
    std::vector<float> mono (length);

    for (size_t i = 0; i < length; ++i)
    {
        const auto l = finiteOrZero (left[i]);
        const auto r = finiteOrZero (right[i]);

        switch (channelMode)
        {
            case 1:  mono[i] = l; break;
            case 2:  mono[i] = r; break;
            case 3:  mono[i] = (l - r) * 0.5f; break;
            default: mono[i] = stereo ? (l + r) * 0.5f : l; break;
        }
    }

    return mono;
}

void removeDcOffset (std::vector<float>& values)
{
    double sum = 0.0;

    for (auto& v : values)
    {
        // Cleaned before summing, as a single NaN would otherwise reach the mean and through it
        // every sample. The sum is kept in double so that long inputs lose little precision.
        v = finiteOrZero (v);
        sum += v;
    }

    if (values.empty())
        return;

    const auto mean = (float) (sum / (double) values.size());

    for (auto& v : values)
        v -= mean;
}

float sampleCatmullRom (const std::vector<float>& source, double position)
{
    if (source.empty())
        return 0.0f;

    const auto last = (int64_t) source.size() - 1;
    // Positions outside the data are held at the first or last sample, and a non-finite position
    // reads the first.
    const auto x = juce::jlimit (0.0, (double) last, std::isfinite (position) ? position : 0.0);
    const auto i = (int64_t) std::floor (x);
    const auto t = (float) (x - (double) i);

    const auto at = [&source, last] (int64_t index)
    {
        return finiteOrZero (source[(size_t) juce::jlimit ((int64_t) 0, last, index)]);
    };

    // Neighbours beyond either end repeat the edge sample. For the values 0, 1, 2, 3 at position
    // 1.5, i is 1 and t is 0.5; the square and cube terms cancel and the result is 0.5 x (2 + 1) =
    // 1.5.
    const auto p0 = at (i - 1), p1 = at (i), p2 = at (i + 1), p3 = at (i + 2);
    const auto value = 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t * t
                               + (3.0f * p1 - p0 - 3.0f * p2 + p3) * t * t * t);
    return finiteOrZero (value);
}

std::vector<float> resampleCycle (const std::vector<float>& source, double startPosition, double length, int count)
{
    std::vector<float> out ((size_t) std::max (count, 0), 0.0f);

    // Written as a negated comparison so that a NaN length is turned down too; the caller then
    // gets a frame of zeros.
    if (source.empty() || ! (length > 0.0) || count < 1)
        return out;

    // Divides by count and not count - 1, because the end of the cycle is the start of its next
    // pass. A cycle of 480 samples read into 2048 advances by 0.234375 per step and stops one step
    // short of the end.
    for (int k = 0; k < count; ++k)
        out[(size_t) k] = sampleCatmullRom (source, startPosition + (double) k / (double) count * length);

    return out;
}

int64_t findRisingZeroCrossing (const std::vector<float>& source, int64_t position, double period, SampleRegion region)
{
    const auto [start, end] = region;
    // Searches about one period to each side, but no more than half the region unless that half is
    // under 4 samples. A period of 480 gives a radius of 480 in a region of 2000 and 300 in a
    // region of 600.
    const auto radius = std::min (std::max ((end - start) / 2, (int64_t) 4), roundAway (std::max (period, 8.0)));
    // Returned as it is when no crossing is found, so callers cannot tell that case apart and must
    // be able to start a cycle at any position in the region.
    auto answer = juce::jlimit (start, std::max (start, end - 1), position);

    const auto limit = std::min (end - 1, (int64_t) source.size() - 1);
    // Begins one past the region's start because the test below also reads the sample before i.
    const auto from = std::min (std::max (position - radius, start + 1), end - 1);
    const auto to = std::min (std::max (std::min (position + radius, end - 1), start + 1), limit);
    auto bestDistance = std::numeric_limits<int64_t>::max();

    for (auto i = std::max (from, (int64_t) 1); i <= to; ++i)
    {
        if (source[(size_t) (i - 1)] <= 0.0f && source[(size_t) i] > 0.0f)
        {
            const auto distance = std::abs (i - position);

            // Of two crossings equally far away, the earlier one is kept.
            if (distance < bestDistance)
            {
                bestDistance = distance;
                answer = i;
            }
        }
    }

    return answer;
}

double rootNotePeriodHint (const ORVANE::Sampling::SampleAsset& asset)
{
    // Zero stands for "no hint" to both converters, so a root note of 0 counts as unknown.
    if (! asset.rootDetected || asset.rootNote <= 0)
        return 0.0;

    // Note 69 is 440 Hz, which at 48000 Hz is a period of about 109.09 samples; note 57, an octave
    // lower, gives about 218.18.
    return asset.sampleRate / (440.0 * std::pow (2.0, (asset.rootNote - 69) / 12.0));
}

// Compares a window with itself shifted by each lag and averages the absolute differences; a lag
// that matches the period shows up as a dip. Input that cannot be judged yields a default
// estimate, so callers test periodSamples before using it.
PeriodEstimate estimatePeriod (const std::vector<float>& source, SampleRegion region, double sampleRate, double hint)
{
    const auto [start, end] = region;
    const auto n = end - start;

    if (n < minimumRegion || end > (int64_t) source.size() || start < 0)
        return {};

    // The lags span 4000 Hz down to 20 Hz, as far as the region allows: 12 to 2400 samples at
    // 48000 Hz. The rate is clamped for this range only.
    const auto r = juce::jlimit (8000.0, 384000.0, sampleRate);
    auto minLag = (int64_t) std::floor (r / 4000.0);

    if (minLag < 2)
        minLag = 2;

    minLag = std::min (minLag, std::max (n / 2, (int64_t) 2));

    const auto rateMaxLag = (int64_t) std::ceil (r / 20.0);
    auto maxLag = std::min (rateMaxLag, std::max (minLag + 1, n - 2));

    if (rateMaxLag < minLag + 1)
        maxLag = minLag + 1;

    // A hint replaces that range with half to twice its own value, which keeps the search within
    // an octave either way. A hint of 109.09 gives lags 54 to 219, again limited by the region.
    if (hint > 0.0)
    {
        minLag = std::min (std::max ((int64_t) std::floor (hint * 0.5), (int64_t) 2), maxLag - 1);
        const auto hintMaxLag = (int64_t) std::ceil (2.0 * hint);
        maxLag = std::min (hintMaxLag, std::max (minLag + 1, n - 2));

        if (hintMaxLag < minLag + 1)
            maxLag = minLag + 1;
    }

    // The window lies in the middle of the region and takes at most half of it. For samples 0 to
    // 48000 it is 4096 long and runs from 21952 to 26048.
    const auto w = std::min (n / 2, (int64_t) maximumPeriodWindow);
    const auto windowStart = juce::jlimit (start, end - 2, start + n / 2 - w / 2);
    const auto windowEnd = std::min (std::max (std::min (end, windowStart + w), windowStart + 8), (int64_t) source.size());
    const auto windowLength = windowEnd - windowStart;
    // Leaves at least one pair to compare at the longest lag. A region of 32 samples has a window
    // of 16, so its lags end at 14.
    maxLag = std::min (maxLag, windowLength - 2);

    if (maxLag <= minLag)
        return {};

    const auto step = windowLength > denseSearchLimit ? 2 : 1;
    const auto* x = source.data();
    std::vector<double> means ((size_t) (maxLag - minLag + 1), -1.0);   // -1: no pair at that lag
    double best = std::numeric_limits<double>::infinity(), worst = -1.0;

    for (auto lag = minLag; lag <= maxLag; ++lag)
    {
        double sum = 0.0;
        int64_t pairs = 0;

        for (auto k = windowStart; k + lag < windowEnd; k += step)
        {
            sum += std::abs ((double) x[k] - (double) x[k + lag]);
            ++pairs;
        }

        if (pairs == 0)
            continue;

        const auto mean = sum / (double) pairs;
        means[(size_t) (lag - minLag)] = mean;
        best = std::min (best, mean);
        worst = std::max (worst, mean);
    }

    // Silence or a constant level has no difference at any lag, hence no period, and worst is a
    // divisor further down.
    if (! std::isfinite (best) || worst <= tinyLevel)
        return {};

    // A period that is not a whole number of samples can leave its multiples' dips a hair
    // deeper than its own, and the smallest mean alone would then report an octave (or more)
    // too low. The period is the first dip that comes close to the deepest one.
    const auto nearBest = best + octaveTolerance * (worst - best);
    // With best 0.01 and worst 0.41 the limit is 0.03, so a dip of 0.02 at lag 109 is taken ahead
    // of the 0.01 at lag 218. The index needs a neighbour on both sides.
    const auto isDipNearBest = [&means, nearBest] (size_t i)
    {
        return means[i] >= 0.0 && means[i] <= nearBest
               && means[i - 1] >= 0.0 && means[i] <= means[i - 1]
               && means[i + 1] >= 0.0 && means[i] <= means[i + 1];
    };

    // An exact match is certain to exist, as best was copied from one of these entries. It remains
    // the answer when no earlier dip qualifies.
    auto chosen = (size_t) (std::find (means.begin(), means.end(), best) - means.begin());

    for (size_t i = 1; i + 1 < means.size() && i < chosen; ++i)
    {
        if (isDipNearBest (i))
        {
            chosen = i;
            break;
        }
    }

    const auto chosenMean = means[chosen];
    // The confidence is the depth of the dip relative to the worst lag: 0.02 against 0.41 gives
    // about 0.95, while a flat curve gives a value near 0.
    return { (double) (minLag + (int64_t) chosen), juce::jlimit (0.0f, 1.0f, (float) ((worst - chosenMean) / worst)) };
}

void conditionCycle (std::vector<float>& cycle, const SampleToWavetableSettings& settings)
{
    // The offset goes first so that the midpoint used by the fade is measured on a centred cycle.
    removeDcOffset (cycle);

    const auto count = (int) cycle.size();
    // At most a quarter of the cycle at each end, so the two fades never overlap and half the
    // cycle keeps its shape.
    const auto fade = std::min (std::max (settings.edgeFadeSamples, 0), count / 4);

    if (fade > 0 && count > 1)
    {
        // Both ends are drawn towards their common midpoint, which shrinks the step where the
        // cycle repeats. With a fade of 4 the weights from the edge inwards are about 0.15, 0.5,
        // 0.85 and 1.
        const auto mid = (cycle.front() + cycle.back()) * 0.5f;

        for (int i = 0; i < fade; ++i)
        {
            const auto weight = 0.5f - 0.5f * std::cos ((float) (i + 1) / (float) fade * juce::MathConstants<float>::pi);
            auto& head = cycle[(size_t) i];
            auto& tail = cycle[(size_t) (count - 1 - i)];
            head = (head - mid) * weight + mid;
            tail = (tail - mid) * weight + mid;
        }
    }

    // The fade changes the mean, so the offset is removed a second time.
    removeDcOffset (cycle);
}

juce::String baseNameWithoutExtension (const juce::String& name)
{
    const auto dot = name.lastIndexOfChar ('.');
    const auto base = (dot >= 0 ? name.substring (0, dot) : name).trim();
    // "Kick.v2.wav" becomes "Kick.v2". A name such as ".wav" has nothing before its dot and is
    // kept whole.
    return base.isNotEmpty() ? base : name.trim();
}

void fillConverterOutputInfo (SampleToWavetableConverterOutput& output, const ORVANE::Sampling::SampleAsset& asset,
                              const SampleToWavetableSettings& settings, int frameCount)
{
    // Any other mode value is described as a single cycle, matching the choice convertGuarded
    // makes.
    const bool texture = settings.mode == (int) ConversionMode::texture64;
    output.sourceSampleHash = asset.contentHash;
    output.sourceDisplayName = asset.displayName;
    output.modeName = texture ? "Texture 64" : "Single Cycle";
    output.displayName = baseNameWithoutExtension (asset.displayName)
                         + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x94 "))
                         + (texture ? "Texture64" : "SC");
    output.frameSize = settings.frameSize;
    output.frameCount = frameCount;
    // The clamped fractions are stored, and these are the ones hashOf reads, so two out-of-range
    // settings that clamp alike hash alike.
    output.regionStart01 = clamp01 (settings.regionStart01);
    output.regionEnd01 = clamp01 (settings.regionEnd01);
    output.sourceSampleRate = asset.sampleRate;
    output.sourceNumChannels = asset.numChannels;
    output.sourceLengthSamples = asset.lengthSamples;
}

namespace
{
juce::String hashOf (const SampleToWavetableConverterOutput& output, const SampleToWavetableSettings& settings)
{
    // Takes the frame layout, source hash and region from output, so fillConverterOutputInfo must
    // have run and the samples must be in place before this is called.
    return ORVANE::Sampling::computeGeneratedWavetableHash (output.samples, output.frameSize, output.frameCount,
                                                            settings.mode, settings.channelMode, settings.textureFlag,
                                                            output.sourceSampleHash, output.regionStart01, output.regionEnd01);
}
} // namespace

//==============================================================================
SampleToWavetableConverterOutput convertSingleCycle (const std::vector<float>& mono, const ORVANE::Sampling::SampleAsset& asset,
                                                     SampleRegion region, const SampleToWavetableSettings& settings,
                                                     const ICancelToken* cancel, IProgressSink* progress)
{
    const auto [start, end] = region;
    const auto g = end - start;

    if (g < minimumRegion)
        return failure (ConversionCode::regionTooShort, "Selected region is too short for single-cycle conversion.");

    report (progress, 0.16f, "Analysing cycle");
    const auto hint = rootNotePeriodHint (asset);
    const auto estimate = estimatePeriod (mono, region, asset.sampleRate, hint);
    auto period = estimate.periodSamples;

    // Prefers the measured period, then the root note, then the fixed fallback, so a region
    // without a clear pitch still gets a cycle.
    if (! (period > 0.0))
        period = hint > 0.0 ? hint : fallbackPeriod (asset.sampleRate, g);

    if (isCancelled (cancel))
        return failure (ConversionCode::cancelled, cancelledText);

    auto cycleLength = period < 16.0 ? 16.0 : std::min ((double) g, period);
    const bool stable = estimate.confidence >= stableConfidence;
    double cycleStart = 0.0;

    if (stable)
    {
        // Starts at a rising crossing near the middle, pulled back if the cycle would pass the
        // end. In a region from 0 to 1000 with a cycle of 480, a crossing at 600 becomes 520.
        const auto crossing = findRisingZeroCrossing (mono, start + g / 2, cycleLength, region);
        cycleStart = crossing < start ? (double) start
                                      : (double) std::min (crossing, std::max (start, end - (int64_t) std::ceil (cycleLength)));
    }
    else
    {
        // Without a reliable pitch a zero crossing means little, so the cycle is centred in the
        // region and made at least 32 samples long. With the same numbers it starts at 500 - 240 =
        // 260.
        cycleLength = cycleLength < 32.0 ? 32.0 : std::min ((double) g, cycleLength);
        const auto centred = (double) (start + g / 2) - cycleLength * 0.5;
        cycleStart = (double) start > centred ? (double) start : std::min ((double) end - cycleLength, centred);
    }

    report (progress, 0.48f, "Extracting cycle");
    auto frame = resampleCycle (mono, cycleStart, cycleLength, settings.frameSize);
    conditionCycle (frame, settings);

    const auto peak = peakOf (frame);

    // A frame at or below the threshold keeps its level; dividing by a peak near zero would blow
    // up residue.
    if ((double) peak > std::max ((double) settings.silenceThreshold, tinyLevel))
        scale (frame.data(), frame.size(), settings.targetPeak / peak);

    if (isCancelled (cancel))
        return failure (ConversionCode::cancelled, cancelledText);

    SampleToWavetableConverterOutput output;
    output.code = ConversionCode::ok;
    // An unstable pitch is still a success and shows only in the message, not in the code.
    output.message = stable ? "Created single-cycle wavetable."
                            : "Created fallback single-cycle wavetable; pitch detection was unstable.";
    output.samples = std::move (frame);
    fillConverterOutputInfo (output, asset, settings, 1);
    output.contentHash = hashOf (output, settings);
    return output;
}

SampleToWavetableConverterOutput convertTexture64 (const std::vector<float>& mono, const ORVANE::Sampling::SampleAsset& asset,
                                                   SampleRegion region, const SampleToWavetableSettings& settings,
                                                   const ICancelToken* cancel, IProgressSink* progress)
{
    const auto [start, end] = region;
    const auto frameCount = settings.textureFrameCount < 1 ? defaultTextureFrames
                                                           : std::min (settings.textureFrameCount, maximumTextureFrames);
    const auto d = end - start;

    if (d < minimumTextureRegion)
        return failure (ConversionCode::regionTooShort, "Selected region is too short for Texture 64 conversion.");

    // The running cycle length passes from frame to frame, as the search hint and as the base for
    // smoothing.
    auto running = rootNotePeriodHint (asset);

    if (! (running > 0.0))
        running = fallbackPeriod (asset.sampleRate, d);

    const auto frameSize = (size_t) settings.frameSize;
    std::vector<float> samples (frameSize * (size_t) frameCount);
    std::vector<float> previous;

    for (int j = 0; j < frameCount; ++j)
    {
        if (isCancelled (cancel))
            return failure (ConversionCode::cancelled, cancelledText);

        report (progress, 0.2f + 0.56f * (float) j / (float) std::max (frameCount - 1, 1), "Extracting texture frames");

        const auto fraction = frameCount < 2 ? 0.0 : (double) j / (double) (frameCount - 1);
        // Centres are spread evenly from the region's first sample to its last. With 6301 samples
        // starting at 0 and 64 frames they lie 100 apart, from 0 to 6300.
        const auto centre = roundAway ((double) std::max (d - 1, (int64_t) 0) * fraction + (double) start);

        // The analysis window spans six running cycles, or 64 samples if that is more. At the
        // region's edges one side is cut off, and a window left with fewer than 32 samples is
        // replaced by the whole region, because estimatePeriod turns shorter ones down.
        const auto windowSpan = roundAway (6.0 * running);
        const auto half = (windowSpan >= 64 ? std::min (windowSpan, d) : (int64_t) 64) / 2;
        SampleRegion window { juce::jlimit (start, end - 1, centre - half), std::min (centre + half, end) };

        if (centre + half < start + 1)
            window.end = start + 1;

        if (window.length() < minimumRegion)
            window = region;

        const auto estimate = estimatePeriod (mono, window, asset.sampleRate, running);
        const auto period = estimate.periodSamples > 0.0 ? estimate.periodSamples : running;
        auto cycleLength = period < 16.0 ? 16.0 : std::min ((double) d, period);

        // Moves only a quarter of the way to the new estimate, so one wrong reading cannot make
        // the pitch jump: from 100, an estimate of 200 gives 125. The first frame has no
        // predecessor and uses its own estimate in full.
        if (j > 0)
            cycleLength = 0.25 * cycleLength + 0.75 * running;

        running = cycleLength;

        const auto crossing = findRisingZeroCrossing (mono, centre, cycleLength, region);
        // A cycle that would run past the end is moved back to finish there, and the next line
        // keeps its start inside the region.
        const auto position = (double) crossing + cycleLength > (double) end ? (double) end - cycleLength : (double) crossing;
        const auto cycleStart = position < (double) start ? (double) start : std::min ((double) end - cycleLength, position);

        auto frame = resampleCycle (mono, cycleStart, cycleLength, settings.frameSize);
        conditionCycle (frame, settings);

        // Neighbouring frames out of phase would partly cancel when blended. The previous frame is
        // already rotated, so the alignment carries through from the first frame.
        if (! previous.empty())
            rotateLeft (frame, bestPhaseLag (frame, previous, settings.phaseSearchSamples));

        // Copied before the move below, which empties frame.
        std::copy (frame.begin(), frame.end(), samples.begin() + (std::ptrdiff_t) (frameSize * (size_t) j));
        previous = std::move (frame);
    }

    report (progress, 0.80f, "Normalising texture");
    const auto peak = peakOf (samples);

    // One gain for the whole table keeps the loudness differences between frames.
    if (peak > settings.silenceThreshold)
        scale (samples.data(), samples.size(), settings.targetPeak / peak);

    const auto quietLevel = quietFrameFraction * settings.targetPeak;

    for (int j = 0; j < frameCount; ++j)
    {
        auto* frame = samples.data() + frameSize * (size_t) j;
        const auto framePeak = peakOf (frame, frameSize);

        // Runs after the common gain, since quietLevel is measured on the final scale. With a
        // target peak of 1 the level is 0.12: a frame peaking at 0.03 is raised fourfold to 0.12,
        // while one at 0.01 stops at the factor 6 and reaches 0.06. Frames at or below the silence
        // threshold are left alone.
        if (framePeak > settings.silenceThreshold && framePeak < quietLevel)
            scale (frame, frameSize, std::min (quietLevel / framePeak, maximumQuietFrameLift));
    }

    SampleToWavetableConverterOutput output;
    output.code = ConversionCode::ok;
    output.message = "Created Texture 64 wavetable.";
    output.samples = std::move (samples);
    fillConverterOutputInfo (output, asset, settings, frameCount);
    output.contentHash = hashOf (output, settings);
    return output;
}

//==============================================================================
namespace
{
SampleToWavetableConverterOutput convertGuarded (const ORVANE::Sampling::SampleAsset& asset, const SampleToWavetableSettings& settings,
                                                 const ICancelToken* cancel, IProgressSink* progress)
{
    report (progress, 0.02f, "Validating sample");

    if (isCancelled (cancel))
        return failure (ConversionCode::cancelled, cancelledText);

    // The stated length must equal the buffer's, because the region is later worked out from the
    // mixed length and described by the asset's.
    if ((asset.numChannels != 1 && asset.numChannels != 2) || asset.lengthSamples < 1
        || asset.lengthSamples != (juce::int64) asset.buffer.getNumSamples())
        return failure (ConversionCode::notUsable, "Sample is not usable.");

    if (asset.buffer.getNumChannels() < asset.numChannels)
        return failure (ConversionCode::tooFewChannels, "Only mono/stereo samples can be converted.");

    if (asset.lengthSamples < minimumRegion)
        return failure (ConversionCode::tooShort, "Sample is too short for wavetable conversion.");

    if (settings.frameSize != nativeFrameSize)
        return failure (ConversionCode::internalError, "Converter must emit ORVANE's native 2048-sample wavetable frames.");

    report (progress, 0.08f, "Mixing mono source");
    const auto mono = mixSampleToMono (asset, settings.channelMode);

    if (! (peakOf (mono) > settings.silenceThreshold))
        return failure (ConversionCode::notUsable, "Sample is too quiet for wavetable conversion.");

    const auto count = (int64_t) mono.size();
    const auto last = std::max (count - 1, (int64_t) 0);
    // The start rounds down and the end rounds up plus one, as the end is exclusive. For 1001
    // samples, 0.25 to 0.5 gives 250 and 501, so both named samples are included. Fractions in the
    // wrong order are swapped by the min and max below.
    const auto a = (int64_t) std::floor ((double) clamp01 (settings.regionStart01) * (double) last);
    const auto b = (int64_t) std::ceil ((double) clamp01 (settings.regionEnd01) * (double) last) + 1;
    SampleRegion region { juce::jlimit ((int64_t) 0, count, std::min (a, b)), juce::jlimit ((int64_t) 0, count, std::max (a, b)) };

    if (region.start >= region.end)
        region.end = std::min (region.start + 1, count);

    if (region.length() < minimumRegion)
        return failure (ConversionCode::regionTooShort, "Selected region is too short.");

    auto output = settings.mode == (int) ConversionMode::texture64
                      ? convertTexture64 (mono, asset, region, settings, cancel, progress)
                      : convertSingleCycle (mono, asset, region, settings, cancel, progress);

    if (output.code != ConversionCode::ok)
        return output;

    // Whoever loads the table relies on whole frames, so a size that does not match frameSize x
    // frameCount is refused here.
    if (output.samples.size() != (size_t) output.frameSize * (size_t) std::max (output.frameCount, 0) || output.frameCount < 1)
        return failure (ConversionCode::internalError, "Generated wavetable has an invalid frame count.");

    for (auto& v : output.samples)
        v = finiteOrZero (v);

    const auto peak = peakOf (output.samples);

    // Only lowers a table that exceeds the target by more than 0.01; quieter ones pass unchanged.
    if (peak > settings.targetPeak + 0.01f && (double) peak > std::max ((double) settings.silenceThreshold, tinyLevel))
        scale (output.samples.data(), output.samples.size(), settings.targetPeak / peak);

    // Computed again because the clean-up and the gain above may have changed the samples that the
    // mode's own hash covered.
    output.contentHash = hashOf (output, settings);
    report (progress, 0.85f, "Conversion complete");
    return output;
}
} // namespace

SampleToWavetableConverterOutput convertSampleToWavetable (const ORVANE::Sampling::SampleAsset& asset,
                                                           const SampleToWavetableSettings& settings,
                                                           const ICancelToken* cancel, IProgressSink* progress)
{
    // Neither runJob nor the worker's loop catches exceptions, so a throw is turned into an
    // ordinary failure output here.
    try
    {
        return convertGuarded (asset, settings, cancel, progress);
    }
    catch (const std::bad_alloc&)
    {
        return failure (ConversionCode::outOfMemory, "Could not allocate memory for wavetable conversion.");
    }
    catch (...)
    {
        return failure (ConversionCode::internalError, "Internal wavetable conversion error.");
    }
}

} // namespace ORVANE::Conversion
