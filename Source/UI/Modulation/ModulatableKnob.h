#pragma once

#include "ModulatableKnobContext.h"
#include "ModulationManager.h"
#include "ModulationSourceMonitor.h"
#include "ModulationTravel.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/FrameTimer.h"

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
      note's value and lock, and a drag writes the note's lock instead of the parameter;
    - a route's handle is dragged along its ring to set the route's depth (400 px for the whole
      range, a tenth with Shift, semitone routes in whole semitones), a filter cutoff knob
      drags along the cutoff law (200 px for 20 Hz..20 kHz), a double-click removes the route
      under the pointer (or the selected note's lock), and the right-click menu offers the
      readout styles, "Add Modulation", removal of each route and MIDI learn;
    - a floating readout tells the value, the route's amount in the destination's units, what a
      drop will do, where the routes take the knob, the MIDI learn state and the note's lock.
      One knob shows a readout at a time (getActiveReadoutKnob).

    A depth drag keeps the route it grabbed: the depth parameter is taken at the press and every
    step is written to it, whatever a rebuild of the route list does to the list meanwhile.
    A knob hidden or destroyed mid-gesture closes the host gesture it opened and cancels its
    own Note DNA write.

    The route list is a copy of the editor's route index (ModulationManager), refreshed on the
    index's change message, so painting and hit tests never touch the index. The 33 ms timer
    runs only while the knob is on screen and repaints only while it has routes.

    Message thread only.
*/
class ModulatableKnob : public juce::Slider
    , public ModulatableKnobTag
    , public juce::DragAndDropTarget
    , public juce::ChangeListener
    , public FrameTimer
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

    //==============================================================================
    /** The texts of one readout. All three of title, value and detail empty: no readout. */
    struct NativeReadoutPayload
    {
        juce::String title, value, detail, tag;
        juce::Colour colour { 0xFFFFFFFF };
        bool preview = false;

        bool isEmpty() const noexcept { return title.isEmpty() && value.isEmpty() && detail.isEmpty(); }
    };

    /** What the knob's readout shows. */
    enum ReadoutState
    {
        readoutNone = 0,
        readoutBase = 1,
        readoutRoute = 2,
        readoutDrop = 3,
        readoutLiveRoutes = 4,
        readoutMidiLearn = 5,
        readoutNoteDna = 6
    };

    /** Chooses the readout for what the knob is doing now and shows it, or hides it. */
    void updateReadout (bool force);

    /** Hides the knob's readout at once and forgets its state and cached texts. */
    void resetReadout();

    int getReadoutState() const noexcept { return readoutState; }

    /** The knob whose readout is on screen, or null. Message thread. */
    static ModulatableKnob* getActiveReadoutKnob() noexcept;

    NativeReadoutPayload makeBasePayload();
    NativeReadoutPayload makeRoutePayload (const ModulationRouteInfo& route, float depth);
    NativeReadoutPayload makeDropPayload (int sourceId);
    NativeReadoutPayload makeLiveRoutesPayload();
    NativeReadoutPayload makeMidiLearnPayload();

    /** The payload of a state, rebuilt by builder when forced, for another state or after
        83.333 ms on the readout clock; else the cached one.
    */
    NativeReadoutPayload getCachedPayload (int state, const std::function<NativeReadoutPayload()>& builder, bool force);

    juce::String getKnobLabel() const;
    juce::String getSourceName (int sourceIndex) const;
    juce::String getRouteTargetLabel (const ModulationRouteInfo& route) const;
    juce::String formatKnobValue (float value);
    juce::String formatRouteAmount (const ModulationRouteInfo& route, float depth);

    /** The knob's value text (formatKnobValue), for the slider's own pop-up too. */
    juce::String getTextFromValue (double value) override;

    bool isMidiLearnWaiting() const noexcept { return midiLearnWaiting; }
    bool isMidiLearnPending() const noexcept { return midiLearnPending; }
    int getLearnedCc() const noexcept { return learnedCc; }
    int getLearnedChannel() const noexcept { return learnedChannel; }

    /** How long "MIDI ASSIGNED" stays up after a controller was learned. */
    static constexpr double midiAssignedHoldMs = 1600.0;
    /** The shortest time between two rebuilds of a readout's texts. */
    static constexpr double payloadIntervalMs = 1000.0 / 12.0;

    //==============================================================================
    /** The route whose handle lies within 10 px of the point (knob coordinates), lowest
        index first; -1 for none.
    */
    int hitTestRoute (juce::Point<float> position);

    /** Where route index's handle sits now (knob coordinates); the dial centre for an index
        outside the list or a knob too small for rings.
    */
    juce::Point<float> getRouteHandlePosition (int index);

    /** hoveredRouteIndex from the pointer's position; repaints when it changed. */
    void updateHoveredRoute();

    /** The depth that puts the route's handle at target (0..1 of the travel). */
    float depthForTargetPosition (const ModulationRouteInfo& route, float target);

    /** Filter cutoff knobs (destinations 8 and 11) drag along the cutoff law. */
    bool isCutoffKnob() const noexcept { return destinationIndex == 8 || destinationIndex == 11; }

    /** The cutoff parameter of a cutoff knob: its own, else FILTER1_CUTOFF / FILTER2_CUTOFF. */
    juce::RangedAudioParameter* getCutoffParameter() const;

    bool isDepthDragActive() const noexcept { return depthDragParameter != nullptr; }
    bool isCutoffDragActive() const noexcept { return cutoffDragActive; }
    bool isNoteDnaGestureActive() const noexcept { return noteDnaGestureActive; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    //==============================================================================
    /** The right-click menu as it would open now. */
    juce::PopupMenu createContextMenu();

    /** Opens the right-click menu at the pointer; its answer reaches only a living knob. */
    void showContextMenu (juce::Point<int> screenPosition);

    /** Acts on a chosen menu item (0: dismissed). */
    void handleMenuResult (int result);

    /** Item ids of the menu's own items; sources use their ids 1..25. */
    static constexpr int firstRemoveRouteItem = 2000;

    /** Shows a menu and hands its answer to the callback; empty means the standard
        asynchronous menu at the pointer. Tests catch menus here.
    */
    std::function<void (juce::PopupMenu, std::function<void (int)>)> launchMenu;

    /** The title and message of the alert a failed route write opens. */
    static constexpr const char* failedTitle = "Modulation Failed!";
    static constexpr const char* failedMessage =
        "The modulation route could not be published. The target may be unavailable or all modulation slots may be in use.";

    /** Shows an alert (title, message); empty means JUCE's asynchronous warning box. Process-wide,
        message thread; tests catch alerts here.
    */
    static std::function<void (const juce::String&, const juce::String&)>& alertPresenter();

    /** Opens the "Modulation Failed!" alert with the message through the presenter. */
    static void showFailedAlert (const juce::String& message = failedMessage);

    /** Opens a warning alert through the presenter; the modulation pages' alerts go here. */
    static void showAlert (const juce::String& title, const juce::String& message);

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
    // Gestures (ModulatableKnobGestures.cpp).
    void writeDepthDragStep (const juce::MouseEvent&);
    void writeCutoffDragStep (const juce::MouseEvent&);
    void writeNoteDnaDragStep (const juce::MouseEvent&);
    float noteDnaDragDistance (const juce::MouseEvent&) const;
    void removeRoute (const ModulationRouteInfo& route);
    void writeRouteOrAlert (int sourceId);
    void syncPopupDisplay();
    void endDepthDrag();
    void endCutoffDrag();
    /** Ends an open depth or cutoff gesture and cancels the knob's own Note DNA write. */
    void abandonGestures();
    int findRouteOfSlot (int slot) const noexcept;
    juce::Point<float> handlePosition (const ModKnobRingLayout& layout, int ring, float endPosition) const;

    // Readouts (ModulatableKnobReadouts.cpp).
    void showReadoutPayload (int state, const NativeReadoutPayload& payload, juce::Point<float> anchor,
                             juce::Rectangle<float> bounds, bool force);
    void fadeReadout();
    void showNoteDnaReadout();
    void stepMidiLearn();
    void clearMidiLearn();
    void readoutMidiLearnStarted();
    juce::String routeValueText (const ModulationRouteInfo& route, float value);
    juce::String labelOfParameterId (const juce::String& id) const;
    float routeDestinationValue (const ModulationRouteInfo& route, const ModulationTravel& travel, float amount);
    juce::NormalisableRange<float> knobRange() const;
    juce::RangedAudioParameter* getKnobParameter() const;

    void assignModulationTarget (const juce::String& newParameterId, const juce::String& newDisplayName);
    /** True while the knob has something its tick follows: routes, the pointer, a drag, a readout or a MIDI learn. */
    bool needsTicks() const;
    void updateTimer();
    void leaveScreen();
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

    // The rings' layers (ModulatableKnobRings.cpp) and what they were drawn for.
    struct DialKey
    {
        juce::Rectangle<float> dial;
        float position = 0.0f, startAngle = 0.0f, endAngle = 0.0f, origin = 0.0f;
        double minimum = 0.0, maximum = 0.0;
        bool enabled = false, active = false, pressed = false, crown = false, bipolar = false;
        juce::Colour fill, thumb;
        int steps = 0;

        bool operator== (const DialKey&) const = default;
    };

    struct RingLayerKey
    {
        int width = 0, height = 0;
        float scale = 0.0f;
        const CustomLookAndFeel* skin = nullptr;
        juce::Colour background;
        bool dialInLayer = false;
        DialKey dial;
        std::vector<ModRingRouteDisplay> routes; // the shown rings, live values left out

        bool operator== (const RingLayerKey&) const = default;
    };

    DialKey makeDialKey();
    void paintRingLayers (juce::Graphics&, CustomLookAndFeel& skin, const ModKnobRingLayout& layout);
    void paintPlainDial (juce::Graphics&, CustomLookAndFeel* skin);

    RingLayerKey ringLayerKey, nextRingLayerKey;
    std::vector<juce::Image> ringLayers;

    // The dial of a knob without routes, kept for the repaints its parent makes over it.
    RingLayerKey plainDialKey;
    juce::Image plainDial;

    bool dragHover = false;
    int dragSourceId = 0;
    juce::Point<float> dragPosition;

    ModulationSourceMonitor sources;
    juce::RangedAudioParameter* knobParameter = nullptr;       // of parameterId, or null
    const juce::AudioParameterChoice* sourceChoices = nullptr; // MOD1_SRC: the source names

    // Where the pointer is, from the knob's own mouse events (so hover works without a screen).
    bool pointerOver = false;
    juce::Point<float> lastPointerPosition;

    // Gesture state.
    juce::RangedAudioParameter* depthDragParameter = nullptr; // the grabbed route's depth, held until release
    ModulationRouteInfo depthDragRoute;                       // the grabbed route as it was at the press
    juce::RangedAudioParameter* cutoffDragParameter = nullptr;
    float depthDragStart = 0.0f;
    float cutoffDragStart = 0.0f;
    bool cutoffDragActive = false;
    bool noteDnaGestureActive = false;
    bool menuPress = false;
    float gestureStartProportion = 0.0f;
    float gestureStartCutoffProportion = 0.0f;

    // Readout state.
    int readoutState = readoutNone;
    NativeReadoutPayload cachedPayload;
    int cachedPayloadState = readoutNone;
    double cachedPayloadTimeMs = -100000.0;
    bool cachedPayloadValid = false;
    bool midiLearnWaiting = false;
    bool midiLearnPending = false;
    int learnedChannel = 0;
    int learnedCc = -1;
    int learnSerial = 0;
    double midiAssignedUntilMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulatableKnob)
};
