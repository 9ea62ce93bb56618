/*
 * Turns the play head's report into the block's transport in a fixed order: capture, clock,
 * snapshot, movement test, then the voices' copies.
 */
#include "ProcessorTransport.h"

#include <cmath>

void ProcessorTransport::update (juce::AudioPlayHead* playHead, int numSamples, double sampleRate, bool arpeggiatorOn,
                                 TransportSnapshot& t) noexcept
{
    const auto host = captureHostPosition (playHead);
    blockTransport = updateTransportClock (host, clock, numSamples, sampleRate);
    const auto& position = blockTransport.position;

    t.tempo = position.tempo;
    t.ppqPosition = position.ppqPosition;
    t.ppqPositionOfLastBarStart = position.ppqPositionOfLastBarStart;
    t.samplePosition = (double) position.timeInSamples;
    t.playing = blockTransport.playing;
    t.started = blockTransport.started;
    t.jumped = blockTransport.jumped;
    t.freeRunning = blockTransport.freeRunning;

    const double movement = blockTransport.hostPpqValid ? host.position.ppqPosition : position.ppqPosition;
    // lastMovementPpq starts as NaN, which makes this comparison false, so in the first block only
    // started or jumped can set hostMoving.
    const bool moved = std::abs (movement - lastMovementPpq) > 1.0e-9;
    t.movementPpqPosition = movement;
    t.hostMoving = blockTransport.hostPpqValid && host.hasPosition
                   && (host.position.isPlaying || host.position.isRecording)
                   && (moved || blockTransport.started || blockTransport.jumped);
    t.runningWithTempo = blockTransport.playing && position.tempo > 0.0;
    lastMovementPpq = movement;

    // Copied once the snapshot is complete, so the arpeggiator override below changes only the
    // copies and the snapshot keeps the clock's playing flag.
    voiceTransport = blockTransport;
    voiceTempo = t;

    if (arpeggiatorOn)
    {
        voiceTransport.position.isPlaying = true;
        voiceTempo.playing = true;
    }
}
