#pragma once

#include "UI/Foundation/SkinColourScheme.h"
#include "UI/Oscillator/OscillatorWaveformViews.h"
#include "UI/Oscillator/WavetableAtlasVisualizer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** The slot's hexagonal view toggle: the atlas glyph while the ATLAS view shows, the classic
    waveform glyph otherwise.
*/
class ForgeVisualizerSlotNanoButton : public juce::Button
{
public:
    ForgeVisualizerSlotNanoButton();

    int atlasShown = 0;
    juce::Colour glyphColour { 0xffbee6ff }, fillColour { 0xffbee6ff }, outlineColour { 0xffbee6ff };

    /** The animation clock of the glyph, seconds; tests and the screenshot sheet fix it. */
    std::function<double()> clockSeconds;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

/*  The Forge page's large display: the blended and finished preview frame as a flat waveform
    (the classic view) or as a one-frame "Forge Draft" wavetable atlas, in front or isometric
    view. The toggle in the top-right corner and a double-click switch the views, a right-click
    opens the view menu, Alt-click in the ATLAS view flips the camera. It starts in the ATLAS
    view with the front camera. The atlas receives a frame only when its serial changed and
    only while it shows, and animates only while it shows. Message thread.
*/
class ForgeVisualizerSlot : public juce::Component
{
public:
    enum ViewMode : int32_t
    {
        classicView = 0,
        atlasView = 1
    };

    enum AtlasCameraView : int32_t
    {
        isometricCamera = 0,
        frontCamera = 1
    };

    enum MenuItem
    {
        showAtlasItem = 1,
        showClassicItem = 2,
        isometricItem = 3,
        frontItem = 4
    };

    ForgeVisualizerSlot();
    ~ForgeVisualizerSlot() override;

    /** The page shows or hides: the atlas animates only while the page shows its ATLAS view. */
    void setHostShown (bool shown);

    /** The page's blended frame after every blend, with its blend serial (never 0). */
    void setDraftFrame (const juce::AudioBuffer<float>& buffer, juce::uint64 serial);

    /** The scheme for the atlas and, by the palette's style, the atlas accents and the toggle's colours. */
    void applyTheme (const SkinColourScheme& scheme, const ThemePalette& palette);

    void toggleView();
    void applyViewMode();
    void setFrontView();
    void setIsometricView();
    void resetAtlasFraming();
    void updateToggleButton();
    void pushDraftFrameIfChanged();

    /** The view menu for the current view, and what a chosen item id does (0 dismissed). */
    juce::PopupMenu buildViewMenu() const;
    void handleViewMenuResult (int id);
    void showViewMenu();

    /** Shows a built menu; empty shows it asynchronously over the slot. Tests catch it here. */
    std::function<void (juce::PopupMenu, std::function<void (int)>)> launchMenu;

    /** The one-frame snapshot the atlas shows for a blend. */
    static WavetableAtlasPreview makeForgeDraftSnapshot (const juce::AudioBuffer<float>& buffer, juce::uint64 serial);

    ViewMode getViewMode() const noexcept { return viewMode; }
    AtlasCameraView getAtlasCameraView() const noexcept { return atlasCamera; }
    juce::uint64 getFrameSerial() const noexcept { return frameSerial; }
    juce::uint64 getPushedSerial() const noexcept { return pushedSerial; }


    WaveformComponent& getClassicView() noexcept { return classic; }
    orvane::ui::WavetableAtlasVisualizer& getAtlas() noexcept { return atlas; }
    ForgeVisualizerSlotNanoButton& getToggle() noexcept { return toggle; }

    /** The Forge's framing of the atlas camera fit. */
    static orvane::ui::AtlasFitTuning makeForgeFraming() noexcept;

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    void activateAtlas();
    void deactivateAtlas();
    void showClassic();
    void applyCamera (AtlasCameraView view, int preset, std::array<float, 3> scale, int cameraOverride);

    WaveformComponent classic;
    orvane::ui::WavetableAtlasVisualizer atlas;
    ForgeVisualizerSlotNanoButton toggle;
    juce::AudioBuffer<float> frameCopy;
    juce::uint64 frameSerial = 0, pushedSerial = 0;
    ViewMode viewMode = atlasView;
    AtlasCameraView atlasCamera = frontCamera;
    bool atlasViewSet = false;
    bool altClickArmed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ForgeVisualizerSlot)
};
