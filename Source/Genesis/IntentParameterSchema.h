#pragma once

#include "IntentParameterRule.h"

#include <optional>
#include <vector>

namespace orvane::intent
{

/** One parameter Genesis may write: the span it may write, the value it has in the neutral
    patch, whether it is a whole number or a switch (never both), and a sentence for people
    reading reports and logs.
*/
struct IntentParameterSpec
{
    juce::String id;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.0f;
    bool isDiscrete = false;
    bool isToggle = false;
    juce::String description;

    /** The writing rule of this entry: a switch snaps at 0.5, then the clamp, then a whole
        number rounds.
    */
    IntentParameterRule rule() const { return { id, minValue, maxValue, isDiscrete, isToggle }; }
};

/** The parameters Genesis may write, in the order they were added. A small list built afresh
    by each user; lookups are linear.
*/
class ParameterSchema
{
public:
    /** Appends one entry as given; nothing is checked. */
    void add (const juce::String& id, float minValue, float maxValue, float defaultValue, bool isDiscrete, bool isToggle,
              const juce::String& description);

    /** The first entry whose id equals the given one with its outer blanks trimmed (case
        matters); nothing when there is none.
    */
    std::optional<IntentParameterSpec> find (const juce::String& id) const;

    const std::vector<IntentParameterSpec>& entries() const noexcept { return specs; }
    size_t size() const noexcept { return specs.size(); }

private:
    std::vector<IntentParameterSpec> specs;
};

/** Appends modulation slot n's source, destination and depth as a route of the patch's own
    modulation plan.
*/
void addModRouteFamily (ParameterSchema& schema, int slot);

/** Appends modulation slot n's source, destination and depth as a semantic performance route. */
void addSemanticRouteFamily (ParameterSchema& schema, int slot);

/** The 186 parameters Genesis may write, in their fixed order. */
ParameterSchema buildIntentParameterSchema();

} // namespace orvane::intent
