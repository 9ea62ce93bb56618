#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

/*  The block's musical clock.

    Once per block the processor captures what the host's play head reports
    (captureHostPosition) and turns it into the block's transport (updateTransportClock):
    tempo, sample and quarter-note positions, whether the transport plays, and whether it
    has just started or jumped. When the host gives no usable position (no play head, a
    stopped transport, or a position that did not move) the processor runs its own clock,
    so tempo-synchronised LFOs, the arpeggiator and the voices' envelopes always have one.
    Both run on the audio thread only.
*/

/** The positional values shared by the host capture and the block transport. */
struct TransportPosition
{
    double tempo = 120.0;                  // BPM
    int32_t timeSigNumerator = 4;
    int32_t timeSigDenominator = 4;
    int64_t timeInSamples = 0;
    double timeInSeconds = 0.0;
    double editOriginTime = 0.0;           // seconds
    double ppqPosition = 0.0;              // quarter notes
    double ppqPositionOfLastBarStart = 0.0;
    juce::AudioPlayHead::FrameRate frameRate {};
    bool isPlaying = false;
    bool isRecording = false;
    double loopStart = 0.0;                // quarter notes
    double loopEnd = 0.0;
    bool isLooping = false;
};

/** What the host's play head supplied for one block; defaults where it supplied nothing. */
struct HostPositionInfo
{
    bool hasPlayHead = false;
    bool hasPosition = false;
    TransportPosition position;
    bool hasTempo = false;
    bool hasTimeInSamples = false;
    bool hasPpqPosition = false;
};

/** The transport of one block: host values, or the internal clock where it free-runs. */
struct BlockTransport
{
    TransportPosition position;

    bool playing = false;          // the transport is considered running this block
    bool freeRunning = false;      // positions come from the internal clock
    bool started = false;          // playing, and the previous block was not
    bool jumped = false;           // the host moved by more than the tolerance
    bool resync = false;           // following the host, and started or jumped
    bool tempoFromHost = false;    // the host supplied a tempo in 1..9999 BPM
    bool hostSamplesValid = false;
    bool hostPpqValid = false;
};

/** The clock carried from block to block; owned by the processor, touched by the audio thread
    (and by prepareToPlay while processing is stopped).
*/
struct TransportClockState
{
    double samplePosition = 0.0;
    double ppqPosition = 0.0;
    bool wasFreeRunning = false;
    bool wasPlaying = false;
    double lastHostSamplePosition = -1.0;  // -1: no host position seen since preparation
    double tempo = 120.0;                  // the last accepted tempo, BPM

    /** What audio preparation resets; tempo, PPQ and the previous-block flags carry over. */
    void resetForPreparation() noexcept
    {
        samplePosition = 0.0;
        lastHostSamplePosition = -1.0;
    }
};

static constexpr double minimumHostTempo = 1.0;
static constexpr double maximumHostTempo = 9999.0;

/** Reads the play head (which may be null). Audio thread. */
HostPositionInfo captureHostPosition (juce::AudioPlayHead* playHead);

/** Turns one block's host capture into its transport and advances the clock. Audio thread.
    @param numSamples  the block length in samples
    @param sampleRate  the processor's sample rate in Hz (values not above 1 count as 1)
*/
BlockTransport updateTransportClock (const HostPositionInfo& host, TransportClockState& state,
                                     int numSamples, double sampleRate) noexcept;
