#pragma once

#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <functional>

/** The colours the Delta strips paint with: the dark defaults, or for the light skin its Delta
    roles and visualiser entries.
*/
struct DeltaPalette
{
    juce::Colour signalColour, accentColour, bodyTop, bodyBottom, plateTop, plateBottom, wellTop, wellBottom, rimHighlight, rimShadow,
        dropShadow, trackColour, labelColour, glowHot;

    bool operator== (const DeltaPalette&) const = default;
};

DeltaPalette makeDefaultDeltaPalette();

/** The default palette, or the light column for the light skin. */
DeltaPalette makeDeltaPalette (const SkinColourScheme& scheme);

/*  The look of the synth page's two Delta strips (the Delta core and its FM routing strip): a
    shield-shaped layered chassis with a honeycomb well and an activity glow painted behind the
    controls, the Delta wave stepper's face with one glyph per wave, and the strips' knobs (an
    arc above 40 px, a small disc with a pointer below). The honeycomb tile and the noise glyphs
    are built once; the owner rewrites `palette` when the skin changes. Message thread.
*/
class DeltaLookAndFeel : public CustomLookAndFeel
{
public:
    DeltaLookAndFeel();
    ~DeltaLookAndFeel() override;

    DeltaPalette palette = makeDefaultDeltaPalette();

    /** The shield outline in r: chamfered top corners, a tab at the bottom, 4 px round corners. */
    static juce::Path makeChassisPath (juce::Rectangle<float> r);

    /** The chassis in bounds; glow 0..1 is the activity (above 0.01 the well glows and breathes). */
    void drawChassis (juce::Graphics& g, juce::Rectangle<float> bounds, float glow);

    /** The well of the chassis in bounds: all that the glow paints lies inside it. */
    static juce::Rectangle<float> wellArea (juce::Rectangle<float> bounds) noexcept;

    /** The colours the glow washes the well and draws its traces with at an activity and a time
        of the breathing clock (both clear at 0.01 and below): the glow changes nothing else, so
        equal inks paint the same picture.
    */
    struct GlowInks
    {
        juce::Colour wash, trace;

        bool operator== (const GlowInks&) const = default;
    };

    GlowInks glowInks (float glow, double timeMs) const;

    /** The wave stepper face: disc, ring (accent while highlighted) and the glyph of wave 0..5. */
    void drawWaveGlyph (juce::Graphics& g, juce::Rectangle<float> bounds, int wave, bool highlighted);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;

    /** The glow's breathing clock in ms; empty: the millisecond counter. Tests hold it. */
    std::function<juce::uint32()> clockMs;

    const juce::Image& getHexTile() const noexcept { return hexTile; }
    const juce::Path& getWhiteNoiseGlyph() const noexcept { return whiteNoiseGlyph; }
    const juce::Path& getPinkNoiseGlyph() const noexcept { return pinkNoiseGlyph; }

    /** The glow colour of an activity level: signal to accent up to 0.5, accent to hot above. */
    juce::Colour glowColour (float glow) const;

    /** The path of a wave's glyph in the glyph box; empty for waves other than 0..5. */
    juce::Path makeWaveGlyph (int wave, juce::Rectangle<float> box) const;

private:
    juce::Image hexTile;
    juce::Path whiteNoiseGlyph, pinkNoiseGlyph;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeltaLookAndFeel)
};
