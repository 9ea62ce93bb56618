#include "Parameters/OrvaneEqLaneParameters.h"
#include "Parameters/ParameterLayout.h"
#include "Support/TestSandbox.h"
#include "HostSupport.h"

#include "Support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <thread>
#include <tuple>

namespace
{
struct HostFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;

    std::unique_ptr<juce::PluginDescription> findDescription() { return orvane::test::findOrvaneDescription (format); }

    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        auto description = findDescription();

        if (description == nullptr)
            return {};

        juce::String error;
        return format.createInstanceFromDescription (*description, 48000.0, 512, error);
    }
};

/** A host state with every parameter of the product moved to a random value, and the
    normalised value each parameter must report once that state is restored, worked out from
    the plain values the state stores and the product's own parameter ranges.
*/
struct RandomisedHostState
{
    juce::MemoryBlock blob;
    std::vector<float> expected;
};

void moveEveryParameter (juce::AudioPluginInstance& instance, int count, juce::Random& random)
{
    const auto& hosted = instance.getParameters();

    for (int i = 0; i < count; ++i)
        hosted[i]->setValue (random.nextFloat());
}

/** The destination codes of the old fixed effect chain. A restore moves a route on one of them
    to the matching lane of the stored chain when the chain holds that effect, so such a value
    does not read back as stored; those upgrades have tests of their own. Which effects the
    stored chain holds depends on how far the plug-in has followed the random moves when the
    state is saved, so the random states keep their routes off these codes.
*/
bool isFixedChainDestination (int code)
{
    return (code >= 41 && code <= 53) || (code >= 65 && code <= 72) || (code >= 129 && code <= 133);
}

void keepRoutesOffFixedChainDestinations (juce::AudioPluginInstance& instance,
                                          const std::vector<std::unique_ptr<juce::RangedAudioParameter>>& own)
{
    const auto& hosted = instance.getParameters();

    for (size_t i = 0; i < own.size(); ++i)
    {
        const auto id = own[i]->getParameterID();
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (own[i].get());

        if (choice == nullptr || ! id.startsWith ("MOD") || ! id.endsWith ("_DST") || id.endsWith ("_GRAIN_DST")
            || id.endsWith ("_OEQ_DST"))
            continue;

        const auto code = juce::roundToInt (hosted[(int) i]->getValue() * (float) (choice->choices.size() - 1));

        if (isFixedChainDestination (code))
            hosted[(int) i]->setValue (choice->convertTo0to1 (1.0f));
    }
}

// The amplitude envelope never runs in an LFO play mode: an open envelope page sets it back to
// Env, so a state holding that pair would not read back as stored.
void keepTheAmpEnvelopeAnEnvelope (juce::AudioPluginInstance& instance,
                                   const std::vector<std::unique_ptr<juce::RangedAudioParameter>>& own)
{
    for (size_t i = 0; i < own.size(); ++i)
        if (own[i]->getParameterID() == "AMP_MSEG_PLAY_MODE")
            instance.getParameters()[(int) i]->setValue (0.0f);
}

RandomisedHostState makeRandomisedState (juce::AudioPluginInstance& instance, juce::int64 seed)
{
    const auto own = orvane::params::createParameterList();
    juce::Random random (seed);
    moveEveryParameter (instance, (int) own.size(), random);
    keepRoutesOffFixedChainDestinations (instance, own);
    keepTheAmpEnvelopeAnEnvelope (instance, own);

    RandomisedHostState state;
    instance.getStateInformation (state.blob);

    // The host wraps the plug-in's own blob, base64 encoded, in its "IComponent" element.
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (state.blob.getData(), (int) state.blob.getSize());
    juce::MemoryBlock component;

    if (hostXml != nullptr)
        if (auto* element = hostXml->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());

    const auto pluginXml = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());

    if (pluginXml == nullptr)
        return state;

    std::map<juce::String, double> stored;

    for (auto* param : pluginXml->getChildWithTagNameIterator ("PARAM"))
        stored[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");

    for (const auto& parameter : own)
    {
        const auto found = stored.find (parameter->getParameterID());
        state.expected.push_back (found == stored.end() ? -1.0f : parameter->convertTo0to1 ((float) found->second));
    }

    return state;
}

/** Every product parameter reports the value the restored state stores. */
void expectEveryParameterRestored (juce::AudioPluginInstance& instance, const RandomisedHostState& state)
{
    const auto& hosted = instance.getParameters();
    ASSERT_GE (hosted.size(), (int) state.expected.size());
    int wrong = 0;

    for (size_t i = 0; i < state.expected.size(); ++i)
    {
        const auto actual = hosted[(int) i]->getValue();

        if (std::abs (actual - state.expected[i]) > 1.0e-4f && ++wrong <= 10)
            ADD_FAILURE() << hosted[(int) i]->getName (64) << " expected " << state.expected[i] << ", actual " << actual;
    }

    EXPECT_EQ (wrong, 0) << "parameters not restored when the restore returned";
}

/** The product's own state inside a host blob (base64 in the host's "IComponent" element). */
std::unique_ptr<juce::XmlElement> unwrapPluginState (const juce::MemoryBlock& hostBlob)
{
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostBlob.getData(), (int) hostBlob.getSize());
    juce::MemoryBlock component;

    if (hostXml != nullptr)
        if (auto* element = hostXml->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());

    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
}

/** The host blob with the product's own state replaced. */
juce::MemoryBlock rewrapPluginState (const juce::MemoryBlock& hostBlob, const juce::XmlElement& pluginState)
{
    auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostBlob.getData(), (int) hostBlob.getSize());
    juce::MemoryBlock component;
    juce::AudioProcessor::copyXmlToBinary (pluginState, component);

    if (auto* element = hostXml != nullptr ? hostXml->getChildByName ("IComponent") : nullptr)
    {
        element->deleteAllTextElements();
        element->addTextElement (component.toBase64Encoding());
    }

    juce::MemoryBlock rewrapped;

    if (hostXml != nullptr)
        juce::AudioProcessor::copyXmlToBinary (*hostXml, rewrapped);

    return rewrapped;
}

/** A state's FX chain as "type id lane bypass" texts in chain order. */
juce::StringArray describeChainSlots (const juce::XmlElement& pluginState, bool withIds)
{
    juce::StringArray slots;

    if (auto* chain = pluginState.getChildByName ("RorizorozChain"))
        for (auto* slot : chain->getChildWithTagNameIterator ("Slot"))
            slots.add (slot->getStringAttribute ("type") + (withIds ? " " + slot->getStringAttribute ("id") : juce::String())
                       + " @" + slot->getStringAttribute ("namespaceLane") + (slot->getIntAttribute ("bypass") != 0 ? " bypassed" : ""));

    return slots;
}

/** An instance with the host blob it saved and the product's state inside that blob. */
struct SavedInstance
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::MemoryBlock hostBlob;
    std::unique_ptr<juce::XmlElement> pluginState;
};

/** A new instance and the state it saves. */
SavedInstance saveNewInstance (HostFixture& host)
{
    SavedInstance r { host.createInstance(), {}, nullptr };

    if (r.instance != nullptr)
    {
        r.instance->getStateInformation (r.hostBlob);
        r.pluginState = unwrapPluginState (r.hostBlob);
    }

    return r;
}

/** A new instance given a host blob, its editor open while it restores when asked for, and the
    state it saves once the messages of the restore have run.
*/
SavedInstance restoreThenSave (HostFixture& host, const juce::MemoryBlock& blob, bool withEditor)
{
    SavedInstance r { host.createInstance(), {}, nullptr };

    if (r.instance == nullptr)
        return r;

    std::unique_ptr<juce::AudioProcessorEditor> editor (withEditor ? r.instance->createEditor() : nullptr);
    r.instance->setStateInformation (blob.getData(), (int) blob.getSize());
    orvane::test::pumpMessagesUntil ([] { return false; }, 300);
    r.instance->getStateInformation (r.hostBlob);
    r.pluginState = unwrapPluginState (r.hostBlob);
    return r;
}

/** One "Slot" of a state's FX chain. */
struct ChainSlot
{
    const char* type;
    const char* id;
    int lane, bypass;
    const char* instanceId = "";
};

/** Replaces the chain a state stores with the slots; false when the state has no chain tree. */
bool replaceChainSlots (juce::XmlElement& pluginState, std::initializer_list<ChainSlot> slots)
{
    auto* chain = pluginState.getChildByName ("RorizorozChain");

    if (chain == nullptr)
        return false;

    chain->deleteAllChildElements();

    for (const auto& s : slots)
    {
        auto* slot = chain->createNewChildElement ("Slot");
        slot->setAttribute ("type", s.type);
        slot->setAttribute ("id", s.id);
        slot->setAttribute ("bypass", s.bypass);
        slot->setAttribute ("namespaceLane", s.lane);

        if (*s.instanceId != 0)
            slot->setAttribute ("oeqInstanceId", s.instanceId);
    }

    return true;
}
} // namespace

TEST_F (HostFixture, ScanFindsOneInstrumentWithItsIdentity)
{
    auto description = findDescription();
    ASSERT_NE (description, nullptr) << "no plug-in found in " << ORVANE_VST3_BUNDLE;

    EXPECT_EQ (description->name, "ORVANE");
    EXPECT_EQ (description->version, "2.3.0");
    EXPECT_EQ (description->category, "Instrument|Synth");
    EXPECT_EQ (description->manufacturerName, "Hollowbeam");
    EXPECT_TRUE (description->isInstrument);
    EXPECT_EQ (description->numInputChannels, 0);
    EXPECT_EQ (description->numOutputChannels, 2);
}

TEST_F (HostFixture, HostSeesEveryParameterInLayoutOrder)
{
    auto description = findDescription();
    ASSERT_NE (description, nullptr);

    juce::String error;
    auto instance = format.createInstanceFromDescription (*description, 48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;

    const auto expected = orvane::params::createParameterList();
    const auto count = (int) expected.size();

    const auto& hosted = instance->getParameters();
    ASSERT_GE (hosted.size(), count);

    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE ("position " + juce::String (i + 1).toStdString());
        const auto& own = *expected[(size_t) i];
        EXPECT_EQ (hosted[i]->getName (1024), own.getName (1024));
        EXPECT_NEAR (hosted[i]->getDefaultValue(), own.getDefaultValue(), 1.0e-6f);

        // The VST3 wrapper publishes a step count only for discrete parameters (choices and
        // switches); int and float parameters reach the host as continuous.
        const auto expectedSteps = own.isDiscrete() ? own.getNumSteps()
                                                    : juce::AudioProcessor::getDefaultNumParameterSteps();
        EXPECT_EQ (hosted[i]->getNumSteps(), expectedSteps);
    }

    // After the product's own parameters come only the VST3 wrapper's: one host bypass and the
    // MIDI controller parameters through which VST3 delivers controllers (MIDI learn needs them).
    int bypassCount = 0;

    for (int i = count; i < hosted.size(); ++i)
    {
        const auto name = hosted[i]->getName (1024);
        bypassCount += name == "Bypass" ? 1 : 0;
        EXPECT_TRUE (name == "Bypass" || name.startsWith ("MIDI CC ")) << name;
    }

    EXPECT_EQ (bypassCount, 1);
}

/** Plays a note through eight blocks of 256 samples at 48 kHz; the loudest sample, or NaN as
    soon as one is not finite.
*/
float renderANote (juce::AudioPluginInstance& instance)
{
    instance.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    float peak = 0.0f;

    for (int block = 0; block < 8; ++block)
    {
        instance.processBlock (buffer, midi);
        midi.clear();

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    return std::numeric_limits<float>::quiet_NaN();

        peak = std::max (peak, buffer.getMagnitude (0, buffer.getNumSamples()));
    }

    instance.releaseResources();
    return peak;
}

TEST_F (HostFixture, RendersFiniteAudioThroughTheHostedInstance)
{
    auto description = findDescription();
    ASSERT_NE (description, nullptr);

    juce::String error;
    auto instance = format.createInstanceFromDescription (*description, 48000.0, 256, error);
    ASSERT_NE (instance, nullptr) << error;
    EXPECT_TRUE (std::isfinite (renderANote (*instance)));
}

// A settings file damaged past what JUCE's reader survives (65,000 nested elements) must not
// take the host down: the instance starts from the defaults, renders, and the file is set aside.
TEST_F (HostFixture, AnInstanceOverADamagedSettingsFileRendersAndSetsTheFileAside)
{
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Orvane/ORVANE.ui");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    std::string damage ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>");

    for (int i = 0; i < 65000; ++i)
        damage += "<a>";

    ASSERT_TRUE (file.replaceWithData (damage.data(), damage.size()));

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (file.getSiblingFile ("ORVANE.ui.damaged").loadFileAsString().toStdString() == damage) << "set aside as it was";

    const auto peak = renderANote (*instance);
    EXPECT_TRUE (std::isfinite (peak));
    EXPECT_GT (peak, 0.0f) << "the default patch sounds";
    instance.reset();
    file.getSiblingFile ("ORVANE.ui.damaged").deleteFile();
}

//==============================================================================
// A host restores a project and reads every parameter straight back: the values must be the
// stored ones as soon as the restore returns.
TEST_F (HostFixture, ARestoredStateHoldsEveryValueWhenTheRestoreReturns)
{
    for (const bool withEditor : { false, true })
    {
        SCOPED_TRACE (withEditor ? "editor open" : "no editor");
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);

        const auto state = makeRandomisedState (*instance, 1901);
        ASSERT_FALSE (state.expected.empty());
        ASSERT_EQ (std::count (state.expected.begin(), state.expected.end(), -1.0f), 0) << "every parameter is stored";

        juce::Random other (1902);
        moveEveryParameter (*instance, (int) state.expected.size(), other);

        // Opened after the moves: the stand-in generic editor's choice boxes echo a value they
        // were shown back into the parameter a moment later, which would race the restore.
        std::unique_ptr<juce::AudioProcessorEditor> editor (withEditor ? instance->createEditor() : nullptr);
        ASSERT_EQ (editor != nullptr, withEditor);

        instance->setStateInformation (state.blob.getData(), (int) state.blob.getSize());
        expectEveryParameterRestored (*instance, state);
        editor.reset();
    }
}

// A host may restore from a loader thread of its own while its interface thread keeps running.
TEST_F (HostFixture, ARestoreFromAHostWorkerThreadIsCompleteWhenItReturns)
{
    auto source = createInstance();
    auto instance = createInstance();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (instance, nullptr);

    // Made on another instance, so that no reaction to the random values is still on its way
    // (a changed table turns the forge mode off, and a host echoes that edit back later).
    const auto state = makeRandomisedState (*source, 1903);
    source.reset();

    std::atomic<bool> returned { false };
    std::thread loader ([&]
    {
        instance->setStateInformation (state.blob.getData(), (int) state.blob.getSize());
        returned = true;
    });

    // The host's own message thread stays responsive, as its lock for the call needs.
    EXPECT_TRUE (orvane::test::pumpMessagesUntil ([&returned] { return returned.load(); }, 60000));
    loader.join();
    expectEveryParameterRestored (*instance, state);
}

// A project's FX chain comes back from the host as it was saved, with or without the editor
// open; a rack shown on it keeps its modules, order, lanes and bypass.
TEST_F (HostFixture, TheFxChainSurvivesAHostSaveAndRestore)
{
    auto [source, hostBlob, pluginState] = saveNewInstance (*this);
    ASSERT_NE (pluginState, nullptr);

    ASSERT_TRUE (replaceChainSlots (*pluginState, { { "Distortion", "Distortion_4", 0, 0 }, { "Delay", "Delay_7", 2, 1 },
                                                    { "Reverb", "Reverb_9", 1, 0 } }));

    const auto saved = rewrapPluginState (hostBlob, *pluginState);
    ASSERT_EQ (describeChainSlots (*pluginState, true).size(), 3);

    for (const bool withEditor : { false, true })
    {
        SCOPED_TRACE (withEditor ? "editor open" : "no editor");
        const auto restored = restoreThenSave (*this, saved, withEditor);
        ASSERT_NE (restored.pluginState, nullptr);

        // The open rack records the ids the engine gave the restored modules.
        EXPECT_EQ (describeChainSlots (*restored.pluginState, ! withEditor).joinIntoString (", "),
                   describeChainSlots (*pluginState, ! withEditor).joinIntoString (", "));
    }
}

// An ORVANE EQ keeps its instance and lane through a host save and restore, with or without the
// editor open, and the restored project sounds as the saved one did, sample for sample.
TEST_F (HostFixture, AnOrvaneEqsInstanceAndTheChainsSoundSurviveAHostSaveAndRestore)
{
    auto [source, hostBlob, pluginState] = saveNewInstance (*this);
    ASSERT_NE (pluginState, nullptr);

    ASSERT_TRUE (replaceChainSlots (*pluginState, { { "Distortion", "Distortion_1", 0, 0 }, { "OrvaneEQ", "OrvaneEQ_2", 1, 0, "oeq-host-check" },
                                                    { "Delay", "Delay_3", 2, 1 } }));

    // The EQ's third band lifts 1 kHz by 9 dB, so the EQ is part of what is heard.
    const auto gainId = makeOeqLaneParamId (1, "b3_gain");

    auto lifted = false;

    for (auto* param : pluginState->getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == gainId)
        {
            param->setAttribute ("value", 9.0);
            lifted = true;
        }

    ASSERT_TRUE (lifted) << gainId;

    const auto saved = rewrapPluginState (hostBlob, *pluginState);

    const auto instanceIds = [] (const juce::XmlElement& state) {
        juce::StringArray ids;

        if (auto* slots = state.getChildByName ("RorizorozChain"))
            for (auto* slot : slots->getChildWithTagNameIterator ("Slot"))
                ids.add (slot->getStringAttribute ("oeqInstanceId"));

        return ids.joinIntoString (",");
    };

    const auto render = [] (juce::AudioPluginInstance& instance) {
        instance.prepareToPlay (48000.0, 256);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 72, 0.8f), 0);
        std::vector<float> out;

        for (int block = 0; block < 24; ++block)
        {
            buffer.clear();
            instance.processBlock (buffer, midi);
            midi.clear();

            for (int ch = 0; ch < 2; ++ch)
                out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + buffer.getNumSamples());
        }

        instance.releaseResources();
        return out;
    };

    // The project as the host first loads it, then restored from what that instance saves.
    const auto original = restoreThenSave (*this, saved, false);
    ASSERT_NE (original.instance, nullptr);
    const auto heard = render (*original.instance);
    ASSERT_GT (*std::max_element (heard.begin(), heard.end()), 1.0e-3f) << "the held note is heard";

    for (const bool withEditor : { false, true })
    {
        SCOPED_TRACE (withEditor ? "editor open" : "no editor");
        const auto restored = restoreThenSave (*this, original.hostBlob, withEditor);
        ASSERT_NE (restored.pluginState, nullptr);
        EXPECT_EQ (describeChainSlots (*restored.pluginState, false).joinIntoString (", "),
                   describeChainSlots (*pluginState, false).joinIntoString (", "));
        EXPECT_EQ (instanceIds (*restored.pluginState), ",oeq-host-check,");

        const auto again = render (*restored.instance);
        ASSERT_EQ (again.size(), heard.size());
        EXPECT_TRUE (std::equal (again.begin(), again.end(), heard.begin())) << "the restored project sounds otherwise";
    }
}

TEST_F (HostFixture, TheEditorOpensAndClosesAHundredTimes)
{
    auto description = findDescription();
    ASSERT_NE (description, nullptr);

    juce::String error;
    auto instance = format.createInstanceFromDescription (*description, 48000.0, 256, error);
    ASSERT_NE (instance, nullptr) << error;
    ASSERT_TRUE (instance->hasEditor());

    // Leaks, look-and-feels still in use and timers left behind are reported by the plug-in's
    // own checks when it unloads; ctest fails the run on their messages.
    for (int round = 0; round < 100; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << "round " << round;
        EXPECT_EQ (instance->getActiveEditor(), editor.get());
        editor.reset();
        ASSERT_EQ (instance->getActiveEditor(), nullptr) << "round " << round;
    }

    instance.reset();
}

/** Stores the installation-wide interface scale where the plug-in reads its settings. */
void storeInterfaceScale (double scale)
{
    juce::StringPairArray values;
    values.set ("uiScaleGlobal", juce::String (scale));
    orvane::test::storeGlobalSettings (values);
}

/** The size of a new instance's editor, the instance closed again afterwards. */
juce::Point<int> editorSizeOfANewInstance (HostFixture& host)
{
    auto instance = host.createInstance();

    if (instance == nullptr)
        return {};

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    const auto size = editor != nullptr ? juce::Point<int> (editor->getWidth(), editor->getHeight()) : juce::Point<int>();
    editor.reset();
    instance.reset();
    return size;
}

TEST_F (HostFixture, TheEditorOpensAtItsSizeTimesTheStoredScale)
{
    // Stored before the plug-in reads its settings. 1340 x 832 with the macro panel open,
    // times 1.5, as the plug-in's view reports it.
    storeInterfaceScale (1.5);
    EXPECT_EQ (editorSizeOfANewInstance (*this), juce::Point<int> (2010, 1248));
}

// A host that unloads the plug-in and loads it again in the same process: the new load reads
// the settings as they are now, not as the first load found them.
TEST_F (HostFixture, ALoadAfterAnUnloadReadsTheSettingsAfresh)
{
    storeInterfaceScale (1.5);
    EXPECT_EQ (editorSizeOfANewInstance (*this), juce::Point<int> (2010, 1248));

    storeInterfaceScale (1.0);
    EXPECT_EQ (editorSizeOfANewInstance (*this), juce::Point<int> (1340, 832));

    storeInterfaceScale (1.25);
    EXPECT_EQ (editorSizeOfANewInstance (*this), juce::Point<int> (1675, 1040));
}

int main (int argc, char** argv)
{
    orvane::test::TestSandbox sandbox;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
