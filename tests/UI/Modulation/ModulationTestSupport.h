#pragma once

#include "Processor/FxChainStateTestSupport.h"

#include "FX/OrvaneEqChainRecords.h"

namespace orvane::test
{

/** A parent that lets drags of sources and routes start from its children. */
struct DragHost final : juce::Component
    , juce::DragAndDropContainer
{
};

/** A real processor whose FX chain holds a Delay, a Reverb and then an ORVANE EQ, which sits on
    lane 2.
*/
struct ProcessorWithEq : ::testing::Test
{
    CopperWrenAudioProcessor processor;
    juce::AudioProcessorValueTreeState& parameters = processor.getValueTreeState();
    juce::ValueTree root = parameters.state;
    juce::String eq;

    ProcessorWithEq()
    {
        processor.addModule (0, "Delay");
        processor.addModule (1, "Reverb");
        eq = processor.getFxChain().addOrvaneEqModule (2);
    }

    void SetUp() override
    {
        RorizorozLaneRef ref;
        ASSERT_TRUE (resolveRorizorozParameterLane (root, eq, ref));
        ASSERT_EQ (ref.lane, 2);
    }

    juce::String id (int slot, const char* suffix) const { return "MOD" + juce::String (slot + 1) + suffix; }
    void set (int slot, const char* suffix, float plain) { setPlain (processor, id (slot, suffix), plain); }
    float plain (int slot, const char* suffix) { return plainOf (processor, id (slot, suffix)); }
    juce::var property (int slot, const char* suffix) const { return root.getProperty (juce::Identifier (id (slot, suffix))); }
    bool hasProperty (int slot, const char* suffix) const { return root.hasProperty (juce::Identifier (id (slot, suffix))); }
    void setProperty (int slot, const char* suffix, const juce::var& v) { root.setProperty (juce::Identifier (id (slot, suffix)), v, nullptr); }

    /** The parameter state with every parameter value, as text. */
    juce::String stateText() { return parameters.copyState().toXmlString(); }

    /** Adds chain records of an ORVANE EQ that no module stands behind: the chain state
        resolves it, the processor's route table has never registered it.
    */
    juce::String addUnregisteredEqRecords (int lane)
    {
        const juce::String ghost ("0123456789abcdef0123456789abcdef");

        for (const auto& [parent, type] : { std::pair { rorizoroz::chainType, rorizoroz::slotType },
                                            std::pair { rorizoroz::moduleStatesType, rorizoroz::moduleStateType } })
        {
            juce::ValueTree record (type);
            record.setProperty (rorizoroz::typeProperty, rorizoroz::orvaneEqTypeName, nullptr);
            record.setProperty (rorizoroz::instanceIdProperty, ghost, nullptr);
            record.setProperty (rorizoroz::laneProperty, lane, nullptr);
            root.getChildWithName (parent).appendChild (record, nullptr);
        }

        return ghost;
    }
};

} // namespace orvane::test
