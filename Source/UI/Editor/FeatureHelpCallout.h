#pragma once

#include <vector>

#include "FeatureHelpRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace orvane::help
{

/** What hosts help callouts: the editor. A hotspot asks the first host among its parents. */
class FeatureHelpHost
{
public:
    virtual ~FeatureHelpHost() = default;

    /** Shows the record with that id beside the anchor, on the section with that key (empty:
        the overview). An unknown id shows nothing and is written to the debug log.
    */
    virtual void showFeatureHelp (const juce::String& helpId, juce::Component& anchor, const juce::String& sectionKey) = 0;

    /** Fades out the callout on show, if any. */
    virtual void dismissFeatureHelp() = 0;
};

/** The laid-out height of wrapped help text (rounded up), 0 for an empty text or width. */
int measureWrappedTextHeight (const juce::String& text, const juce::Font& font, int width);

/** Draws wrapped help text from the area's top-left at the area's width; lines past its
    bottom are not cut.
*/
void drawWrappedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, const juce::Font& font,
                      juce::Colour colour);

//==============================================================================
/*  A help record shown beside the control that asked for it: title, subtitle, the overview or
    a section's text and bullets, section tabs and a learn-more button. It fades in over 90 ms
    and out over 80 ms and then deletes itself; hosts keep only a SafePointer to it.

    It closes on its close button, on Escape, on a press elsewhere in its parent (armed one
    message-loop turn after it opened, so the opening click does not close it) and when the
    host dismisses it. Message thread only.
*/
class FeatureHelpCallout : public juce::Component,
                           private juce::Timer
{
public:
    static constexpr int fadeInMs = 90;
    static constexpr int fadeOutMs = 80;
    static constexpr int maximumWidth = 440;

    FeatureHelpCallout (const FeatureHelpRecord& record, const juce::String& sectionKey);
    ~FeatureHelpCallout() override;

    /** Opens a learn-more address; the callout stays open. Empty: the button does nothing. */
    std::function<void (const juce::String&)> onOpenLink;

    /** Adds the callout to the parent beside the anchor and starts the fade-in. */
    void showNextTo (juce::Component& anchor, juce::Component& parent);

    /** Starts the fade-out from the opacity reached; ignored while it runs. */
    void beginDismiss();

    /** Removes and deletes the callout at once. */
    void dismissNow();

    /** 0 the overview, 1..3 a section (clamped). */
    void selectTab (int index);

    /** One step of the fades at the given high-resolution millisecond time; the 16 ms timer
        calls it with the current time. May delete the callout (at the end of the fade-out).
    */
    void advanceFade (double nowMs);

    const FeatureHelpRecord& getRecord() const noexcept { return record; }
    int getSelectedTab() const noexcept { return selectedTab; }
    int getNumTabs() const noexcept { return numTabs; }
    juce::Button* getTab (int index) const noexcept;
    juce::Button& getCloseButton() noexcept { return closeButton; }
    juce::Button& getLearnMoreButton() noexcept { return learnMoreButton; }
    const juce::String& getLinkUrl() const noexcept { return linkUrl; }
    juce::String getBodyText() const;
    int getBulletCount() const noexcept;
    const char* getBullet (int index) const noexcept;
    juce::Rectangle<int> getTextArea() const noexcept { return textArea; }
    juce::Rectangle<int> getBulletArea() const noexcept { return bulletArea; }

    /** The row of each bullet in the bullet area: as tall as its wrapped text needs. */
    const std::vector<juce::Rectangle<int>>& getBulletRows() const noexcept { return bulletRows; }
    float getFadeAlpha() const noexcept { return alpha; }
    double getFadeStartMs() const noexcept { return fadeStartMs; }
    bool isClosing() const noexcept { return closing; }
    bool isOutsideClickArmed() const noexcept { return outsideClickArmed; }

    void resized() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    class TabButton;
    class CloseButton : public juce::Button
    {
    public:
        CloseButton();
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };
    class LearnMoreButton : public juce::Button
    {
    public:
        LearnMoreButton();
        juce::String label { "Open Manual" };
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    void timerCallback() override;
    void refreshLink();
    void updatePlacement (bool keepCentre);

    const FeatureHelpRecord& record;
    const FeatureHelpSection* section = nullptr;
    int selectedTab = 0;
    int numTabs = 0;
    std::unique_ptr<TabButton> tabs[4];
    CloseButton closeButton;
    LearnMoreButton learnMoreButton;
    juce::Rectangle<int> anchorArea, textArea, bulletArea;
    std::vector<juce::Rectangle<int>> bulletRows;

    /** The height of each bullet's row for a content width. */
    std::vector<int> measureBulletRows (int contentWidth) const;
    juce::String linkUrl;
    bool outsideClickArmed = false;
    bool closing = false;
    float alpha = 0.0f, alphaAtClose = 0.0f;
    double fadeStartMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FeatureHelpCallout)
};

} // namespace orvane::help
