#pragma once

#include "FX/OrvaneEQ/OrvaneEQAnalyzerService.h"
#include "UI/FX/OrvaneEQVisuals.h"
#include "UI/Foundation/CachedLayerImage.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace Rorizoroz
{
/** Where the graph plots: the plot rectangle, its gain range and its analyzer level range. */
struct OrvaneEQPlotGeometry
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float topGainDb = 0.0f, bottomGainDb = 0.0f;
    float analyzerTopDb = 26.0f, analyzerBottomDb = -54.0f;

    /** Log axis from 20 Hz to 20 kHz; a non-finite frequency sits at 20 Hz. */
    float xForFrequency (double frequencyHz) const noexcept;
    /** Linear in dB; no offset when the two gains are equal. */
    float yForGain (double gainDb) const noexcept;

    float getRight() const noexcept { return x + width; }
    float getBottom() const noexcept { return y + height; }
    juce::Rectangle<float> getBounds() const noexcept { return { x, y, width, height }; }
};

/*  The ORVANE EQ's response display: over a log frequency axis the response the module is
    really running (tinted by the bands that shape it, with a glow beneath), the dashed response
    its parameters ask for, the analyzer's input and output spectra, a handle per enabled band
    and the status badges. Dragging a handle moves the band's frequency and its gain, or its Q
    with Shift or on a band without gain, inside one gesture per parameter.

    The panel's timer writes the public members and sets curvesDirty when something changed;
    the curves and the glow are rebuilt only then (or on a resize), so a paint with nothing
    new draws the kept curves. Message thread only; it never touches the audio thread.
*/
class OrvaneEQGraph final : public juce::Component
{
public:
    OrvaneEQGraph (juce::AudioProcessorValueTreeState& state, int lane, std::function<void (int)> onBandSelected);
    ~OrvaneEQGraph() override;

    //==============================================================================
    bool compact = false;
    bool curvesDirty = true;
    bool analyzerEnabled = false;
    bool hasLiveSnapshot = false;
    ORVANE::DSP::OrvaneEQAnalyzerSnapshot liveSnapshot;
    bool hasTargetSnapshot = false;
    ORVANE::DSP::OrvaneEQAnalyzerSnapshot targetSnapshot;
    bool hasAnalyzerFrame = false;
    ORVANE::DSP::OrvaneEQSpectrumFrame analyzerFrame;
    bool bypassed = false;
    int stereoMode = 0;
    OrvaneEQPalette palette;
    int selectedBand = 0;
    std::function<void (int)> onBandSelected;
    std::function<void()> onResponseTintChanged;

    //==============================================================================
    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    /** Recomputes the curves and their tint from the snapshots (clears curvesDirty). */
    void rebuildCurves();

    /** A horizontal gradient through the tint of the curve's points, alphas scaled. */
    juce::ColourGradient makeTintGradient (float x1, float x2, float y, float alphaFactor) const;

    /** The kept backdrop: the fill, the plot, the grid and the axis labels. */
    void paintBackdrop (juce::Graphics& g) const;

    OrvaneEQPlotGeometry getPlotGeometry() const noexcept;
    juce::Point<float> getHandlePosition (int band) const noexcept;
    bool bandHasGain (int band) const;

    /** Starts dragging a band (ending any gesture still held). */
    void beginBandDrag (int band, bool shiftHeld, juce::Point<float> position);
    int getDragBand() const noexcept { return dragBand; }

    /** The curve as last rebuilt, for the panel's legend and for tests. */
    struct Curves
    {
        std::vector<float> x, liveY, targetY, rawWeight, smoothedWeight;
        std::vector<juce::Colour> rawColour, smoothedColour;
    };
    const Curves& getCurves() const noexcept { return curves; }
    int getCurveRebuildCount() const noexcept { return curveRebuilds; }
    int getGlowRenderCount() const noexcept { return glowRenders; }
    /** The smoothed tint at a curve point, pulled towards the output spectrum's base colour. */
    juce::Colour tintedColourAt (int index) const noexcept;

private:
    juce::ColourGradient makeResponseGradient (float weightScale, float alphaScale, bool line) const;
    void smoothTint();
    void renderGlowImage (const OrvaneEQPlotGeometry& geometry, float deviceScale);
    void endGestures();

    void drawGrid (juce::Graphics& g, const OrvaneEQPlotGeometry& geometry) const;
    void drawAxisLabels (juce::Graphics& g, const OrvaneEQPlotGeometry& geometry) const;
    void drawInputSpectrum (juce::Graphics& g, const OrvaneEQPlotGeometry& geometry) const;
    void drawOutputSpectrum (juce::Graphics& g, const OrvaneEQPlotGeometry& geometry) const;
    void drawTargetCurve (juce::Graphics& g) const;
    void drawResponseCurve (juce::Graphics& g, const OrvaneEQPlotGeometry& geometry, juce::Image& target);
    /** Blends the kept glow into an opaque image whose plot starts at plotOrigin (device pixels). */
    void blendGlow (juce::Image& target, juce::Point<int> plotOrigin) const;
    void drawBandHandles (juce::Graphics& g) const;
    void drawStatusBadges (juce::Graphics& g, const OrvaneEQPlotGeometry& geometry) const;
    void drawBadge (juce::Graphics& g, const OrvaneEQPlotGeometry& geometry, const juce::String& text, juce::Colour colour,
                    bool onTheRight) const;

    juce::RangedAudioParameter* findBandParameter (int band, const char* suffix) const;

    juce::AudioProcessorValueTreeState& state;
    const int lane;

    float tintSignature = -1.0f;
    Curves curves;
    juce::Path livePath, targetDashes;
    // The glow at the device scale, one column of the plot after another, each cut to the rows
    // it covers (premultiplied ARGB; the rows are the plot's, in device pixels).
    struct GlowColumn
    {
        juce::uint8 red = 0, green = 0, blue = 0;
        float weight = 0.0f, top = 0.0f;
        int firstRow = 0, endRow = 0; // none when equal
        size_t offset = 0;            // the column's first pixel in glowPixels
    };
    std::vector<GlowColumn> glowColumns;
    std::vector<juce::PixelARGB> glowPixels;
    // The picture is kept in three opaque stages, each painted over a copy of the one before:
    // the backdrop (fill, grid, labels); with the input spectrum over it; with the output
    // spectrum, the curves and their handles over that. A change redraws only the stages that
    // show it (a new curve leaves the first two), and a paint with nothing new copies the last;
    // the veil and the badges are drawn live over it.
    CachedLayerImage backdrop { juce::Image::RGB }, inputLayer { juce::Image::RGB }, pictureLayer { juce::Image::RGB };
    float glowScale = 0.0f;
    bool glowDirty = true;
    int curveRebuilds = 0, glowRenders = 0;

    int dragBand = -1;
    juce::RangedAudioParameter* frequencyParameter = nullptr;
    juce::RangedAudioParameter* verticalParameter = nullptr;
    bool verticalIsQ = false;
    juce::Point<float> dragStart;
    double startFrequency = 1000.0;
    float startVerticalValue = 0.0f, startVerticalNormalised = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneEQGraph)
};
} // namespace Rorizoroz
