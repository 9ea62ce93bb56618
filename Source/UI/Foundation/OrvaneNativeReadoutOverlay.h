#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The texts and colour of one value readout. */
struct NativeReadoutContent
{
    juce::String title;     // drawn in upper case beside the accent mark
    juce::String value;     // the main line
    juce::String detail;    // an optional second line (the parent value, a clamp note)
    juce::String badge;     // an optional short tag at the top right ("BASE", a note name)
    juce::Colour accent;    // border, mark and badge; a transparent colour stands for white
    bool muted = false;     // the subdued form: weaker border and second line, an underline
};

/** What a readout request is. Begin, Drag and End are one gesture of a control; Alternate is a
    second kind of gesture readout of the same control; any other value is shown at once
    without taking part in the ownership rules.
*/
namespace ReadoutPhase
{
static constexpr int hover = 0; // passive: shown after a delay, yields to other controls
static constexpr int begin = 1; // the control owns the readout until its End
static constexpr int drag = 2;
static constexpr int alternate = 3;
static constexpr int end = 4; // ownership is given up
} // namespace ReadoutPhase

/*  The small floating panel beside a control while it is hovered, dragged or written per note.

    It is a child of a host component (the editor or a page) and places itself around the
    control so that it never covers it: beside it, above or below it, or in a corner of the
    host, remembering the side it chose so that it does not jump while the control is dragged.

    Several overlays exist (one per readout adapter, one per Note DNA interaction service, the
    knobs' own), but they behave as one: process-wide state says which overlay shows (only one
    at a time), which control owns the readout during its gesture (hover readouts of other
    controls are ignored meanwhile), and which released control holds its readout for 150 ms
    against hover readouts of others. Hover readouts appear after 150 ms; a dragged control's
    content changes at most 12 times a second unless forced. Nothing shows unless the
    ReadoutMode is Native.

    Message thread only: the process-wide state is plain data. Times come from now(), which
    tests replace through setClock and then drive timerCallback directly.
*/
class OrvaneNativeReadoutOverlay : public juce::Component
    , public juce::Timer
{
public:
    OrvaneNativeReadoutOverlay();

    /** Hides at once first, clearing the process-wide state that refers to this overlay. */
    ~OrvaneNativeReadoutOverlay() override;

    /** Shows or updates the readout of a control, or defers it (Hover). anchor (the point the
        readout relates to) and targetArea (what the panel must not cover) are in the control's
        coordinates; the host becomes the overlay's parent. The four texts are cleaned first; a
        request whose title, value and detail are then all empty hides the readout. force
        replaces the content even within the 83 ms throttle.
    */
    void showReadout (juce::Component* control, juce::Component* host, juce::Point<float> anchor,
                      juce::Rectangle<float> targetArea, const NativeReadoutContent& content, int phase, bool force);

    /** The control's gesture ended: its readout stays for the 150 ms release hold, then hides. */
    void beginFadeOut (juce::Component* control);

    /** Hides at once and forgets the control it showed. */
    void hideNow();

    /** Presents a due hover request, and ends a release hold whose time has come. Runs every
        16 ms while a hover request waits and every 33 ms during a release hold.
    */
    void timerCallback() override;

    void paint (juce::Graphics&) override;

    //==============================================================================
    const NativeReadoutContent& getContent() const noexcept { return content; }
    float getOpacity() const noexcept { return opacity; }
    bool hasPendingRequest() const noexcept { return pending.active; }

    /** True while the released control's readout waits out its hold. */
    bool isInReleaseHold() const noexcept { return hideAt > 0.0; }

    /** The phase of the last readout presented, -1 after hiding. */
    int getLastPhase() const noexcept { return lastPhase; }

    /** The side the panel was placed on: 1 right, 2 left, 3 above, 4 below, 5 top-right,
        6 top-left, 7 bottom-right, 8 bottom-left corner of the host; 0 when not placed.
    */
    int getPlacementSide() const noexcept { return placement.side; }

    //==============================================================================
    /** The overlay that shows now, or null. */
    static OrvaneNativeReadoutOverlay* getCurrentOverlay() noexcept;

    /** The control whose gesture holds the readout, or null. Controls with readouts of their
        own hold them back while another control owns it.
    */
    static juce::Component* getReadoutOwner() noexcept;

    /** The released control whose readout is in its hold, or null. */
    static juce::Component* getReleaseHolder() noexcept;

    /** Removes the texts readouts never show and trims white space from both ends. */
    static juce::String cleanReadoutText (juce::String text);

    /** Width 164..316 from the texts' widths; height 58 with a detail line, else 44. */
    static juce::Point<int> measurePanel (const NativeReadoutContent& content);

    /** Where a w x h panel goes for an anchor (host coordinates), the control's area widened by
        its gap (target) and the host's usable area: the remembered side when it still fits,
        else the first side that does, else a bottom corner. Returns the bounds and the side.
    */
    static std::pair<juce::Rectangle<float>, int> findPlacement (float w, float h, juce::Point<float> anchor,
                                                                 juce::Rectangle<float> target,
                                                                 juce::Rectangle<float> usable, int previousSide);

    //==============================================================================
    using Clock = double (*)();

    /** Milliseconds on the readout clock (juce::Time::getMillisecondCounterHiRes). */
    static double now();

    /** Replaces the readout clock of the whole process; null restores the real one. Tests. */
    static void setClock (Clock clock) noexcept;

private:
    struct KindKey
    {
        const void* control = nullptr;
        int phaseClass = -1;

        bool operator== (const KindKey&) const = default;
    };

    struct Request
    {
        bool active = false;
        juce::Component::SafePointer<juce::Component> control, host;
        juce::Point<float> anchor;
        juce::Rectangle<float> targetArea;
        NativeReadoutContent content;
        double dueMs = 0.0;
    };

    struct Placement
    {
        bool placed = false;
        int side = 0;
        juce::Point<float> lastAnchor;
        juce::Point<float> lastSize;
        juce::Rectangle<float> bounds;

        bool cacheValid = false;
        juce::Rectangle<float> cacheBounds;
        juce::Component::SafePointer<juce::Component> cacheControl, cacheHost;
        KindKey cacheKey;
    };

    static KindKey makeKindKey (const juce::Component* control, int phase) noexcept;

    void present (const Request& request, int phase, bool force);
    void dropPendingRequest();

    NativeReadoutContent content;
    Request pending;
    float opacity = 0.0f;
    double hideAt = 0.0;
    double lastContentTime = -100000.0;
    Placement placement;
    juce::Component::SafePointer<juce::Component> lastControl, lastHost;
    KindKey lastKindKey;
    int lastPhase = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneNativeReadoutOverlay)
};
