#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  The editor's drop-down list: a combo box whose hover, press and focus emphasis eases in and
    out instead of switching. It draws nothing itself; the shared look-and-feel recognises it
    and reads hoverAmount, pressAmount and focusAmount where a plain combo box gives 0 or 1.

    A 16 ms timer moves each amount toward its target (1 while the mouse is over it, a button is
    down on it or it has the keyboard focus; 0 otherwise and whenever it is disabled). Emphasis
    rises faster (24 % of the remaining distance a tick) than it fades (18 %). The timer runs
    only while the drop-down is showing, enabled and still moving; events start it, and it
    stops itself once every amount is within 0.003 of its target. Message thread only.
*/
class OrvaneDropdown : public juce::ComboBox,
                       public juce::Timer
{
public:
    /** The three emphasis amounts, each 0..1. */
    struct Amounts
    {
        float hover = 0.0f, press = 0.0f, focus = 0.0f;
    };

    OrvaneDropdown();
    ~OrvaneDropdown() override;

    /** Emphasis shown now, each 0..1; the look-and-feel reads them at paint time. */
    float hoverAmount = 0.0f;
    float pressAmount = 0.0f;
    float focusAmount = 0.0f;

    /** Where each amount is heading, 1 or 0. */
    float hoverTarget = 0.0f;
    float pressTarget = 0.0f;
    float focusTarget = 0.0f;

    /** Reads the targets from the mouse, button and focus state; all 0 while disabled. */
    void updateAnimationTargets();

    /** Starts the 16 ms timer when showing and enabled (unless it runs), else stops it. */
    void updateAnimationTimer();

    /** One tick of easing: each amount moves by (target - amount) x 0.24 when rising and x 0.18
        when falling, kept within 0..1.
    */
    static Amounts stepAmounts (Amounts current, Amounts targets) noexcept;

    /** True when every amount is within 0.003 of its target. */
    static bool isSettled (Amounts current, Amounts targets) noexcept;

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void enablementChanged() override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void timerCallback() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneDropdown)
};
