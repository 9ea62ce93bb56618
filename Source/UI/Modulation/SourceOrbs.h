#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class CopperWrenAudioProcessor;

/*  The source orbs: small round chips, one per modulation source, that the user drags onto a
    modulatable control to make a route. A drag carries juce::var (source id), the id of the
    source table that MODn_SRC holds.

    LFO and envelope orbs also carry a value ring (the LFO's rate, the shared MSEG time scale)
    that is dragged upwards (180 px for the whole range) or scrolled, and a right-click menu
    with the source's main settings. Every ring drag and every wheel step is one change gesture,
    so an edit is one undo step and a host recording automation sees it; with Note DNA WRITE
    armed the envelope orbs write the selected note's time scale instead.

    The ring is read from the parameters when an orb is made, after its own menu actions and
    (envelope orbs) at the end of each ring edit; it does not follow other writers.
    Message thread only.
*/
class SourceOrb : public juce::Component
{
public:
    /** An orb of the source id; its name (Component::getName) is the source's long label. */
    SourceOrb (juce::AudioProcessorValueTreeState& parameterState, int sourceId, bool hasRing);
    ~SourceOrb() override;

    int getSourceId() const noexcept { return sourceId; }
    juce::Colour getSourceColour() const noexcept { return colour; }
    const juce::String& getShortLabel() const noexcept { return shortLabel; }
    bool hasValueRing() const noexcept { return hasRing; }
    bool isHovered() const noexcept { return hovered; }

    /** 0..1; clamped, stored and repainted. */
    void setRingValue (float newValue);
    float getRingValue() const noexcept { return ringValue; }

    /** The orb's circle square, and the icon square inside it (22 % of the diameter in from
        each side).
    */
    juce::Rectangle<float> getOrbBounds() const noexcept;
    juce::Rectangle<float> getIconBounds() const noexcept;

    //==============================================================================
    /** The right-click menu as it would be shown (no items for orbs without settings). */
    juce::PopupMenu createMenu();

    /** Opens the right-click menu when it holds an item; its answer reaches only a living orb. */
    void showMenu();

    /** Shows a menu and hands its answer (0: dismissed) to the callback; empty means the
        standard asynchronous menu at the orb. Set by owners that show menus their own way.
    */
    std::function<void (juce::PopupMenu, std::function<void (int)>)> launchMenu;

    /** Writes a ring edit (0..1) to the bound parameter. */
    virtual void applyRingValue (float normalised) = 0;

    /** Brackets every ring drag and wheel step. */
    virtual void beginRingGesture() {}
    virtual void endRingGesture() {}

    /** Fills the right-click menu; acts on its chosen item id. */
    virtual void addMenuItems (juce::PopupMenu&) {}
    virtual void handleMenuResult (int) {}

    //==============================================================================
    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** Pixels of upward drag that sweep the whole ring. */
    static constexpr float ringDragPixels = 180.0f;
    /** Ring change per wheel unit. */
    static constexpr float wheelStep = 0.08f;
    /** Pixels a press in the icon must travel before it becomes a source drag. */
    static constexpr int dragThresholdPixels = 3;

protected:
    juce::AudioProcessorValueTreeState& parameterState;

    /** The background the orb sits on: that of the nearest skin look-and-feel above it. */
    juce::Colour findBackgroundColour() const;

private:
    bool isInsideOrb (juce::Point<float>) const noexcept;

    const int sourceId;
    const bool hasRing;
    juce::Colour colour;
    juce::String shortLabel;
    float ringValue = 0.5f;
    bool hovered = false, ringDragActive = false, dragArmed = false;
    float valueAtPress = 0.5f;
    juce::Point<float> pressPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceOrb)
};

/** An orb without ring or menu: velocity, note, arp position and mod wheel. */
class SimpleSourceOrb final : public SourceOrb
{
public:
    SimpleSourceOrb (juce::AudioProcessorValueTreeState& parameterState, int sourceId);

    void applyRingValue (float) override {}
};

/** LFO n: the ring is the free rate, or the sync division while synced. */
class LfoSourceOrb final : public SourceOrb
{
public:
    LfoSourceOrb (juce::AudioProcessorValueTreeState& parameterState, int sourceId, int lfoNumber);
    ~LfoSourceOrb() override;

    void applyRingValue (float normalised) override;
    void beginRingGesture() override;
    void endRingGesture() override;
    void addMenuItems (juce::PopupMenu&) override;
    void handleMenuResult (int itemId) override;

    enum MenuId
    {
        freeRunItem = 1001,
        syncItem = 1002,
        firstSyncDivisionItem = 1100,
        firstShapeItem = 1200,
        freeRateItem = 1300
    };

private:
    bool isSynced() const;
    float readRingValue() const;
    /** The parameter the ring edits now: the sync division while synced, else the free rate. */
    juce::RangedAudioParameter* getRingParameter() const;

    juce::AudioParameterFloat* rate = nullptr;
    juce::AudioParameterChoice* syncRate = nullptr;
    juce::AudioParameterBool* sync = nullptr;
    juce::AudioParameterChoice* shape = nullptr;
    juce::RangedAudioParameter* gestureParameter = nullptr;
};

/** One of the four envelopes; its ring is the shared MSEG time scale. */
class EnvSourceOrb final : public SourceOrb
{
public:
    EnvSourceOrb (juce::AudioProcessorValueTreeState& parameterState, int sourceId, const juce::String& modeSwitchId,
                  CopperWrenAudioProcessor* processor);
    ~EnvSourceOrb() override;

    void applyRingValue (float normalised) override;
    void beginRingGesture() override;
    void endRingGesture() override;
    void addMenuItems (juce::PopupMenu&) override;
    void handleMenuResult (int itemId) override;

    enum MenuId
    {
        classicModeItem = 2001,
        msegModeItem = 2002,
        resetTimeScaleItem = 2003
    };

    /** How the running ring edit writes. */
    enum class WriteState
    {
        plain = 0,     // to the parameter
        capturing = 1, // to the selected note's lock
        rejected = 2   // nowhere
    };

    WriteState getWriteState() const noexcept { return writeState; }

private:
    float readRingValue() const;
    void finishNoteDnaWrite (bool commit);

    juce::AudioParameterChoice* modeSwitch = nullptr;
    juce::AudioParameterFloat* timeScale = nullptr;
    CopperWrenAudioProcessor* processor = nullptr;
    WriteState writeState = WriteState::plain;
    bool plainGestureOpen = false;
};

//==============================================================================
/** The source's short label ("1", "A", "M1", "ARP", "MW") or long one ("LFO1", "AMP", "MW");
    "?" for an id without an orb.
*/
juce::String getSourceOrbLabel (int sourceId, bool shortForm);

/** The label's font height: 10 for one character (code point), 9 for more. */
float getSourceOrbLabelHeight (const juce::String& label);

/** A new orb of the source's class, bound to its parameters; null for an id without an orb. */
std::unique_ptr<SourceOrb> createSourceOrb (juce::AudioProcessorValueTreeState& parameterState, int sourceId,
                                            CopperWrenAudioProcessor* processor);

/** Replaces the array's orbs by the sixteen orbs in dock order: LFO 1-4, the four envelopes,
    LFO 5-8, velocity, note, arp position, mod wheel. The caller adds them as children.
*/
void buildSourceOrbs (juce::OwnedArray<SourceOrb>& orbs, juce::AudioProcessorValueTreeState& parameterState,
                      CopperWrenAudioProcessor* processor);
