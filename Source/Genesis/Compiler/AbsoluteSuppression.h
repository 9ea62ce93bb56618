#pragma once

#include "PromptPhrases.h"

#include <functional>

/*  Enforcing a prompt's absolute suppressors (no delay, no reverb, no chorus or ensemble, no
    phaser, no arpeggiator) on a candidate. The driver runs the pre-pass once, before any
    ordinary Genesis write, so each suppressed effect starts silent; afterwards every single
    write of the compiler is offered to suppressWriteByIntent first, which turns a write to the
    effect's level into silence and drops every other write to that effect. A suppressed level
    can only ever be written as silence, whatever value the caller asked for.

    Message thread, inside one candidate compile.
*/
namespace orvane::intent
{

struct PatchCompileReport;

/** Writes one parameter by id; true when the write succeeded. */
using ParameterWriteFunction = std::function<bool (const juce::String& id, float value)>;

/** Silences each suppressed effect through write and logs one line naming what it set; does
    nothing when no flag is set. Write results are not looked at.
*/
void applyAbsoluteSuppressorPrePass (const AbsoluteSuppressors& flags, const ParameterWriteFunction& write,
                                     PatchCompileReport& report);

/** What the per-write suppression did with a write. */
enum class SuppressedWrite
{
    notSuppressed,  // the caller performs the write itself
    rewritten,      // a suppressed level was written as silence
    rewriteFailed,  // the silent value was refused; the caller must not write the level either
    dropped         // another parameter of a suppressed effect, skipped with a report line
};

/** True when the suppression took the write out of the caller's hands. */
constexpr bool isHandled (SuppressedWrite w) noexcept { return w != SuppressedWrite::notSuppressed; }

/** The result a handled write reports to its caller: false only for a refused rewrite. */
constexpr bool handledResult (SuppressedWrite w) noexcept { return w != SuppressedWrite::rewriteFailed; }

/** True when id belongs to an effect the flags suppress, so that no write of it can carry the
    caller's value.
*/
bool isSuppressedParameter (const AbsoluteSuppressors& flags, const juce::String& id);

/** Offers the write of id to the suppressors: a suppressed level is rewritten to silence through
    write, any other parameter of a suppressed effect is dropped with a report line. The
    requested value never matters: a suppressed level can only be written as silence.
*/
SuppressedWrite suppressWriteByIntent (const AbsoluteSuppressors& flags, const juce::String& id,
                                       const ParameterWriteFunction& write, PatchCompileReport& report);

} // namespace orvane::intent
