#pragma once

#include "VoiceTableSlots.h"
#include "WavetableRegistry.h"

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

/** Everything that decides one oscillator's table, as the processor holds it. */
struct OscillatorTableInputs
{
    std::optional<float> tableParameter;            // raw OSCn_WT_TABLE; none when missing
    bool forgeMode = false;                         // oscn_forge_mode above 0.5
    std::shared_ptr<WavetableSet> liveForgeTable;
    bool mutated = false;
    std::shared_ptr<WavetableSet> mutatedTable;
    bool dnaFluxActive = false;
    std::shared_ptr<WavetableSet> dnaFluxTable;
};

/** The table an oscillator plays: in Forge mode its live Forge table (Basic Shapes until
    there is one); else its mutated table while it is mutated; else the registry table of its
    table parameter (rounded half to even; a missing or broken value counts as index 1).
    Message side.
*/
std::shared_ptr<WavetableSet> chooseOscillatorTable (const OscillatorTableInputs& inputs, const WavetableRegistry& registry);

/** The DNA-flux companion table, or none while DNA flux is off or has no table yet. */
std::shared_ptr<WavetableSet> chooseDnaFluxTable (const OscillatorTableInputs& inputs);

//==============================================================================
/*  Hands both oscillators' tables to every voice.

    Publication copies pointers only: for every voice and oscillator the chosen table goes
    into the voice's Forge slot in Forge mode, else into its wavetable slot; the DNA-flux
    companion (or none) into its dnaFlux slot, then dnaFluxPresent follows. A slot that
    already holds the chosen table is left alone.

    Threads: publishOscillatorWavetables runs on the message thread or on the thread running a
    state restore; concurrent callers are serialised and a caller whose inputs are older than
    an already published choice gives way. Changes that arrive elsewhere (host automation may
    arrive on the audio thread) only raise a request through handleTableInputChanged, which is
    wait-free; the message thread publishes it from publishPendingRequest. The audio thread
    never calls into this class: voices only pin their slots.
*/
class OscillatorWavetablePublisher
{
public:
    using InputsProvider = std::function<OscillatorTableInputs (int oscillator)>;

    /** provider is called on the publishing thread for oscillator 1 and 2, outside every lock
        of this class, and may take the processor lock.
    */
    OscillatorWavetablePublisher (const WavetableRegistry& registry, InputsProvider provider);

    /** The voices to publish to; they must outlive this object or be replaced first.
        Message thread.
    */
    void setVoiceSlots (std::vector<VoiceTableSlots*> slots);

    /** Publishes both oscillators' tables to every voice. Returns false when a slot could not
        take its table because every retirement place still holds a pinned table; the
        publication is then requested again for the next publishPendingRequest.
        Message thread or the restore thread.
    */
    bool publishOscillatorWavetables();

    /** For the parameter listener: publishes at once on the message thread, else only raises
        a request, which takes no lock and allocates nothing. Any thread, the audio thread
        included.
    */
    void handleTableInputChanged();

    /** Raises a publication request. Any thread; wait-free. */
    void requestPublication() noexcept { pendingRequest.store (true); }

    bool isPublicationPending() const noexcept { return pendingRequest.load(); }

    /** Publishes when a request is pending. Message thread (the processor's timer). */
    bool publishPendingRequest();

private:
    struct Choice
    {
        bool forgeMode = false;
        std::shared_ptr<WavetableSet> table;
        std::shared_ptr<WavetableSet> dnaFlux;
    };

    static bool handOver (WavetableSlot& slot, const std::shared_ptr<WavetableSet>& table);

    const WavetableRegistry& registry;
    InputsProvider provider;

    std::atomic<bool> pendingRequest { false };
    std::atomic<uint64_t> ticketCounter { 0 };

    std::mutex publicationLock;         // writers only; the audio thread never takes it
    uint64_t lastAppliedTicket = 0;
    std::vector<VoiceTableSlots*> voices;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscillatorWavetablePublisher)
};
