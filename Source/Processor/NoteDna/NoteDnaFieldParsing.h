#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/*  Readers for the fields of the stored Note DNA tree, used by its compiler. Stateless and
    safe on any thread.
*/
namespace ORVANE::NoteDNA
{

struct CompileDiagnostics;

/** "rel" sets isAbsolute to false and "abs" to true, and the result is true; any other text
    (exact comparison: case matters, nothing is trimmed) leaves the flag alone and returns false.
*/
bool parseNoteDnaLockMode (const juce::String& text, bool& isAbsolute) noexcept;

/** Reads an integer that fits 32 bits from an integer var, or from a text made only of an
    optional "-" and at least one decimal digit. Anything else (a double, a boolean, blanks, a
    "+", a decimal point, a value out of range) fails and leaves out unchanged.
*/
bool readStrictInt32 (const juce::var& value, int32_t& out) noexcept;

/** Records a compile failure in the diagnostics, when there are any: clears ok and adds the
    message. Touches nothing else.
*/
void setNoteDnaCompileError (CompileDiagnostics* result, const juce::String& message);

} // namespace ORVANE::NoteDNA
