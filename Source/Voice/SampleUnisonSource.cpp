/*
 * Plays a sample asset as a stack of unison copies, each a SamplePlayer with its own pitch ratio,
 * gain, pan and random start. noteOn() arms the players in use; each works out its playback range,
 * loop and start frame on its first rendered sample, from the settings passed then. renderSample()
 * smooths the common level, runs the active players and sums them to stereo. The unison setters
 * just mark the layout dirty, and the next noteOn() or renderSample() rebuilds it.
 */
#include "SampleUnisonSource.h"

#include "Wavetables/SampleAsset.h"
#include "Wavetables/WavetableSet.h"

#include <cmath>

namespace
{
// Odd, so multiples by different copy numbers stay different modulo 2^32.
constexpr uint32_t goldenStep = 0x9E3779B9u;

float finiteOrZero (float v) noexcept { return std::isfinite (v) ? v : 0.0f; }

/** True when the asset is one the players can read: 1 or 2 channels, a frame count that agrees
    with its buffer and at least two frames. */
bool isPlayable (const ORVANE::Sampling::SampleAsset* asset) noexcept
{
    if (asset == nullptr || (asset->numChannels != 1 && asset->numChannels != 2))
        return false;

    const int frames = asset->buffer.getNumSamples();
    return asset->buffer.getNumChannels() >= 1 && asset->lengthSamples >= 1
           && asset->lengthSamples == (juce::int64) frames && frames > 1;
}
} // namespace

// Interpolates between frames k and k + 1 with one more neighbour on each side: x = 10.25 reads
// frames 9 to 12 at t = 0.25. Positions outside the data hold the edge frame.
float readSampleCubic (const float* data, int lastFrame, double x) noexcept
{
    x = std::clamp (x, 0.0, (double) lastFrame);
    const int k = (int) x;
    const float t = (float) (x - (double) k);

    float ym1, y0, y1, y2;
    if (k >= 1 && k + 2 <= lastFrame)
    {
        ym1 = data[k - 1];
        y0 = data[k];
        y1 = data[k + 1];
        y2 = data[k + 2];
    }
    else
    {
        // Near the ends the missing neighbours repeat the edge frame. With lastFrame 99, k = 98
        // uses frame 99 for both y1 and y2.
        auto at = [data, lastFrame] (int i) { return data[std::clamp (i, 0, lastFrame)]; };
        ym1 = at (k - 1);
        y0 = at (k);
        y1 = at (k + 1);
        y2 = at (k + 2);
    }

    return finiteOrZero (catmullRomInterpolate (t, ym1, y0, y1, y2));
}

//==============================================================================
void SamplePlayer::arm (const ORVANE::Sampling::SampleAsset* newAsset, int playedNote, uint32_t randomState) noexcept
{
    asset = newAsset;
    noteRoot = playedNote < 0 ? 0 : std::min (playedNote, 127);
    // The start is deferred because the range and loop depend on settings that arrive with
    // renderSample().
    restartPending = true;
    finished = false;
    wrapped = false;
    position = 0.0;
    random = randomState;
}

// Drops the asset and channel pointers, so the player reads no sample memory until it is armed
// again.
void SamplePlayer::clear() noexcept
{
    asset = nullptr;
    channel0 = channel1 = nullptr;
    restartPending = false;
    finished = true;
    wrapped = false;
    position = 0.0;
}

void SamplePlayer::start (const SamplePlaybackSettings& settings, float startOffset, float crossfadeOffset,
                          float startRandomOffset) noexcept
{
    restartPending = false;
    // Set first, so that an early return leaves the player ended and silent, not half set up.
    finished = true;
    wrapped = false;

    if (! isPlayable (asset))
        return;

    lastFrame = asset->buffer.getNumSamples() - 1;
    const double last = (double) lastFrame;

    auto clamp01 = [] (float v) { return std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : 0.0f; };
    double s = clamp01 (settings.start + startOffset);
    double e = clamp01 (settings.end);

    // An end of 0 counts as the sample's end; a start still not before the end moves to one frame
    // before it. With 1025 frames, start 0.8 and end 0.5 become frames 511 and 512.
    if (s >= e)
    {
        if (e <= 0.0)
            e = 1.0;
        if (s >= e)
            s = std::min (s, std::max (e - 1.0 / last, 0.0));
    }

    double first = s * last, final = e * last;
    // A range under one frame falls back to the whole sample.
    if (final - first < 1.0)
    {
        first = 0.0;
        final = last;
        if (final - first < 1.0)
            return;
    }

    mode = std::clamp (settings.mode, 0, 2);
    rootNote = settings.rootNote >= 1 ? std::min (settings.rootNote, 127) : std::clamp (noteRoot, 0, 127);
    reverse = settings.reverse;

    // Loop points are fractions of the whole sample, then limited to the playback range: with last
    // = 1000 and a range of 200..800, a loop start of 0.1 gives 200, not 100.
    double ls = std::clamp ((double) clamp01 (settings.loopStart) * last, first, final);
    double le = std::clamp ((double) clamp01 (settings.loopEnd) * last, first, final);
    // A loop that is too short grows towards the end first, then back towards the start, without
    // leaving the playback range.
    if (le - ls < minimumLoopFrames)
    {
        le = ls + minimumLoopFrames;
        if (le > final)
        {
            ls = std::max (final - minimumLoopFrames, first);
            le = final;
        }
    }
    if (ls >= le || le - ls < 1.0)
    {
        ls = first;
        le = final;
    }
    // Mode 2 is the looping one. If even the whole range is too short for a loop, the sample plays
    // once.
    if (mode == 2 && le - ls < minimumLoopFrames)
        mode = 1;

    random = ORVANE::mix (random + goldenStep);
    if (random == 0)
        random = 0xA341316Cu;
    // The upper 24 bits give a fraction below 1, scaled by the random amount. A fraction of 0.5
    // and an amount of 0.4 give r = 0.2: in a range of 100..1100 playback starts at 300, or at 900
    // in reverse.
    const double r = (double) (random >> 8) * (1.0 / 16777216.0)
                     * (double) clamp01 (settings.startRandom + startRandomOffset);

    const double from = mode == 2 ? ls : first, to = mode == 2 ? le : final;
    const double p = reverse ? to - r * (to - from) : from + r * (to - from);

    assetRate = std::isfinite (asset->sampleRate) && asset->sampleRate > 0.0 ? asset->sampleRate : 44100.0;
    // Asset frames per second for each Hz of pitch, negative in reverse. With root note 69 and a
    // 44100 Hz asset, 880 Hz at an output rate of 44100 moves 2 frames per sample.
    rateScale = assetRate / (440.0 * std::exp2 ((rootNote - 69) / 12.0)) * (reverse ? -1.0 : 1.0);
    const float fadeMs = settings.crossfadeMs + crossfadeOffset;
    crossfade = std::min ((le - ls) * 0.5, std::isfinite (fadeMs) ? std::max ((double) fadeMs, 0.0) * assetRate / 1000.0 : 0.0);
    // The fade takes at most half the loop, which keeps the wrap period in renderSample() above
    // zero.
    fadeLength = (mode == 2 && crossfade > 1.0 && le - ls >= minimumLoopFrames) ? std::min ((le - ls) * 0.5, crossfade) : 0.0;

    channel0 = asset->buffer.getReadPointer (0);
    // Equal pointers mark mono: readFrame() then reads once and copies left to right.
    channel1 = (asset->numChannels == 2 && asset->buffer.getNumChannels() >= 2) ? asset->buffer.getReadPointer (1) : channel0;

    startFrame = first;
    endFrame = final;
    loopStart = ls;
    loopEnd = le;
    position = std::clamp (p, from, to);
    finished = false;
}

// Goes back to the fixed edge of the loop or range, without a new random draw. A player that has
// ended stays ended.
void SamplePlayer::restart() noexcept
{
    if (asset == nullptr || finished)
        return;

    position = mode == 2 ? (reverse ? loopEnd : loopStart) : (reverse ? endFrame : startFrame);
    restartPending = false;
    wrapped = false;
}

// Inside the fade, blends the frames leaving the loop with those at its other end, by sine and
// cosine gains whose squares sum to 1. For a loop of 100..1100 and a fade of 200, x = 1000 mixes
// in frame 200, both at about 0.707.
void SamplePlayer::readFrame (double x, float& left, float& right) const noexcept
{
    const bool stereo = channel1 != channel0;

    if (fadeLength > 0.0)
    {
        double d = -1.0, mirror = 0.0;
        if (! reverse && x >= loopEnd - fadeLength && x < loopEnd)
        {
            d = x - (loopEnd - fadeLength);
            mirror = loopStart + d;
        }
        else if (reverse && x > loopStart && x <= loopStart + fadeLength)
        {
            d = loopStart + fadeLength - x;
            mirror = loopEnd - d;
        }

        if (d >= 0.0)
        {
            const float angle = (float) std::clamp (d / fadeLength, 0.0, 1.0) * juce::MathConstants<float>::halfPi;
            const float gIn = std::sin (angle), gOut = std::cos (angle);
            left = gIn * readChannel (channel0, mirror) + gOut * readChannel (channel0, x);
            right = stereo ? gIn * readChannel (channel1, mirror) + gOut * readChannel (channel1, x) : left;
            return;
        }
    }

    left = readChannel (channel0, x);
    right = stereo ? readChannel (channel1, x) : left;
}

void SamplePlayer::renderSample (float frequency, const SamplePlaybackSettings& settings, float startOffset,
                                 float crossfadeOffset, float startRandomOffset, double sampleRate,
                                 float& left, float& right) noexcept
{
    wrapped = false;
    left = right = 0.0f;

    if (restartPending)
        start (settings, startOffset, crossfadeOffset, startRandomOffset);

    // The negated comparison also rejects a NaN sample rate.
    if (asset == nullptr || finished || channel0 == nullptr || ! (sampleRate > 0.0)
        || ! std::isfinite (frequency) || frequency <= 0.0f)
        return;

    const double rate = (double) frequency * rateScale / sampleRate;
    if (rate == 0.0 || ! std::isfinite (rate))
        return;

    // Read before moving, so the start frame itself is heard.
    readFrame (position, left, right);
    position += rate;

    if (mode == 2)
    {
        const double period = loopEnd - loopStart - fadeLength;
        if (! reverse && position >= loopEnd)
        {
            // The loop's first fadeLength frames were already heard in the fade, so the wrap lands
            // after them: in a loop of 100..1100 with a fade of 200, 1100.5 goes to 300.5. The
            // fmod covers steps longer than a period.
            position = loopStart + fadeLength + std::fmod (std::max (position - loopEnd, 0.0), period);
            wrapped = true;
        }
        else if (reverse && position <= loopStart)
        {
            position = loopEnd - fadeLength - std::fmod (std::max (loopStart - position, 0.0), period);
            wrapped = true;
        }
    }
    else if (reverse ? position <= startFrame : position >= endFrame)
    {
        // The frame just read is still output; silence begins with the next call.
        finished = true;
    }
}

//==============================================================================
SampleUnisonSource::SampleUnisonSource()
{
    seedVoiceRandomEngine (engine);
}

void SampleUnisonSource::rebuildLayoutIfDirty() noexcept
{
    if (! layoutDirty)
        return;

    rebuildUnisonLayout (engine, unison, layout);
    layoutDirty = false;
}

void SampleUnisonSource::noteOn (const ORVANE::Sampling::SampleAsset* asset, uint32_t seed, int note) noexcept
{
    const uint32_t base = seed != 0 ? seed : 0x6D2B79F5u;
    // With phase randomness the layout is drawn anew for each note, from an engine seeded by the
    // note, so equal seeds repeat it. The engine must be seeded before the rebuild, which uses it.
    if (unison.phaseRandom > 0.000001f)
    {
        const uint32_t engineSeed = ORVANE::mix (base ^ 0xA3C59AC3u);
        engine.seed (engineSeed != 0 ? engineSeed : 1u);
        layoutDirty = true;
    }
    rebuildLayoutIfDirty();

    const int count = activeVoiceCount();
    for (int i = 0; i < maxUnisonVoices; ++i)
    {
        auto& player = players[(size_t) i];
        if (i < count)
        {
            const uint32_t r = ORVANE::mix (base + (uint32_t) (i + 1) * goldenStep);
            player.arm (asset, note, r != 0 ? r : 1u);
        }
        else
        {
            // Clears what an earlier note left, so raising the voice count during this note does
            // not bring it back.
            player.clear();
        }
    }
}

void SampleUnisonSource::renderSample (float frequency, const SamplePlaybackSettings& settings, float startOffset,
                                       float levelOffset, float crossfadeOffset, float startRandomOffset,
                                       float& left, float& right, double newRate) noexcept
{
    left = right = 0.0f;
    wrappedFlag = false;

    if (newRate > 0.0 && std::abs (newRate - sampleRate) > 1e-9)
        setSampleRate (newRate);

    rebuildLayoutIfDirty();

    // Runs before the frequency test, so the level keeps gliding while the source is silent.
    level += (std::clamp (levelOffset + settings.gain, 0.0f, 2.0f) - level) * levelSmoothing;
    // A NaN passes the clamp and would stay in the recursion for good.
    if (! std::isfinite (level))
        level = 0.0f;

    if (! std::isfinite (frequency) || frequency <= 0.0f)
        return;

    constexpr float sqrt2 = juce::MathConstants<float>::sqrt2;
    const int count = activeVoiceCount();
    float sumL = 0.0f, sumR = 0.0f;

    for (int i = 0; i < count; ++i)
    {
        auto& player = players[(size_t) i];
        if (! player.isActive())
            continue;

        const auto& copy = layout.entries[(size_t) i];
        float l = 0.0f, r = 0.0f;
        player.renderSample (frequency * copy.pitchRatio, settings, startOffset, crossfadeOffset,
                             startRandomOffset, sampleRate, l, r);
        // The first copy alone reports the wrap; detuned copies wrap at other times.
        if (i == 0 && player.hasWrapped())
            wrappedFlag = true;

        const float c = level * copy.gain * sqrt2;
        sumL += c * finiteOrZero (l) * copy.panLeft;
        sumR += c * finiteOrZero (r) * copy.panRight;
    }

    left = finiteOrZero (sumL);
    right = finiteOrZero (sumR);
}

void SampleUnisonSource::syncRestart() noexcept
{
    const int count = activeVoiceCount();
    for (int i = 0; i < count; ++i)
        players[(size_t) i].restart();
}

void SampleUnisonSource::stop() noexcept
{
    // Covers the whole array, since the voice count may have dropped since noteOn().
    for (auto& player : players)
        player.clear();
}

void SampleUnisonSource::setSampleRate (double newRate) noexcept
{
    sampleRate = newRate > 0.0 ? newRate : 44100.0;
    // One-pole smoothing with a 5 ms time constant: 240 samples at 48 kHz, a coefficient of about
    // 0.0042.
    levelSmoothing = (float) (1.0 - std::exp (-1.0 / (0.005 * sampleRate)));
}

void SampleUnisonSource::setUnisonShape (int voices, float detune, float spread) noexcept
{
    // Starts from the current settings to keep the fields setUnisonCharacter() owns. Repeating the
    // same values costs no rebuild.
    UnisonSettings next = unison;
    next.voices = std::clamp (voices, 1, maxUnisonVoices);
    next.detune = std::clamp (detune, 0.0f, 1.0f);
    next.spread = std::clamp (spread, 0.0f, 1.0f);
    if (! (next == unison))
    {
        unison = next;
        layoutDirty = true;
    }
}

void SampleUnisonSource::setUnisonCharacter (float blend, float phaseRandom, float drift, int mode) noexcept
{
    UnisonSettings next = unison;
    next.blend = std::clamp (blend, 0.0f, 1.0f);
    next.phaseRandom = std::clamp (phaseRandom, 0.0f, 1.0f);
    next.drift = std::clamp (drift, 0.0f, 1.0f);
    next.mode = mode;
    if (! (next == unison))
    {
        unison = next;
        layoutDirty = true;
    }
}

// Copies at different pitches end at different times; the source stays active until the last one
// in use has ended.
bool SampleUnisonSource::isActive() const noexcept
{
    const int count = activeVoiceCount();
    for (int i = 0; i < count; ++i)
        if (players[(size_t) i].isActive())
            return true;
    return false;
}
