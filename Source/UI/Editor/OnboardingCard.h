#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/*  The first-run card: a dimmed backdrop over a host area with a centred panel that shows one
    step at a time (eyebrow, title, body, an optional picture and glyph, step dots and a row of
    buttons). It fades and zooms in, follows the component it covers, and reports its
    dismissal exactly once, with the reason, before it hides; it then fades out and deletes
    itself. Its owner keeps only a SafePointer and may delete it at any time, which ends it
    without the report. It knows nothing of settings or pages. Message thread only.
*/
class OnboardingCard : public juce::Component,
                       private juce::Timer
{
public:
    enum class DismissReason
    {
        Action = 0,
        Completed = 1,
        Skipped = 2,
        ClickedOutside = 3,
        EscapePressed = 4,
        TargetLost = 5
    };

    enum Layout { Text = 0, Picture = 1, TallPicture = 2 };
    enum ButtonStyle { Primary = 0, Secondary = 1, Quiet = 2 };

    struct StepImage
    {
        int kind = 0;               // 0 none, 1 a picture
        juce::Image picture;
        float cropX = 0.0f, cropY = 0.0f, cropW = 1.0f, cropH = 1.0f;   // fractions of the picture

        bool isPresent() const { return kind != 0 && picture.isValid(); }
    };

    struct StepButton
    {
        juce::String label;
        std::function<void()> onClick;
        int style = Primary;
    };

    struct Step
    {
        juce::String eyebrow, title, body;
        StepImage image;
        int layout = Text;
        int glyph = 0;
        bool showGlyph = false;
        std::vector<StepButton> buttons;    // empty: the standard Skip, Next, Done and Back
        juce::String nextLabel, doneLabel, skipLabel;
        bool counted = true;                // false: an introduction outside the steps' numbering, shown without dots
    };

    struct ButtonSpec
    {
        juce::String label;
        std::function<void()> onClick;
        int style = Primary;
        bool closesCard = true;
        DismissReason reason = DismissReason::Action;
    };

    /** Geometry of the current step, in the card's coordinates. */
    struct Geometry
    {
        juce::Rectangle<int> panel, content, buttons, text, glyph, picture, dots;
    };

    using DismissCallback = std::function<void (DismissReason)>;

    OnboardingCard (std::vector<Step> steps, DismissCallback onDismiss);
    OnboardingCard (Step step, DismissCallback onDismiss);
    ~OnboardingCard() override;

    /** Adds the card to the host as its front child over the bounds (or over the target's
        area, which it then follows) and gives it the keyboard focus. Nothing without a host.
    */
    void showIn (juce::Component* host, juce::Rectangle<int> bounds, juce::Component* target);

    /** Reports the reason once and hides; the fade-out then deletes the card. */
    void dismiss (DismissReason reason);

    /** Moves to another step (clamped); the standard Next and Back call it with +1 and -1. */
    void moveStep (int delta);

    /** The first of the embedded pictures with these names that decodes; none when no name does. */
    static StepImage loadStepImage (const juce::StringArray& resourceNames);

    /** The pixel area of the picture that a step shows (its crop), empty without a picture. */
    static juce::Rectangle<int> getPictureSourceArea (const StepImage& image);

    /** True when the component and every parent up to its top-level one are visible. */
    static bool isVisibleOnScreenPath (const juce::Component& component);

    /** The reason a closing button with this label reports. */
    static DismissReason reasonForLabel (const juce::String& label);

    /** One tick of the timer: following the target and the fades; repaints only while the fade
        or zoom moves. Every 16 ms while it moves, every 50 ms once the card rests. May delete
        the card.
    */
    void tick();

    //==============================================================================
    int getCurrentStep() const noexcept { return currentStep; }
    int getNumSteps() const noexcept { return (int) steps.size(); }
    const Step& getStep (int index) const { return steps[(size_t) index]; }

    /** The dots under the current step: one per counted step, the current one lit; none on an
        uncounted step or for fewer than two counted steps.
    */
    struct DotRow
    {
        int count = 0, lit = -1;
    };

    DotRow getDotRow() const;
    const std::vector<ButtonSpec>& getButtonSpecs() const noexcept { return buttonSpecs; }
    juce::TextButton* getButton (int index) const noexcept { return buttons[index]; }
    juce::TextButton* findButton (const juce::String& label) const noexcept;
    float getOpacity() const noexcept { return opacity; }
    float getScale() const noexcept { return scale; }
    bool isClosing() const noexcept { return closing; }

    juce::Rectangle<int> computeCardBounds() const;
    Geometry computeLayout() const;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    /** The buttons take the colours of the skin the card now sits in. */
    void parentHierarchyChanged() override;

private:
    void styleButtons();
    void timerCallback() override;
    std::vector<ButtonSpec> makeButtonSpecs();
    void rebuildButtons();
    void handleButtonClick (int index);
    void followTarget();
    void paintPicturePanel (juce::Graphics&, juce::Rectangle<int> area) const;
    bool isLongBody() const;

    std::vector<Step> steps;
    int currentStep = 0;
    DismissCallback onDismiss;
    bool dismissReported = false;
    juce::OwnedArray<juce::TextButton> buttons;
    std::vector<ButtonSpec> buttonSpecs;
    juce::Component::SafePointer<juce::Component> target;
    juce::Rectangle<int> fixedBounds;
    bool hasTarget = false;
    float opacity = 0.0f;
    float scale = 0.965f;
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnboardingCard)
};
