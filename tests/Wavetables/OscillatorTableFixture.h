/*
 * Gives wavetable tests a small working set-up without the real processor. TableStateProcessor
 * owns the parameters; OscillatorTableRig joins them to a registry, a publisher, 16 voices' slots
 * and a table selection. A change to a listened parameter reaches the publisher through
 * parameterChanged, the publisher asks inputsOf for the current choice, and tests read the outcome
 * from the slots with pinned or tableOnAllVoices. Oscillators are numbered from 1 throughout, with
 * 1 subtracted at each array access.
 */
#pragma once

#include "Processor/OscillatorTableSelection.h"
#include "Wavetables/BuiltInWavetables.h"
#include "Wavetables/OscillatorWavetablePublisher.h"

#include "WavFixtures.h"

#include <gtest/gtest.h>

#include <array>

namespace orvane::test
{

/** Just enough of a processor to own a parameter state with the four inputs of the table
    choice, so the wavetable side can be tested apart from the real processor.
*/
class TableStateProcessor final : public juce::AudioProcessor
{
public:
    // The null undo manager means parameter changes are not recorded for undo.
    TableStateProcessor()
        : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          state (*this, nullptr, "PARAMS_V2", makeLayout())
    {
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;

        for (int osc = 1; osc <= 2; ++osc)
        {
            // The two ids differ in letter case, OSC1_WT_TABLE against osc1_forge_mode, and have
            // to match the strings in listenedIds and inputsOf exactly.
            const auto n = juce::String (osc);
            layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "OSC" + n + "_WT_TABLE", 1 }, "Wavetable", 1, 4096, 1));
            layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "osc" + n + "_forge_mode", 1 }, "Forge Mode", false));
        }

        return layout;
    }

    const juce::String getName() const override { return "tables"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using AudioProcessor::processBlock;
    // The using line keeps the base's double-precision overload visible, which this override would
    // otherwise hide.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState state;
};

/** The wavetable side as the processor wires it: registry with the built-in tables, the
    per-oscillator tables the processor keeps, 16 voices' slots, the publisher (fed by a
    parameter listener, as the processor's is) and the selection. A test may build a second
    one to stand for another installation.
*/
class OscillatorTableRig : private juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr const char* listenedIds[] = { "OSC1_WT_TABLE", "OSC2_WT_TABLE", "osc1_forge_mode", "osc2_forge_mode" };

    OscillatorTableRig()
    {
        // The built-in sets go into the bank before they are registered, and both steps come
        // before the first publish, which needs tables to choose from.
        for (auto& set : makeBuiltInWavetableSets())
            registry.appendToBank (set);

        registry.registerBuiltInWavetables();

        // The publisher is given raw pointers into the voices array. Its elements stay at one
        // address for the life of the rig.
        std::vector<VoiceTableSlots*> slots;

        for (auto& v : voices)
            slots.push_back (&v);

        publisher.setVoiceSlots (std::move (slots));

        for (const char* id : listenedIds)
            processor.state.addParameterListener (id, this);

        // Adding a listener does not report current values, so the starting tables need this
        // explicit publish.
        publisher.publishOscillatorWavetables();
    }

    ~OscillatorTableRig() override
    {
        // This runs before any member is destroyed, so no parameter change can reach a publisher
        // that has gone.
        for (const char* id : listenedIds)
            processor.state.removeParameterListener (id, this);
    }

    OscillatorTableInputs inputsOf (int osc)
    {
        const auto& o = oscillators[(size_t) osc - 1];
        OscillatorTableInputs in;

        if (auto* raw = processor.state.getRawParameterValue ("OSC" + juce::String (osc) + "_WT_TABLE"))
            in.tableParameter = raw->load();

        // A bool parameter is held as a float, 0 or 1, so the cut is at one half.
        in.forgeMode = processor.state.getRawParameterValue ("osc" + juce::String (osc) + "_forge_mode")->load() > 0.5f;
        in.liveForgeTable = o.liveForge;
        in.mutated = o.mutated;
        in.mutatedTable = o.mutatedTable;
        in.dnaFluxActive = o.dnaFluxActive;
        in.dnaFluxTable = o.dnaFluxTable;
        return in;
    }

    void setPlain (const juce::String& id, float value)
    {
        // The id has to exist. The host-facing call takes 0 to 1, so table 5 of 1 to 4096 is sent
        // as 4 / 4095, and a changed value reaches the listener from here.
        auto* p = processor.state.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    float plain (const juce::String& id) const
    {
        return processor.state.getRawParameterValue (id)->load();
    }

    /** What a voice would play from a slot right now, read the way the voice reads it. */
    static const WavetableSet* pinned (WavetableSlot& slot)
    {
        // The pin ends with this function, so the pointer serves to identify a table; reading
        // through it needs another owner to keep the table alive.
        const WavetableSlot::ScopedPin pin (slot);
        return pin.get() != nullptr ? pin.get()->table.get() : nullptr;
    }

    /** The one table every voice's slot holds; fails the test when the voices disagree. */
    const WavetableSet* tableOnAllVoices (int osc, WavetableSlot OscillatorTableSlots::*which)
    {
        // The member pointer picks which slot of the oscillator is read. Voice 0 sets the expected
        // table, and an empty slot counts as null.
        const WavetableSet* first = pinned (voices[0].oscillators[(size_t) osc - 1].*which);

        for (auto& v : voices)
            EXPECT_EQ (pinned (v.oscillators[(size_t) osc - 1].*which), first);

        return first;
    }

    // Assigning these fields notifies nobody: inputsOf reads them at the next publish, so a test
    // has to trigger one.
    struct OscillatorTables
    {
        std::shared_ptr<WavetableSet> liveForge, mutatedTable, dnaFluxTable;
        bool mutated = false, dnaFluxActive = false;
    };

    static std::shared_ptr<WavetableSet> namedTable (const char* name)
    {
        auto set = std::make_shared<WavetableSet>();
        set->loadFrames (framedRamp (1), name);
        return set;
    }

    // The order of these members matters. Each is built after what it refers to, registry after
    // its lock and selection after the publisher it calls, and they are destroyed in reverse.
    juce::CriticalSection processorLock;
    WavetableRegistry registry { processorLock };
    TableStateProcessor processor;
    std::array<OscillatorTables, 2> oscillators;
    std::array<VoiceTableSlots, 16> voices;
    OscillatorWavetablePublisher publisher { registry, [this] (int osc) { return inputsOf (osc); } };
    int selectionNotices = 0;
    // The second callback republishes after a selection, and the third counts notices so that
    // tests can check how many were sent.
    OscillatorTableSelection selection { processor.state, registry,
                                         { {}, [this] { publisher.publishOscillatorWavetables(); }, [this] { ++selectionNotices; } } };
    ScratchFolder folder;

    // With writeFile false the entry points at a file this call does not create, which stands for
    // missing content. The name forms both the id and the file name, so a repeated name overwrites
    // the earlier file.
    WavetableRegistryEntry packEntry (const juce::String& name, int numFrames, bool writeFile = true)
    {
        const auto file = folder[name + ".wav"];

        if (writeFile)
        {
            EXPECT_TRUE (writeWav (file, { framedRamp (numFrames) }));
        }

        WavetableRegistryEntry e;
        e.id = "native:factory:" + name;
        e.displayName = name;
        e.origin = WavetableOrigin::NativeFactory;
        e.categoryPath = { "Native" };
        e.filePath = file.getFullPathName();
        e.factoryContent = true;
        return e;
    }

private:
    // The id and value are ignored because the publisher reads all inputs anew through inputsOf.
    void parameterChanged (const juce::String&, float) override { publisher.handleTableInputChanged(); }
};

// GoogleTest builds a new fixture for each test, so registry, parameters and slots start from the
// built-in state.
class OscillatorTableFixture : public ::testing::Test, public OscillatorTableRig
{
};

} // namespace orvane::test
