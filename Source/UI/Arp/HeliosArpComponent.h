#pragma once

#include "ArpCoreLookAndFeel.h"
#include "ArpRuntime.h"

#include "UI/Foundation/CachedLayerImage.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <random>

/*  The arpeggiator page's 16-step grid: per column the step number, an on/off block, a velocity
    bar, a gate bar, a trigger strip and one per-step lane chosen in the footer ("STEP FOCUS":
    PITCH, RATCHET, PROB, H-T, H-V). Steps are toggled, dragged and selected by click,
    shift-click and rubber band; RND, HUM and CLR act on the whole pattern. With a runtime it
    follows the running arpeggiator (the playhead frame on the step that fired last, trigger
    waves, steps coloured by the note they played) and reads, never writes, the audio side;
    without one it paints 16 default steps and ignores the mouse. Message thread.
*/
class HeliosArpComponent : public juce::Component
    , private juce::Timer
{
public:
    enum class DragMode
    {
        none,
        select,
        toggle,
        velocity,
        gate,
        triggerRow,
        lane,
        lasso
    };

    struct StepCellLayout
    {
        juce::Rectangle<float> column, inner, header, toggle, velocity, gate, trigger, lane;
    };

    explicit HeliosArpComponent (juce::AudioProcessorValueTreeState& state);
    ~HeliosArpComponent() override;

    // Set by the page, which repaints after each.
    bool showColours = false;
    const ArpRuntime* arpRuntime = nullptr;
    double stepPeriodSeconds = 0.0;

    void setVisualizerEnabled (bool enabled);
    bool isVisualizerEnabled() const noexcept { return visualizerEnabled; }

    //==============================================================================
    juce::Rectangle<float> getStepArea() const noexcept;
    int getNumSteps() const noexcept;
    StepCellLayout computeStepCellLayout (juce::Rectangle<float> stepArea, int index, int count) const noexcept;
    juce::Rectangle<float> getFooterPanel() const noexcept;
    juce::Rectangle<float> getLaneTab (int lane) const noexcept;

    const juce::SparseSet<int>& getSelection() const noexcept { return selection; }
    int getFocusedLane() const noexcept { return focusedLane; }
    DragMode getDragMode() const noexcept { return dragMode; }
    float getPulse() const noexcept { return pulse; }

    juce::String laneParameterId (int step) const;
    juce::RangedAudioParameter* getLaneParameter (int step) const;

    /** The focused lane's value of a step as shown, in the lane's own units. */
    float getShownLaneValue (int step) const;

    /** The step as shown: its parameters with a runtime, the defaults without. */
    ArpStepState getShownStep (int step) const;

    juce::String formatLaneValue (float value) const;
    juce::StringArray laneScaleLabels() const;

    /** A step's header number, two digits from "01". */
    static juce::String stepHeaderText (int step) { return juce::String (step + 1).paddedLeft ('0', 2); }

    /** The trigger wave's alpha that long after a trigger; 0 once it has faded. */
    static float activityWaveAlpha (double elapsedMs) noexcept;

    void randomizePattern();
    void humanizePattern();
    void clearPattern();

    juce::TextButton randomizeButton { "RND" }, humanizeButton { "HUM" }, clearButton { "CLR" };

    /** Test seams: whether the grid counts as showing (isShowing() when empty) and the
        high-resolution millisecond clock (JUCE's when empty).
    */
    std::function<bool()> showingTest;
    std::function<double()> clock;

    /** One 16 ms tick. */
    void tick();

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;
    double nowMs() const;
    void selectStep (int index, bool additive);
    void endLaneGesture();
    void setLaneValueFromY (int step, float y);
    void repaintColumn (int step);
    ArpCorePalette resolvePalette() const;
    void paintBackdrop (juce::Graphics&, const ArpCorePalette&);
    void paintSteps (juce::Graphics&, const ArpCorePalette&);
    void paintFooter (juce::Graphics&, const ArpCorePalette&);
    float laneBarPosition (float value) const noexcept;
    int stepAt (float x) const noexcept;
    juce::Colour stepColour (int step, const ArpStepState&, const ArpCorePalette&) const;

    /** What the step area shows that can change without an edit here. */
    struct Shown
    {
        float pulse = 0;
        int currentStep = -2;
        bool waves = false;
        std::array<float, 4 * ArpRuntime::numSteps> values {};
        bool operator== (const Shown&) const = default;
    };
    Shown captureShown() const;

    juce::AudioProcessorValueTreeState& state;
    OrvaneUI::ArpCore::LookAndFeel arpLookAndFeel;

    juce::SparseSet<int> selection;
    bool lassoActive = false;
    juce::Point<int> lassoAnchor;
    juce::Rectangle<int> lassoBounds;
    bool visualizerEnabled = true;
    float pulse = 0.0f;
    int pulseStep = -1;
    double pulseTriggerTime = 0.0;
    std::mt19937 humanizeRandom;
    int focusedLane = 0;
    DragMode dragMode = DragMode::none;
    int dragStep = -1;
    int hoverStep = -1;
    juce::RangedAudioParameter* laneGestureParameter = nullptr;
    Shown lastShown;

    // What does not move between ticks: the cards, wells, tracks and the footer, painted again
    // when the palette, the size, the step count or the focused lane changes.
    CachedLayerImage backdrop { juce::Image::RGB };
    ArpCorePalette backdropPalette;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeliosArpComponent)
};
