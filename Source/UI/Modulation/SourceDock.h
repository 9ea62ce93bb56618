#pragma once

#include "SourceOrbs.h"
#include "UI/Foundation/ForgeLookAndFeel.h"
#include "UI/Foundation/SkinColourRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class CopperWrenAudioProcessor;

/** What a dock's owner is asked when the user wants a source's details. */
struct SourceDetailRequest
{
    int sourceId = 0;
};

/** The "+ ROUTE" button's look: a rounded fill and outline in the dock's accent, stronger while
    hot (hovered or focused) and when held down, and its text in Rajdhani.
*/
class FilterDockButtonLookAndFeel final : public ForgeLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};

/*  The dock of modulation sources: the title "MODULATION / SOURCES" at the left, the sixteen
    source orbs in the middle (dragged onto a control they make a route) and the "+ ROUTE"
    button at the right, whose click is the owner's.

    Its colours are the skin scheme's console entries, the same in every skin. The orbs are
    built once. Message thread only.
*/
class SourceBar final : public juce::Component
{
public:
    /** style: both owners ask for the compact look (1), the only one there is. The detail
        callback is kept for the owner and never called.
    */
    SourceBar (CopperWrenAudioProcessor* processor, juce::AudioProcessorValueTreeState& parameterState,
               std::function<void (const SourceDetailRequest&)> onSourceDetail, std::function<void()> onAddRoute, int style);
    ~SourceBar() override;

    const juce::OwnedArray<SourceOrb>& getOrbs() const noexcept { return orbs; }
    juce::TextButton& getAddRouteButton() noexcept { return addRouteButton; }

    /** The title column's width for a dock width: min (w / 5, 116). */
    static int titleWidthFor (int width) noexcept { return std::min (width / 5, 116); }

    void paint (juce::Graphics&) override;
    void resized() override;

    // Console entries of the skin scheme the dock paints with.
    static constexpr int gradientTopEntry = 2, gradientBottomEntry = 1, topEdgeEntry = 13, titleEntry = 20, accentEntry = 32,
                         buttonFillEntry = 25;

private:
    struct BackdropKey
    {
        int width = 0, height = 0;
        float scale = 0.0f;
        juce::Colour top, bottom, edge, title;

        bool operator== (const BackdropKey&) const = default;
    };

    void paintBackdrop (juce::Graphics&, const ConsoleColours& console) const;

    CopperWrenAudioProcessor* processor = nullptr;
    juce::AudioProcessorValueTreeState& parameterState;
    std::function<void (const SourceDetailRequest&)> sourceDetailCallback;
    ForgeLookAndFeel lookAndFeel;
    juce::OwnedArray<SourceOrb> orbs;
    juce::TextButton addRouteButton;
    FilterDockButtonLookAndFeel buttonLookAndFeel;
    BackdropKey backdropKey;
    juce::Image backdrop;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceBar)
};

/*  A round chip that stands for one source beside the panel that edits it (an envelope, an
    LFO): pressing it starts dragging the source at once, as a source orb's drag.
*/
class ModSourceComponent final : public juce::Component
    , public juce::SettableTooltipClient
{
public:
    ModSourceComponent() = default;

    /** Stores the source id; the component is named "ModSourceComponent id=<id>". */
    void setSourceId (int id);
    int getSourceId() const noexcept { return sourceId; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    int sourceId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModSourceComponent)
};
