#pragma once

#include "AtlasHostCadence.h"
#include "UI/Foundation/CachedLayerImage.h"
#include "UI/Foundation/FrameTimer.h"
#include "Mandalizer_V2.h"
#include "OrreryVAModeVisualizer.h"
#include "UI/Oscillator/WavetableAtlasVisualizer.h"

#include "UI/Oscillator/MandalaVisualizer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>
#include "UI/Foundation/ScreenVisibility.h"

/*  The orrery view: one oscillator's large animated visualiser. Inside a flat-topped hexagonal
    plate it stacks the mandala, the VA orrery, the mandalizer and the atlas view, and shows
    them by display mode (0 wavetable, 1 virtual analogue, 2 nothing) and by whether the atlas
    is shown; it routes each fed frame to the layers in sight, colours them from the mode and
    the skin, and paints its own backdrop: drifting motes, a marker that orbits once every 30 s
    of animation and a 0.69 s flash of the mode's label ("WT", "VFO", "VA") after it changes.

    The view's one 16 ms timer runs only while it is showing, its host allows animation and
    something animated is in sight. Owners feed frames from their own UI timers. Message
    thread only.
*/
class PrismOrreryHybrid : public juce::Component
{
public:
    PrismOrreryHybrid();
    ~PrismOrreryHybrid() override;

    void resized() override;

    /** Copies the skin scheme, hands it to the mandala and the atlas view and re-colours. */
    void setVisualState (const SkinColourScheme& scheme);

    /** 0 wavetable, 1 virtual analogue, 2 every layer hidden. The current mode changes nothing. */
    void setDisplayMode (int mode);
    void setVfoMode (bool vfo);

    /** The host's permission to animate (a paused panel withdraws it). */
    void setAnimationActive (bool active);

    /** Routes one frame and its audio block to the layers in sight and counts the cadence. */
    void pushAudioFrame (const VisualizerFeatureFrame& frame, const juce::AudioBuffer<float>& block);

    /** The atlas owns the frames: its cadence flag is on, it is shown in mode 0 and the view
        is showing and allowed to animate.
    */
    bool isAtlasLayerActive() const;
    void countAtlasFrame();
    void setAtlasAltClickCallback (std::function<void()> callback);

    orvane::ui::WavetableAtlasVisualizer& getAtlasVisualizer() noexcept;
    bool isAnimationActive() const noexcept;
    int getDisplayMode() const noexcept;
    bool isAtlasShown() const noexcept;

    // The atlas settings its binding forwards.
    void setAtlasVisible (bool shown);
    void setAtlasHostProfile (int profile);
    void setAtlasVariant (int variant);
    void setAtlasCameraOverride (int cameraOverride);
    void setAtlasAnalyzerAids (bool enabled);
    void setAtlasPresentationRevision (int revision);

    /** On: the owner paints the plate (paintPlate, keyed by getPlateKey) into its own kept
        picture under the view, and the view paints only what lies on it.
    */
    void setPlatePaintedByOwner (bool byOwner);
    bool isPlatePaintedByOwner() const noexcept;

    /** Paints the plate and its shadows in the view's coordinates. */
    void paintPlate (juce::Graphics& g) const;

    /** A key of everything the plate shows: the view's size and the skin's colours. */
    std::uint64_t getPlateKey() const;

    class Impl;
    Impl& getImpl() noexcept { return *impl; }

private:
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrismOrreryHybrid)
};

//==============================================================================
class PrismOrreryHybrid::Impl : public juce::Component
    , private FrameTimer
{
public:
    struct Mote
    {
        float x = 0.0f, y = 0.0f, s = 0.0f, alpha = 0.0f;
    };

    static constexpr int numMotes = 120;
    static constexpr juce::uint32 moteSeed = 2985318306u;
    static constexpr float labelFlashSeconds = 0.69f;
    static constexpr double orbitPeriodSeconds = 30.0;

    Impl();
    ~Impl() override;

    // The layers, back to front.
    Mandalizer_V2 mandalizer;
    MandalaVisualizer mandala;
    OrreryVAModeVisualizer vaOrrery;
    orvane::ui::WavetableAtlasVisualizer atlas;

    void setVisualState (const SkinColourScheme& scheme);
    void setDisplayMode (int mode);
    void setVfoMode (bool vfo);
    void setAnimationActive (bool active);
    void pushAudioFrame (const VisualizerFeatureFrame& frame, const juce::AudioBuffer<float>& block);
    bool isAtlasLayerActive() const;
    void countAtlasFrame();
    void setAtlasVisible (bool shown);
    void setAtlasPresentationRevision (int revision);
    std::function<void()> onAtlasAltClick;

    /** The default accent pair of a mode (primary first). */
    static std::pair<juce::Colour, juce::Colour> getDefaultAccentPair (int mode, bool vfo) noexcept;

    /** The flash's envelope at a time into it: in over 0.1 s, full to 0.24 s, out by 0.69 s. */
    static float labelEnvelope (float seconds) noexcept;

    /** The marker's alpha for a level: 0.16 + 0.06 level, within 0.1..0.26. */
    static float markerAlpha (float level) noexcept;

    /** The shape of a mote at x (0 triangle, 1 hexagon, 2 cross): int (100 x) in float, mod 3. */
    static int moteShape (float x) noexcept;

    /** One animation step; the timer calls it every 33 ms while animating and repaints the
        animated area.
    */
    void tick();

    /** Where an animation step changes the view's own picture: the inner frame's bounds. */
    juce::Rectangle<int> getAnimatedArea() const;

    /** How the view tells it is on screen; tests, which have no screen, replace it. */
    std::function<bool()> isOnScreen;

    /** Whether the motes are copied from kept sprites on the device's own pixels (as they
        are) or filled (as at other scales); tests compare the two.
    */
    bool motesFromSprites = true;

    /** Seconds from the high-resolution counter; tests replace it. */
    std::function<double()> nowSeconds = [] { return juce::Time::getMillisecondCounterHiRes() * 0.001; };

    //==============================================================================
    int getMode() const noexcept { return mode; }
    bool isAnimating() const noexcept { return animating; }
    /** Whether its frame timer runs: it rests with the editor's ornaments. */
    bool isTicking() const noexcept { return isTimerRunning(); }
    bool isAnimationActive() const noexcept { return animationActive; }
    bool isAtlasShown() const noexcept { return atlasShown; }
    bool isVfoMode() const noexcept { return vfoMode; }
    const juce::String& getLabel() const noexcept { return label; }
    bool isLabelFlashActive() const noexcept { return labelFlashActive; }
    float getLabelTime() const noexcept { return labelTime; }
    juce::Colour getAccentPrimary() const noexcept { return accentPrimary; }
    juce::Colour getAccentSecondary() const noexcept { return accentSecondary; }
    float getLevel() const noexcept { return level; }
    double getSlowPhase() const noexcept { return slowPhase; }
    float getMarkerPhase() const noexcept { return markerPhase; }
    AtlasHostCadence makeCadence() const;
    const std::vector<Mote>& getMotes() const noexcept { return motes; }
    const juce::Path& getOuterFrame() const noexcept { return outerFrame; }
    const juce::Path& getInnerFrame() const noexcept { return innerFrame; }
    int getPlateBuilds() const noexcept { return plateLayer.getNumRenders(); }

    /** The plate and its two shadows over a cleared picture the view's size. */
    void paintPlate (juce::Graphics&) const;
    std::uint64_t plateKey() const;
    bool platePaintedByOwner = false;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;
    void visibilityChanged() override { updateAnimationState(); }
    void parentHierarchyChanged() override { updateAnimationState(); }

    void updateAnimationState();

private:
    void timerCallback() override { tick(); }
    bool isViewShowing() const { return isOnScreen != nullptr ? isOnScreen() : isShownOnScreen (*this); }
    void applyVisibility();
    void refreshAccentColours();
    void setAccentColours (juce::Colour primary, juce::Colour secondary);
    void updateModeLabel();
    void syncAtlasHostAnimation();
    void publishCadence();
    void rebuildFrame();
    void seedMotes();

    // The backdrop.
    /** Where a frame's motes lie in the inner frame's bounds b, their colours, and which lie
        near its rim.
    */
    void placeMotes (juce::Rectangle<float> b);
    /** The placed motes well inside the inner frame, or those near its rim (under its clip). */
    void paintMotes (juce::Graphics&, bool nearTheRim);
    void paintOrbitRings (juce::Graphics&, juce::Rectangle<float> b) const;
    void paintOrbitMarker (juce::Graphics&, juce::Rectangle<float> b);

    /** The key of the kept picture the view copies under its motes: the plate's, and the orbit
        rings' when they show.
    */
    std::uint64_t backdropKey (bool ringsShown) const;
    void paintModeFlash (juce::Graphics&, juce::Rectangle<float> b);

    float innerScale = 0.96f, layerInset = 1.0f, layerShrink = 0.0f;
    juce::Colour accentPrimary { 0xffe39a28 }, accentSecondary { 0xff1ca3f7 };
    SkinColourScheme scheme;
    bool schemeSet = false, lightScheme = false, vfoMode = false;
    bool labelEnabled = false, labelFlashActive = false;
    juce::String label;
    float labelTime = 0.0f;
    juce::Path outerFrame, innerFrame;
    std::vector<juce::Point<float>> innerCorners; // the inner frame's, in order
    int frameSides = 6;
    double slowPhase = 0.0, smoothedPhase = 0.0, lastTickSeconds = 0.0;
    float markerPhase = 0.0f, level = 0.0f;
    bool atlasShown = false, animationActive = true, animating = false;
    int bypassedFrames = 0, skippedLayerFrames = 0, atlasFrames = 0;
    bool atlasFrameCounted = false;
    int presentationRevision = 4;
    orvane::ui::AtlasPresentationFlags presentationFlags {};
    int mode = 0;
    std::vector<Mote> motes;
    std::vector<juce::Path> moteStrokes; // each mote's stroked shape about its own centre

    struct MoteDraw
    {
        juce::uint32 argb;
        int index;
        juce::Point<float> centre;
        bool nearTheRim;
    };
    std::vector<MoteDraw> moteDraws; // a frame's motes by colour
    juce::Path moteBatch;

    /** A mote's stroked shape filled in the motes' colour at a quarter-pixel offset, and where
        its top left corner lies from the whole pixel of the mote's centre.
    */
    struct MoteSprite
    {
        juce::Image image;
        juce::Point<int> origin;
    };
    static constexpr int spritePhases = 4; // offsets a quarter of a pixel apart on either axis
    std::vector<std::array<MoteSprite, (size_t) (spritePhases * spritePhases)>> moteSprites; // per mote, made as needed
    juce::uint32 moteSpriteArgb = 0;
    const MoteSprite& moteSprite (size_t index, int phaseX, int phaseY, juce::Colour colour);
    std::mt19937 rng { moteSeed };

    // The plate and its two shadows, drawn once per size and skin (the blur is costly).
    CachedLayerImage plateLayer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Impl)
};
