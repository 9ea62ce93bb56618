#pragma once

#include <array>
#include <atomic>

class CopperWrenAudioProcessor;

/*  What the interface knows of a modulation source while it plays: the range of its output and
    its value now, read from what the processor publishes for the interface once a block (LFO
    outputs, envelope levels, the macros with what routes to them add, the mod wheel), all
    single values read without locks, so a value may be one audio block old.

    Message thread; the LFOs' bipolar switches are looked up once, at construction.
*/
class ModulationSourceMonitor
{
public:
    /** The output range of a source, and whether the source declares one. */
    struct Polarity
    {
        float minimum = 0.0f;
        float maximum = 1.0f;
        bool declared = false;

        bool isBipolar() const noexcept { return minimum < 0.0f && maximum > 0.0f; }
    };

    explicit ModulationSourceMonitor (CopperWrenAudioProcessor& processor);

    /** LFOs: -1..1 when their bipolar switch is on, else 0..1; envelopes, macros and the mod
        wheel: 0..1; all declared. Velocity, note, arp position, Delta and unknown ids: 0..1,
        not declared (their value is only known inside a voice).
    */
    Polarity getSourcePolarity (int source) const noexcept;

    /** The source's output now: LFOs -1..1; envelopes, macros and the mod wheel 0..1; 0 for
        every other source and for a value that is not finite.
    */
    float getSourceLiveValue (int source) const noexcept;

private:
    CopperWrenAudioProcessor& processor;
    std::array<const std::atomic<float>*, 8> lfoBipolar {};
};
