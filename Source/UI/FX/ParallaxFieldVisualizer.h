#pragma once

#include "FxBlockChecks.h"
#include "UI/Foundation/CachedLayerImage.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

struct ParallaxVisualState;

namespace Rorizoroz
{
/** The loudness of a block, 0..1: sqrt (mean (mid² + side²)) x 1.75 with a one-channel block
    read as left = right; 0 for an empty block.
*/
float computeFieldEnergy (const juce::AudioBuffer<float>& block);

/** A 0..1 value as a whole percent without sign or percent sign ("37"). */
juce::String formatWholePercent (float value);

/** A skew -1..1 in hundredths: "+25", "-40", "0". */
juce::String formatFieldSkew (float skew);

/** A value with two decimals that never reads "-0.00". */
juce::String formatFieldCorrelation (float correlation);

/** The record with each non-finite field replaced by its floor: 0 for the measured correlation
    and shares, the setting's default (as the module maps it) for a setting.
*/
ParallaxVisualState withFiniteFields (const ParallaxVisualState& state) noexcept;

/** A closed octagon with corners cut at 45 degrees by the cut held within 3 and a quarter of
    the shorter side (3 whenever the cut asked for is below 3); empty for an empty area.
*/
juce::Path makeFieldFramePath (juce::Rectangle<float> area, float cut);

/** What the trace of one block gave: its weighted centre (component coordinates), how densely
    it filled the stage (0..1), its largest point weight, and whether it had any weight at all.
*/
struct FieldTraceSummary
{
    float centroidX = 0.0f, centroidY = 0.0f;
    float density = 0.0f, peak = 0.0f;
    bool valid = false;
};

/*  The stereo-field display of the Parallax card: a chamfered card with a header of readouts
    (centre lock, the field's mode word, correlation and mix), the field stage, a footer of four
    readout tiles in the focus view (WIDTH, DEPTH, SKEW, CORR) and a BYPASSED veil.

    The stage turns the module's visual state and its latest output block into an abstract
    picture: a field ellipse that grows with width, bloom and depth, a lens swelling with the
    mix, a side bar for the precedence, a bar that rises with the anchor, three lobes breathing
    and leaning with the skew, an air crest, a centre pillar for the centre lock, and the block's
    mid/side trace with its weighted centre marked.

    The card's owner hands it records and blocks; every 16 ms the display eases its twelve values
    and the energy towards them and repaints, but only while something moves: a value still on
    its way, or a record or block that came in during the last few ticks (the breathing pulse
    moves only then too). A hidden display does no work. Non-finite fields of a record are taken
    as their floor (0 for the measured shares and the correlation, the default for a setting);
    a block with a non-finite sample is ignored. Message thread only.
*/
class ParallaxFieldVisualizer : public juce::Component
    , private juce::Timer
{
public:
    /** The twelve values in the order of the record. */
    enum Field
    {
        width,
        depth,
        bloom,
        centerLock,
        correlation,
        midEnergy,
        sideEnergy,
        anchor,
        precedence,
        skew,
        air,
        mix,
        numFields
    };

    /** The layers of the stage, in the order they are drawn. */
    enum class StageLayer
    {
        backdrop,
        mixLens,
        precedenceBar,
        anchorBar,
        lobes,
        airCrest,
        centerPillar,
        trace,
        centroidMarker
    };

    /** The colours of one paint and the dimming factor (0.38 while bypassed, else 1). */
    struct FieldColours
    {
        bool light = false;
        juce::Colour fieldBase, fieldTop, fieldFrame, fieldAccent, fieldAccentAlt, fieldHighlight, fieldText;
        juce::Colour stageFill, stageShade;
        float dim = 1.0f;
    };

    /** The areas of the display for its size and view. */
    struct Layout
    {
        juce::Rectangle<float> field, header, stage, footer;
    };

    static constexpr int tickMs = 16;
    static constexpr int hiddenTickMs = 250;

    /** Ticks a record or block keeps the display animating after it came in. */
    static constexpr int liveTicks = 8;

    ParallaxFieldVisualizer();
    ~ParallaxFieldVisualizer() override;

    /** The focus view's layout; a change repaints. */
    void setExpanded (bool shouldBeExpanded);
    bool isExpanded() const noexcept { return expanded; }

    /** The veil and the dimming; a change repaints. */
    void setBypassed (bool shouldBeBypassed);
    bool isBypassed() const noexcept { return bypassed; }

    /** Keeps a copy of the block (storage kept while its shape stays) and its energy as the
        energy's target; a block with a non-finite sample is ignored.
    */
    void pushAudioSnapshot (const juce::AudioBuffer<float>& block);

    /** The record's values become the targets, a non-finite one its floor. */
    void setVisualState (const ParallaxVisualState& state);

    /** FOCUSED, IMMERSIVE, WIDE, DEEP, AIRLIT or BALANCED from the eased values. */
    juce::String getFieldModeName() const;

    /** The eased values and the energy jump to their targets, for a picture that must show a
        state at once (the screenshot sheet, the tests).
    */
    void snapToTargets();

    /** One step of the timer: the pulse, the easing, and a repaint while anything moves. */
    void tick();

    /** How the display tells it is on screen; replaced by tests, which have no screen. */
    std::function<bool()> isOnScreen;

    float getSmoothed (Field field) const noexcept { return smoothed[(size_t) field]; }
    float getTarget (Field field) const noexcept { return targets[(size_t) field]; }
    float getEnergy() const noexcept { return energy; }
    float getEnergyTarget() const noexcept { return energyTarget; }
    float getPulse() const noexcept { return pulse; }
    const juce::AudioBuffer<float>& getAudioSnapshot() const noexcept { return audioSnapshot; }

    /** How many repaints the timer has asked for. */
    int getNumRepaintsAsked() const noexcept { return repaintsAsked; }

    /** How many times the unchanging part of the card has been painted afresh. */
    int getNumCardRenders() const noexcept { return card.getNumRenders(); }

    FieldColours makeFieldColours() const;
    Layout computeLayout() const noexcept;

    /** The plot area inside a stage area. */
    juce::Rectangle<float> getPlotArea (juce::Rectangle<float> stage) const noexcept;

    /** The stage with its frame and its nine layers, each clipped to the stage. */
    void drawFieldStage (juce::Graphics& g, juce::Rectangle<float> stage, const FieldColours& colours) const;

    /** One layer of the stage on its own, clipped to the stage as drawFieldStage clips it; the
        trace and the marker give the trace's summary.
    */
    FieldTraceSummary drawStageLayer (juce::Graphics& g, StageLayer layer, juce::Rectangle<float> stage, const FieldColours& colours) const;

    /** The trace's summary over a plot area without drawing it; path, when given, gets the trace,
        without the points that lie within tolerance of the line between the points kept around
        them (0 keeps every point).
    */
    FieldTraceSummary traceField (juce::Rectangle<float> plot, juce::Path* path, float tolerance = 0.0f) const;

    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override { tick(); }

    /** A chip's or tile's plate, kept in the card's picture, or what is drawn over it. */
    enum class ReadoutPart
    {
        plates,
        contents
    };

    void drawCard (juce::Graphics& g, const Layout& layout, const FieldColours& colours) const;
    void drawHeader (juce::Graphics& g, juce::Rectangle<float> area, const FieldColours& colours, ReadoutPart part) const;
    void drawFieldBackground (juce::Graphics& g, juce::Rectangle<float> area, const FieldColours& colours) const;
    void drawStageBase (juce::Graphics& g, juce::Rectangle<float> stage, const FieldColours& colours) const;
    void drawStageLive (juce::Graphics& g, juce::Rectangle<float> stage, const FieldColours& colours) const;
    void drawExpandedHeader (juce::Graphics& g, juce::Rectangle<float> area, const FieldColours& colours, ReadoutPart part) const;
    void drawCompactHeader (juce::Graphics& g, juce::Rectangle<float> area, const FieldColours& colours, ReadoutPart part) const;
    void drawFieldFooter (juce::Graphics& g, juce::Rectangle<float> area, const FieldColours& colours, ReadoutPart part) const;
    void drawReadoutChip (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, juce::Colour text,
                          const juce::String& label, float alpha, ReadoutPart part) const;
    void drawReadoutTile (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& label, const juce::String& value,
                          float v, juce::Colour colour, float dim, bool bipolar, ReadoutPart part) const;
    void drawBypassVeil (juce::Graphics& g, juce::Rectangle<float> area, const FieldColours& colours) const;

    FieldTraceSummary drawLayer (juce::Graphics& g, StageLayer layer, juce::Rectangle<float> plot, const FieldColours& colours,
                                 const FieldTraceSummary& trace) const;
    void drawStageBackdrop (juce::Graphics& g, juce::Rectangle<float> p, const FieldColours& c) const;
    void drawMixLens (juce::Graphics& g, juce::Rectangle<float> p, const FieldColours& c) const;
    void drawPrecedenceBar (juce::Graphics& g, juce::Rectangle<float> p, const FieldColours& c) const;
    void drawAnchorBar (juce::Graphics& g, juce::Rectangle<float> p, const FieldColours& c) const;
    void drawFieldLobes (juce::Graphics& g, juce::Rectangle<float> p, const FieldColours& c) const;
    void drawAirCrest (juce::Graphics& g, juce::Rectangle<float> p, const FieldColours& c) const;
    void drawCenterPillar (juce::Graphics& g, juce::Rectangle<float> p, const FieldColours& c) const;
    FieldTraceSummary drawFieldTrace (juce::Graphics& g, juce::Rectangle<float> p, const FieldColours& c) const;
    void drawCentroidMarker (juce::Graphics& g, juce::Rectangle<float> p, const FieldTraceSummary& summary, const FieldColours& c) const;

    float value (Field field) const noexcept { return smoothed[(size_t) field]; }
    bool isSettled() const noexcept;

    bool expanded = false;
    bool bypassed = false;
    juce::AudioBuffer<float> audioSnapshot;
    std::array<float, numFields> targets {};
    std::array<float, numFields> smoothed {};
    float pulsePhase = 0.0f;
    float pulse = 0.0f;
    float energyTarget = 0.0f;
    float energy = 0.0f;

    int liveTicksLeft = 0;
    int repaintsAsked = 0;
    CachedLayerImage card;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParallaxFieldVisualizer)
};
} // namespace Rorizoroz
