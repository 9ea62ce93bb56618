#pragma once

#include "FeatureHelpHotspot.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class CopperWrenAudioProcessor;
class OrvaneNativeReadoutOverlay;

/** The colour of macro index i is entry i modulo 8. */
inline constexpr std::array<juce::uint32, 8> macroColours { 0xff00e0ff, 0xff00ff88, 0xffff4422, 0xffcc00ff,
                                                            0xffffcc00, 0xffff0066, 0xff2288ff, 0xffeeeeff };

/** The orb face: a diagonal gradient over the rectangle from the skin's orb base colour. */
juce::ColourGradient makeOrbFaceGradient (juce::Rectangle<float> area, const MasterColours& colours, bool light);

/*  The macro bay: eight orbs for the automatable macros "MACRO1".."MACRO8" in two columns
    under a "MACRO // MATRIX" title strip.

    An orb turns its macro (200 pixels of vertical drag cover the range, a double-click resets
    it to 0), writes a per-note lock instead while Note DNA WRITE is armed, is renamed by a
    double-click on its name (12 characters, stored in the plug-in state as "MACROn_LABEL" so
    every editor of the processor shows it), learns a MIDI controller from its right-click menu
    and, dragged by the small handle at its lower right, drops its macro as a modulation source
    (the number 16 + index) onto modulation destinations.

    Names reach the orbs through the state tree's listener, posted to the message loop with a
    weak reference, so restores, other editors and the orb's own edits all arrive one way.
    Message thread only.
*/
class MasterMacroOverlay : public juce::Component,
                           private juce::ValueTree::Listener,
                           private juce::Timer
{
public:
    struct MacroSlot
    {
        juce::String label;
        float value = 0.0f;     // normalised 0..1
    };

    class MacroOrb;

    static constexpr int numMacros = 8;
    static constexpr int firstMacroModSource = 16;
    static constexpr int titleHeight = 24;
    static constexpr int orbFrameMs = 16;
    static constexpr int orbIdlePollMs = 50;

    explicit MasterMacroOverlay (CopperWrenAudioProcessor& processor);
    ~MasterMacroOverlay() override;

    /** "MACRO " and the number (index 0 gives "MACRO 1"). */
    static juce::String getDefaultName (int index);

    /** Help mode: shows or hides the bay's help mark. */
    void setHelpHotspotVisible (bool visible);

    void toggleShowColoredRings();
    void toggleLegacyDynamicValues();
    bool isShowingColoredRings() const noexcept { return showColoredRings; }
    bool isUsingLegacyDynamicValues() const noexcept { return legacyDynamicValues; }

    /** Every slot and orb name from the state tree (default names where none is stored). */
    void reloadLabelsFromState();

    /** The bay's right-click menu: readouts and the visual settings; the items act themselves. */
    juce::PopupMenu createVisualSettingsMenu();

    /** One step of every orb. The bay's timer calls it every 16 ms while an orb animates, is
        touched or waits for a MIDI learn, and every 50 ms otherwise, when all there is to do is
        to notice a macro moved by the host or a preset.
    */
    void tickOrbs (double nowMs);

    /** Brings the 16 ms steps back at once (an orb was touched or began something). */
    void wakeOrbs();

    /** The current step interval of the bay's timer, 0 when it is stopped. */
    int getOrbTickIntervalMs() const noexcept { return getTimerInterval(); }

    MacroOrb& getOrb (int index) noexcept { return *orbs[(size_t) index]; }
    const MacroSlot& getSlot (int index) const noexcept { return slots[(size_t) index]; }
    orvane::help::FeatureHelpHotspot& getHelpHotspot() noexcept { return helpHotspot; }
    CopperWrenAudioProcessor& getProcessor() noexcept { return processor; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;
    void timerCallback() override;

    /** The processor's live state tree (the parameter state's own tree object). */
    juce::ValueTree& liveState() noexcept;

    CopperWrenAudioProcessor& processor;
    bool showColoredRings = true;
    bool legacyDynamicValues = false;
    std::array<MacroSlot, numMacros> slots;
    std::array<std::unique_ptr<MacroOrb>, numMacros> orbs;
    orvane::help::FeatureHelpHotspot helpHotspot { "help.macro_bay" };

    JUCE_DECLARE_WEAK_REFERENCEABLE (MasterMacroOverlay)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterMacroOverlay)
};

//==============================================================================
/** One macro's orb. Each step of the bay follows the parameter, eases the ring, and polls the
    outcome of a MIDI learn.
*/
class MasterMacroOverlay::MacroOrb : public juce::Component
{
public:
    static constexpr int nameStripHeight = 18;
    static constexpr float nameFontHeight = 15.0f; // readable at the smallest interface scale
    static constexpr int maximumNameLength = 12;
    static constexpr float dragPixelsForFullRange = 200.0f;
    static constexpr double assignedDisplayMs = 1600.0;

    MacroOrb (MacroSlot& slot, int index, CopperWrenAudioProcessor& processor, MasterMacroOverlay& overlay);
    ~MacroOrb() override;

    /** "MACRO" and index + 1. */
    juce::String getParameterId() const;

    void setLabelText (const juce::String& text);

    /** Shows, updates or hides the native readout (mode: a ReadoutPhase). */
    void updateReadout (int mode, bool force);

    /** The 15 x 15 image carried by a modulation-source drag. */
    juce::Image createDragImage() const;

    /** The right-click menu: readouts, visual settings and the macro's MIDI learn items; the
        chosen id goes to handleContextMenuResult.
    */
    juce::PopupMenu createContextMenu();
    void handleContextMenuResult (int result);

    /** Takes the name editor's text (trimmed) into the slot and the state tree. */
    void commitLabelText();

    /** Opens the name editor. */
    void startEditingName();

    /** One step of the bay's timer at a high-resolution millisecond time. */
    void tick (double nowMs);

    /** True while the orb still moves, is touched, or waits for or shows a MIDI learn. */
    bool needsFrames() const noexcept;

    //==============================================================================
    // Geometry of an orb of the current size.
    float getFaceHeight() const noexcept { return (float) juce::jmax (0, getHeight() - nameStripHeight); }
    float getRingRadius() const noexcept { return juce::jmin (getFaceHeight(), (float) getWidth()) * 0.35f; }
    juce::Rectangle<float> getSourceHandle() const noexcept;
    bool isOnSourceHandle (juce::Point<float> point) const noexcept;

    //==============================================================================
    float getDisplayValue() const noexcept { return displayValue; }
    float getFlash() const noexcept { return flash; }
    bool isLearnWaiting() const noexcept { return learnWaiting; }
    bool isShowingAssignment (double nowMs) const noexcept { return nowMs < assignedUntilMs && learnController >= 0 && learnChannel > 0; }
    int getNoteDnaWriteMode() const noexcept { return noteDnaWriteMode; }
    OrvaneNativeReadoutOverlay* getReadout() const noexcept { return readout.get(); }
    juce::Label& getNameLabel() noexcept { return label; }
    const MacroSlot& getSlot() const noexcept { return slot; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::RangedAudioParameter* getParameter() const;
    juce::Colour getRingColour (const SkinColourScheme& scheme) const;
    void hideReadoutNow();

    MacroSlot& slot;
    const int index;
    CopperWrenAudioProcessor& processor;
    MasterMacroOverlay& overlay;
    juce::RangedAudioParameter* const macroParameter;
    juce::Label label;
    std::unique_ptr<OrvaneNativeReadoutOverlay> readout;

    bool draggingValue = false, draggingSource = false;
    int noteDnaWriteMode = 0;   // 0 parameter gesture, 1 Note DNA write, 2 Note DNA refused
    float dragStartValue = 0.0f;
    juce::Point<float> dragStartPosition;
    bool hovered = false, overSourceHandle = false;
    bool releasedUnderPointer = false; // a value drag ended here: no readout until the pointer leaves

    float flash = 0.0f, handleHover = 0.0f, displayValue = 0.0f;

    bool learnWaiting = false;
    int learnChannel = 0, learnController = -1, learnSerial = 0;
    double assignedUntilMs = 0.0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MacroOrb)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroOrb)
};
