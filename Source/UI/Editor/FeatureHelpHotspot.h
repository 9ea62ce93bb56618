#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane::help
{

/** The small round "?" button a page places beside a section. Hidden until help mode shows
    it; a click asks the first FeatureHelpHost among its parents for the record.
*/
class FeatureHelpHotspot : public juce::Button
{
public:
    explicit FeatureHelpHotspot (juce::String helpId, juce::String sectionKey = {});

    const juce::String& getHelpId() const noexcept { return helpId; }
    const juce::String& getSectionKey() const noexcept { return sectionKey; }

    /** Shows or hides it; shown, it comes in front of its siblings. */
    void show (bool shouldBeVisible);

    /** Brings it back in front while it is shown (after its page laid out or added children). */
    void keepInFront();

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    void openHelp();

    const juce::String helpId, sectionKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FeatureHelpHotspot)
};

} // namespace orvane::help
