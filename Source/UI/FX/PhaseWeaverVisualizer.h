#pragma once

#include "UI/Foundation/CachedLayerImage.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace Rorizoroz
{
/** The hexagon of the FX visualisers: flat top and bottom, corners left and right, its corner
    radius scale times half the smaller side, centred in a width x height area.
*/
juce::Path makeFxHexagon (float width, float height, float scale);

/*  The phase weaver: each output block of a stereo effect drawn as a trace of its left channel
    (across) against its right channel (up), scaled by the block's peak, so a mono signal lies on
    the rising diagonal and a wide one opens into a figure. The last 32 traces glow and fade
    with age; every new trace lights the picture fully, and without new ones it fades out within
    about a second and forgets them. The drawing is clipped to a hexagon inside the bounds.

    Only a weaver with traces to show repaints on its 16 ms timer. Each trace is stroked once
    into a coverage mask of its own at full intensity; when a trace arrives the masks are laid
    down by age into one (all traces share one colour, so laying them down is a sum of coverages
    over the pixels each trace touches), coloured into one picture, and each frame draws that
    at the flash's opacity, so a frame without a new trace is one picture copy. Message thread only.
*/
class PhaseWeaverVisualizer final : public juce::Component
    , private juce::Timer
{
public:
    static constexpr int numTraces = 32;

    PhaseWeaverVisualizer();
    ~PhaseWeaverVisualizer() override;

    /** The traces' colour on dark skins. */
    void setTraceColour (juce::Colour colour);

    /** Adds the block's trace as the newest; a silent block or one without a line adds nothing. */
    void pushAudioBlock (const juce::AudioBuffer<float>& block);

    /** The trace of a block in the unit square: at most 1023 points, every sample up to 1023 and
        about 512 beyond; empty for a silent block or one whose peak is not finite.
    */
    static juce::Path buildTracePath (const juce::AudioBuffer<float>& block);

    /** One step of the timer: the picture fades; far enough, the ring is emptied. */
    void tick();

    int getTraceCount() const noexcept { return traceCount; }
    float getFlash() const noexcept { return flash; }

    /** The trace i steps older than the newest (0 the newest); empty beyond the count. */
    const juce::Path& getTrace (int age) const noexcept;

    /** The intensity the trace of that age is drawn at, with the current count and flash. */
    float intensityOf (int age) const noexcept;

    /** How many repaints the weaver has asked for. */
    int getNumRepaintsAsked() const noexcept { return repaintsAsked; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override { tick(); }
    void updateClipHexagon();
    void askRepaint();

    /** A trace's strokes at full intensity, at the pixel scale and look they were made for. */
    struct TracePicture
    {
        juce::Image image; // coverage only: a single-channel image
        juce::Rectangle<int> area; // the pixels the strokes may touch, within the image
        float scale = 0.0f;
        juce::uint32 colour = 0;
        bool light = false;
        bool valid = false;
    };

    void renderTrace (int slot, float scale, bool light);
    void layDownTraces (float scale, bool light, juce::Colour colour);

    std::array<juce::Path, numTraces> traces;
    std::array<TracePicture, numTraces> pictures;
    TracePicture composite; // every trace by age in the colour, at flash 1 (ARGB)
    juce::Image coverage; // the composite's coverage, laid down from the traces' masks
    CachedLayerImage backdrop; // the plot's radial shade, which only the size and skin change
    int writeIndex = 0;
    int traceCount = 0;
    juce::Colour traceColour { 0xFFFF00FF };
    float trailShape = 0.5f;
    juce::Path clipHexagon;
    float flash = 1.0f;
    int repaintsAsked = 0;
    juce::Path empty;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhaseWeaverVisualizer)
};
} // namespace Rorizoroz
