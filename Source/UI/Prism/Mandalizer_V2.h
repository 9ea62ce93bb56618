#pragma once

#include "AnimationTickClock.h"
#include "VisualizerFeatureFrame.h"
#include "UI/Foundation/SmallPathFiller.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

/*  The mandalizer: an audio-reactive mandala with six-fold symmetry inside a hexagon. Webs
    traced from the oscillator's waveform, a breathing core with spokes, a tick halo that
    follows the filter, orbiting satellites and glyphs, ripples on note onsets and up to 120
    drifting particles. No controls, no mouse input.

    The component is a thin front of its Impl, which runs the 16 ms animation timer; the timer
    idles while the view is not showing. Owners feed it through impl->pushFeatureFrame and may
    assign its two colours at any time. Message thread only: the feed, the tick and paint all
    run there; the feed's try-lock means a feed never waits for the tick.
*/
class Mandalizer_V2 : public juce::Component
{
public:
    Mandalizer_V2();
    ~Mandalizer_V2() override;

    class Impl;
    std::unique_ptr<Impl> impl;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mandalizer_V2)
};

class Mandalizer_V2::Impl : private FrameTimer
{
public:
    static constexpr int maxParticles = 120;
    static constexpr int seedingAttempts = 960;
    static constexpr int wavePoints = 256;
    static constexpr double maxStepSeconds = 0.05;

    /** The fields of the last frame the views read. */
    struct Features
    {
        float level = 0.0f, fmAmount = 0.0f, warpAmount = 0.0f, mutateAmount = 0.0f;
        float cutoff = 20000.0f, resonance = 0.0f, unisonSpread = 0.0f, unisonVoices = 1.0f;
        std::array<float, 4> lfoPhases {};
        float fmActivity = 0.0f, warpActivity = 0.0f, mutateActivity = 0.0f, cutoffMotion = 0.0f;
        float transient = 0.0f, detune = 0.0f;
    };

    /** The smoothed animation values. */
    struct MotionState
    {
        float time = 0.0f;     // seconds animated while showing
        float rotation = 0.0f; // turns, 0..1
        float energy = 0.0f;
        float twist = 0.0f;
        float pulse = 0.0f;
        float morph = 0.0f;
        float spread = 0.0f;
        float arms = 1.0f;  // 1..8
        float bloom = 1.0f; // 0.12 without audio, 0.22..1 with
        float flash = 0.0f;
        float lastTransient = 0.0f;
    };

    struct Particle
    {
        float x = 0.0f, y = 0.0f, depth = 0.0f, alpha = 0.0f;
    };

    explicit Impl (juce::Component& owner);
    ~Impl() override;

    /** The feed: copies the frame's fields and, for a block of at least one channel and two
        samples, channel 0 resampled to 256 points. Drops everything when the tick holds the
        feed's lock. Message thread.
    */
    void pushFeatureFrame (const VisualizerFeatureFrame& frame, const juce::AudioBuffer<float>& block);

    juce::Colour primaryColour { 0xff1ca3f7 };
    juce::Colour accentColour { 0xffe39a28 };

    /** The region a wave web covers. The web visits its points 60 degrees apart, so it winds
        round the centre some 43 times and every one of its segments joins two neighbouring
        spokes; filled with the non-zero rule it covers, spoke sector by sector, everything up
        to the farthest of that sector's segments. This is that outline: per sector the lower
        envelope of the segments' lines in 1 / r, a few vertices where the web path has 256
        criss-crossing edges on every scanline. Every radius must be above 0; the path is empty
        otherwise.
    */
    static juce::Path makeWebOutline (juce::Point<float> centre, float startAngle, const float* radii, int numPoints);

    /** One animation step; the timer calls it every 16 ms. */
    void tick();
    void paint (juce::Graphics& g);
    void rebuildClip();

    AnimationTickClock clock;

    MotionState getMotion() const;
    void setMotion (const MotionState& state);
    Features getFeatures() const;
    const std::vector<Particle>& getParticles() const noexcept { return particles; }
    const juce::Path& getClipHexagon() const noexcept { return clipHexagon; }
    bool hasWaveform() const noexcept { return hasWave; }
    const std::array<float, wavePoints>& getWave() const noexcept { return wave; }
    juce::CriticalSection& getFeedLock() noexcept { return feedLock; }

    /** How many times the webs' layer has been painted afresh; between those they are one
        turning layer, kept while the wave, the energy, the spread, the arms, the colour and the
        size stay the same. While those keep changing (two changes within restlessSeconds of
        animation, the last within that time), the webs are painted straight instead.
    */
    int getNumWebRenders() const noexcept { return webLayerRenders; }

    /** How many times the turned picture of the webs has been drawn from their layer; it is kept
        while the turn moves its rim by at most maxTurnLagPixels device pixels.
    */
    int getNumTurnedWebRenders() const noexcept { return turnedLayerRenders; }
    static constexpr float maxTurnLagPixels = 0.5f;
    static constexpr float restlessSeconds = 0.15f;

    /** Off: the webs are painted afresh in every frame, turned as the layer would be. */
    bool keepWebLayer = true;

private:
    void timerCallback() override { tick(); }
    void seedParticles();
    void paintWebs (juce::Graphics& g, const MotionState& m);
    /** How far the webs' ink reaches from the centre, and the radius inside which they are only
        their round gradients (the same at every turn) and the closing segment of each web, a
        line through the centre at the web's start angle.
    */
    struct WebExtent
    {
        float reach = 0.0f, roundCore = 0.0f;
        std::array<float, 8> diameterAngles {};
        int numDiameters = 0;
    };

    /** Paints the webs turned by angle (radians) about the centre, at turn 0 into their layer,
        and says how far they reach unturned.
    */
    WebExtent paintWebsTurned (juce::Graphics& g, const MotionState& m, float angle);

    /** What strokePath gives for the web's 1-pixel line round its corners: the line painted
        with the path filler into a kept image at the context's pixel scale, and that drawn.
        The web winds round the centre some 43 times, so every row of the renderer's own edge
        table would hold a few hundred edges to sort, in every frame a chord plays.
    */
    void strokeWeb (juce::Graphics& g, const juce::Point<float>* corners, int numCorners, juce::Colour colour);

    /** Draws the kept webs turned by a fraction of a turn into the turned layer. */
    void renderTurnedWebs (float rotation, float scale);
    std::uint64_t webKey (const MotionState& m) const;
    static float webEnergy (const MotionState& m) noexcept;
    static int webCount (const MotionState& m) noexcept;
    float draw() { return unit (random); }

    juce::Component& owner;
    juce::Path clipHexagon;
    std::array<juce::Point<float>, 6> clipCorners {}; // the clip hexagon's, in order
    std::array<float, wavePoints> wave {};
    bool hasWave = false;
    juce::CriticalSection feedLock;
    Features features;
    juce::SpinLock motionLock;
    MotionState motion;
    std::vector<Particle> particles;
    std::mt19937 random;
    std::uniform_real_distribution<float> unit { 0.0f, 1.0f };
    juce::Image webLayer;
    std::uint64_t webLayerKey = 0;
    float webLayerScale = 0.0f;
    bool webLayerValid = false;
    int webLayerRenders = 0;
    WebExtent webExtent;
    juce::Image turnedLayer;
    juce::Image webLine;              // strokeWeb's image, clear but for webLineArea
    juce::Rectangle<int> webLineArea; // of its pixels, what the last web line touched
    float webLineScale = 0.0f;
    // Kept with the image: the filler's coverage rows are as large as the web.
    std::unique_ptr<juce::Image::BitmapData> webLinePixels;
    std::unique_ptr<SmallPathFiller> webLineFiller;
    // One colour's group of shapes (the constellation's points, the satellites, the beads, the
    // spokes, the filter's ticks) filled as one path, kept for its storage: drawn one by one,
    // each would be a path, an edge table and a fill of its own. The shapes of a group share no
    // pixel, but for many spokes on a small core next to the centre, where they cross.
    juce::Path shapes;
    std::vector<juce::Rectangle<int>> corePieces; // the core's whole-pixel pieces a turn copies
    std::uint64_t lastFrameWebKey = 0; // what the webs of the last frame were drawn from
    float lastWebChangeTime = -1.0f, previousWebChangeTime = -1.0f; // animation seconds
    float turnedRotation = 0.0f;
    bool turnedLayerValid = false;
    int turnedLayerRenders = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Impl)
};
