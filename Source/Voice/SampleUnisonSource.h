#pragma once

#include "UnisonSpread.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

namespace ORVANE::Sampling { struct SampleAsset; }

/*  Pitched sample playback for an oscillator slot: a unison stack of up to 16 players that
    each read the slot's sample with a four-point cubic, in one-shot, gate or loop mode, with
    an equal-power loop crossfade, reverse and a random start.

    Assets: the voice pins the slot's asset (a shared, immutable object) and hands a plain
    pointer in at note-on; it must keep that pin alive until stop() or the next noteOn(), and
    let go of it off the per-sample path. The source never owns, frees or atomically loads an
    asset, so every call here is safe on the audio thread.

    Loop crossfade: over the last g frames before the loop end the read blends, with equal
    power, into the frames just after the loop start; the wrap then lands g frames past the
    loop start, where the blend left off, so the loop point is seamless and the loop sounds
    (loopEnd - loopStart - g) frames long.
*/

/** The four-point cubic read of one channel of a sample at frame x, held to 0..lastFrame; the
    frames beyond either end repeat the end frame. A non-finite result reads as 0.
*/
float readSampleCubic (const float* data, int lastFrame, double x) noexcept;

/** The sample parameters of one oscillator as the voice resolves them. */
struct SamplePlaybackSettings
{
    int mode = 0;               // 0 one-shot, 1 gate, 2 loop
    float start = 0.0f;         // 0..1 of the sample
    float end = 1.0f;
    float loopStart = 0.0f;
    float loopEnd = 1.0f;
    float crossfadeMs = 0.0f;
    int rootNote = 0;           // MIDI note; below 1 means the played note is the root
    bool reverse = false;
    float startRandom = 0.0f;   // 0..1
    float gain = 1.0f;
};

/** One copy of the stack: a read head over one asset. */
class SamplePlayer
{
public:
    static constexpr double minimumLoopFrames = 64.0;

    /** Arms the player for a note; the first render starts it. */
    void arm (const ORVANE::Sampling::SampleAsset* asset, int playedNote, uint32_t randomState) noexcept;
    /** Empties the player: it renders silence until armed again. */
    void clear() noexcept;

    /** Works out the play region, loop and start position from the settings and offsets. */
    void start (const SamplePlaybackSettings& settings, float startOffset, float crossfadeOffset,
                float startRandomOffset) noexcept;

    /** Writes one stereo sample at playback frequency f (Hz) and advances. */
    void renderSample (float frequency, const SamplePlaybackSettings& settings, float startOffset,
                       float crossfadeOffset, float startRandomOffset, double sampleRate,
                       float& left, float& right) noexcept;

    /** Jumps back to the restart point (loop start in loop mode, else the start point). */
    void restart() noexcept;

    bool isActive() const noexcept { return asset != nullptr && ! finished; }
    bool hasWrapped() const noexcept { return wrapped; }
    int getMode() const noexcept { return mode; }
    double getPosition() const noexcept { return position; }
    double getLoopStart() const noexcept { return loopStart; }
    double getLoopEnd() const noexcept { return loopEnd; }
    double getCrossfade() const noexcept { return crossfade; }

private:
    float readChannel (const float* data, double x) const noexcept { return readSampleCubic (data, lastFrame, x); }
    void readFrame (double x, float& left, float& right) const noexcept;

    const ORVANE::Sampling::SampleAsset* asset = nullptr;
    const float* channel0 = nullptr;
    const float* channel1 = nullptr;       // channel0 for a mono asset
    int lastFrame = 0;
    double assetRate = 44100.0;
    double rateScale = 1.0;                // asset rate over root frequency, negative in reverse

    double position = 0.0;
    int mode = 1;
    double startFrame = 0.0, endFrame = 0.0, loopStart = 0.0, loopEnd = 0.0;
    double crossfade = 0.0;
    double fadeLength = 0.0;               // the crossfade actually applied; 0 without one
    int rootNote = 60;
    int noteRoot = 60;
    bool reverse = false;
    bool restartPending = false;
    bool finished = true;
    bool wrapped = false;
    uint32_t random = 0x9E3779B9u;
};

/** The oscillator's sample source: the player stack, its unison layout and the smoothed gain. */
class SampleUnisonSource
{
public:
    SampleUnisonSource();

    /** Arms the copies for a new note; note is the played MIDI note, or -1 for none. */
    void noteOn (const ORVANE::Sampling::SampleAsset* asset, uint32_t seed, int note) noexcept;

    /** Sets both outputs to the stack's stereo sample at playback frequency f (Hz). The offsets
        are modulation added to the start point, the gain, the crossfade time (ms) and the start
        randomness.
    */
    void renderSample (float frequency, const SamplePlaybackSettings& settings, float startOffset,
                       float levelOffset, float crossfadeOffset, float startRandomOffset,
                       float& left, float& right, double sampleRate) noexcept;

    /** Every playing copy jumps to its restart point (oscillator sync). */
    void syncRestart() noexcept;
    /** Silences every copy and forgets the asset. */
    void stop() noexcept;

    void setSampleRate (double newRate) noexcept;
    /** Copy count, detune and stereo spread; the layout is rebuilt only when one changed. */
    void setUnisonShape (int voices, float detune, float spread) noexcept;
    /** Blend, phase randomness and drift (each 0..1) and the spread mode; rebuilt only on change. */
    void setUnisonCharacter (float blend, float phaseRandom, float drift, int mode) noexcept;

    bool wrappedThisSample() const noexcept { return wrappedFlag; }
    bool isActive() const noexcept;
    const SamplePlayer& getPlayer (int index) const noexcept { return players[(size_t) index]; }

private:
    void rebuildLayoutIfDirty() noexcept;
    int activeVoiceCount() const noexcept { return std::clamp (unison.voices, 1, maxUnisonVoices); }

    std::array<SamplePlayer, maxUnisonVoices> players {};
    UnisonSettings unison;
    UnisonLayout layout;
    std::mt19937 engine;
    bool layoutDirty = true;
    bool wrappedFlag = false;
    double sampleRate = 44100.0;
    float level = 1.0f;
    float levelSmoothing = 0.0045f;
};
