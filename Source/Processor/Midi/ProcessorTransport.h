#pragma once

#include "HostTransport.h"
#include "Parameters/ParameterSnapshot.h"

#include <limits>

/*  The host's tempo and position as the processor's blocks see them.

    Once per block update() reads the play head, advances the clock (HostTransport.h), writes
    the snapshot's transport and derives the transport the arpeggiator and the voices run on:
    while the arpeggiator is on they run even with the host stopped. Audio thread only, and
    prepare() while processing is stopped; the getters hold the last block's values.
*/
class ProcessorTransport
{
public:
    /** What audio preparation resets (see TransportClockState). */
    void prepare() noexcept { clock.resetForPreparation(); }

    /** Takes the block's transport from the play head (which may be null) and writes it into
        the snapshot's transport. Audio thread.
    */
    void update (juce::AudioPlayHead* playHead, int numSamples, double sampleRate, bool arpeggiatorOn,
                 TransportSnapshot& out) noexcept;

    /** The transport of the last block as received, and as handed to the arpeggiator and voices. */
    const BlockTransport& getBlockTransport() const noexcept { return blockTransport; }
    const BlockTransport& getVoiceTransport() const noexcept { return voiceTransport; }

    /** The voices' tempo and position of the last block; its address stays the same for the
        voices to read.
    */
    const TransportSnapshot& getVoiceTempo() const noexcept { return voiceTempo; }

private:
    TransportClockState clock;
    BlockTransport blockTransport, voiceTransport;
    TransportSnapshot voiceTempo;
    double lastMovementPpq = std::numeric_limits<double>::quiet_NaN();
};
