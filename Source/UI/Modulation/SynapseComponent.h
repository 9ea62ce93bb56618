#pragma once

#include "UI/Foundation/ForgeLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

class CopperWrenAudioProcessor;
class ModulationSourceMonitor;

/** The route node's options button: three dots, with a double-click of its own. */
class HexButton final : public juce::Button
{
public:
    HexButton() : juce::Button ("Opt") {}

    std::function<void()> onDoubleClick;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
};

/*  The route node of one modulation slot on the living matrix page: a card with the slot's
    number, its source and its destination, a preview of the source's shape scaled by the depth
    with a tracer of its live value, and a depth strip (drag for -1..1, snapping at the ends and
    the centre) that also shows how far other routes move this depth.

    It keeps no route of its own: it reads the slot's parameters and properties and writes them
    back, globally or, with Note DNA WRITE armed, into the selected note's locks. Sources drop
    on its body (the slot's new source) or on its depth strip (a new route to this route's
    depth); a destination orb drops its destination; another node's header swaps the two routes
    (Ctrl copies). Its header drags onto another node, its body drags its source.

    Process-wide switches (tracers, values on every node) are message-thread state. The 16 ms
    timer repaints only while a tracer moves, a shown value changes or a drag runs.
    Message thread only.
*/
class SynapseComponent final : public juce::Component
    , public juce::Timer
    , public juce::DragAndDropTarget
{
public:
    SynapseComponent (juce::AudioProcessorValueTreeState& state, const juce::String& sourceParameterId,
                      const juce::String& destinationParameterId, const juce::String& depthParameterId);
    ~SynapseComponent() override;

    std::function<void (SynapseComponent*)> onRemoveRequested, onHoverStart, onHoverEnd;

    /** The owner's preview of the source: fills channel 0 of a 1 x 128 buffer with -1..1. */
    void setSourcePreviewFunction (std::function<void (juce::AudioBuffer<float>&)> function);

    //==============================================================================
    int getSlotIndex() const;
    int getSourceIndex() const;
    juce::String getGrainTargetParamId() const;
    int getGrainTarget() const;
    int getOeqBand() const;
    juce::String getOeqInstanceId() const;
    bool isRouteActive() const;
    bool isGrainTargetAvailable (int target) const;
    juce::String getGrainTargetLabel() const;
    juce::String getOeqBindingLabel() const;

    /** How far the other slots' routes to this route's depth move it now (-1..1); count is how
        many there are.
    */
    float computeIncomingDepthModulation (int& count) const;

    /** The depth told in the destination's terms ("+50% / 1.00 kHz->5.00 kHz"). */
    juce::String depthTravelText (float depth) const;

    //==============================================================================
    /** The depth for a pointer x on the depth strip: -1..1, 1 or -1 past 0.98, 0 within 0.05. */
    static float depthForStripPosition (float x, int width) noexcept;

    /** Writes the slot's destination (lane, parameter id and display for an FX-chain target;
        -1 and empty otherwise), clearing its grain target and EQ band; with Note DNA WRITE
        armed, the selected note's lock instead.
    */
    void setDestination (int destination, int lane, const juce::String& parameterId, const juce::String& displayText);

    /** Writes the slot's grain sub-target 1..18 (0 clears it), clearing its destination, EQ band
        and FX binding; a dormant target is refused. With Note DNA WRITE armed, the note's lock.
    */
    void setGrainDestination (int grainTarget);

    /** Binds the slot to band code 1..30 of an ORVANE EQ module (always globally); nothing
        changes when the band does not resolve or the binding fails.
    */
    void bindOeqBand (const juce::String& oeqInstanceId, int bandCode);

    /** The destination menu as it would open now: "Off", "Global" (nine sections),
        "Grainfield" and, with a chain, "Rorizoroz". Every item carries its own write, which
        reaches the node only while it lives. Empty without a processor or destination.
    */
    juce::PopupMenu createDestinationMenu();

    /** Opens the destination menu at the destination area (a click there opens it). */
    void showDestinationMenu();

    /** A new route from the source to this route's depth, in the first free slot; the alert
        when every slot is in use.
    */
    void routeSourceToDepth (int sourceId);

    /** Exchanges the two slots' routes, bindings included; copies the other slot's route here. */
    void swapRouteWithSlot (int otherSlot);
    void copyRouteFromSlot (int otherSlot);

    //==============================================================================
    /** The options menu as it would open now; showOptionsMenu opens it at the button. */
    juce::PopupMenu createOptionsMenu();
    void showOptionsMenu();

    /** Shows a menu and hands its answer to the callback; empty means the standard asynchronous
        menu at the options button. Tests catch menus here.
    */
    std::function<void (juce::PopupMenu, std::function<void (int)>)> launchMenu;

    enum OptionsItem
    {
        tracersItem = 1,
        valuesGloballyItem = 2,
        valuesHereItem = 3,
        removeItem = 4
    };

    void handleOptionsResult (int item);

    static bool& tracersEnabled();
    static bool& showSynapseValuesGlobally();
    bool showValuesHere = true;

    /** The message of the "Modulation Failed!" alert a depth route that finds no free slot
        opens (ModulatableKnob::showFailedAlert).
    */
    static constexpr const char* depthRouteFailedMessage = "All modulation slots are currently full.";

    //==============================================================================
    float getShownDepth() const noexcept { return shownDepth; }
    int getDepthWriteMode() const noexcept { return depthWriteMode; }
    bool isDragHovering() const noexcept { return dragHover; }
    bool isDepthDropArmed() const noexcept { return depthDropArmed; }
    const juce::Path& getPreviewPath() const noexcept { return previewPath; }
    juce::ComboBox& getSourceBox() noexcept { return sourceBox; }
    juce::ComboBox& getDestinationBox() noexcept { return destinationBox; }
    HexButton& getOptionsButton() noexcept { return optionsButton; }

    /** The header's slot label: "0" and the slot number ("01", "012"). */
    juce::String getSlotLabel() const;

    /** The depth strip, in node coordinates. */
    juce::Rectangle<float> getDepthStripBounds() const noexcept;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    static constexpr int timerIntervalMs = 16;

private:
    struct SlotParameters
    {
        juce::RangedAudioParameter *source = nullptr, *destination = nullptr, *depth = nullptr, *grain = nullptr, *eqBand = nullptr;
    };

    CopperWrenAudioProcessor* getProcessor() const;
    SlotParameters slotParameters (int slot) const;
    int choiceIndexOf (const juce::RangedAudioParameter*) const;
    bool isInDepthStrip (juce::Point<int>) const noexcept;
    bool isInHeader (juce::Point<int>) const noexcept;
    void sourceBoxChanged();
    void destinationBoxChanged();
    void updateDestinationTooltip();
    void updateLiveSourceValue();
    void rebuildPreviewPath();
    void endDepthGesture();
    float sourceLiveValue (int source) const;
    void writeSlot (int slot, const std::array<float, 5>& values);

    /** Offers the discrete writes to an armed Note DNA WRITE; the gesture's result (NotStarted:
        write globally).
    */
    int writeThroughNoteDna (const juce::StringArray& ids, const std::vector<std::pair<juce::String, int>>& values,
                             const juce::String& undoName);
    bool isLockedOnSelectedNote (const juce::String& parameterId) const;
    void rebindEqBand (int slot);

    // Painting (SynapsePainting.cpp).
    void paintCard (juce::Graphics&);
    void paintDepthBar (juce::Graphics&, juce::Rectangle<float> r, float depth, float incoming, int count, bool dropArmed,
                        juce::Colour sourceColour);

    juce::AudioProcessorValueTreeState& valueTreeState;
    ForgeLookAndFeel forgeLookAndFeel;
    juce::ComboBox sourceBox, destinationBox;
    juce::Slider depthSlider;
    HexButton optionsButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> destinationAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> depthAttachment;
    const juce::String sourceParamId, destinationParamId, depthParamId;

    bool hovered = false;
    bool depthDragging = false;
    int depthWriteMode = 0;
    bool destinationPressed = false;
    float shownDepth = 0.0f;
    bool dragHover = false;
    bool depthDropArmed = false;
    int cachedGrainTarget = -1, cachedOeqBand = -1;
    juce::String cachedOeqInstanceId;
    float liveSourcePhase = 0.0f;
    float liveSourceValue = 0.0f;
    bool sourceActive = false;
    bool sourceIsLfo = false;
    std::function<void (juce::AudioBuffer<float>&)> sourcePreviewFunction;
    juce::AudioBuffer<float> previewBuffer;
    juce::Path previewPath;
    std::atomic<bool> previewDirty { true };

    // Looked up once: this slot's parameters and, for the incoming depth, every other slot's.
    SlotParameters own;
    std::array<SlotParameters, 32> slots {};
    juce::RangedAudioParameter* depthGestureParameter = nullptr; // a global depth drag's open gesture
    juce::String paintedValues;                                   // the values readout last painted
    std::unique_ptr<ModulationSourceMonitor> sources;              // live source values; null without a processor

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynapseComponent)
};

/** The destination text of a slot: an FX-chain target's name, else the slot's display text,
    else the destination table's name.
*/
juce::String getRouteDestinationLabel (juce::AudioProcessorValueTreeState& state, int slot, int destination);

/** Copies (or removes, when absent) the four binding properties of one slot onto another. */
void copySlotBindingProperties (juce::ValueTree root, int fromSlot, int toSlot);

/** A combo box whose own drawing shows nothing (the owner draws its text); it still takes
    clicks and opens its pop-up.
*/
void makeComboBoxTransparent (juce::ComboBox& box);
