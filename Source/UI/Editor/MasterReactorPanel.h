#pragma once

#include "MasterReactorLookAndFeels.h"
#include "UI/Foundation/PanelBase.h"

#include <functional>
#include <memory>
#include <optional>

class CopperWrenAudioProcessor;
class HyperUnisonViz;

/*  The master section: the master level knob with its "MASTER" caption, the reactor core
    display and the shield that closes over it, an invisible button over the shield glyph, an
    invisible button over the MACROS strip that opens the macro panel, a floating readout that
    follows the pointer and a settings menu on the right mouse button.

    The reactor core shows either the Plasma Meter (two segmented level columns with a peak
    marker and a clip light) or the Hyper-Flux Core visualiser. Switching between them closes
    the shield first and swaps the display 300 ms later, once the shield has covered it.

    The panel keeps no settings itself: skin, scale and scale-to-monitor belong to the editor,
    which answers the callbacks and writes currentScale and scaleToMonitorEnabled back; the
    core mode, the shield, the floating readout and the Micro-Etched style start afresh with
    every editor.

    Threads. Message thread only. The meter and clip values are the processor's atomics, read
    once per tick (16 ms, 50 ms at rest); the clip flag is the one value written back, cleared by an atomic
    exchange when the user acknowledges it.
*/
class MasterReactorPanel : public PanelBase,
                           private juce::Timer
{
public:
    enum class ReactorCoreMode
    {
        PlasmaMeter = 0,
        HyperFluxCore = 1
    };

    using ReactorKnobLookAndFeel = ::ReactorKnobLookAndFeel;
    using StealthButtonLookAndFeel = ::StealthButtonLookAndFeel;
    using ReactorMenuLookAndFeel = ::ReactorMenuLookAndFeel;

    static constexpr int tickIntervalMs = 16;
    static constexpr int idlePollIntervalMs = 50;
    static constexpr double coreSwitchDelayMs = 300.0;
    static constexpr float silenceDb = -100.0f;
    static constexpr float meterFloorDb = -60.0f;
    static constexpr float meterReleaseDbPerTick = 2.0f;

    MasterReactorPanel (CopperWrenAudioProcessor& processor, juce::AudioProcessorValueTreeState& state,
                        SliderAttachments& sliderAttachments, ComboBoxAttachments& comboBoxAttachments,
                        ButtonAttachments& buttonAttachments);
    ~MasterReactorPanel() override;

    std::function<void()> onToggleMacroPanel;
    std::function<void (float)> onInterfaceScaleChosen;
    std::function<void (bool)> onScaleToMonitorChanged;
    std::function<void (ThemeID)> onThemeIdSelected;
    std::function<void (const juce::String&)> onThemeKeySelected;

    //==============================================================================
    /** Stores the editor's skin id, skins the settings menu with it (the first catalogue skin
        when the id is unknown) and repaints.
    */
    void setActiveThemeKey (const juce::String& id);
    void refreshMenuLookAndFeel();

    /** Reports a skin choice through onThemeKeySelected, else onThemeIdSelected; unknown ids
        and overlay skins do nothing.
    */
    void selectSkin (const juce::String& id);

    void toggleShield();
    void requestReactorCoreMode (ReactorCoreMode mode);
    void setReactorCoreMode (ReactorCoreMode mode);
    void toggleFloatingHud();
    void toggleMicroEtchedSkin();

    /** The settings menu as it would open now; every item carries its action. */
    juce::PopupMenu buildSettingsMenu();
    void showSettingsMenu();

    /** One 16 ms step of the meter, the shield and a pending core switch; repaints only when
        something shown moved. Returns false when nothing moved and no switch waits (a meter at
        rest under a settled shield), when the timer drops to a 50 ms watch for sound; any
        shield or core request brings the 16 ms steps back. The timer calls it; tests drive it
        directly with their own clock.
    */
    bool tick();

    /** Whether the plasma meter shows under the shield's position (painted at 1 - 2 x position). */
    bool isMeterShown() const noexcept;

    /** Milliseconds; the high-resolution counter unless a test replaces it. */
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    /** One tick of the meter display: an instant rise to a louder level, else a fall of 2 dB
        that stops at the new level; a result below -60 dB reads as silence (-100).
    */
    static float advanceMeterDb (float displayedDb, float incomingDb) noexcept;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    //==============================================================================
    // State read by the editor, its menus and tests.
    ReactorCoreMode getReactorCoreMode() const noexcept { return reactorCoreMode; }
    bool isShieldClosed() const noexcept { return shieldClosed; }
    float getShieldPosition() const noexcept { return shieldPosition; }
    bool isClipLatched() const noexcept { return clipLatched; }
    float getMeterDb (int channel) const noexcept { return channel == 0 ? meterLeftDb : meterRightDb; }
    float getPeakHoldDb (int channel) const noexcept { return channel == 0 ? peakHoldLeftDb : peakHoldRightDb; }
    bool hasPendingCoreSwitch() const noexcept { return pendingMode.has_value(); }
    juce::Component* getVisualiser() noexcept;
    const juce::String& getActiveThemeKey() const noexcept { return activeThemeKey; }
    juce::Rectangle<int> getDisplayArea() const noexcept { return displayArea; }
    juce::Rectangle<int> getKnobArea() const noexcept { return knobArea; }
    juce::Rectangle<int> getShieldButtonArea() const noexcept { return shieldButtonArea; }
    juce::Rectangle<int> getMacroStripArea() const noexcept { return macroStripArea; }
    juce::Slider& getLevelKnob() noexcept { return levelKnob; }
    juce::Label& getLevelCaption() noexcept { return levelCaption; }
    juce::Button& getMacroButton() noexcept { return macroButton; }
    juce::Button& getShieldButton() noexcept { return shieldButton; }
    ReactorKnobLookAndFeel& getKnobLookAndFeel() noexcept { return knobLookAndFeel; }
    ReactorMenuLookAndFeel& getMenuLookAndFeel() noexcept { return menuLookAndFeel; }

    /** Set directly for painting probes: the displayed levels, peaks and clip light. */
    void setMeterDisplay (float leftDb, float rightDb, float peakLeftDb, float peakRightDb, bool clip) noexcept;
    void setShieldPosition (float position) noexcept { shieldPosition = position; }

    bool microEtchedSkinEnabled = false;
    bool floatingHudEnabled = true;
    float currentScale = 1.0f;
    bool scaleToMonitorEnabled = false;

private:
    void timerCallback() override;
    void wake();
    bool feedVisualiser();
    void skinVisualiser();
    const SkinColourScheme& getSkinColourScheme() const;

    void paintPlasmaMeter (juce::Graphics&, juce::Rectangle<float> area, const SkinColourScheme&) const;
    void paintMeterSegment (juce::Graphics&, juce::Rectangle<float> r, int index, const SkinColourScheme&) const;
    static juce::Colour meterSegmentColour (float q, const SkinColourScheme&);
    void paintShield (juce::Graphics&, juce::Rectangle<float> area, float s, const SkinColourScheme&) const;
    void paintEtchedShield (juce::Graphics&, juce::Rectangle<float> area, float s, const SkinColourScheme&) const;
    void paintShieldGlyph (juce::Graphics&, juce::Rectangle<float> area, bool hovered, bool closed,
                           const SkinColourScheme&) const;
    void paintEtchedShieldGlyph (juce::Graphics&, juce::Rectangle<float> area, bool hovered, bool closed,
                                 const SkinColourScheme&) const;
    void paintBrandStrip (juce::Graphics&, juce::Rectangle<float> area, float strength, const SkinColourScheme&) const;
    void paintFloatingHud (juce::Graphics&, const SkinColourScheme&) const;

    CopperWrenAudioProcessor& processor;
    ReactorKnobLookAndFeel knobLookAndFeel;
    StealthButtonLookAndFeel stealthLookAndFeel;
    ReactorMenuLookAndFeel menuLookAndFeel;

    float meterLeftDb = silenceDb, meterRightDb = silenceDb;
    float peakHoldLeftDb = silenceDb, peakHoldRightDb = silenceDb;
    bool clipLatched = false;
    ReactorCoreMode reactorCoreMode = ReactorCoreMode::PlasmaMeter;
    std::unique_ptr<HyperUnisonViz> hyperViz;
    bool shieldClosed = true;
    float shieldPosition = 1.0f;
    juce::Point<int> hoverPosition;
    bool mouseInside = false;

    std::optional<ReactorCoreMode> pendingMode;
    double pendingSwitchAtMs = 0.0;

    juce::Slider levelKnob;
    juce::Label levelCaption;
    juce::TextButton macroButton;
    juce::TextButton shieldButton;

    juce::Rectangle<int> layoutBounds, displayArea, knobArea, macroStripArea, shieldButtonArea;
    juce::String activeThemeKey { "orvane.black" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterReactorPanel)
};
