#pragma once

#include "FrameTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <vector>

/*  Whether an editor's moving pictures move. Its ornaments (turning mandalas, drifting motes,
    orbiting markers) keep their motion while the musician plays or touches the editor and come
    to rest 10 s after the last sound and the last mouse or key input; its pictures of the audio
    (scopes, spectra, modulation rings, envelope and LFO phases) stop advancing 1 s after the
    audio went silent. Either starts again at once on a sound or an input. A view at rest, or
    one whose page or window is hidden, stops its timer (rest) and the activity starts it again
    when that ends. A view that must also take notices other threads leave (parameter values a
    host moves, a processor's changes) hands its timer to the activity's slow tick while the
    ornaments rest: one timer, a few times a second, calls them all. A view outside an editor
    that keeps one moves as it always did. Message thread.
*/
class EditorActivity final : private juce::MouseListener,
                             private juce::KeyListener,
                             private juce::Timer
{
public:
    static constexpr double ornamentRestSeconds = 10.0;
    static constexpr double audioRestSeconds = 1.0;

    /** How often the output's level is read, and how often the slow tick calls the views
        handed to it (every third reading).
    */
    static constexpr int levelIntervalMs = 100;
    static constexpr int slowTickIntervalMs = 3 * levelIntervalMs;

    /** The editor that keeps one: views find it among their parents. */
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual const EditorActivity& getEditorActivity() const = 0;
    };

    /** Watches the editor's mouse and keys, and the output's peak level in dB, which it reads
        every levelIntervalMs; a level above -90 dB is a sound.
    */
    EditorActivity (juce::Component& editor, std::function<float()> outputPeakDecibels);
    ~EditorActivity() override;

    bool areOrnamentsMoving() const;
    bool isAudioLive() const;

    /** False only inside an editor whose ornaments have come to rest. */
    static bool ornamentsMayMove (const juce::Component& view);

    /** False only inside an editor whose audio has been silent for a second. */
    static bool audioViewsMayMove (const juce::Component& view);

    void noteInput();
    void noteSound();

    /** Why a view's timer stops: its page or window is hidden, its ornaments came to rest, or
        the audio it pictures has been silent for a second.
    */
    enum class Rest
    {
        hidden,
        ornaments,
        audio
    };

    /** Stops the view's timer, to be started again at the interval it ran at when the rest
        ends: a sound ends the ornaments' and the audio's rest, an input the ornaments' and (a
        click, its release or a key) the hidden views', and wakeHiddenViews the hidden views'. The timer is
        the view or lives as long as it. Outside an editor that keeps an activity the timer
        keeps running. Returns true when the timer was stopped.
    */
    static bool rest (const juce::Component& view, juce::Timer& timer, Rest why);
    static bool rest (const juce::Component& view, FrameTimer& timer, Rest why);

    /** For a view's timer that takes notices as well as moving: while the editor's ornaments
        rest, the timer stops and the slow tick calls its callback instead, every
        slowTickIntervalMs, until an input or a sound starts it again at its interval. The
        caller goes on with its callback either way: the call that hands the timer over takes
        the notices of its tick too. Outside an editor that keeps an activity nothing changes.
        Returns true while the slow tick calls the timer's callback.
    */
    static bool slowDownWhileResting (const juce::Component& view, juce::Timer& timer);
    static bool slowDownWhileResting (const juce::Component& view, FrameTimer& timer);

    /** For a view found hidden: rests its timer (Rest::hidden) inside an editor that keeps an
        activity, and elsewhere keeps it calling back every intervalOutsideEditorMs, to look now
        and then whether the view shows again.
    */
    static void restWhileHidden (const juce::Component& view, juce::Timer& timer, int intervalOutsideEditorMs);
    static void restWhileHidden (const juce::Component& view, FrameTimer& timer, int intervalOutsideEditorMs);

    /** Starts the timers of hidden views again, for them to look whether they show now: the
        editor calls it when it changes the page it shows, or is shown.
    */
    void wakeHiddenViews();

    /** How many views' timers rest now, and how many of them the slow tick calls. */
    int getNumResting() const noexcept { return (int) resting.size(); }
    int getNumOnSlowTick() const noexcept;

    /** Calls the callbacks of the timers handed to the slow tick; its timer does, every
        slowTickIntervalMs, and tests call it.
    */
    void runSlowTick();

    /** Called with true when the ornaments start moving again after a rest and with false
        when they come to rest, which the activity notices at its next level reading.
    */
    std::function<void (bool moving)> onOrnamentsMovingChanged;

    /** Seconds from the high-resolution counter; tests replace it. */
    std::function<double()> nowSeconds = [] { return juce::Time::getMillisecondCounterHiRes() * 0.001; };

    static constexpr float soundThresholdDecibels = -90.0f;

private:
    static const EditorActivity* find (const juce::Component& view);

    void mouseMove (const juce::MouseEvent&) override { noteInput(); }
    void mouseDown (const juce::MouseEvent&) override
    {
        noteInput();
        wakeHiddenViews();
    }

    // A button acts on the release, which may show a view: hidden views look again then too.
    void mouseUp (const juce::MouseEvent&) override
    {
        noteInput();
        wakeHiddenViews();
    }

    void mouseDrag (const juce::MouseEvent&) override { noteInput(); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { noteInput(); }
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    void timerCallback() override;

    /** A resting view's timer: one of the two kinds. */
    struct Resting
    {
        juce::Component::SafePointer<juce::Component> view;
        juce::Timer* timer;
        FrameTimer* frameTimer;
        int intervalMs;
        Rest why;
        bool onSlowTick;

        const void* timerAddress() const noexcept { return timer != nullptr ? (const void*) timer : (const void*) frameTimer; }
        void start() const;
        void call() const;
        bool isRunning() const;
    };

    template <typename TimerType>
    static bool restTimer (const juce::Component& view, TimerType& timer, Rest why, bool onSlowTick = false);

    template <typename TimerType>
    static bool slowDown (const juce::Component& view, TimerType& timer);

    /** Starts again the timers resting for one of the reasons. */
    void wake (std::initializer_list<Rest> reasons);

    void noteOrnamentsMoving (bool moving);

    juce::Component& editor;
    std::vector<Resting> resting;
    std::function<float()> outputPeak;
    double lastInputSeconds = 0.0, lastSoundSeconds = -1.0e9;
    int levelReadings = 0;
    bool ornamentsMoving = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorActivity)
};
