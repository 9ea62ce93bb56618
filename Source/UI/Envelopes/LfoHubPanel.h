#pragma once

#include "LfoModulePanel.h"
#include "UI/Editor/FeatureHelpHotspot.h"
#include "UI/Foundation/FrameTimer.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

/*  The eight LFO editors, shown a group at a time under a strip of tabs. Each tab carries a dot
    that lights while an LFO of its group moves. The Global page shows two tabs of four full
    panels in a 2 x 2 grid, the synth page four tabs of two compact panels side by side. The
    33 ms activity timer runs only while the hub is on screen and repaints the strip only when a
    dot or a tab looks different. Message thread only.
*/
class LfoHubPanel final : public PanelBase
    , public juce::SettableTooltipClient
    , private FrameTimer
{
public:
    struct LfoGroup
    {
        int firstLfo = 0, lfoCount = 0;
    };

    LfoHubPanel (ModulatableKnobContext& editor, juce::AudioProcessorValueTreeState& state, SliderAttachments& sliders,
                 ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons, bool fourPerGroup);
    ~LfoHubPanel() override;

    void selectGroup (int index);
    int getSelectedGroup() const noexcept { return selectedGroup; }
    const std::vector<LfoGroup>& getGroups() const noexcept { return groups; }

    void applySkinColourScheme (const SkinColourScheme& scheme);
    void applySkin (const SkinDescriptor& skin) { applySkinColourScheme (resolveSkinColourScheme (skin)); }

    void setFeatureHelpVisible (bool visible);
    bool isFeatureHelpVisible() const noexcept { return featureHelpVisible; }
    orvane::help::FeatureHelpHotspot& getHelpHotspot() noexcept { return *helpHotspot; }

    LfoModulePanel& getModulePanel (int lfo) noexcept { return *modulePanels[(size_t) lfo]; }

    /** The tab under a point of the strip, -1 when none. */
    int tabIndexAt (int x, int y) const noexcept;

    /** A tab's text: "LFO 1–2" ... */
    juce::String tabLabel (int group) const;

    float getLfoActivity (int lfo) const noexcept { return lfoActivity[(size_t) lfo]; }
    float getGroupActivity (int group) const noexcept { return groupActivity[(size_t) group]; }

    /** One run of the 33 ms timer (public so that tests drive it). */
    void tick() { timerCallback(); }

    /** How the hub and its panels tell they are on screen; replaced by tests, which have no screen. */
    void setOnScreenTest (std::function<bool()> test);
    void updateTimer();
    bool isTicking() const noexcept { return isTimerRunning(); }

    void paint (juce::Graphics& g) override;
    void resized() override { layoutModules(); }
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void visibilityChanged() override { updateTimer(); }

    static constexpr const char* selectorTooltip = "LFO page selector. Click a tab to show another LFO group.";

private:
    void timerCallback() override;
    void layoutModules();
    void repaintTabStrip();

    /** What a group's dot looks like now: 0 unlit, else its glow's alpha plus one. */
    int dotLookOf (int group) const noexcept;

    const bool fourPerGroup;
    std::vector<std::unique_ptr<LfoModulePanel>> modulePanels;
    std::vector<LfoGroup> groups;
    int selectedGroup = 0;
    int hoveredTab = -1;
    SkinColourScheme colours;
    std::array<float, 8> lfoActivity {};
    std::vector<float> groupActivity;
    std::vector<int> dotLooks;
    std::unique_ptr<orvane::help::FeatureHelpHotspot> helpHotspot;
    bool featureHelpVisible = false;
    std::array<const std::atomic<float>*, 8> lfoValueSources {};
    std::function<bool()> isOnScreen;
    ShowingWatcher watcher { *this, [this] { updateTimer(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoHubPanel)
};
