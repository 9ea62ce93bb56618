#pragma once

#include "FilterSettingsSource.h"
#include "UI/Foundation/CachedLayerImage.h"
#include "UI/Foundation/FrameTimer.h"
#include "UI/Modulation/ShowingWatcher.h"
#include "Voice/Filters/FilterSlotPair.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class CopperWrenAudioProcessor;
struct SkinColourScheme;

/*  The synth page's hexagonal picture of one filter slot's response, and a drag surface for
    that slot's cutoff (across: the whole cutoff range over the full width) and resonance (up:
    the whole range over the full height); with Note DNA WRITE armed the drag writes the
    selected note's locks instead, as one undo step.

    Every 33 ms the display draws what is heard: both slots' cutoffs as the last audio block
    played them (the parameters until a modulation route acts on the filters), resolved with
    the link rules by a private filter pair set up as the voices set up theirs, and each
    plotted column read from that pair's small-signal response. While FILTER_LINK is on the
    other slot's curve is drawn too. The frame, screen and grid are kept as a picture redrawn
    only when the size or the skin changes; while the display is not showing its tick does
    nothing and it catches up as soon as it shows again.

    A missing cutoff or resonance parameter leaves the display undraggable. Message thread.
*/
class FilterDisplay final : public juce::Component, private FrameTimer
{
public:
    static constexpr int tickMs = 33;

    /** Slot 0 or 1 of the processor; starts its timer, which runs until destruction. */
    FilterDisplay (CopperWrenAudioProcessor& processor, int filterIndex);

    /** Closes a drag still open: a plain drag's change gestures end, a per-note write is put back. */
    ~FilterDisplay() override;

    /** Called on a double-click; empty at construction. */
    std::function<void()> onDoubleClick;

    /** Called at the start of every tick, showing or not, before anything else (the panel
        applies what its listeners noticed there).
    */
    std::function<void()> onTick;

    /** How the display tells it is on screen; replaced by tests, which have no screen. */
    std::function<bool()> isOnScreen;

    /** Rebuilds and repaints now when a tick was skipped off screen and the display shows again. */
    void catchUpIfShown();

    //==============================================================================
    /** The hexagon and plot of a display size. */
    struct Geometry
    {
        juce::Point<float> centre;
        float radius = 0.0f;
        juce::Path hexagon, screen, ring, inset;
        juce::Rectangle<float> plot;

        explicit Geometry (juce::Rectangle<float> bounds);
    };

    /** The colours of a skin's scheme, in the order the picture uses them. */
    struct Colours
    {
        juce::Colour plotBackground, gridMajor, gridMinor, curveFill, curve, linkedCurve, haloInner, haloOuter, bezelTop,
            bezelBottom, screenTop, screenBottom, ticks;

        static Colours fromScheme (const SkinColourScheme& scheme);
    };

    /** Rebuilds both paths from the current settings (what a showing tick does before it repaints). */
    void rebuildPaths();

    const juce::Path& getResponsePath() const noexcept { return responsePath; }
    const juce::Path& getLinkedResponsePath() const noexcept { return linkedResponsePath; }
    int getFilterIndex() const noexcept { return filterIndex; }
    bool isDragging() const noexcept { return plainDrag; }
    bool isNoteDnaDragging() const noexcept { return noteDnaDrag; }

    /** How many times the curves were built (a tick with nothing changed builds none). */
    int getPathBuilds() const noexcept { return pathBuilds; }

    /** How many times the kept frame picture was painted afresh. */
    int getFrameRenders() const noexcept { return frameLayer.getNumRenders(); }

    void timerCallback() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    /** The request the curves are drawn for: the parameters, with the cutoffs the last block
        played while a modulation route acts on the filters.
    */
    ResponseRequest makeRequest (double sampleRate) const;

    /** True when the paths were built for the settings and size the display has now. */
    bool pathsAreCurrent() const;

    void paintFrame (juce::Graphics&, const Geometry&, const Colours&) const;
    void paintCurves (juce::Graphics&, const Geometry&, const Colours&) const;
    void endDrag();

    CopperWrenAudioProcessor& processor;
    const int filterIndex;
    FilterSettingsSource settings;
    juce::RangedAudioParameter* cutoffParameter = nullptr;
    juce::RangedAudioParameter* resonanceParameter = nullptr;
    ORVANEFilters::FilterSlotPair pair;
    juce::Path responsePath, linkedResponsePath;
    CachedLayerImage frameLayer;
    ShowingWatcher showingWatcher;

    float dragStartCutoff = 0.0f;    // the cutoff law's 0..1
    float dragStartResonance = 0.0f; // the resonance range's 0..1
    bool plainDrag = false, noteDnaDrag = false;
    bool stale = true;               // a tick was skipped while not showing
    ResponseRequest drawnRequest;    // what the paths were last built for
    juce::Rectangle<int> drawnBounds;
    bool drawnLinked = false;
    int pathBuilds = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterDisplay)
};
