/*
 * Fills a wavetable set with 2048-sample frames and reads values back from them. The flat-array,
 * built-in and WAV loads each store the frames, take a new serial, set the name and source path,
 * and build the mip levels last because those are copies of the frames. The two named variants
 * only convert the name and forward to loadFrames. Reading comes in two forms: renderFrameAt draws
 * a whole cycle morphed between neighbouring frames, and sampleAt gives one value of a single
 * frame. Both work on the full-size frames and wrap indices with the frame mask.
 */
#include "WavetableSet.h"

#include "WavetableMipLevels.h"
#include "Platform/AudioDecoders.h"
#include "Platform/FileAccess.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cmath>
#include <memory>

namespace
{
/** Clamps to -1..1; NaN becomes 0. */
float clampUnit (float v) noexcept
{
    // Only NaN differs from itself. Without this test it would fail both range comparisons below
    // and be returned unchanged.
    if (! (v == v))
        return 0.0f;

    return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
}
} // namespace

//==============================================================================
bool WavetableMipLevel::isUsable (size_t numFrames) const noexcept
{
    // With mask = length - 1, the AND is zero only for powers of two: 64 & 63 is 0, but 96 & 95 is
    // 64. The size test then guarantees that every masked read in every frame stays inside
    // samples.
    return length > 0
        && length == mask + 1
        && (length & mask) == 0
        && samples.size() == (size_t) length * numFrames;
}

//==============================================================================
void WavetableSet::clearMipLevels()
{
    mipLevels.clear();
    mipsReady = false;
}

uint64_t WavetableSet::makeSerial() noexcept
{
    static std::atomic<uint64_t> lastSerial { 0 };
    // The atomic increment gives sets created on different threads different numbers; the first is
    // 1.
    return ++lastSerial;
}

void WavetableSet::takeFrames (const float* samples, size_t count)
{
    serial = makeSerial();
    // Integer division drops the partial last frame: 5000 samples give 2 frames and leave out the
    // final 904.
    const auto numFrames = count / (size_t) frameSize;
    frames.assign (numFrames, {});

    for (size_t f = 0; f < numFrames; ++f)
        frames[f].assign (samples + f * (size_t) frameSize, samples + (f + 1) * (size_t) frameSize);
}

bool WavetableSet::loadFrames (const std::vector<float>& samples, const std::string& newName)
{
    name = newName.empty() ? std::string (basicShapesName) : newName;
    sourcePath = {};
    // Runs before the length check so that a refused array cannot leave levels of the previous
    // frames behind.
    clearMipLevels();

    if (samples.size() < (size_t) frameSize)
    {
        frames.clear();
        return false;
    }

    takeFrames (samples.data(), samples.size());
    buildWavetableMipLevels (*this);
    return true;
}

bool WavetableSet::loadFramesNamed (const std::vector<float>& samples, const juce::String& newName)
{
    return loadFrames (samples, newName.toStdString());
}

bool WavetableSet::loadFramesNamedUtf8 (const std::vector<float>& samples, const char* utf8Name)
{
    return loadFrames (samples, utf8Name != nullptr ? std::string (utf8Name) : std::string());
}

void WavetableSet::initBasicShapes()
{
    // 2π rounded to single precision, so every build produces the same bits.
    constexpr float twoPi = 6.2831855f;
    constexpr float inverseFrameSize = 1.0f / (float) frameSize;

    serial = makeSerial();
    frames.assign (4, std::vector<float> ((size_t) frameSize));

    for (int i = 0; i < frameSize; ++i)
    {
        // x stops at 2047/2048, so the cycle's end does not repeat its start. The triangle begins
        // at its trough: x = 0 gives -1, 0.25 gives 0 and 0.5 gives the peak of 1.
        const float x = (float) i / (float) frameSize;

        frames[0][(size_t) i] = clampUnit (std::sin ((float) i * inverseFrameSize * twoPi));
        frames[1][(size_t) i] = clampUnit (2.0f * x - 1.0f);
        frames[2][(size_t) i] = x < 0.5f ? 1.0f : -1.0f;
        frames[3][(size_t) i] = clampUnit (-(4.0f * std::abs (x - 0.5f) - 1.0f));
    }

    name = basicShapesName;
    sourcePath = {};
    buildWavetableMipLevels (*this);
}

bool WavetableSet::loadFromWavFile (const juce::File& file)
{
    clearMipLevels();

    // FIFOs and devices pass existsAsFile(); opening one could block or read forever.
    if (! orvane::platform::isRegularFile (file))
        return false;

    // Chosen by content, not by extension: a table file need not end in ".wav".
    const auto [reader, declaredLength] = orvane::platform::openAudioFile (file);

    if (reader == nullptr || reader->numChannels == 0)
        return false;

    // The cap holds for the length the header declares, before anything is allocated; within it
    // a file cut short loads the frames it holds.
    constexpr juce::int64 maxSamples = (juce::int64) maxWavFrames * frameSize;

    if (declaredLength > maxSamples)
        return false;

    if (reader->lengthInSamples < frameSize)
    {
        frames.clear();
        return false;
    }

    const int length = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> buffer (1, length);
    buffer.clear();

    // The two flags read the left channel and skip the right, so a stereo file is not mixed down.
    if (! reader->read (&buffer, 0, length, 0, true, false))
        return false;

    takeFrames (buffer.getReadPointer (0), (size_t) length);
    name = file.getFileNameWithoutExtension().toStdString();
    sourcePath = file.getFullPathName();
    buildWavetableMipLevels (*this);
    return true;
}

//==============================================================================
void WavetableSet::renderFrameAt (float position, juce::AudioBuffer<float>& out) const noexcept
{
    out.clear();

    const int numSamples = out.getNumSamples();

    if (frames.empty() || out.getNumChannels() < 1 || numSamples < 1)
        return;

    // Written so that a NaN position fails the first comparison and becomes 0.
    const float clamped = position > 0.0f ? (position < 1.0f ? position : 1.0f) : 0.0f;
    const int lastFrame = (int) frames.size() - 1;
    const float p = clamped * (float) lastFrame;
    // With four frames, position 0.5 gives p = 1.5: frames 1 and 2 mixed equally. Position 1 gives
    // i = 3 and f = 0, and the neighbour index is held at the last frame.
    const int i = (int) p;
    const float f = p - (float) i;

    const float* a = frames[(size_t) i].data();
    const float* b = frames[(size_t) juce::jmin (i + 1, lastFrame)].data();
    float* dest = out.getWritePointer (0);

    for (int s = 0; s < numSamples; ++s)
    {
        // Stretches the cycle over the buffer whatever its size: 512 output samples step through
        // the frame 4 samples at a time.
        const float x = ((float) s / (float) numSamples) * (float) frameSize;
        const int j = (int) x;
        const float t = x - (float) j;
        const int j0 = j & frameMask;
        const int j1 = (j + 1) & frameMask;

        const float va = a[j0] + (a[j1] - a[j0]) * t;
        const float vb = b[j0] + (b[j1] - b[j0]) * t;
        dest[s] = va + (vb - va) * f;
    }
}

//==============================================================================
float WavetableFrameRef::sampleAt (float phase, int interpolation) const noexcept
{
    float x = phase * (float) WavetableSet::frameSize;

    // A non-finite or absurd phase must not reach the float-to-int conversion.
    if (! (std::abs (x) < 1.0e9f))
        x = 0.0f;

    const int i = (int) x;
    const float t = x - (float) i;
    constexpr int mask = WavetableSet::frameMask;

    // Masking also wraps the negative index: at i = 0 the point before is -1 & 2047 = 2047, the
    // frame's last sample. A phase of exactly 1 gives i = 2048, which wraps to 0.
    if (interpolation == 1)
        return catmullRomInterpolate (t,
                                      data[(i - 1) & mask],
                                      data[i & mask],
                                      data[(i + 1) & mask],
                                      data[(i + 2) & mask]);

    const float y0 = data[i & mask];
    return y0 + (data[(i + 1) & mask] - y0) * t;
}
