/*
 * Checks the model that turns the plugin's parameters and its chain of effect modules into an
 * ordered strand of ids, with a window of nodes and readouts on part of it. A test sets
 * parameters, the chain source or the mapping file first and then primes the model; a later
 * parameter change reaches the strand through rebuildStrandIfChanged(). The revision number and
 * the signature text show whether the strand changed. Readouts are looked up within the window, so
 * a test focuses an id before reading its text.
 */
#include "GenomeTestSupport.h"

#include "FX/RorizorozEngine.h"
#include "Parameters/FxParameterIds.h"
#include "Support/TestSandbox.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::performance;

struct GenomeStrandsFixture : orvane::test::GenomeModelFixture
{
    // A negative index means that the id is not in the strand, even if the model knows an entry
    // for it.
    bool strandHolds (const juce::String& id) const
    {
        return model.indexOfStrandId (poolGenomeId (id)) >= 0;
    }

    // Enabling has to come first, since prime() refuses to run on a model that is not enabled.
    bool built()
    {
        model.setEnabled (true);
        return model.prime();
    }
};

TEST_F (GenomeStrandsFixture, EveryMappedParameterButTheUiOnesIsAnEntryAndTheStrandOrdersRegions)
{
    ASSERT_TRUE (built()) << model.getLastError();
    const auto& set = model.getStrandSet();

    // 2139 parameters, two of them in the UI region.
    int parameterEntries = 0;

    // Headers for chain modules carry the ordinal -1, so this counts the entries that stand for a
    // real parameter: 2139 less the two in the UI region.
    for (const auto& entry : set.entries)
        parameterEntries += entry.parameterOrdinal >= 0 ? 1 : 0;

    EXPECT_EQ (parameterEntries, 2137);
    EXPECT_EQ (model.findEntry (poolGenomeId ("ADVANCED_VISUALIZATION")), nullptr);
    EXPECT_FALSE (model.hasMappingMismatch());
    EXPECT_TRUE (model.isPrimed());
    EXPECT_EQ (set.generation, 1u);
    EXPECT_EQ (set.strandRevision, 1u);

    const auto* cutoff = model.findEntry (poolGenomeId ("FILTER1_CUTOFF"));
    ASSERT_NE (cutoff, nullptr);
    EXPECT_EQ (cutoff->display, "Filt1 Cutoff");
    // The ordinal is the position in the processor's own parameter list, not in the strand or the
    // mapping file.
    EXPECT_EQ (cutoff->parameterOrdinal, parameters.processor.getParameters().indexOf (parameters.getParameter ("FILTER1_CUTOFF")));

    // The region spans follow the strand's region order and cover it.
    const juce::StringArray order { "OSC", "FILTER", "ENV_MSEG", "LFO", "ARP", "MOD_MATRIX", "FX", "DELAY", "MIXER", "DELTA_FM", "GLOBAL", "MACRO", "RORIZOROZ" };
    int covered = 0, lastOrder = -1;

    // Regions may be absent, but those present must come in this order; a region not listed gives
    // -1 and fails at once, as lastOrder starts there. The running sum rules out gaps and
    // overlaps: a span must start where the spans before it end.
    for (const auto& span : set.regionSpans)
    {
        const auto position = order.indexOf (span.region);
        EXPECT_GT (position, lastOrder) << span.region;
        lastOrder = position;
        EXPECT_EQ (span.firstIndex, covered);
        EXPECT_EQ (span.activeCount, span.count);
        covered += span.count;
    }

    EXPECT_EQ (covered, (int) set.strandIds.size());

    // The window is the first 48 strand ids, each with a node and a readout.
    EXPECT_EQ (set.windowSize, 48);
    ASSERT_EQ (set.windowNodes.size(), 48u);
    EXPECT_TRUE (isSameGenomeId (set.windowIds.front(), set.strandIds.front()));
    EXPECT_EQ (model.getReadouts().size(), 48u);
}

TEST_F (GenomeStrandsFixture, ARouteJoinsTheStrandWithOneRevisionAndAnUnchangedTickChangesNothing)
{
    ASSERT_TRUE (built());
    const auto before = model.getStrandSet().strandRevision;
    EXPECT_FALSE (strandHolds ("MOD3_DST"));

    model.rebuildStrandIfChanged();
    EXPECT_EQ (model.getStrandSet().strandRevision, before);
    EXPECT_TRUE (model.isPrimed());

    // Giving the route a destination brings its source, destination and depth in together, and
    // that counts as one revision. The changed strand also leaves the model unprimed, whereas the
    // unchanged rebuild above kept it primed.
    setReal ("MOD3_DST", 4);
    model.rebuildStrandIfChanged();
    EXPECT_EQ (model.getStrandSet().strandRevision, before + 1);
    EXPECT_FALSE (model.isPrimed());
    EXPECT_NE (model.getSignature().find ("MODROUTE:3;H:MOD3_SRC;H:MOD3_DST;H:MOD3_DEPTH;"), std::string::npos);

    // The route's ids follow the matrix's other entries.
    const auto source = model.indexOfStrandId (poolGenomeId ("MOD3_SRC"));
    EXPECT_EQ (model.indexOfStrandId (poolGenomeId ("MOD3_DST")), source + 1);
    EXPECT_LT (model.indexOfStrandId (poolGenomeId ("MOD1_GRAIN_DST")), source);

    model.rebuildStrandIfChanged();
    EXPECT_EQ (model.getStrandSet().strandRevision, before + 1);
}

TEST_F (GenomeStrandsFixture, ClosedMixesTakeTheirWholeModuleOutAndTheChainAddsItsLanes)
{
    // The mixes are closed before the model is built, so the first strand already lacks these
    // modules.
    for (const auto* mix : { "DIST_MIX", "DELAY_MIX", "REVERB_MIX", "CHORUS_MIX", "PHASER_MIX", "PARALLAX_MIX", "FRACTURE_MIX", "PRISM_MIX" })
        setReal (mix, 0.0f);

    processor.addModule (0, "Delay");
    ASSERT_TRUE (built());

    // The added Delay does not trip this check: the ids of chain modules start with a lower-case
    // rorizoroz prefix.
    for (const auto& id : model.getStrandSet().strandIds)
        for (const auto* prefix : { "DIST_", "DELAY_", "REVERB_", "CHORUS_", "PHASER_", "PARALLAX_", "FRACTURE_", "PRISM_" })
            EXPECT_FALSE (id.startsWith (prefix)) << id;

    const auto& modules = processor.getFxChain().getEngine();
    ASSERT_GE (modules.getNumModules(), 1);
    const auto& first = modules.getEntry (0);
    const auto ids = getRorizorozSlotParamIds (first.moduleType, first.lane);
    ASSERT_FALSE (ids.empty());

    // The first module's lane parameters follow the fixed regions, in their table order.
    const auto start = model.indexOfStrandId (poolGenomeId (ids.front()));
    ASSERT_GE (start, 0);

    // The lane's ids must be adjacent and in table order, so id k is expected exactly k places
    // after the first.
    for (size_t k = 0; k < ids.size(); ++k)
        EXPECT_EQ (model.indexOfStrandId (poolGenomeId (ids[k])), start + (int) k) << ids[k];

    EXPECT_NE (model.getSignature().find ("|RORIZOROZ:" + std::to_string (juce::jmin (8, modules.getNumModules())) + ":M:0:"),
               std::string::npos);
}

TEST_F (GenomeStrandsFixture, ModulesOutsideTheLanesOrWithoutParametersBecomeHeaders)
{
    // Each entry gives an instance id, a type and a lane. The first has a lane outside the range,
    // the second a type without parameters and an empty id, and the third an alias as type and
    // characters that are not allowed in a token.
    std::vector<GenomeModel::ChainModule> chain {
        { "Delay_4", "Delay", 9 }, { "", "Mystery", 2 }, { "Odd id!", "dist", 3 },
    };

    // Seven more make ten modules. The cut after eight keeps Chorus_0 to Chorus_4, and Chorus_5 is
    // the first one left out.
    for (int i = 0; i < 7; ++i)
        chain.push_back ({ "Chorus_" + juce::String (i), "Chorus", i });

    // The lambda refers to the local vector, so chain must stay alive as long as the model may
    // call its source.
    model.setChainSource ([&chain] { return chain; });
    ASSERT_TRUE (built());

    // A header's id is built from the module's position in the chain and its cleaned instance id;
    // an empty id becomes "unknown", as in the second case.
    const auto* outside = model.findEntry (poolGenomeId ("__rorizoroz_header_0_Delay_4"));
    ASSERT_NE (outside, nullptr);
    EXPECT_EQ (outside->display, juce::String (juce::CharPointer_UTF8 ("Rorizoroz \xc2\xb7 Delay")));
    EXPECT_EQ (outside->controlType, "header");
    EXPECT_EQ (outside->parameterOrdinal, -1);
    EXPECT_TRUE (model.getModulesOutsideLanes().count ("Delay:Delay_4:9") == 1);

    const auto* unknown = model.findEntry (poolGenomeId ("__rorizoroz_header_1_unknown"));
    ASSERT_NE (unknown, nullptr);
    EXPECT_EQ (unknown->display, juce::String (juce::CharPointer_UTF8 ("Rorizoroz \xc2\xb7 Mystery")));
    EXPECT_TRUE (model.getTypesWithoutParameters().count ("Mystery") == 1);

    // "dist" is the Distortion: its lane-3 parameters, not a header.
    EXPECT_EQ (model.findEntry (poolGenomeId ("__rorizoroz_header_2_Odd_id_")), nullptr);
    EXPECT_GE (model.indexOfStrandId (poolGenomeId ("rorizoroz_3_dist_drive")), 0);

    // Only the first eight modules count.
    EXPECT_NE (model.getSignature().find ("|RORIZOROZ:8:"), std::string::npos);
    EXPECT_EQ (model.getSignature().find ("Chorus_5"), std::string::npos);

    // The headers' readouts, once the window shows them.
    ASSERT_TRUE (model.focusStrandIndex (model.indexOfStrandId (outside->id)));
    const auto* outsideReadout = model.findReadout (outside->id);
    ASSERT_NE (outsideReadout, nullptr);
    EXPECT_EQ (outsideReadout->text, "Delay_4");
    EXPECT_FLOAT_EQ (outsideReadout->value01, 0.5f);
    ASSERT_NE (model.findReadout (unknown->id), nullptr);
    EXPECT_EQ (model.findReadout (unknown->id)->text, "Loaded");
}

TEST_F (GenomeStrandsFixture, ReadoutsNameUnisonModesRhythmsAndWavetableSlots)
{
    // The hook receives the real value, not the normalised one, which is why the expected text
    // below converts with convertFrom0to1. It adds 1 so that slots count from one.
    model.valueTextHook = [] (const juce::String& id, float value) { return id + " slot " + juce::String ((int) value + 1); };
    setReal ("OSC1_ENGINE_TYPE", 1);
    setReal ("OSC1_UNISON_MODE", 5);
    // The delay must be open: with its mix at 0 the whole module, DELAY_RHYTHM included, would be
    // left out of the strand.
    setReal ("DELAY_MIX", 0.5f);
    setReal ("DELAY_RHYTHM", 0.75f);
    ASSERT_TRUE (built());

    const auto readoutOf = [this] (const char* id) -> juce::String
    {
        const auto index = model.indexOfStrandId (poolGenomeId (id));

        // focusStrandIndex() also returns false when the window does not have to move. An id that
        // is already visible is therefore accepted if it has a readout.
        if (index < 0 || ! (model.focusStrandIndex (index) || model.findReadout (poolGenomeId (id)) != nullptr))
            return "<not shown>";

        const auto* readout = model.findReadout (poolGenomeId (id));
        return readout != nullptr ? readout->text : "<no readout>";
    };

    EXPECT_EQ (readoutOf ("OSC1_UNISON_MODE"), "Shadow");
    EXPECT_EQ (readoutOf ("DELAY_RHYTHM"), "Triplets");
    EXPECT_EQ (readoutOf ("OSC1_WT_TABLE"), "OSC1_WT_TABLE slot " + juce::String ((int) parameters.getParameter ("OSC1_WT_TABLE")->convertFrom0to1 (parameters.getParameter ("OSC1_WT_TABLE")->getValue()) + 1));
}

TEST_F (GenomeStrandsFixture, StatesMoveThroughPrimeResetAndAFailedLoad)
{
    EXPECT_FALSE (model.prime()); // not enabled
    model.setEnabled (true);

    orvane::test::TestSandbox sandbox;
    const juce::File map (juce::String (sandbox.getRoot().string()) + "/five.json");
    // Seven records: five are real parameters outside the UI region and form the strand, one is a
    // UI record and one names no parameter. The last one is what raises the mismatch.
    map.replaceWithText (R"({"parameters": [
        {"id": "MACRO1", "region": "MACRO"}, {"id": "MACRO2", "region": "MACRO"}, {"id": "MACRO3", "region": "MACRO"},
        {"id": "MASTER_LEVEL", "region": "GLOBAL"}, {"id": "VOICES", "region": "GLOBAL"},
        {"id": "VISUALIZATION_MODE", "region": "ui"}, {"id": "NOT_A_PARAMETER", "region": "GLOBAL"}]})");
    // The variable holds for the whole process, so the map stays in force until the unsetenv
    // below.
    setenv (addressingMapFileVariable, map.getFullPathName().toRawUTF8(), 1);
    model.setChainSource ({});

    ASSERT_TRUE (model.prime()) << model.getLastError();
    const auto& set = model.getStrandSet();
    EXPECT_EQ (set.strandIds.size(), 5u);
    EXPECT_EQ (set.windowSize, 5);
    EXPECT_FLOAT_EQ (genomeSlotPosition (0, set.windowSize), 24.0f / 52.0f);
    EXPECT_EQ (model.findEntry (poolGenomeId ("VISUALIZATION_MODE")), nullptr);
    EXPECT_TRUE (model.findRecord ("VISUALIZATION_MODE")->matched); // a "ui" record counts as matched
    EXPECT_TRUE (model.hasMappingMismatch());
    EXPECT_EQ (set.regionSpans.size(), 2u); // GLOBAL, then MACRO

    map.replaceWithText ("{\"validation\": {\"PASS\": false}, \"parameters\": []}");
    model.reset();
    EXPECT_FALSE (model.isReady());
    EXPECT_FALSE (model.prime());
    EXPECT_TRUE (model.hasFailed());
    EXPECT_EQ (model.getLastError(), "ADDRESSING_MAP.json validation.PASS is false");

    // Failed stays failed until a reset; the next build carries a higher generation.
    unsetenv (addressingMapFileVariable);
    // The variable is already cleared here, yet priming is still refused: the failed state blocks
    // it until reset().
    EXPECT_FALSE (model.prime());
    model.reset();
    ASSERT_TRUE (model.prime());
    EXPECT_EQ (model.getStrandSet().generation, 3u);
    EXPECT_FALSE (model.hasFailed());
    EXPECT_TRUE (model.getLastError().isEmpty());

    // Disabling drops the readouts and the signature as well as the primed state.
    model.setEnabled (false);
    EXPECT_FALSE (model.isPrimed());
    EXPECT_TRUE (model.getReadouts().empty());
    EXPECT_TRUE (model.getSignature().empty());
}

TEST (GenomeWindow, SlotGeometryAndFocusKeepTheWindowInsideTheStrand)
{
    struct SlotCase
    {
        int i, n;
        float expected;
    };

    // The window is centred on 53 slots, numbered 0 to 52: 48 nodes start at slot 2, five at slot
    // 24, and a single one sits at 26 / 52 = 0.5. More than 53 nodes are cut to 53, so index 52 of
    // 60 lands on 1. An index outside the window gives -1.
    const SlotCase slots[] {
        { 0, 48, 2.0f / 52.0f }, { 47, 48, 49.0f / 52.0f }, { 48, 48, -1.0f }, { -1, 48, -1.0f },
        { 0, 5, 24.0f / 52.0f }, { 0, 1, 0.5f },            { 52, 60, 1.0f },  { 0, 0, -1.0f },
    };

    for (const auto& c : slots)
        EXPECT_FLOAT_EQ (genomeSlotPosition (c.i, c.n), c.expected) << c.i << " of " << c.n;

    // The first pair is spelled out because the list's element type is deduced from it; the bare
    // braces then convert to that type.
    for (const auto& [n, expected] : { std::pair { -3, 0 }, { 0, 0 }, { 48, 48 }, { 53, 53 }, { 60, 53 } })
        EXPECT_EQ (genomeVisibleSlotCount (n), expected) << n;

    // Characters are replaced one by one, not byte by byte: the two-byte letters in the last case
    // become one underscore each.
    const std::pair<const char*, const char*> tokens[] { { "Delay_4", "Delay_4" }, { "Odd id!", "Odd_id_" }, { "", "unknown" }, { "\xc3\xa9t\xc3\xa9", "_t_" } };

    for (const auto& [text, expected] : tokens)
        EXPECT_EQ (sanitizeGenomeToken (juce::String::fromUTF8 (text)), expected) << text;

    // Names are trimmed and aliases match in any case. A name that is no alias comes back trimmed
    // but otherwise as it was, like the last one.
    const std::pair<const char*, const char*> names[] { { " dist ", "Distortion" }, { "EQUALIZER", "EQ" }, { "dyn", "Dynamics" },
                                                        { "reverb", "Reverb" }, { " OrvaneEQ", "OrvaneEQ" } };

    for (const auto& [text, expected] : names)
        EXPECT_EQ (canonicalRorizorozModuleName (text), expected) << text;
}

TEST_F (GenomeStrandsFixture, FocusingCentresTheWindowWithinTheStrand)
{
    ASSERT_TRUE (built());
    const auto length = (int) model.getStrandSet().strandIds.size();
    // More than 100 ids make sure that a start of 36 is not cut off at the end and that the last
    // possible start, length - 48, is a different one, so the window really moves twice.
    ASSERT_GT (length, 100);

    EXPECT_FALSE (model.focusStrandIndex (10)); // 10 - 24 < 0: the start stays 0
    EXPECT_TRUE (model.focusStrandIndex (60));
    EXPECT_EQ (model.getStrandSet().windowStart, 36);
    // The centred start would be length - 25, which is held back to length - 48 so that the window
    // stays full.
    EXPECT_TRUE (model.focusStrandIndex (length - 1));
    EXPECT_EQ (model.getStrandSet().windowStart, length - 48);
    // One past the last index is refused, and the check that follows shows the window still at the
    // end of the strand.
    EXPECT_FALSE (model.focusStrandIndex (length));
    EXPECT_TRUE (isSameGenomeId (model.getStrandSet().windowIds.back(), model.getStrandSet().strandIds.back()));
}

} // namespace
