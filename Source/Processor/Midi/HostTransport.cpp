/*
 * Captures what the host's play head supplies, then turns that capture and the clock left by the
 * previous block into the current block's transport. The second step either follows the host's
 * sample position or counts samples itself. While following, it moves the internal clock along
 * with the host, so free-running can take over from the same place. It compares the host with the
 * previous block's flags and positions before overwriting them, so it must run once per block, in
 * order.
 */
#include "HostTransport.h"

#include <cmath>

HostPositionInfo captureHostPosition (juce::AudioPlayHead* playHead)
{
    // Values the host leaves out keep their defaults; for tempo, PPQ and samples the flags tell a
    // reported 0 from no report.
    HostPositionInfo info;

    if (playHead == nullptr)
        return info;

    info.hasPlayHead = true;

    const auto position = playHead->getPosition();

    if (! position.hasValue())
        return info;

    info.hasPosition = true;
    auto& p = info.position;

    if (const auto sig = position->getTimeSignature())
    {
        p.timeSigNumerator = sig->numerator;
        p.timeSigDenominator = sig->denominator;
    }

    if (const auto loop = position->getLoopPoints())
    {
        p.loopStart = loop->ppqStart;
        p.loopEnd = loop->ppqEnd;
    }

    if (const auto frameRate = position->getFrameRate())
        p.frameRate = *frameRate;

    if (const auto seconds = position->getTimeInSeconds())
        p.timeInSeconds = *seconds;

    if (const auto barStart = position->getPpqPositionOfLastBarStart())
        p.ppqPositionOfLastBarStart = *barStart;

    if (const auto ppq = position->getPpqPosition())
    {
        p.ppqPosition = *ppq;
        info.hasPpqPosition = true;
    }

    if (const auto origin = position->getEditOriginTime())
        p.editOriginTime = *origin;

    if (const auto bpm = position->getBpm())
    {
        p.tempo = *bpm;
        info.hasTempo = true;
    }

    if (const auto samples = position->getTimeInSamples())
    {
        p.timeInSamples = *samples;
        info.hasTimeInSamples = true;
    }

    p.isPlaying = position->getIsPlaying();
    p.isRecording = position->getIsRecording();
    p.isLooping = position->getIsLooping();
    return info;
}

namespace
{
// Both bounds are included. A host tempo of 0, NaN or infinity fails here, and the clock then
// keeps its last accepted tempo.
bool isAcceptedTempo (double bpm) noexcept
{
    return std::isfinite (bpm) && bpm >= minimumHostTempo && bpm <= maximumHostTempo;
}
} // namespace

BlockTransport updateTransportClock (const HostPositionInfo& host, TransportClockState& state,
                                     int numSamples, double sampleRate) noexcept
{
    BlockTransport result;
    result.position = host.position;

    const double rate = (std::isfinite (sampleRate) && sampleRate > 1.0) ? sampleRate : 1.0;
    const double blockSamples = (double) juce::jmax (numSamples, 0);
    const double blockSeconds = blockSamples / rate;

    // The clock is carried over and added to, so a NaN left in it would spoil all later blocks.
    if (! std::isfinite (state.samplePosition))
        state.samplePosition = 0.0;
    if (! std::isfinite (state.ppqPosition))
        state.ppqPosition = 0.0;
    if (! isAcceptedTempo (state.tempo))
        state.tempo = 120.0;

    const bool tempoFromHost = host.hasPosition && host.hasTempo && isAcceptedTempo (host.position.tempo);
    if (tempoFromHost)
        state.tempo = host.position.tempo;

    const bool hostSamplesValid = host.hasPosition && host.hasTimeInSamples;
    const bool hostPpqValid = host.hasPosition && host.hasPpqPosition && std::isfinite (host.position.ppqPosition);
    const bool hostRunning = host.hasPosition && (host.position.isPlaying || host.position.isRecording);
    const bool playing = hostRunning || ! host.hasPlayHead;

    const double hostSamplePosition = (double) host.position.timeInSamples;
    // A host that claims to run but repeats its last sample position has not advanced, so the
    // block free-runs. The first running block after a stop counts as an advance even at an
    // unchanged position, since playback often resumes where it stopped.
    const bool hostAdvanced = hostSamplesValid
                              && (hostSamplePosition != state.lastHostSamplePosition
                                  || (hostRunning && ! state.wasPlaying));

    const double samplePositionBefore = state.samplePosition;
    // Quarter notes in this block: at 120 BPM, 480 samples at 48000 Hz last 0.01 s and advance
    // 0.02. The tempo must already be updated here.
    const double ppqAdvance = state.tempo / 60.0 * blockSeconds;
    const bool freeRunning = ! (host.hasPlayHead && hostRunning && hostAdvanced);

    result.position.tempo = state.tempo;

    if (! freeRunning)
    {
        if (! hostPpqValid && ! std::isfinite (result.position.ppqPosition))
            result.position.ppqPosition = state.ppqPosition;

        state.samplePosition = hostSamplePosition + blockSamples;
        state.ppqPosition = (hostPpqValid ? host.position.ppqPosition : state.ppqPosition) + ppqAdvance;
    }
    else
    {
        // The block gets the clock's value at its first sample; only then does the clock move on
        // by the block's length.
        result.position.timeInSamples = (int64_t) state.samplePosition;
        result.position.timeInSeconds = (double) result.position.timeInSamples / rate;
        result.position.ppqPosition = state.ppqPosition;
        result.position.isPlaying = playing;

        state.samplePosition += blockSamples;
        state.ppqPosition += ppqAdvance;
    }

    if (! std::isfinite (result.position.timeInSeconds))
        result.position.timeInSeconds = (double) result.position.timeInSamples / rate;
    if (! std::isfinite (result.position.ppqPositionOfLastBarStart))
        result.position.ppqPositionOfLastBarStart = 0.0;

    const bool started = playing && ! state.wasPlaying;

    // A locate shorter than two blocks (and never below 64 samples) is timing jitter of the
    // host's callback, not a jump.
    const double tolerance = juce::jmax (2.0 * blockSamples, 64.0);
    // With no earlier host position the expected one equals the current one, so the first block
    // seen is no jump.
    const double expected = state.lastHostSamplePosition >= 0.0 ? state.lastHostSamplePosition + blockSamples
                                                                 : hostSamplePosition;

    bool jumped = false;
    if (! freeRunning)
    {
        // With 512-sample blocks the tolerance is 1024: after 48000 the host is expected at 48512,
        // so 50000 is a jump and 49000 is not. On leaving free-run the host is compared with the
        // internal clock instead.
        jumped = (hostRunning && hostSamplesValid && state.lastHostSamplePosition >= 0.0
                  && std::abs (hostSamplePosition - expected) > tolerance)
                 || (state.wasFreeRunning && std::abs (hostSamplePosition - samplePositionBefore) > tolerance);
    }

    state.wasFreeRunning = freeRunning;
    state.wasPlaying = playing;
    if (hostSamplesValid)
        state.lastHostSamplePosition = hostSamplePosition;

    result.playing = playing;
    result.freeRunning = freeRunning;
    result.started = started;
    result.jumped = jumped;
    result.resync = ! freeRunning && (started || jumped);
    result.tempoFromHost = tempoFromHost;
    result.hostSamplesValid = hostSamplesValid;
    result.hostPpqValid = hostPpqValid;
    return result;
}
