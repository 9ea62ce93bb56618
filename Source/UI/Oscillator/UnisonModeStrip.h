#pragma once

#include "UI/Foundation/OrvaneNoteDnaPlainSlider.h"
#include "UI/Foundation/SkinColourScheme.h"
#include "UI/Prism/AnimationTickClock.h"

#include <array>
#include <functional>

/*  The unison mode selector of an oscillator: one long hexagonal bar cut into seven segments,
    "Classic" to "Fifth" (the mode parameter's values 0..6). A click, drag, wheel notch or arrow
    key chooses a mode; the chosen segment glows in its mode colour and slides to a new mode
    over six 16 ms ticks, also after automation. A 16-cell meter along the bar's lower edge
    lights one cell per unison voice and pulses at 1.2 Hz while more than one voice plays, at no
    more than 30 frames a second, resting with the editor's ornaments and while hidden.

    While Note DNA WRITE is armed a click writes the mode as the selected note's lock and
    leaves the parameter alone (OrvaneNoteDnaPlainSlider). UnisonModeStripLookAndFeel paints it.
    The timer runs only while a slide is under way or more than one voice plays. Message thread.
*/
class UnisonModeStrip : public OrvaneNoteDnaPlainSlider
    , public FrameTimer
{
public:
    static constexpr int numModes = 7;
    static constexpr int numMeterCells = 16;
    static constexpr int frameIntervalMs = 16;
    static constexpr int pulseIntervalMs = AnimationTickClock::ornamentIntervalMs;
    static constexpr int slideSteps = 6;

    UnisonModeStrip();
    ~UnisonModeStrip() override;

    /** Called with the hovered segment (0..6), or -1 when the mouse leaves. */
    std::function<void (int)> onHoverChanged;

    /** The number of unison voices shown by the meter, clamped to 1..16. */
    void setVoiceCount (int count);
    int getVoiceCount() const noexcept { return voiceCount; }

    /** Writes the light or dark column of the mode colours and repaints. */
    void applyModeColours (const SkinColourScheme& scheme);

    /** The segment (0..6) under a position along the strip. */
    int segmentAt (float x) const noexcept;

    int getHoverIndex() const noexcept { return hoverIndex; }
    float getPosition() const noexcept { return position.getCurrentValue(); }
    bool isSliding() const noexcept { return position.isSmoothing(); }
    float getPulse() const noexcept { return pulse; }
    juce::uint32 getLastInteractionMs() const noexcept { return lastInteractionMs; }
    juce::Colour getModeColour (int mode) const noexcept { return modeColours[(size_t) juce::jlimit (0, numModes - 1, mode)]; }
    const juce::String& getModeName (int mode) const noexcept { return modeNames[(size_t) juce::jlimit (0, numModes - 1, mode)]; }

    /** The dark and light mode colours, and the names. */
    static juce::Colour getDarkModeColour (int mode) noexcept;
    static juce::Colour getLightModeColour (int mode, const SkinColourScheme& scheme) noexcept;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void valueChanged() override;
    void timerCallback() override;

    /** The slider maps the whole width onto the seven segments, so a drag picks the segment
        under the pointer as a click does.
    */
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

    /** The bar's unchanging picture (body, well, hatching, dividers, meter wells) at the pixel
        scale it was painted at, and what it was drawn from; UnisonModeStripLookAndFeel keeps it
        and redraws it only when the key changes.
    */
    struct BarLayer
    {
        struct Key
        {
            int width = 0, height = 0;
            float scale = 0.0f;
            bool hovered = false;
            const void* painter = nullptr;
            std::array<juce::Colour, 10> colours {};
            bool operator== (const Key&) const = default;
        };

        Key key;
        juce::Image image;
    };

    BarLayer& getBarLayer() noexcept { return barLayer; }

private:
    void recordInteraction() noexcept;

    /** Slides the shown position to the slider's value when they differ (a value set without
        notification, as a Note DNA write does, reaches no valueChanged).
    */
    void followValue();

    int hoverIndex = -1;
    int voiceCount = 1;
    juce::uint32 lastInteractionMs = 0;
    double pulseClockMs = 0.0;
    float pulsePhase = 0.0f;
    float pulse = 0.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> position;
    std::array<juce::Colour, numModes> modeColours;
    std::array<juce::String, numModes> modeNames;
    BarLayer barLayer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnisonModeStrip)
};
