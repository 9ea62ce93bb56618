/*
 * Tests the validation that turns a compiled patch and its plan into a candidate record. Some
 * tests run validateIntentCandidate as a whole; the others call one check directly with a small
 * report, state or plan and an empty record, so that only that check can add findings. The checks
 * read the report's text lines as well as the state, which is why the helpers build change lines
 * in the exact form of the approved write. Findings are compared as complete lists, so an extra
 * finding fails a row just as a missing one does.
 */
#include "Genesis/Compiler/CandidateValidation.h"

#include "CompilerTestSupport.h"

#include "Genesis/GenerationCapabilityCatalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace orvane::intent;
using namespace orvane::intent::testing;

namespace
{
/** A list as one text, so that a failure shows its entries. */
std::string lines (const juce::StringArray& list)
{
    return list.joinIntoString ("\n").toStdString();
}

/** The change line the approved write records for a write from 0 to value. */
juce::String change (const juce::String& id, double value)
{
    // Six decimals, as in the real report: change ("DELAY_MIX", 0.3) gives "DELAY_MIX: 0.000000 ->
    // 0.300000". The checks take the id from the text before the colon, so this layout has to
    // match.
    return id + ": 0.000000 -> " + juce::String (value, 6);
}

/** A compiled candidate whose state holds each value and whose report lists one change per value. */
IntentCompileResult compiledWith (std::initializer_list<std::pair<const char*, double>> values)
{
    IntentCompileResult compiled;
    compiled.ok = true;
    // State and change lines come from the same values, so a candidate built here agrees with
    // itself until a test alters one side.
    compiled.state = makeSeedState (values);
    for (const auto& [id, value] : values)
        compiled.report.parameterChanges.add (change (id, value));
    return compiled;
}

juce::String hard (const juce::String& message)
{
    // Only the hardValidationErrors list carries this prefix; validationErrors holds the same kind
    // of message as plain text.
    return "[HardReject] " + message;
}

IntentCandidatePlan transformPlan()
{
    IntentCandidatePlan plan;
    plan.isTransform = true;
    plan.seedMode = "VariationOfCurrent";
    return plan;
}

CandidatePlan validate (const IntentCompileResult& compiled, const IntentCandidatePlan& plan, bool renderOn = false)
{
    // The seed is an empty state and the catalogue is the real one, so capability names in a plan
    // are judged against the actual entries.
    return validateIntentCandidate (compiled, plan, makeSeedState ({}), buildGenerationCapabilityCatalog(), renderOn);
}

FilterPlan twoStage (const char* modelB, const char* roleB, float balance)
{
    // Routing and link keep their defaults, which the topology rows below treat as serial and
    // unlinked. Tests that need another topology edit the returned plan.
    FilterPlan p;
    p.enabled = true;
    p.filterA.active = true;
    p.filterA.role = "body";
    p.filterA.model = "lp12";
    p.filterB.active = true;
    p.filterB.role = roleB;
    p.filterB.model = modelB;
    p.balance = balance;
    return p;
}
} // namespace

TEST (CandidateValidation, ACleanCandidateBecomesItsRecordWithOneDiagnostic)
{
    auto compiled = compiledWith ({ { "DELAY_MIX", 0.3 } });
    compiled.report.requestedCapabilities.add ("from_report");
    compiled.report.degradationReasons.add ("some_reason");
    compiled.report.degradationCount = 1;
    // Upper case and padding are deliberate: the record has to come back with the model as "hp12".
    // The role is plain "cleanup", so the Balance=0.45 rule for highpass_cleanup does not apply
    // and 0.3 passes.
    compiled.filterPlan = twoStage ("HP12", " cleanup ", 0.3f);
    compiled.performancePlan.strategyId = "compiled";

    IntentCandidatePlan plan;
    plan.plan.textureFamily = "glass";
    // Differs from the compiled strategy on purpose, so the check below can tell which of the two
    // plans the record took over.
    plan.plan.performancePlan.strategyId = "planned";

    const auto record = validate (compiled, plan);
    EXPECT_TRUE (record.passed);
    EXPECT_TRUE (record.hardValidationErrors.isEmpty());
    EXPECT_EQ (lines (record.validationDiagnostics), lines (juce::StringArray ("[DiagnosticOnly] Render validation not enabled for this developer prototype.")));
    EXPECT_TRUE (record.validationWarnings.isEmpty() && record.repairValidationIssues.isEmpty());

    // The id is a fresh version-4 UUID without dashes.
    EXPECT_TRUE (record.candidateId.startsWith ("candidate_"));
    const auto hex = record.candidateId.fromFirstOccurrenceOf ("candidate_", false, false);
    EXPECT_EQ (hex.length(), 32);
    EXPECT_TRUE (hex.containsOnly ("0123456789abcdef"));
    // Eight and four digits come before the version digit of a UUID, which puts it at index 12
    // once the dashes are gone.
    EXPECT_EQ (hex[12], '4');
    EXPECT_NE (validate (compiled, plan).candidateId, record.candidateId);

    // The report and its lists are copied; the recipe carries the compiled FILTER CORE (in
    // canonical form) and performance plans.
    EXPECT_EQ (lines (record.compile.parameterChanges), lines (compiled.report.parameterChanges));
    EXPECT_EQ (lines (record.requestedCapabilities), lines (juce::StringArray ("from_report")));
    EXPECT_EQ (lines (record.degradationReasons), lines (juce::StringArray ("some_reason")));
    EXPECT_EQ (record.degradationCount, 1);
    EXPECT_EQ (record.candidatePlan.textureFamily, "glass");
    EXPECT_EQ (record.candidatePlan.performancePlan.strategyId, "compiled");
    EXPECT_EQ (record.candidatePlan.filterCorePlan.filterB.model, "hp12");

    // Switching render validation on only exchanges the diagnostic text; no render takes place and
    // nothing fails because of it.
    EXPECT_EQ (lines (validate (compiled, plan, true).validationDiagnostics),
               lines (juce::StringArray ("[DiagnosticOnly] Developer prototype: render validation is not implemented yet.")));

    // A compile that was not ok never passes, even with no finding.
    compiled.ok = false;
    EXPECT_FALSE (validate (compiled, plan).passed);
}

TEST (CandidateValidation, CompileErrorsCapabilitiesAndInvalidStates)
{
    const juce::String zeroChange = "Rejected zero-change Transform candidate: no approved APVTS parameter changed.";
    // The capitals show that the message is recognised whatever its case.
    const juce::String tooFew = "Transform candidate changed FEWER THAN 2 approved parameters.";

    struct Case
    {
        const char* name;
        bool transform;
        juce::String error;
        bool passes;
    };
    const Case cases[] = {
        { "a Transform zero-change error is a diagnostic", true, zeroChange, true },
        { "a Transform minimum-change error, any case", true, tooFew, true },
        { "the same zero-change error fails a Create", false, zeroChange, false },
        { "any other Transform error fails", true, "Approved write of OSC1_TABLE found no legal wavetable table index.", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The compile stays marked ok, so the single error added next is the only thing that can
        // decide the outcome.
        auto compiled = compiledWith ({});
        compiled.report.errors.add (c.error);
        const auto record = validate (compiled, c.transform ? transformPlan() : IntentCandidatePlan());
        EXPECT_EQ (record.passed, c.passes);
        // One column drives all three checks. A tolerated error moves to the diagnostics with a
        // prefix and is absent from the errors; any other error stays in the errors and is absent
        // from the diagnostics.
        EXPECT_EQ (record.validationDiagnostics.contains ("[DiagnosticOnly] " + c.error), c.passes);
        EXPECT_EQ (record.validationErrors.contains (c.error), ! c.passes);
    }

    IntentCandidatePlan plan;
    // Named twice to show that requested and missing capabilities are both listed without
    // duplicates.
    plan.capabilities = { "sweep_in_the_void", "sweep_in_the_void" };
    auto record = validate (compiledWith ({}), plan);
    EXPECT_FALSE (record.passed);
    EXPECT_EQ (lines (record.missingCapabilities), lines (juce::StringArray ("sweep_in_the_void")));
    EXPECT_EQ (lines (record.requestedCapabilities), lines (juce::StringArray ("sweep_in_the_void")));
    EXPECT_EQ (lines (record.hardValidationErrors), lines (juce::StringArray (hard ("Unknown generated capability present."))));

    auto broken = compiledWith ({});
    // An empty ValueTree is invalid. The candidate is rejected for it even though ok is still
    // true.
    broken.state = {};
    record = validate (broken, IntentCandidatePlan());
    EXPECT_FALSE (record.passed);
    EXPECT_TRUE (record.validationErrors.contains ("Compile failed or candidate state is invalid."));
}

TEST (CandidateValidation, WritesStayInsideTheSchemaAndItsRanges)
{
    const juce::String outside = "Candidate parameter is missing, non-finite, or outside its approved range: ";
    struct Case
    {
        const char* name;
        // Only the id is taken from this line; the value that gets judged comes from the state. In
        // the tolerance row the line says 0.95 while the state holds 0.950009, and in the NaN row
        // the line shows a harmless 0.
        juce::String entry;
        std::vector<std::pair<const char*, double>> state;
        juce::String finding;     // empty: none
    };
    // OSC1_PW ends at 0.95: an excess of 0.000009 is forgiven as rounding, while 0.97 is a
    // finding. Ids have to match the schema exactly, including case, and a line without an id is
    // reported with an empty name rather than skipped.
    const Case cases[] = {
        { "in range", change ("DELAY_TIME", 250), { { "DELAY_TIME", 250 } }, "" },
        { "at the edge of the tolerance", change ("OSC1_PW", 0.95), { { "OSC1_PW", 0.950009 } }, "" },
        { "above its span", change ("OSC1_PW", 0.97), { { "OSC1_PW", 0.97 } }, outside + "OSC1_PW" },
        { "below its span", change ("DELAY_TIME", 0.5), { { "DELAY_TIME", 0.5 } }, outside + "DELAY_TIME" },
        { "not a number", change ("DELAY_MIX", 0), { { "DELAY_MIX", std::nan ("") } }, outside + "DELAY_MIX" },
        { "absent from the state", change ("DELAY_MIX", 0.5), {}, outside + "DELAY_MIX" },
        { "outside the schema", change ("MASTER_SECRET", 1), { { "MASTER_SECRET", 1 } },
          "Candidate contains an unsupported parameter write: MASTER_SECRET" },
        { "case matters", change ("delay_mix", 0.5), { { "delay_mix", 0.5 } }, "Candidate contains an unsupported parameter write: delay_mix" },
        { "an entry with no id", ": 0.000000 -> 1.000000", {}, "Candidate contains an unsupported parameter write: " },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto state = makeSeedState ({});
        for (const auto& [id, value] : c.state)
            state.setProperty (id, value, nullptr);
        PatchCompileReport report;
        report.parameterChanges.add (c.entry);
        CandidatePlan record;
        // Called directly, without the surrounding validation, so the plain error text is all that
        // the record can contain.
        checkParameterWritesAgainstSchema (report, state, record);
        EXPECT_EQ (lines (record.validationErrors), lines (c.finding.isEmpty() ? juce::StringArray() : juce::StringArray (c.finding)));
    }
}

TEST (CandidateValidation, SuppressedEffectsMayOnlyBeSilenced)
{
    const juce::String noDelay = "Dry/no-delay semantic contract remained violated after repair: ";
    const juce::String noReverb = "Dry/no-reverb/no-space semantic contract remained violated after repair: ";
    const juce::String noChorus = "No-chorus semantic contract remained violated after repair: ";

    struct Case
    {
        const char* name;
        // An effect can be ruled out by its own name in the FX plan or through a family such as
        // wet_fx or mod_fx in the recipe. Either source is enough, so the rows fill one and leave
        // the other empty.
        juce::StringArray suppressed, suppressedFamilies, changes, findings;
    };
    // What counts is the value written, not the mere write. Mix, feedback and spread may go to 0,
    // and reverb may be bypassed with 1 or unfrozen with 0, because these silence the effect. A
    // delay time or a reverb size shapes a sound that should not exist, so it is a finding. The
    // message ends with the whole offending change line, and delay findings come before reverb
    // findings.
    const Case cases[] = {
        { "a dry delay silenced", { "delay" }, {}, { change ("DELAY_MIX", 0), change ("DELAY_FEEDBACK", 0), change ("DELAY_SPREAD", 0) }, {} },
        { "a delay time written", { "delay" }, {}, { change ("DELAY_MIX", 0), change ("DELAY_TIME", 300) },
          { noDelay + change ("DELAY_TIME", 300) } },
        { "a delay mix raised", {}, { "wet_fx" }, { change ("DELAY_MIX", 0.25) }, { noDelay + change ("DELAY_MIX", 0.25) } },
        { "reverb bypassed and frozen off", { "reverb" }, {}, { change ("REVERB_BYPASS", 1), change ("REVERB_FREEZE", 0), change ("REVERB_MIX", 0) }, {} },
        { "reverb bypass turned off", { "reverb" }, {}, { change ("REVERB_BYPASS", 0) }, { noReverb + change ("REVERB_BYPASS", 0) } },
        { "no space covers delay and reverb", { "space" }, {}, { change ("DELAY_TIME", 10), change ("REVERB_SIZE", 0.5) },
          { noDelay + change ("DELAY_TIME", 10), noReverb + change ("REVERB_SIZE", 0.5) } },
        { "no chorus covers the phaser", {}, { "mod_fx" }, { change ("CHORUS_MIX", 0), change ("PHASER_RATE", 0.5), change ("PHASER_MIX", 0) },
          { noChorus + change ("PHASER_RATE", 0.5) } },
        { "nothing suppressed", {}, {}, { change ("DELAY_TIME", 300), change ("REVERB_BYPASS", 0), change ("CHORUS_RATE", 1) }, {} },
        { "a delay suppression leaves reverb alone", { "delay" }, {}, { change ("REVERB_MIX", 0.4) }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RecipePlan recipe;
        recipe.fxPlan.suppressed = c.suppressed;
        recipe.suppressedFamilies = c.suppressedFamilies;
        PatchCompileReport report;
        report.parameterChanges = c.changes;
        CandidatePlan record;
        checkAbsoluteFxContracts (report, recipe, record);
        EXPECT_EQ (lines (record.validationErrors), lines (c.findings));
    }
}

TEST (CandidateValidation, AnArpSoundKeepsItsArpeggiator)
{
    const juce::String notOn = "Arp semantic contract rejected after repair: ARP_ON was not materialized to 1.";
    // Only a skip that names an ARP_ parameter breaks the contract. The family row also contains a
    // skipped REVERB_MIX, which must not be reported.
    const juce::String skip = "Plan-authoritative skip: ARP_RATE outside the plan's parameter families.";

    struct Case
    {
        const char* name;
        const char* role;
        bool transform;
        juce::StringArray cues;
        std::vector<std::pair<const char*, double>> state;
        juce::StringArray skipped, findings;
    };
    // The role is matched without regard to case. ARP_ON has to be present and switched on: a
    // stored 0.4 counts as off, and an absent value is treated the same way. The remove.arp cue
    // lifts the duty only for a Transform, since a Create has no existing arpeggiator to remove.
    const Case cases[] = {
        { "on", "arp", false, {}, { { "ARP_ON", 1 } }, {}, {} },
        { "off", "ARP", false, {}, { { "ARP_ON", 0.4 } }, {}, { notOn } },
        { "absent", "Arp", false, {}, {}, {}, { notOn } },
        { "a family skip", "arp", false, {}, { { "ARP_ON", 1 } }, { skip, "Plan-authoritative skip: REVERB_MIX" },
          { "Arp semantic contract rejected plan-family skip: " + skip } },
        { "a Transform removing the arp", "arp", true, { "remove.arp" }, { { "ARP_ON", 0 } }, {}, {} },
        { "a Create naming remove.arp is still an arp", "arp", false, { "remove.arp" }, { { "ARP_ON", 0 } }, {}, { notOn } },
        { "a Transform without the cue", "arp", true, {}, { { "ARP_ON", 0 } }, {}, { notOn } },
        { "another role", "pad", false, {}, {}, {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        IntentCandidatePlan plan;
        plan.recipeClass = c.role;
        // Set directly instead of through transformPlan, so the rows vary nothing but the flag and
        // the cue.
        plan.isTransform = c.transform;
        plan.canonicalIntents = c.cues;
        auto state = makeSeedState ({});
        for (const auto& [id, value] : c.state)
            state.setProperty (id, value, nullptr);
        PatchCompileReport report;
        report.skippedActions = c.skipped;
        CandidatePlan record;
        checkArpContract (report, state, plan, record);
        EXPECT_EQ (lines (record.validationErrors), lines (c.findings));
    }
}

TEST (CandidateValidation, AnExplicitDelayOrReverbPlanChangesMoreThanItsMix)
{
    struct Case
    {
        const char* name;
        bool transform;
        const char* delayStyle;
        const char* reverbStyle;
        juce::StringArray changes;
        juce::StringArray repairs, warnings, errors;
    };
    // The rule needs two things: an explicit style other than "none", and a written mix without
    // any secondary control of the same effect. Then a repair issue is recorded in both modes,
    // followed by a warning for a Transform or an error for a Create. Tone for delay and ducking
    // for reverb are enough to count as secondary controls. A style whose effect was not written
    // at all gives no finding here.
    const Case cases[] = {
        { "a Transform's mix-only delay is accepted with a warning", true, "stereo", "none", { change ("DELAY_MIX", 0.3) },
          { "[RepairAndRevalidate] Explicit delay plan remained mix-only after secondary-control repair." },
          { "[AcceptWithWarning] Audible aligned delay Transform accepted with mix-only quality warning." }, {} },
        { "a Create's mix-only delay is rejected", false, "stereo", "none", { change ("DELAY_MIX", 0.3) },
          { "[RepairAndRevalidate] Explicit delay plan remained mix-only after secondary-control repair." }, {},
          { "Explicit delay plan rejected as mix-only after repair; secondary delay control was not changed." } },
        { "a Create's mix-only reverb is rejected", false, "none", "hall", { change ("REVERB_MIX", 0.3) },
          { "[RepairAndRevalidate] Explicit reverb plan remained mix-only after secondary-control repair." }, {},
          { "Explicit reverb plan rejected as mix-only after repair; secondary reverb control was not changed." } },
        { "a secondary control moved", false, "stereo", "hall", { change ("DELAY_MIX", 0.3), change ("DELAY_TONE", 0.4),
                                                                    change ("REVERB_MIX", 0.2), change ("REVERB_DUCKING", 0.1) }, {}, {}, {} },
        { "no delay write at all", false, "stereo", "none", { change ("REVERB_MIX", 0.2) }, {}, {}, {} },
        { "no explicit style", false, "none", "none", { change ("DELAY_MIX", 0.3), change ("REVERB_MIX", 0.3) }, {}, {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto plan = c.transform ? transformPlan() : IntentCandidatePlan();
        plan.plan.fxPlan.delayStyle = c.delayStyle;
        plan.plan.fxPlan.reverbStyle = c.reverbStyle;
        PatchCompileReport report;
        report.parameterChanges = c.changes;
        CandidatePlan record;
        checkExplicitFxPlanNotMixOnly (report, plan, record);
        EXPECT_EQ (lines (record.repairValidationIssues), lines (c.repairs));
        EXPECT_EQ (lines (record.validationWarnings), lines (c.warnings));
        EXPECT_EQ (lines (record.validationErrors), lines (c.errors));
    }

    // Through the whole validation the Transform still passes.
    auto compiled = compiledWith ({ { "DELAY_MIX", 0.3 } });
    auto plan = transformPlan();
    plan.plan.fxPlan.delayStyle = "stereo";
    // The repair issue and the warning are recorded but do not block the candidate; only the error
    // that a Create would receive does that.
    EXPECT_TRUE (validate (compiled, plan).passed);
}

TEST (CandidateValidation, AnAnalogClassicsPatchKeepsItsAnalogueBody)
{
    // A body that satisfies every rule of the contract. Each row replaces or removes at most one
    // of these values, so a finding can be traced to that value alone.
    const std::vector<std::pair<const char*, double>> body { { "OSC1_ENGINE_TYPE", 0 }, { "OSC2_ENGINE_TYPE", 0 },
                                                             { "OSC1_WARP_AMOUNT", 0 }, { "OSC2_WARP_AMOUNT", 0 },
                                                             { "OSC1_WAVE", 1 }, { "OSC2_WAVE", 0 },
                                                             { "OSC1_PW", 0.5 }, { "OSC2_PW", 0.5 } };
    struct Case
    {
        const char* name;
        const char* id;
        double value;   // NaN: removed from the state
        juce::String finding;
    };
    const double absent = std::nan ("");
    // Wave selectors must be whole numbers: 2 passes, 2.1 does not, and 4 is past the last wave.
    // Both ends of the pulse width range, 0.05 and 0.95, are legal. A missing value gets the same
    // message as a wrong one.
    const Case cases[] = {
        { "the recipe's body", "OSC1_WAVE", 1, "" },
        { "a whole wave selector", "OSC1_WAVE", 2, "" },
        { "a fractional wave selector", "OSC1_WAVE", 2.1, "R2-l Analog Classics wave selector is missing or invalid: OSC1_WAVE" },
        { "a wave past the triangle", "OSC2_WAVE", 4, "R2-l Analog Classics wave selector is missing or invalid: OSC2_WAVE" },
        { "the narrowest pulse", "OSC1_PW", 0.05, "" },
        { "the widest pulse", "OSC1_PW", 0.95, "" },
        { "too narrow a pulse", "OSC1_PW", 0.04, "R2-l Analog Classics pulse width is missing or outside 0.05..0.95: OSC1_PW" },
        { "a missing pulse width", "OSC2_PW", absent, "R2-l Analog Classics pulse width is missing or outside 0.05..0.95: OSC2_PW" },
        { "a wavetable engine", "OSC1_ENGINE_TYPE", 1,
          "R2-l Analog Classics contract rejected: OSC1 must use the Virtual Analog engine (OSC1_ENGINE_TYPE expected 0.0)." },
        { "warp left on", "OSC2_WARP_AMOUNT", 0.2,
          "R2-l Analog Classics contract rejected: static OSC2 WARP must remain off (OSC2_WARP_AMOUNT expected 0.0)." },
        { "a missing engine", "OSC2_ENGINE_TYPE", absent,
          "R2-l Analog Classics contract rejected: OSC2 must use the Virtual Analog engine (OSC2_ENGINE_TYPE expected 0.0)." },
    };
    PatchCompileReport report;
    // This action line is what switches the check on. Changing its wording would leave the
    // contract unchecked without any error.
    report.appliedActions.add ("R2-l Analog Classics adapter applied: recipe=minimoog_lead");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto state = makeSeedState ({});
        for (const auto& [id, value] : body)
            state.setProperty (id, value, nullptr);
        // NaN marks a removal and compares unequal even to itself, so it has to be detected with
        // isnan.
        if (std::isnan (c.value))
            state.removeProperty (c.id, nullptr);
        else
            state.setProperty (c.id, c.value, nullptr);
        CandidatePlan record;
        checkAnalogClassicsContract (report, state, record);
        EXPECT_EQ (lines (record.validationErrors), lines (c.finding.isEmpty() ? juce::StringArray() : juce::StringArray (c.finding)));
    }

    // Without the adapter's action nothing is checked.
    CandidatePlan record;
    // Engine 2 and the missing values would all break the contract, yet an empty report means the
    // adapter did not run and nothing is reported.
    checkAnalogClassicsContract ({}, makeSeedState ({ { "OSC1_ENGINE_TYPE", 2 } }), record);
    EXPECT_TRUE (record.validationErrors.isEmpty());
}

TEST (CandidateValidation, FilterCoreTopologiesOutsideTheAllowedOnesFail)
{
    struct Case
    {
        const char* name;
        // Applied to a fresh valid plan before the check, so a row states only how it departs from
        // that plan.
        std::function<void (FilterPlan&)> edit;
        juce::String finding;
    };
    // Full balance is refused only for an active serial pair: 1.0 fails, 0.99 passes, and parallel
    // may use 1.0. An inactive Filter-B requires serial routing and a balance of 0. The comb range
    // reaches 0.12 to either side of 0.5, with 0.38 and 0.62 still inside. The cleanup role needs
    // its model and its balance together, so each wrong half fails on its own.
    const Case cases[] = {
        { "a serial two-stage plan", [] (FilterPlan&) {}, "" },
        { "serial at full balance", [] (FilterPlan& p) { p.balance = 1.0f; }, "Active two-stage Serial FILTER CORE may not use Balance=1.0." },
        { "serial just below full", [] (FilterPlan& p) { p.balance = 0.99f; }, "" },
        { "parallel at full balance", [] (FilterPlan& p) { p.balance = 1.0f; p.routing = routingParallel; }, "" },
        { "no Filter-A", [] (FilterPlan& p) { p.filterA.active = false; }, "FILTER CORE enabled without active Filter-A." },
        { "an unknown Filter-A model", [] (FilterPlan& p) { p.filterA.model = "lp96"; }, "FILTER CORE Filter-A model token/index mapping is invalid." },
        { "an unknown Filter-B model", [] (FilterPlan& p) { p.filterB.model = "wah"; }, "FILTER CORE Filter-B model token/index mapping is invalid." },
        { "a Filter-B without a role", [] (FilterPlan& p) { p.filterB.role = " None "; }, "FILTER CORE active Filter-B lacks a meaningful role." },
        { "a non-finite keytrack", [] (FilterPlan& p) { p.keytrack = std::nanf (""); }, "FILTER CORE contains a non-finite topology control." },
        { "a linked Filter-B envelope is canonicalised away", [] (FilterPlan& p) { p.link = true; p.filterB.envAmount = 200.0f; }, "" },
        { "an inactive Filter-B in parallel", [] (FilterPlan& p) { p.filterB.active = false; p.routing = routingParallel; },
          "Inactive Filter-B contradicts FILTER CORE topology state." },
        { "an inactive Filter-B at zero balance", [] (FilterPlan& p) { p.filterB.active = false; p.balance = 0.0f; }, "" },
        { "a cleanup stage", [] (FilterPlan& p) { p.filterB.role = "highpass_cleanup"; p.filterB.model = "hp12"; p.balance = 0.45f; }, "" },
        { "a cleanup stage at the wrong balance", [] (FilterPlan& p) { p.filterB.role = "highpass_cleanup"; p.filterB.model = "hp12"; p.balance = 0.5f; },
          "highpass_cleanup violates the R1.2 HP12/unlinked/serial/absolute_hz/Balance=0.45 contract." },
        { "a cleanup stage of the wrong model", [] (FilterPlan& p) { p.filterB.role = "highpass_cleanup"; p.balance = 0.45f; },
          "highpass_cleanup violates the R1.2 HP12/unlinked/serial/absolute_hz/Balance=0.45 contract." },
        { "comb drive at its lower edge", [] (FilterPlan& p) { p.filterB.model = "comb"; p.filterB.drive = 0.38f; }, "" },
        { "comb drive at its upper edge", [] (FilterPlan& p) { p.filterB.model = "comb"; p.filterB.drive = 0.62f; }, "" },
        { "comb drive too low", [] (FilterPlan& p) { p.filterB.model = "comb"; p.filterB.drive = 0.37f; },
          "Comb Filter-B Drive escaped the 0.5-centred polarity/diffusion domain." },
        { "comb drive too high", [] (FilterPlan& p) { p.filterB.model = "comb"; p.filterB.drive = 0.63f; },
          "Comb Filter-B Drive escaped the 0.5-centred polarity/diffusion domain." },
        { "a disabled plan is only canonicalised", [] (FilterPlan& p) { p.enabled = false; p.balance = 1.0f; p.filterA.active = false; }, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CandidatePlan record;
        record.candidatePlan.filterCorePlan = twoStage ("lp12", "tone", 0.3f);
        c.edit (record.candidatePlan.filterCorePlan);
        // Canonicalises the plan inside the record before judging it, which is why the linked
        // envelope of 200 gives no finding. A disabled plan passes the same way, even without
        // Filter-A and at full balance.
        checkFilterCoreTopology (record);
        EXPECT_EQ (lines (record.validationErrors), lines (c.finding.isEmpty() ? juce::StringArray() : juce::StringArray (c.finding)));
    }

    // The record keeps the canonical form.
    CandidatePlan record;
    record.candidatePlan.filterCorePlan = twoStage (" HP12 ", "tone", 0.3f);
    record.candidatePlan.filterCorePlan.filterB.drive = 3.0f;
    checkFilterCoreTopology (record);
    EXPECT_EQ (record.candidatePlan.filterCorePlan.filterB.model, "hp12");
    // The excessive drive of 3.0 is clamped to 1.0 in the record instead of being reported.
    EXPECT_EQ (record.candidatePlan.filterCorePlan.filterB.drive, 1.0f);
}

TEST (CandidateValidation, PerformanceMacrosAreWellFormedAndMatchTheirSlots)
{
    // Macro 2 (source 17) moves the cutoff from 800 Hz through MOD9: heard and matching.
    const auto makeState = [] (int slot, double src, double dst, double depth)
    {
        // The three MOD values are what a route is compared with: the source belongs to the macro,
        // destination 8 goes with "Cutoff1", and the depth must match the plan.
        auto state = makeSeedState ({ { "FILTER1_CUTOFF", 800 } });
        state.setProperty ("MOD" + juce::String (slot) + "_SRC", src, nullptr);
        state.setProperty ("MOD" + juce::String (slot) + "_DST", dst, nullptr);
        state.setProperty ("MOD" + juce::String (slot) + "_DEPTH", depth, nullptr);
        return state;
    };
    const auto macro = [] (int slot, bool reused, float depth = 0.3f)
    {
        PerformanceMacroPlan m;
        // Requested and applied index start out equal. A row that changes only the applied one
        // creates a remap.
        m.macroIndex = m.requestedMacroIndex = m.appliedMacroIndex = 2;
        m.role = "brightness";
        m.routes.add ({ "Cutoff1", depth, true, reused, slot });
        return m;
    };
    const juce::String mismatch = "Applied performance route does not match post-compile SRC/DST/DEPTH state.";

    struct Case
    {
        const char* name;
        PerformanceMacroPlan macro;
        juce::ValueTree state;
        juce::StringArray findings;
    };
    // Each row breaks one rule and keeps the others intact. The remap row therefore also stores
    // source 18, which belongs to macro 3, so that the slot still matches and only the ownership
    // finding remains. The too deep and unheard rows use the same depth in plan and state for the
    // same reason. A depth of 0.3 is accepted, 0.4 is too much, and 0.01 is too little to be
    // heard.
    const Case cases[] = {
        { "a new route in MOD9", macro (9, false), makeState (9, 17, 8, 0.3), {} },
        { "a reused route is checked against its own slot", macro (3, true), makeState (3, 17, 8, 0.3), {} },
        { "a reused route whose slot holds another source", macro (3, true), makeState (3, 18, 8, 0.3), { mismatch } },
        { "a depth that drifted", macro (9, false), makeState (9, 17, 8, 0.25), { mismatch } },
        { "a new route outside MOD9..16", macro (20, false), makeState (20, 17, 8, 0.3),
          { "Performance route escaped the dedicated MOD9..16 allocation domain." } },
        { "too deep for one route", macro (9, false, 0.4f), makeState (9, 17, 8, 0.4),
          { "Applied performance route violates the R1.2 depth policy." } },
        { "an applied identity out of range",
          [&] { auto m = macro (9, false); m.appliedMacroIndex = 9; return m; }(), makeState (9, 17, 8, 0.3),
          { "Materialized performance Macro has no valid applied identity." } },
        { "a remap that is not flagged",
          [&] { auto m = macro (9, false); m.appliedMacroIndex = 3; return m; }(), makeState (9, 18, 8, 0.3),
          { "Performance Macro ownership observability is inconsistent." } },
        { "no applied route",
          [&] { auto m = macro (9, false); m.routes.getReference (0).applied = false; return m; }(), makeState (9, 17, 8, 0.3),
          { "Materialized performance Macro is route-empty." } },
        { "a route nobody hears",
          [&] { auto m = macro (9, false, 0.01f); return m; }(), makeState (9, 17, 8, 0.01),
          { "Materialized performance Macro has no A1 primary-impact route." } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CandidatePlan record;
        record.candidatePlan.filterCorePlan = singleLowpass();
        record.candidatePlan.performancePlan.macros.add (c.macro);
        // The seed has the same 800 Hz cutoff as the state, so the two differ only in the
        // modulation slot.
        checkPerformanceMacros (c.state, makeSeedState ({ { "FILTER1_CUTOFF", 800 } }), "CreateFromInit", record);
        EXPECT_EQ (lines (record.validationErrors), lines (c.findings));
    }

    // A second macro with the same role and destinations is materialised but reported twice over.
    auto state = makeState (9, 17, 8, 0.3);
    state.setProperty ("MOD10_SRC", 18, nullptr);
    state.setProperty ("MOD10_DST", 8, nullptr);
    state.setProperty ("MOD10_DEPTH", -0.3, nullptr);
    // The opposite sign does not make this a different destination set; only the destinations are
    // compared.
    auto second = macro (10, false, -0.3f);
    second.macroIndex = second.requestedMacroIndex = second.appliedMacroIndex = 3;
    // Padding and a capital letter are added to show that roles are normalised before they are
    // compared. Without that, only the duplicate destinations would be found.
    second.role = " Brightness ";
    CandidatePlan record;
    record.candidatePlan.filterCorePlan = singleLowpass();
    record.candidatePlan.performancePlan.macros.add (macro (9, false));
    record.candidatePlan.performancePlan.macros.add (second);
    checkPerformanceMacros (state, makeSeedState ({ { "FILTER1_CUTOFF", 800 } }), "CreateFromInit", record);
    EXPECT_EQ (lines (record.validationErrors), lines (juce::StringArray ({ "Materialized performance plan contains duplicate Macro roles.",
                                                             "Materialized performance plan contains duplicate canonical destination sets." })));
}
