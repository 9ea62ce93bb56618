#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The texts and colour of one value readout. */
struct NativeReadoutContent
{
    juce::String title;     // drawn in upper case beside the accent mark
    juce::String value;     // the main line
    juce::String detail;    // an optional second line (the parent value, a reason)
    juce::String badge;     // an optional short tag (the note name, a mode)
    juce::Colour accent;    // border and mark; a transparent colour means the default accent
    bool muted = false;
};

/** What a readout request is: a passive hover, a gesture's begin, drag and end, or another. */
namespace ReadoutPhase
{
    static constexpr int hover = 0;
    static constexpr int begin = 1;
    static constexpr int drag = 2;
    static constexpr int alternate = 3;
    static constexpr int end = 4;
} // namespace ReadoutPhase

/*  The floating readout beside a control that is being edited.

    This is the small form the Note DNA write gesture needs: it shows the latest content as a
    child of the host, beside the control, until its holder fades it or hides it. The hover
    delay, ownership between controls, release hold and placement search belong to the full
    readout overlay of the UI foundation and are not part of it. Message thread only.
*/
class OrvaneNativeReadoutOverlay : public juce::Component
{
public:
    OrvaneNativeReadoutOverlay();
    ~OrvaneNativeReadoutOverlay() override;

    /** Shows or updates the readout for a control. anchor and targetArea are in the control's
        coordinates; the host becomes the overlay's parent. A request whose title, value and
        detail are all empty hides the readout instead.
    */
    void showReadout (juce::Component* control, juce::Component* host, juce::Point<float> anchor,
                      juce::Rectangle<float> targetArea, const NativeReadoutContent& content, int phase, bool force);

    /** Ends the control's interaction; its readout stays for a short hold, then hides. */
    void beginFadeOut (juce::Component* control);

    /** Hides at once. */
    void hideNow();

    const NativeReadoutContent& getContent() const noexcept { return content; }
    int getLastPhase() const noexcept { return lastPhase; }

    /** True between beginFadeOut and the end of the hold. */
    bool isFadingOut() const noexcept { return isTimerRunning(); }

    void paint (juce::Graphics&) override;

private:
    struct HoldTimer : juce::Timer
    {
        explicit HoldTimer (OrvaneNativeReadoutOverlay& o) : owner (o) {}
        void timerCallback() override { owner.hideNow(); }
        OrvaneNativeReadoutOverlay& owner;
    };

    bool isTimerRunning() const noexcept { return holdTimer.isTimerRunning(); }

    NativeReadoutContent content;
    int lastPhase = -1;
    juce::Component::SafePointer<juce::Component> lastControl;
    HoldTimer holdTimer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneNativeReadoutOverlay)
};
