#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <string>
#include <vector>

/*  The wavetable subsystem.

    A WavetableSet is the table a wavetable oscillator plays: a named, ordered list of
    single-cycle frames of exactly 2048 samples, plus eleven band-limited copies of every
    frame (its mip levels, built by buildWavetableMipLevels). A set is filled completely on
    the thread that creates it and is never changed once shared: every change to a table
    builds a new set and replaces the pointer. Sets travel as std::shared_ptr.

    The WavetableRegistry gives every table an index 1..4096 and loads WAV tables lazily;
    the OscillatorWavetablePublisher hands the chosen tables to the voices through
    publication slots that the audio thread pins without waiting, allocating or freeing.
*/

//==============================================================================
/** One band-limited copy of every frame of a set. Owned by value by its set. */
struct WavetableMipLevel
{
    int harmonicLimit = 0;          // highest harmonic kept
    int length = 0;                 // samples per frame, a power of two 64..2048
    int mask = 0;                   // length - 1, the wrap mask for reads
    std::vector<float> samples;     // frame f occupies [f * length, (f + 1) * length)

    /** True when the level can be read safely for a set of numFrames frames. */
    bool isUsable (size_t numFrames) const noexcept;
};

//==============================================================================
class WavetableSet
{
public:
    /** Samples per frame; a power of two so that reads wrap with a mask. */
    static constexpr int frameSize = 2048;
    static constexpr int frameMask = frameSize - 1;

    /** Upper bound on the frames a WAV table may declare. Table files are outside input:
        a larger declared length is refused before anything is allocated.
    */
    static constexpr int maxWavFrames = 256;

    /** The name a set gets when loaded without one. */
    static constexpr const char* basicShapesName = "Basic Shapes";

    WavetableSet() = default;

    //==============================================================================
    // Loading. Each operation replaces the whole content and runs before the set is shared.

    /** Splits a flat array into 2048-sample frames (a partial last frame is dropped) and
        builds the mip levels. An empty name becomes "Basic Shapes" and the source path is
        cleared in every case. Returns false, leaving no frames, when the array holds fewer
        than 2048 samples; true otherwise, even when the mip-level build failed.
    */
    bool loadFrames (const std::vector<float>& samples, const std::string& newName);
    bool loadFramesNamed (const std::vector<float>& samples, const juce::String& newName);

    /** As loadFrames, with the name as a UTF-8 C string; nullptr counts as empty. */
    bool loadFramesNamedUtf8 (const std::vector<float>& samples, const char* utf8Name);

    /** Fills the set with the four-frame "Basic Shapes" table (sine, rising saw, square,
        triangle). factoryContent is left as it is.
    */
    void initBasicShapes();

    /** Loads the first channel of a WAV (or other basic-format) file as frames. Only
        regular files are opened; a file whose header declares more than maxWavFrames frames,
        or that holds fewer than 2048 samples, is refused before the samples are read; one that
        holds fewer frames than it declares loads those it holds. On failure returns false and keeps
        no mip levels; callers load into a fresh set and drop it on failure.
        Message thread or a worker; never the audio thread.
    */
    bool loadFromWavFile (const juce::File& file);

    /** Empties mipLevels and clears mipsReady. */
    void clearMipLevels();

    //==============================================================================
    /** Renders one cycle at a morph position 0..1 into channel 0 of out (cleared first),
        reading each frame linearly and cross-fading the two neighbouring frames.
        Any thread; allocates nothing.
    */
    void renderFrameAt (float position, juce::AudioBuffer<float>& out) const noexcept;

    int getNumFrames() const noexcept { return (int) frames.size(); }

    /** A number no other set content of this process has had; every load gives a new one. Keys
        of caches built from a set's frames use it: unlike the set's address, it never comes
        back for a later table.
    */
    uint64_t getSerial() const noexcept { return serial; }

    //==============================================================================
    std::string name;
    juce::String sourcePath;
    bool factoryContent = false;
    std::vector<std::vector<float>> frames;
    std::vector<WavetableMipLevel> mipLevels;
    bool mipsReady = false;

private:
    static uint64_t makeSerial() noexcept;
    void takeFrames (const float* samples, size_t count);

    uint64_t serial = makeSerial();
};

//==============================================================================
/** A read-only view of one 2048-sample frame. The set owning the frame must outlive it. */
class WavetableFrameRef
{
public:
    explicit WavetableFrameRef (const float* firstSample) noexcept : data (firstSample) {}

    /** The frame's value at a phase 0..1. Interpolation 1 is the four-point Catmull-Rom
        cubic, anything else linear; indices wrap, so the last sample leads to the first.
        Audio thread safe.
    */
    float sampleAt (float phase, int interpolation) const noexcept;

private:
    const float* data;
};

/** The Catmull-Rom cubic between y1 and y2 at fraction t in 0..1. */
inline float catmullRomInterpolate (float t, float y0, float y1, float y2, float y3) noexcept
{
    return 0.5f * (2.0f * y1
                   + (y2 - y0) * t
                   + (2.0f * y0 - 5.0f * y1 + 4.0f * y2 - y3) * t * t
                   + (3.0f * y1 - y0 - 3.0f * y2 + y3) * t * t * t);
}
