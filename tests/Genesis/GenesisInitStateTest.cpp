/*
 * Checks how a starting sound is built, either from a factory preset named INIT or, failing that,
 * from the parameters' default values. The fixture sets up a processor, its parameter tree and a
 * preset manager; a test calls make first, then writes preset files and adds their records to the
 * index before asking for the state. A state comes in two shapes: flat, with one property per
 * parameter, or preset form, with one PARAM child per parameter. The remaining tests cover writes
 * into such trees, JSON digests and the capability catalogue.
 */
#include "Genesis/GenerationCapabilityCatalog.h"
#include "Genesis/GenesisInitState.h"

#include "../Presets/PresetManagerTestSupport.h"

using namespace orvane;
using namespace orvane::intent;

namespace
{

/** A preset manager over a layout of one choice, one switch and one stepped float, and as many
    plain floats as a case asks for.
*/
struct GenesisInitStateTest : ::testing::Test
{
    // Members are destroyed in reverse order, so the manager goes before the parameters it refers
    // to, the parameters before their processor, and the sandbox last.
    test::PresetSandbox box;
    std::unique_ptr<test::BareProcessor> processor;
    std::unique_ptr<juce::AudioProcessorValueTreeState> parameters;
    std::unique_ptr<PresetManager> manager;

    // Can be called repeatedly in one test to get a layout of another size; the total is
    // extraFloats plus four. It returns void because ASSERT_TRUE may only be used in such a
    // function.
    void make (int extraFloats)
    {
        // The old manager and parameter tree must go before the processor is replaced, since each
        // refers to the object below it.
        manager.reset();
        parameters.reset();
        processor = std::make_unique<test::BareProcessor>();
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        // The default is MSEG, index 1, so a result of 0 can only come from forcing the envelope
        // to DAHDSR.
        layout.add (std::make_unique<juce::AudioParameterChoice> ("AMP_MODE_SWITCH", "Amp Mode", juce::StringArray { "DAHDSR", "MSEG" }, 1));
        layout.add (std::make_unique<juce::AudioParameterChoice> ("FILTER1_TYPE", "Type", juce::StringArray { "LP", "HP", "BP" }, 2));
        layout.add (std::make_unique<juce::AudioParameterBool> ("ARP_ON", "Arp", true));
        // A default of 7 in -24 to 24 would be about 0.65 when normalised, so a test can tell a
        // plain value from a normalised one.
        layout.add (std::make_unique<juce::AudioParameterFloat> ("OSC1_SEMI", "Semi", juce::NormalisableRange<float> (-24.0f, 24.0f, 1.0f), 7.0f));

        for (int i = 0; i < extraFloats; ++i)
            layout.add (std::make_unique<juce::AudioParameterFloat> ("P" + juce::String (i), "P", 0.0f, 10.0f, 2.5f));

        // The type name given here becomes the type of the state tree, which the defaults form is
        // expected to share.
        parameters = std::make_unique<juce::AudioProcessorValueTreeState> (*processor, nullptr, "PARAMS_V2", std::move (layout));
        manager = std::make_unique<PresetManager> (*parameters, std::make_unique<test::FakeProcessorAccess> (*parameters));
        manager->startIndex();
        // Messages are pumped until the index has no scan thread left, so records added by a test
        // do not mix with a running scan.
        ASSERT_TRUE (test::pumpMessagesUntil ([this] { return ! manager->getIndex().hasScanThread(); }));
    }

    // Takes the name without its extension and writes into the Factory folder. The check is an
    // EXPECT because ASSERT cannot be used in a function that returns a value; the file is
    // returned even if the write failed.
    juce::File writePreset (const juce::String& fileName, const juce::ValueTree& state)
    {
        const auto file = box.root.getChildFile ("Factory").getChildFile (fileName + ".orvpreset");
        EXPECT_TRUE (test::writeStateFile (file, state));
        return file;
    }

    // Puts the record straight into the index instead of scanning again, so a test controls the
    // order of the records and their source.
    void addRecord (const juce::File& file, PresetSourceType source)
    {
        manager->getIndex().updateRecord (file, source, source == PresetSourceType::Factory ? "FactoryCore" : "");
    }

    static juce::ValueTree presetWithMsegEnvelopes()
    {
        auto state = test::makePresetState (440.0f);
        // One child spells its properties "id" and "value" and the other "ID" and "Value".
        // Property names are case-sensitive, so the envelope reset has to handle both spellings.
        state.appendChild (juce::ValueTree ("PARAM", { { "id", "AMP_MODE_SWITCH" }, { "value", 1.0 } }), nullptr);
        state.appendChild (juce::ValueTree ("PARAM", { { "ID", "MOD2_MODE_SWITCH" }, { "Value", 1.0 } }), nullptr);
        state.setProperty ("AMP_MSEG_JSON", "{}", nullptr).setProperty ("MOD2_MSEG_JSON", "{}", nullptr);
        return state;
    }
};

} // namespace

TEST_F (GenesisInitStateTest, TheFactoryInitPresetIsUsedWithItsEnvelopesForcedToDahdsr)
{
    make (70);
    addRecord (writePreset ("INIT", presetWithMsegEnvelopes()), PresetSourceType::Factory);

    const auto result = buildInitState (*manager, *parameters);
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_EQ (result.source, "factory_init_preset_dahdsr");
    EXPECT_TRUE (result.notes.isEmpty());
    // The cutoff of 440 comes through unchanged, which shows that only the envelope parts of the
    // preset are rewritten here.
    EXPECT_DOUBLE_EQ (test::storedParameter (result.state, "FILTER1_CUTOFF"), 440.0);
    // Each child is read back through its own spelling, so a reset that merely added the other
    // spelling would leave 1.0 here and fail.
    EXPECT_DOUBLE_EQ ((double) result.state.getChildWithProperty ("id", "AMP_MODE_SWITCH")["value"], 0.0);
    EXPECT_DOUBLE_EQ ((double) result.state.getChildWithProperty ("ID", "MOD2_MODE_SWITCH")["Value"], 0.0);
    EXPECT_FALSE (result.state.hasProperty ("AMP_MSEG_JSON"));
    EXPECT_FALSE (result.state.hasProperty ("MOD2_MSEG_JSON"));
    EXPECT_EQ (result.state["uiPresetName"].toString(), "Init") << "a candidate shows the name Initialize Preset gives";
    EXPECT_FALSE (result.state.isEquivalentTo (parameters->state)) << "the loaded sound is not the INIT state";
}

TEST_F (GenesisInitStateTest, OnlyAReadableFactoryRecordNamedExactlyInitQualifies)
{
    make (70);
    // A user "INIT", a factory "Init", a factory "INIT" whose file is gone and one without children.
    const auto user = box.root.getChildFile ("User/INIT.orvpreset");
    ASSERT_TRUE (test::writeStateFile (user, test::makePresetState (100.0f)));
    addRecord (user, PresetSourceType::User);
    addRecord (writePreset ("Init", test::makePresetState (200.0f)), PresetSourceType::Factory);
    const auto gone = writePreset ("INIT", test::makePresetState (300.0f));
    addRecord (gone, PresetSourceType::Factory);
    // The file is deleted only after its record was added, which leaves an index entry that points
    // to nothing.
    ASSERT_TRUE (gone.deleteFile());
    // This tree is valid but keeps its value as a root property and has no children, so it does
    // not qualify. The subfolder lets it carry the name INIT as well.
    const auto flat = box.root.getChildFile ("Factory/Flat/INIT.orvpreset");
    ASSERT_TRUE (test::writeStateFile (flat, juce::ValueTree ("PARAMS_V2", { { "FILTER1_CUTOFF", 400.0 } })));
    addRecord (flat, PresetSourceType::Factory);

    auto result = buildInitState (*manager, *parameters);
    EXPECT_EQ (result.source, "processor_parameter_defaults_from_createLayout") << "none of them qualifies";
    // Counting the records proves that the fallback came from rejecting them, not from an empty
    // index. The comparison is case-sensitive, so "Init" is left out.
    int inits = 0;
    for (const auto& record : manager->getIndex().getPresets())
        inits += record.name == "INIT" ? 1 : 0;
    EXPECT_EQ (inits, 3) << "the user INIT, the missing and the childless factory ones are listed";

    // A second factory "INIT" after the missing one is used.
    const auto second = box.root.getChildFile ("Factory/Second/INIT.orvpreset");
    ASSERT_TRUE (test::writeStateFile (second, test::makePresetState (500.0f)));
    addRecord (second, PresetSourceType::Factory);
    // The search must go on past the unusable records added earlier instead of giving up at the
    // first INIT.
    result = buildInitState (*manager, *parameters);
    EXPECT_EQ (result.source, "factory_init_preset_dahdsr");
    EXPECT_DOUBLE_EQ (test::storedParameter (result.state, "FILTER1_CUTOFF"), 500.0);
}

TEST_F (GenesisInitStateTest, TheDefaultsFormHoldsEachParametersPlainDefaultAndCountsAgainstSixtyFour)
{
    // With 59 extra floats there are 63 parameters, one short of 64, so a second note about the
    // low count is expected.
    struct Case { int extraFloats; int notes; };

    for (const auto c : { Case { 59, 2 }, Case { 60, 1 } })      // 63 and 64 parameters
    {
        make (c.extraFloats);
        const auto result = buildInitState (*manager, *parameters);
        ASSERT_TRUE (result.ok);
        EXPECT_EQ (result.state.getType().toString(), "PARAMS_V2");
        EXPECT_EQ (result.state.getNumChildren(), 0);
        EXPECT_EQ (result.state.getNumProperties(), 4 + c.extraFloats);
        // This has to be an ASSERT, because the next line indexes the list by the expected size.
        // The note about defaults comes last in both cases.
        ASSERT_EQ (result.notes.size(), c.notes) << c.extraFloats;
        EXPECT_EQ (result.notes[c.notes - 1], "Init state was built from processor parameter default values, not from the loaded patch.");

        // The type is checked as well as the number, since an integer 2 would convert to the same
        // double.
        EXPECT_TRUE (result.state["FILTER1_TYPE"].isDouble());
        EXPECT_DOUBLE_EQ ((double) result.state["FILTER1_TYPE"], 2.0) << "a choice stores its default index";
        EXPECT_TRUE (result.state["AMP_MODE_SWITCH"].isDouble());
        EXPECT_DOUBLE_EQ ((double) result.state["AMP_MODE_SWITCH"], 0.0) << "the envelope is DAHDSR, as in the factory INIT";
        EXPECT_DOUBLE_EQ ((double) result.state["ARP_ON"], 1.0);
        EXPECT_DOUBLE_EQ ((double) result.state["OSC1_SEMI"], 7.0);
        EXPECT_DOUBLE_EQ ((double) result.state["P0"], 2.5);
    }

    // The lambda runs at once and rebuilds the fixture with 63 parameters; the low-count note
    // comes first in the list.
    EXPECT_EQ (juce::String ("Init state contains fewer parameters than expected; verify build registration and APVTS layout."),
               [&] { make (59); return buildInitState (*manager, *parameters).notes[0]; }());
}

TEST_F (GenesisInitStateTest, TheDefaultsFormBecomesAPresetFormThatReadsTheSame)
{
    make (61);
    const auto flat = buildInitState (*manager, *parameters).state;
    const auto preset = makePresetFormState (flat);

    EXPECT_EQ (preset.getType(), flat.getType());
    EXPECT_EQ (preset.getNumProperties(), 0);
    // The counts must agree before the loop, which pairs property i with child i and so also pins
    // that the order is kept.
    ASSERT_EQ (preset.getNumChildren(), flat.getNumProperties());

    for (int i = 0; i < flat.getNumProperties(); ++i)
    {
        const auto id = flat.getPropertyName (i).toString();
        EXPECT_EQ (preset.getChild (i).getType().toString(), "PARAM");
        EXPECT_DOUBLE_EQ (test::storedParameter (preset, id), (double) flat[flat.getPropertyName (i)]) << id;
    }

    // Through the canonical form a whole sound is loaded; a tree that has it already is kept.
    parameters->replaceState (preset);
    // The layout default is 1, so reading 0 shows that the loaded state really reached the
    // parameter.
    EXPECT_DOUBLE_EQ (parameters->getRawParameterValue ("AMP_MODE_SWITCH")->load(), 0.0);
    EXPECT_DOUBLE_EQ (parameters->getRawParameterValue ("FILTER1_TYPE")->load(), 2.0);
    const auto already = test::makePresetState (700.0f);
    // Comparing two ValueTrees with == asks whether they share the same underlying data, so this
    // demands the same tree back and not an equal copy.
    EXPECT_TRUE (makePresetFormState (already) == already);
    EXPECT_FALSE (makePresetFormState ({}).isValid());
}

TEST (GenesisStateTrees, ParameterWritesFindTheFirstMatchingChildAndItsValueProperty)
{
    // The children cover the shapes a write can meet: upper-case names, both value spellings at
    // once, no value at all, and the same ID twice.
    juce::ValueTree state ("PARAMS_V2");
    state.appendChild (juce::ValueTree ("PARAM", { { "ID", "A" }, { "Value", 0.0 } }), nullptr);
    state.appendChild (juce::ValueTree ("PARAM", { { "id", "B" }, { "value", 0.0 }, { "Value", 0.0 } }), nullptr);
    state.appendChild (juce::ValueTree ("PARAM", { { "id", "C" } }), nullptr);
    state.appendChild (juce::ValueTree ("PARAM", { { "id", "D" }, { "value", 0.0 } }), nullptr);
    state.appendChild (juce::ValueTree ("PARAM", { { "ID", "D" }, { "value", 0.0 } }), nullptr);

    // "d" and "missing" match no child, as IDs are case-sensitive, and must not create one. The
    // value 0.75 is exact as a float, so the comparisons as double hold.
    for (const auto* id : { "A", "B", "C", "D", "d", "missing" })
        setParameterValueInTree (state, id, 0.75f);

    EXPECT_DOUBLE_EQ ((double) state.getChild (0)["Value"], 0.75);
    EXPECT_FALSE (state.getChild (0).hasProperty ("value"));
    // When both spellings exist, "value" is the one written and "Value" keeps its old number.
    EXPECT_DOUBLE_EQ ((double) state.getChild (1)["value"], 0.75);
    EXPECT_DOUBLE_EQ ((double) state.getChild (1)["Value"], 0.0);
    EXPECT_DOUBLE_EQ ((double) state.getChild (2)["value"], 0.75) << "a child with neither gets value";
    EXPECT_DOUBLE_EQ ((double) state.getChild (3)["value"], 0.75);
    EXPECT_DOUBLE_EQ ((double) state.getChild (4)["value"], 0.0) << "only the first match is written";
    EXPECT_EQ (state.getNumChildren(), 5);

    // An invalid tree must be left alone: neither call may crash or turn it into a valid one.
    juce::ValueTree invalid;
    setParameterValueInTree (invalid, "A", 1.0f);
    resetInitEnvelopeModes (invalid);
    EXPECT_FALSE (invalid.isValid());
}

TEST (GenesisStateTrees, JsonDigestsAreStableTaggedAndOrderSensitive)
{
    // Setting swapped gives {"b": 1, "a": "café"}, so the keys change places while the values keep
    // their order. The var takes over ownership of the new object through its reference count.
    auto make = [] (bool swapped)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty (swapped ? "b" : "a", 1);
        object->setProperty (swapped ? "a" : "b", juce::String::fromUTF8 ("caf\xc3\xa9"));
        return juce::var (object);
    };

    const auto digest = jsonDigest (make (false));
    // The length is 7 characters of "sha256:" plus 64 hexadecimal digits.
    EXPECT_EQ (digest.length(), 71);
    EXPECT_TRUE (digest.startsWith ("sha256:"));
    // The two objects are built separately, so equal digests show that the content counts and not
    // the object.
    EXPECT_EQ (digest, jsonDigest (make (false)));
    EXPECT_NE (digest, jsonDigest (make (true)));
    // The single-line form with raw UTF-8: {"a": 1, "b": "café"}
    EXPECT_EQ (digest, "sha256:" + juce::SHA256 (juce::String::fromUTF8 ("{\"a\": 1, \"b\": \"caf\xc3\xa9\"}").toUTF8()).toHexString());
}

TEST (GenerationCapabilities, LookupsTrimAndIgnoreCaseAndKeepTheListsApart)
{
    const auto catalog = buildGenerationCapabilityCatalog();
    EXPECT_EQ (catalog.capabilities.size(), 7);
    EXPECT_EQ (catalog.capabilities[6].id, "arp_basic");

    struct Case { const char* id; bool capability; bool forge; bool modulation; };
    // An ID may match in just one of the three lists. "forge" shows that a prefix of forge_basic
    // is not enough, and the empty ID finds nothing.
    const Case cases[] {
        { "  Forge_BASIC \t", true, false, false },
        { "forge", false, false, false },
        { "", false, false, false },
        { "GLASSY_MOTION", false, true, false },
        { "motion_to_filter_cutoff", false, false, true },
        { "neuro_formant_growl ", false, true, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (catalog.hasCapability (c.id), c.capability) << c.id;
        EXPECT_EQ (catalog.findForgeAlias (c.id).has_value(), c.forge) << c.id;
        EXPECT_EQ (catalog.findModulationAlias (c.id).has_value(), c.modulation) << c.id;
    }

    const auto glassy = catalog.findForgeAlias ("GLASSY_MOTION");
    ASSERT_TRUE (glassy.has_value());
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ (glassy->engines, (juce::StringArray { "Glassy Pad", "Aetheric Glass", "Crystalline Formant", "Phase Scatter" }));
    EXPECT_EQ (glassy->values[3], 0.90f);

    const auto cutoff = catalog.findModulationAlias ("motion_to_filter_cutoff");
    ASSERT_TRUE (cutoff.has_value());
    EXPECT_EQ (cutoff->source, "lfo1");
    EXPECT_EQ (cutoff->destination, "filter1_cutoff");
    EXPECT_EQ (cutoff->depth, 0.25f);
    EXPECT_EQ (cutoff->requiredCapability, "lfo_basic");
}
