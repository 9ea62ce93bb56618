#pragma once

#include <juce_data_structures/juce_data_structures.h>

/*  The one gate every value of the Genesis patch compiler passes on its way into a candidate.

    It writes only parameters of the Genesis schema, keeps discrete parameters on legal values,
    lets the perception guard pull harsh oscillator settings back, clamps to the schema range,
    keeps the compiler's oscillator body current, writes the value into the candidate's state
    (adding the parameter when the seed lacks it) and records each outcome in the candidate's
    compile report. Each real write leaves exactly one line in the report's parameterChanges:
    "<id>: <old> -> <new>" with six decimals, or "(absent in seed)" for the old value. No write
    uses an undo manager or notifies anybody: the state is the candidate's private copy.

    Message thread, inside a Genesis run; never throws.
*/
namespace orvane::intent
{

struct IntentCompilerContext;
struct IntentParameterSpec;
struct PatchCompileReport;
class ParameterSchema;

/** Writes value for spec into state. True when it was written, injected or already stored;
    false when nothing could be written (a line in the report says why).
*/
bool writeApprovedParameter (IntentCompilerContext& context, juce::ValueTree state, const IntentParameterSpec& spec,
                             float value, PatchCompileReport& report);

/** The gate bound to one candidate's schema, context, state and report, taking parameter ids.
    The three forms differ only in how they report an id the schema does not hold.
*/
class ApprovedParameterWriter
{
public:
    ApprovedParameterWriter (const ParameterSchema& schema, IntentCompilerContext& context, juce::ValueTree state,
                             PatchCompileReport& report) noexcept;

    /** An unknown id is skipped with "Rejected non-approved parameter ID: <id>". */
    bool writeApprovedParameterById (const juce::String& id, float value);

    /** The suppressor pre-pass's writer; an unknown id is skipped with its own line. */
    bool writeSuppressorParameter (const juce::String& id, float value);

    /** The direct-body correction's writer; an unknown id is an error of the report. */
    bool writeDirectBodyParameter (const juce::String& id, float value);

    const ParameterSchema& getSchema() const noexcept { return schema; }
    IntentCompilerContext& getContext() const noexcept { return context; }
    const juce::ValueTree& getState() const noexcept { return state; }
    PatchCompileReport& getReport() const noexcept { return report; }

private:
    const ParameterSchema& schema;
    IntentCompilerContext& context;
    juce::ValueTree state;
    PatchCompileReport& report;
};

/** A report line's number: six decimals ("0.500000"). */
juce::String compileReportNumber (double value);

} // namespace orvane::intent
