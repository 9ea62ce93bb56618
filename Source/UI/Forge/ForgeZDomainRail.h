#pragma once

#include "UI/Foundation/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  The Forge page's Z DOMAIN strip: the window of the procedural Z axis baked into the Forge
    table (two bracket handles on a track, each 0..1) and a diamond that scrubs a preview
    position inside the window, with the start and end as percentages and a LINK WT toggle.
    It owns no Forge state: every change goes out through the three callbacks and the page
    pushes its range back with setRange. Paints nothing below 120 x 20, though hits still work.
    Message thread.
*/
class ForgeZDomainRail : public juce::Component
    , public juce::TooltipClient
{
public:
    enum ChangeGesture : int32_t
    {
        previewBegin = 0,
        previewChange = 1,
        previewEnd = 2,
        rangeChange = 3,
        rangeCommit = 4
    };

    enum class RailTarget : int32_t
    {
        none = 0,
        startHandle = 1,
        endHandle = 2,
        window = 3,
        preview = 4,
        link = 5
    };

    ForgeZDomainRail();
    ~ForgeZDomainRail() override;

    std::function<void (float start, float end, ChangeGesture)> onRangeChange;
    std::function<void (float position, ChangeGesture)> onPreviewChange;
    std::function<void (bool enabled)> onLinkToggle;

    void setPalette (const ThemePalette& newPalette);

    /** Both clamped to 0..1 and ordered; repaints when either moved by more than 1e-6. Reports nothing. */
    void setRange (float a, float b);

    /** Clamped to 0..1; reports (position, previewChange) only when it moved and gesture is previewChange. */
    void setPreviewPosition (float x, ChangeGesture gesture);

    float getPreviewPosition() const noexcept { return preview; }
    bool isLinkEnabled() const noexcept { return linkEnabled; }
    float getZStart() const noexcept { return zStart; }
    float getZEnd() const noexcept { return zEnd; }
    RailTarget getHoverTarget() const noexcept { return hoverTarget; }
    RailTarget getDragTarget() const noexcept { return dragTarget; }

    /** The laid-out areas, in component pixels. */
    juce::Rectangle<float> getCaptionArea() const noexcept { return captionArea; }
    juce::Rectangle<float> getStartReadoutArea() const noexcept { return startReadoutArea; }
    juce::Rectangle<float> getEndReadoutArea() const noexcept { return endReadoutArea; }
    juce::Rectangle<float> getLinkArea() const noexcept { return linkArea; }
    juce::Rectangle<float> getTrackArea() const noexcept { return { trackX, trackY, trackW, trackH }; }

    /** The pixel of a value on the track, and the track-relative position of a pixel. */
    float pixelOf (float value) const noexcept;
    float trackPosition (float x) const noexcept;

    RailTarget hitTest (juce::Point<float> position, const juce::ModifierKeys& mods) const noexcept;
    using juce::Component::hitTest;

    /** clamp (v, 0, 1) x 100 rounded half to even, then "%". */
    static juce::String formatPercent (float value);

    juce::String getTooltip() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    RailTarget cursorTarget() const noexcept { return dragTarget != RailTarget::none ? dragTarget : hoverTarget; }
    void updateCursor();
    bool movePreviewTo (float t);
    void reportRange (ChangeGesture gesture);

    void paintBracket (juce::Graphics&, float x, bool isStart, bool active) const;
    void paintDiamond (juce::Graphics&, float x, bool active) const;
    void paintLink (juce::Graphics&) const;
    void paintBubble (juce::Graphics&) const;

    ThemePalette palette = makeForgePalette();
    juce::Rectangle<float> captionArea, startReadoutArea;
    float trackX = 0.0f, trackY = 0.0f, trackW = 0.0f, trackH = 0.0f;
    juce::Rectangle<float> endReadoutArea, linkArea;
    float zStart = 0.0f, zEnd = 1.0f, preview = 0.5f;
    bool linkEnabled = true;
    RailTarget hoverTarget = RailTarget::none, dragTarget = RailTarget::none;
    float pressPosition = 0.0f, grabbedValue = 0.0f;
    float startAtPress = 0.0f, endAtPress = 1.0f;
    bool rangeDirty = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ForgeZDomainRail)
};
