#pragma once

#include "MsegShapeTypes.h"

#include <cstdint>
#include <vector>

/*  The multi-segment envelope of a voice.

    It plays a drawn shape either as a one-shot envelope (play mode 0, "Envelope": the point
    times are seconds of shape time, stretched by the rate factor; it holds its end or loops,
    and releases exponentially at note-off) or as an LFO whose cycle is one tempo-synced length
    (play mode 1 "LFO Retrigger", restarting at note-on; play mode 2 "LFO Sync", following the
    host's quarter-note position). In the LFO modes the point times only give proportions: the
    whole shape is stretched over one cycle.

    The shape is copied into one of two run-time buffers whose capacity is reserved at
    construction, so that a new shape can be built on the audio thread without allocating,
    while the other buffer stays whole until the switch.

    Audio thread only, like the voice that owns it.
*/

/** A shape as an envelope plays it: points sorted by time with their tangents, and one
    segment shape per pair of neighbouring points.
*/
struct MsegRuntimeShape
{
    struct Point
    {
        double t = 0.0;
        double level = 0.0;
        float curve = 0.0f;
        double tangent = 0.0;   // level per second of shape time
    };

    std::vector<Point> points;
    std::vector<int32_t> segmentShapes;
    double duration = 0.0;
};

/** Builds `target` from a shape by the rules of MsegEnvelope::setShape, using sortOrder as
    scratch. Both must have room for maxShapePoints entries reserved: never allocates.
*/
void buildMsegRuntimeShape (MsegRuntimeShape& target, std::vector<int32_t>& sortOrder,
                            const ORVANE::Envelopes::ModPoint* points, int numPoints,
                            const ORVANE::Envelopes::SegmentShape* segments, int numSegments) noexcept;

/** The level of segment shape `shape` at position w (0..1) inside a segment that runs from
    level `start` to level `end` over `durationSeconds`, with the tangents of its two points
    (used by the custom curve only).
*/
float evaluateMsegSegment (int32_t shape, double w, double start, double end,
                           double durationSeconds, double startTangent, double endTangent) noexcept;

/** A repeatable value in 0..1 for step k of the random segment shapes (Sample & Hold, Sample &
    Glide), so that every drawing of a shape shows the levels the voices play.
*/
float hashedMsegStep (uint32_t k) noexcept;

/** The play mode the amplitude MSEG uses: the play-mode choice clamped to 0..2, but always 0
    ("Envelope") while the amplitude envelope is switched to MSEG, so that the amplitude
    envelope always ends and frees its voice.
*/
int resolveAmpMsegPlayMode (int ampModeSwitch, int ampMsegPlayMode) noexcept;

class MsegEnvelope
{
public:
    enum State : int
    {
        idle = 0,
        running = 1,
        release = 2
    };

    enum PlayMode : int
    {
        envelopeMode = 0,
        lfoRetrigger = 1,
        lfoSync = 2
    };

    static constexpr int numSyncChoices = 16;
    static constexpr int defaultSyncIndex = 6;   // "1/4"

    /** An envelope with two run-time buffers of its own, for setShape(). */
    MsegEnvelope();

    /** An envelope that only plays shapes built elsewhere (useShape()): no buffers of its own,
        so setShape() must not be called on it.
    */
    struct PlaysSharedShapes {};
    explicit MsegEnvelope (PlaysSharedShapes);

    /** Plays `shape` from now on, as setShape() would have built it; the shape must stay alive
        and unchanged while the envelope reads it.
    */
    void useShape (const MsegRuntimeShape& shape) noexcept { activeShape = &shape; }

    //==============================================================================
    /** Builds a new run-time shape into the buffer that is not playing and makes it the one
        played. Points are played in time order (equal times keep their order); segment k of
        an already sorted input takes segment shape k; a segment list whose length is not one
        less than the number of points plays every segment as the custom curve. Points beyond
        the reserved capacity are ignored. Never allocates.
    */
    void setShape (const std::vector<ORVANE::Envelopes::ModPoint>& points,
                   const std::vector<ORVANE::Envelopes::SegmentShape>& segments) noexcept;

    /** The same from plain arrays. */
    void setShape (const ORVANE::Envelopes::ModPoint* points, int numPoints,
                   const ORVANE::Envelopes::SegmentShape* segments, int numSegments) noexcept;

    const MsegRuntimeShape& getShape() const noexcept { return *activeShape; }
    int getNumShapePoints() const noexcept { return (int) activeShape->points.size(); }

    //==============================================================================
    /** Sets the rate (Hz) the envelope is clocked at; a rate not above 0 stops it advancing. */
    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }
    double getSampleRate() const noexcept { return sampleRate; }

    /** Sets the speed factor of shape time and the release time in seconds; a release of
        1 ms or less drops to 0 on the first release sample.
    */
    void setRateAndRelease (float newRate, float releaseSeconds) noexcept;

    void setPlayMode (int newPlayMode) noexcept { playMode = newPlayMode; }

    /** Tempo in beats per minute; the voice passes 120 when the host reports none. */
    void setTempo (double beatsPerMinute) noexcept { bpm = beatsPerMinute; }

    /** Index 0..15 into the sync choices; anything else counts as one beat. */
    void setSyncIndex (int newSyncIndex) noexcept { syncIndex = newSyncIndex; }

    /** Play mode 0 only: loop the whole shape instead of holding its end. */
    void setLoop (bool shouldLoop) noexcept { loop = shouldLoop; }
    bool isLooping() const noexcept { return loop; }

    /** With the grid on, the sync choice is the length of one step. */
    void setStepGrid (ORVANE::Envelopes::MsegStepGrid grid) noexcept;
    ORVANE::Envelopes::MsegStepGrid getStepGrid() const noexcept { return { stepGridEnabled, stepGridSteps }; }

    /** Play mode 2 only: follows the host position (quarter notes) while the transport runs. */
    void setTransportPosition (double ppq, bool isPlaying) noexcept;

    //==============================================================================
    void noteOn() noexcept;
    void noteOff() noexcept;

    /** Advances one sample and returns the value. Not clamped: custom curves may overshoot. */
    float getNextSample() noexcept;

    /** Advances numSamples samples as that many getNextSample() calls would, writing their
        values into values, or, when it is null, evaluating the shape only for the last one
        (which getLastOutput() then returns).
    */
    void advance (float* values, int numSamples) noexcept;

    /** The length of one LFO cycle in beats. */
    double getSyncLengthBeats() const noexcept;

    //==============================================================================
    State getState() const noexcept { return state; }
    bool isIdle() const noexcept { return state == idle; }

    /** The value returned by the previous getNextSample(), without advancing. */
    float getLastOutput() const noexcept { return lastOutput; }

    /** Time in the current cycle, in seconds of shape time. */
    double getPosition() const noexcept { return position; }

private:
    template <bool Evaluate>
    float step (double increment, bool evaluateAnyway) noexcept;
    float valueAt (double u) noexcept;

    void rebuildShape (const ORVANE::Envelopes::ModPoint* points, int numPoints,
                       const ORVANE::Envelopes::SegmentShape* segments, int numSegments) noexcept;

    State state = idle;
    double sampleRate = 44100.0;
    bool stepGridEnabled = false;
    int stepGridSteps = 16;
    double position = 0.0;
    int segmentIndex = 0;
    int playMode = envelopeMode;
    double bpm = 120.0;
    int syncIndex = defaultSyncIndex;
    float rate = 1.0f;
    bool loop = false;
    float releaseCoefficient = 0.9995f;
    double ppqPosition = 0.0;
    bool playing = false;

    MsegRuntimeShape shapes[2];
    const MsegRuntimeShape* activeShape = &shapes[0];
    std::vector<int32_t> sortOrder;

    float lastOutput = 0.0f;
    bool gate = false;
};
