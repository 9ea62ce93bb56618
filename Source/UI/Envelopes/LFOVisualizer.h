#pragma once

#include "LfoDisplayModel.h"
#include "UI/Foundation/CachedLayerImage.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class CopperWrenAudioProcessor;

/** Copies the scheme of the component's look-and-feel when that is a CustomLookAndFeel, so the
    LFO editors follow a skin change at their next paint; another look-and-feel leaves it.
*/
void followSkinOfLookAndFeel (const juce::Component& component, SkinColourScheme& scheme);

/** The flat inner panel an LFO module panel draws under its picture. */
juce::Colour lfoPanelInnerColour (const SkinColourScheme& scheme);

/*  The live picture of one LFO inside its module panel: a rounded card with a grid, one cycle of
    the LFO's shape (or, for the random shapes, the recent cycles as slices), the part already
    played, a glowing play-head marker and the label "L1" .. "L8". It has no timer: the module
    panel feeds the random history from its own and repaints it. The card with its shadow and
    grid and the cycle's curve are kept as layers while they look the same; the played part and
    the marker are drawn afresh. It ignores the mouse. Message thread only.
*/
class LFOVisualizer final : public juce::Component
    , public juce::SettableTooltipClient
{
public:
    /** The ids of the LFO's SHAPE, BIPOLAR and ENVELOPE parameters and its index 0..7; another
        index reads nothing, and the picture then has no live part.
    */
    LFOVisualizer (CopperWrenAudioProcessor& processor, const juce::String& shapeId, const juce::String& bipolarId,
                   const juce::String& envelopeId, int lfoIndex);
    ~LFOVisualizer() override;

    void applySkin (const SkinDescriptor& skin);

    /** The module panel's inner colour lies under the whole picture: the picture paints it
        itself and is opaque, so its 60 Hz repaints never reach the panels below.
    */
    void setPaintsPanelUnder (bool paints);
    void setColourScheme (const SkinColourScheme& scheme) { colours = scheme; }
    const SkinColourScheme& getColourScheme() const noexcept { return colours; }

    //==============================================================================
    /** The SHAPE parameter's index, 0..5 (0 without the parameter). */
    int getShapeIndex() const noexcept;
    bool isBipolar() const noexcept { return bipolarValue == nullptr || bipolarValue->load() > 0.5f; }
    bool isEnvelope() const noexcept { return envelopeValue != nullptr && envelopeValue->load() > 0.5f; }

    void setShapeAndPolarity (int shape, bool bipolar) noexcept { history.setShapeAndPolarity (shape, bipolar); }

    /** Shows the LFO at a phase and output (the module panel hands them over as they change;
        until then the picture reads the LFO itself) and repaints what that changes: for a fixed
        shape moving on within its cycle, the strip from the played part's last corner before
        the old phase to past the new marker, else the whole picture. Returns the area repainted.
    */
    juce::Rectangle<int> showPosition (float phase, float value);
    void updateRandomHistory (int shape, bool bipolar, float phase, float value) noexcept;

    const LfoCycleHistory& getHistory() const noexcept { return history; }
    int getLfoIndex() const noexcept { return lfoIndex; }
    juce::String getIndexLabel() const { return "L" + juce::String (lfoIndex + 1); }

    /** The LFO's phase and output at the end of the last block; null for an index outside 0..7. */
    const std::atomic<float>* getPhaseSource() const noexcept { return lfoPhaseSource; }
    const std::atomic<float>* getValueSource() const noexcept { return lfoValueSource; }
    const juce::AudioParameterChoice* getShapeParameter() const noexcept { return shapeParameter; }
    bool hasBipolarValue() const noexcept { return bipolarValue != nullptr; }

    //==============================================================================
    struct Geometry
    {
        juce::Rectangle<float> card, plot;
        juce::Rectangle<int> labelBox;
    };

    /** The card, plot area and label box of a component of that size. */
    static Geometry geometryFor (int width, int height) noexcept;

    /** The line colour and accent the picture draws with, and whether it is the light picture. */
    struct Inks
    {
        bool light = false;
        juce::Colour line, accent;
    };

    Inks resolveInks() const;

    /** How many times the card (with its shadow and grid) was drawn afresh. */
    int getShadowRenders() const noexcept { return backdropLayer.getNumRenders(); }

    void paint (juce::Graphics& g) override;
    void resized() override { repaint(); }

private:
    static void clipToCard (juce::Graphics& g, juce::Rectangle<float> card, const juce::Path& cardPath);
    void drawCard (juce::Graphics& g, const Geometry& geometry, const juce::Path& cardPath) const;
    void drawGrid (juce::Graphics& g, juce::Rectangle<float> plot, float zeroLineY, juce::Colour line) const;
    juce::ColourGradient plotGradient (juce::Rectangle<float> plot) const;
    static juce::ColourGradient cardSheenGradient (juce::Rectangle<float> card);
    static juce::ColourGradient washGradient (juce::Rectangle<float> plot);
    juce::ColourGradient curveFillGradient (juce::Rectangle<float> plot, bool random, const Inks& inks) const;
    static juce::ColourGradient playedFillGradient (juce::Rectangle<float> plot, const Inks& inks);
    void drawCurveFill (juce::Graphics& g, juce::Rectangle<float> plot, const LfoDisplayPaths& paths, int shape, const Inks& inks) const;
    void drawPlayedFill (juce::Graphics& g, juce::Rectangle<float> plot, const LfoDisplayPaths& paths, int shape, const Inks& inks) const;
    void drawCurveStrokes (juce::Graphics& g, const LfoDisplayPaths& paths, int shape, const Inks& inks) const;
    void drawPlayedStrokes (juce::Graphics& g, juce::Rectangle<float> plot, const LfoDisplayPaths& paths, int shape, const Inks& inks) const;
    void drawRandomShapeOverlays (juce::Graphics& g, juce::Rectangle<float> plot, const LfoDisplayPaths& paths, int shape,
                                  const Inks& inks) const;
    void drawPhaseMarker (juce::Graphics& g, const LfoDisplayPaths& paths, bool bipolar, juce::Colour accent) const;
    void drawIndexLabel (juce::Graphics& g, const Geometry& geometry, int shape, const Inks& inks) const;

    CopperWrenAudioProcessor& processor;
    juce::AudioParameterChoice* shapeParameter = nullptr;
    const std::atomic<float>* bipolarValue = nullptr;
    const std::atomic<float>* envelopeValue = nullptr;
    const int lfoIndex;
    const LfoScopeTrace* trace = nullptr;
    const std::atomic<float>* lfoValueSource = nullptr;
    const std::atomic<float>* lfoPhaseSource = nullptr;
    SkinColourScheme colours;
    LfoCycleHistory history;
    CachedLayerImage backdropLayer, curveLayer;
    bool paintsPanelUnder = false;
    bool positionShown = false;
    float shownPhase = 0.0f, shownValue = 0.0f;
    int shownShape = -1;
    bool shownBipolar = true, shownEnvelope = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOVisualizer)
};
