#pragma once

#include "ModularFXEngine.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <array>

/*  The FX chain of up to 8 modules in series.

    The message thread edits the chain through ModularFXEngine; structural changes travel to
    the audio thread as commands in a fixed 64-entry single-producer ring, which the audio
    thread drains at the start of a block.

    No module type is available in this build: the chain stays empty, addModule adds nothing
    and the processing block has nothing to run.
*/
class RorizorozEngine final : public ModularFXEngine,
                              private juce::Timer
{
public:
    static constexpr int maxModules = 8;
    static constexpr int commandRingSize = 64;
    static constexpr int timerIntervalMs = 33;

    RorizorozEngine();
    ~RorizorozEngine() override;

    //==============================================================================
    juce::String addModule (const juce::String& moduleType, int insertPosition) override;
    void removeModule (const juce::String& moduleId) override;
    void moveModule (int fromIndex, int toIndex) override;
    void setModuleEnabled (const juce::String& moduleId, bool enabled) override;
    void setModuleLabel (const juce::String& moduleId, const juce::String& label, bool notify) override;

    //==============================================================================
    /** Stores the processing spec, marks the engine prepared and applies pending commands.
        Called by prepareToPlay while audio is stopped.
    */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Applies every pending chain command. Audio thread; no allocation, no lock. */
    void drainCommandQueue() noexcept;

    int getNumModules() const noexcept { return numModules; }
    bool isPrepared() const noexcept { return prepared; }
    const juce::dsp::ProcessSpec& getProcessSpec() const noexcept { return processSpec; }

private:
    struct Command
    {
        enum class Kind { add, remove, move };

        Kind kind = Kind::add;
        int from = -1;
        int to = -1;
    };

    bool pushCommand (const Command&) noexcept;
    void applyCommand (const Command&) noexcept;
    void timerCallback() override;

    juce::AbstractFifo commandFifo { commandRingSize };
    std::array<Command, commandRingSize> commands {};

    juce::dsp::ProcessSpec processSpec { 44100.0, 0, 2 };
    bool prepared = false;
    int numModules = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RorizorozEngine)
};
