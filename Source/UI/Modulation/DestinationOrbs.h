#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class CopperWrenAudioProcessor;

/*  The destination side of the living matrix page.

    A DestOrbComponent stands for one modulation destination: a source orb dropped on it
    becomes a complete route in the first free slot, and dragged away it carries the
    destination ({"kind": "destination", "destId": id}) to a route node. It breathes slowly,
    shows how many routes reach it and draws a glyph of its kind or its two-letter label.

    An OrbCluster is a titled card of orbs over an animated motif, laid out in a grid that
    scrolls (drag, wheel, with inertia) and zooms (Ctrl and wheel). Its 16 ms timer runs only
    while the card is on screen. Message thread only.
*/
class DestOrbComponent final : public juce::Component
    , public juce::DragAndDropTarget
{
public:
    enum class VisualState
    {
        idle = 0,
        hover = 2,
        routed = 3,
        dragging = 4
    };

    DestOrbComponent (CopperWrenAudioProcessor* processor, int destinationId, const juce::String& shortLabel,
                      const juce::String& fullName, juce::Colour colour);

    int getDestinationId() const noexcept { return destinationId; }
    const juce::String& getShortLabel() const noexcept { return shortLabel; }
    const juce::String& getFullName() const noexcept { return fullName; }
    juce::Colour getColour() const noexcept { return colour; }

    /** Active routes to the destination; written by the matrix page. */
    int routeCount = 0;
    /** Shows the two-letter label instead of the glyph (the default: a name is read at a glance). */
    bool labelsVisible = true;

    VisualState getVisualState() const noexcept { return visualState; }
    bool isDragOver() const noexcept { return dragOver; }
    bool hasDragStarted() const noexcept { return dragStarted; }
    bool isHovered() const noexcept { return hovered; }

    /** The description a drag of this orb carries. */
    juce::var makeDragDescription() const;

    /** The glyph kind for a label and name: the first word rule that matches (23 for none). */
    static int classifyGlyph (const juce::String& shortLabel, const juce::String& fullName);

    /** The sphere's level at time s (seconds) for a route count and state: breathes by 0.16
        around 0.98 (routed) or 0.78 with routes, by 0.05 around 0.24 without; 0.14..1.
    */
    static float sphereLevel (double seconds, int routes, VisualState state) noexcept;

    /** The state painting takes from the route count and the pointer, unless a drag runs. */
    void updateVisualState();

    /** The time in seconds the animation reads; tests replace it. */
    static std::function<double()>& clock();

    /** Pixels a press must travel before it becomes a destination drag. */
    static constexpr int dragThresholdPixels = 3;

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    /** What the two cached layers were drawn for. */
    struct SpriteKey
    {
        int width = 0, height = 0;
        float scale = 0.0f;
        int state = -1;
        bool hot = false, routes = false, labels = false, light = false;
        int breath = -1, pulse = -1;
        juce::uint32 ink = 0;

        bool operator== (const SpriteKey&) const = default;
    };

    void paintOrbBody (juce::Graphics&, juce::Rectangle<float> b, float breath);
    void paintTendrils (juce::Graphics&, juce::Rectangle<float> b, float seconds);
    void paintOrbRings (juce::Graphics&, juce::Rectangle<float> b, bool isHot, float breath);
    void paintOrbGlyph (juce::Graphics&, juce::Rectangle<float> b, float pulse);
    void paintOrbLabel (juce::Graphics&, juce::Rectangle<float> b);

    CopperWrenAudioProcessor* processor = nullptr;
    const int destinationId;
    const juce::String shortLabel, fullName;
    const juce::Colour colour;
    const int glyphKind;
    bool dragOver = false;
    bool hovered = false;
    bool dragStarted = false;
    VisualState visualState = VisualState::idle;
    SpriteKey spriteKey;
    juce::Image lowerSprite, upperSprite;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DestOrbComponent)
};

//==============================================================================
class OrbCluster final : public juce::Component
    , public juce::Timer
{
public:
    /** motifStyle: 0 wave, 1 pulse, 2 rings, 3 triangle. */
    OrbCluster (CopperWrenAudioProcessor* processor, const juce::String& title, juce::Colour colour, int motifStyle);
    ~OrbCluster() override;

    /** Appends an orb of the card's colour and lays the grid out again. */
    DestOrbComponent& addOrb (int destinationId, const juce::String& shortLabel, const juce::String& fullName);

    const juce::OwnedArray<DestOrbComponent>& getOrbs() const noexcept { return orbs; }
    const juce::String& getTitle() const noexcept { return title; }
    juce::Colour getColour() const noexcept { return colour; }
    int getMotifStyle() const noexcept { return motifStyle; }

    float getScrollOffset() const noexcept { return scrollOffset; }
    float getScrollVelocity() const noexcept { return scrollVelocity; }
    float getMaxScroll() const noexcept { return maxScroll; }
    float getZoom() const noexcept { return zoom; }
    int getColumnCount() const noexcept;

    /** Sets the offset (clamped to 0..maxScroll) and lays the orbs out; for owners and tests. */
    void setScrollOffset (float offset);

    /** Mirror of the footer's labels switch. */
    bool labelsVisible = true;

    /** How the card tells it is on screen; replaced by tests, which have no screen. */
    std::function<bool()> isOnScreen;

    /** Starts the animation timer while the card is on screen, stops it otherwise. */
    void updateTimer();

    static constexpr int timerIntervalMs = 16;

    // The modulation entries of the skin scheme a card paints with on the light skin.
    static constexpr int cardFillEntry = 3, cardOutlineEntry = 4, cardTitleEntry = 5, cardThumbEntry = 6;

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void timerCallback() override;

private:
    void layoutOrbs();
    void clampScroll();
    void drawMotif (juce::Graphics&, juce::Rectangle<float> area);
    float orbSize() const noexcept { return 40.0f * zoom; }
    float orbPitch() const noexcept { return orbSize() + 6.0f * zoom; }

    CopperWrenAudioProcessor* processor = nullptr;
    const juce::String title;
    const juce::Colour colour;
    const int motifStyle;
    juce::OwnedArray<DestOrbComponent> orbs;
    float scrollOffset = 0.0f, scrollVelocity = 0.0f, maxScroll = 0.0f;
    bool isDragScrolling = false;
    juce::Point<float> lastDragPosition;
    float animationPhase = 0.0f;
    unsigned ornamentTicks = 0;
    float zoom = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbCluster)
};
