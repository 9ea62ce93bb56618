#pragma once

#include "ModulatableKnobContext.h"
#include "ModulationManager.h"
#include "ModulationSourceMonitor.h"
#include "ModulationTravel.h"
#include "UI/Foundation/CustomLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/*  The rotary control of every modulatable parameter.

    It is an ordinary slider, bound to its parameter by the page that owns it, and more:
    - a source orb (or a macro orb) dropped on it becomes a route in a free modulation slot;
    - every route that targets it is drawn as a ring around the dial in its source's colour,
      with the route's range, its arc from the knob's value to where full source output takes
      it, and a live handle that follows the source about 30 times a second;
    - while Note DNA WRITE is armed with a note selected, a strip under the dial shows the
      note's value and lock.

    The route list is a copy of the editor's route index (ModulationManager), refreshed on the
    index's change message, so painting and hit tests never touch the index. The 33 ms timer
    runs only while the knob is on screen and repaints only while it has routes.

    Message thread only.
*/
class ModulatableKnob : public juce::Slider
    , public ModulatableKnobTag
    , public juce::DragAndDropTarget
    , public juce::ChangeListener
    , public juce::Timer
{
public:
    /** A knob for a destination id (8 and 11 are the filter cutoffs) on FX lane 0..7 (-1: not in
        the FX chain), driving parameterId (kept only when the parameter exists), with a grain
        sub-target 1..18 (clamped; 0 for none).
    */
    ModulatableKnob (ModulatableKnobContext& context, int destinationIndex, int fxLane, const juce::String& parameterId,
                     const juce::String& displayName, int grainTarget);
    ~ModulatableKnob() override;

    //==============================================================================
    /** Sets the parameter the knob drives (dropped when the parameter state has no such id) and,
        when not empty, the destination's display name; then refreshes the routes.
    */
    void setModulationTarget (juce::String parameterId, juce::String displayName);

    /** Makes the knob a band knob of an ORVANE EQ: band code 1..30 of the instance; any other
        band clears both. Refreshes the routes.
    */
    void setOeqBandTarget (int band, const juce::String& oeqInstanceId);

    /** The value text of the knob's readout; empty: the parameter's own text. */
    void setValueFormatter (std::function<juce::String (float)> formatter);

    /** Drops and the "Add Modulation" menu are allowed (the default) or not. */
    void setAcceptsModulationDrops (bool accepts);

    int getDestinationIndex() const noexcept { return destinationIndex; }
    int getFxLane() const noexcept { return fxLane; }
    int getGrainTarget() const noexcept { return grainTarget; }
    int getOeqBand() const noexcept { return oeqBand; }
    const juce::String& getOeqInstanceId() const noexcept { return oeqInstanceId; }
    const juce::String& getParameterId() const noexcept { return parameterId; }
    const juce::String& getDisplayName() const noexcept { return displayName; }
    bool acceptsDrops() const noexcept { return acceptsModulationDrops; }

    //==============================================================================
    /** The routes that target this knob, in slot order. */
    const std::vector<ModulationRouteInfo>& getRoutes() const noexcept { return routes; }

    /** Copies the routes of this knob's target from the route index; hovered and dragged route
        indexes that no longer exist become -1.
    */
    void refreshRoutes();

    int getHoveredRouteIndex() const noexcept { return hoveredRouteIndex; }
    int getActiveRouteIndex() const noexcept { return activeRouteIndex; }

    /** Writes a route from source 1..25 to this knob's target into a free slot: a grain route,
        an EQ-band route or a plain route by the knob's target. The slot 0..31, or -1 when
        nothing could be written.
    */
    int writeRouteFromSource (int sourceId);

    /** The EQ instance on the knob's lane for a band knob (stored as the knob's instance), or
        empty (the knob's instance emptied) when the lane holds no ORVANE EQ.
    */
    juce::String resolveOeqInstanceId();

    //==============================================================================
    /** The ring geometry for the knob's current size (ring 0 outermost). */
    ModKnobRingLayout computeRingLayout() const;

    /** What the ring painter draws for route `index` now. */
    ModRingRouteDisplay buildRouteArc (const ModulationRouteInfo& route, int index);

    /** Where full source output takes the knob under a depth: 0..1 of its travel. */
    float modulatedPosition (const ModulationRouteInfo& route, float depth);

    /** The route's depth now, -1..1 (0 when its depth parameter is missing). */
    float getRouteDepth (int index) const noexcept;

    const ModulationSourceMonitor& getSourceMonitor() const noexcept { return sources; }

    //==============================================================================
    /** How the knob tells it is on screen; replaced by tests, which have no screen. */
    std::function<bool()> isOnScreen;

    /** The title and message of the alert a failed route write opens. */
    static constexpr const char* failedTitle = "Modulation Failed!";
    static constexpr const char* failedMessage =
        "The modulation route could not be published. The target may be unavailable or all modulation slots may be in use.";

    /** Shows an alert (title, message); empty means JUCE's asynchronous warning box. Process-wide,
        message thread; tests catch alerts here.
    */
    static std::function<void (const juce::String&, const juce::String&)>& alertPresenter();

    //==============================================================================
    void paint (juce::Graphics&) override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    bool isDragHovering() const noexcept { return dragHover; }
    int getDragSourceId() const noexcept { return dragSourceId; }

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    /** The knob's refresh period while on screen. */
    static constexpr int timerIntervalMs = 33;

protected:
    ModulatableKnobContext& context;
    CopperWrenAudioProcessor& processor;

    /** Paints the Note DNA strip under the dial while WRITE is armed on a note. */
    void paintNoteDnaStrip (juce::Graphics&);

    /** The value the strip shows for the selected note while this knob writes it; NaN otherwise. */
    float noteDnaValueBeingWritten = std::numeric_limits<float>::quiet_NaN();

    int hoveredRouteIndex = -1;
    int activeRouteIndex = -1;

private:
    void assignModulationTarget (const juce::String& newParameterId, const juce::String& newDisplayName);
    void updateTimer();
    void endDragHover();
    float proportionOfValue (float value);
    bool isEnabledWithParent() const;

    int destinationIndex = 0;
    int fxLane = -1;
    int grainTarget = 0;
    int oeqBand = 0;
    juce::String oeqInstanceId;
    bool acceptsModulationDrops = true;
    juce::String parameterId, displayName;
    std::function<juce::String (float)> valueFormatter;

    std::vector<ModulationRouteInfo> routes;
    std::vector<ModulationTravel> routeTravels;              // per route, for plain routes
    std::vector<const std::atomic<float>*> routeDepthValues; // per route, null when missing
    std::vector<ModRingRouteDisplay> arcs;                   // rebuilt on every paint

    bool dragHover = false;
    int dragSourceId = 0;
    juce::Point<float> dragPosition;

    ModulationSourceMonitor sources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulatableKnob)
};
