#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  The Genesis panel's place holder, full or compact, until the Genesis panels are part of the
    build: an opaque card in the skin's colours with a close button and the switch to the other
    panel. It paints every pixel, so it can float as a desktop window without a compositor.
*/
class StandInGenesisPanel : public juce::Component
{
public:
    explicit StandInGenesisPanel (bool compact);

    std::function<void()> onClose;
    /** The switch to the other panel (compact to full, full to compact). */
    std::function<void()> onSwitchPanel;

    bool isCompact() const noexcept { return compact; }

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TextButton closeButton { "CLOSE" };
    juce::TextButton switchButton;

private:
    bool compact;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandInGenesisPanel)
};
