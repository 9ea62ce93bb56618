#pragma once

#include "GenomeRecords.h"
#include "GenomeValues.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class CopperWrenAudioProcessor;
class NoteDnaInteractionService;

/*  A drag on a genome node: host change gestures on the parameter, or, while Note DNA WRITE
    is armed, the selected note's lock values (one undo step per drag, named "Note DNA Living
    Genome Gesture"). The page decides when a drag starts, its deltas and when it ends. A drag
    never leaves a write open: whenever a write fails while the write still captures, it is
    cancelled before the drag is dropped. Message thread only.
*/
namespace orvane::performance
{

class GenomeGesture
{
public:
    /** The drag in progress. */
    struct State
    {
        GenomeId id;
        juce::String parameterId, controlType;
        uint64_t token = 0;      // the strand set's generation the drag belongs to
        float startValue = 0.0f; // normalised at the press
        float currentValue = 0.0f;
        int choiceCount = 0;
        int mode = 0;            // 0 host change gesture, 1 Note DNA lock write
    };

    GenomeGesture (CopperWrenAudioProcessor& processor, juce::AudioProcessorValueTreeState& parameterSet);

    /** Ends an active drag as a cancel. */
    ~GenomeGesture();

    /** Starts a drag on the node; false when the node, its parameter or the token are stale, or
        when Note DNA refused the write (wasRefusedByNoteDna then tells).
    */
    bool begin (const GenomeStrandSet& strands, const GenomeId& nodeId, uint64_t token, juce::Component* page);

    /** Applies a drag step of delta (normalised, from the press); false ends the drag. */
    bool drag (uint64_t token, float delta);

    /** Ends the drag: commits (or, when cancel, restores) a Note DNA write; ends the host gesture. */
    void end (bool cancel);

    /** The active drag's node id, or empty text. */
    juce::String activeId() const;

    const std::optional<State>& getState() const noexcept { return state; }
    bool wasRefusedByNoteDna() const noexcept { return noteDnaRefused; }

    static constexpr const char* controlName = "Note DNA Living Genome Gesture";

private:
    NoteDnaInteractionService* findService() const;
    juce::RangedAudioParameter* findParameter (const juce::String& id) const;
    bool isDiscreteWrite (const juce::String& parameterId) const;

    CopperWrenAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    std::optional<State> state;
    bool noteDnaRefused = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenomeGesture)
};

} // namespace orvane::performance
