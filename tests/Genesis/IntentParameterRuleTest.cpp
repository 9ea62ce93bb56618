/*
 * Checks that a parameter rule turns any requested number, including infinities and NaN, into one
 * the parameter may hold. Plain values, switches and whole numbers take different paths, and the
 * tables pin the order of clamping and rounding.
 */
#include "Genesis/IntentParameterRule.h"

#include <gtest/gtest.h>

#include <limits>

using orvane::intent::IntentParameterRule;

TEST (IntentParameterRule, ConstrainMakesValuesLegal)
{
    struct Case { bool isBoolean, isInteger; float minimum, maximum, input, expected; };

    constexpr auto inf = std::numeric_limits<float>::infinity();

    // The switch with a maximum of 0.5 shows the order: 0.5 snaps to 1, and the clamp then brings
    // it back to 0.5. Rounding half to even sends 2.5 to 2 but 3.5 to 4, and likewise -2.5 to -2
    // and -3.5 to -4.
    const Case cases[] = {
        // plain values clamp and keep their fraction
        { false, false, -1.0f, 1.0f, 0.3f, 0.3f },
        { false, false, -1.0f, 1.0f, 5.0f, 1.0f },
        { false, false, -1.0f, 1.0f, -5.0f, -1.0f },
        { false, false, -1.0f, 1.0f, inf, 1.0f },
        { false, false, -1.0f, 1.0f, -inf, -1.0f },
        // switches snap at 0.5 before the clamp
        { true, false, 0.0f, 1.0f, 0.49f, 0.0f },
        { true, false, 0.0f, 1.0f, 0.5f, 1.0f },
        { true, false, 0.0f, 1.0f, -3.0f, 0.0f },
        { true, false, 0.0f, 1.0f, 7.0f, 1.0f },
        { true, false, 0.0f, 0.5f, 0.5f, 0.5f },
        // integers are clamped first, then rounded half to even
        { false, true, 0.0f, 10.0f, 10.6f, 10.0f },
        { false, true, 0.0f, 10.0f, 2.5f, 2.0f },
        { false, true, 0.0f, 10.0f, 3.5f, 4.0f },
        { false, true, 0.0f, 10.0f, 4.4f, 4.0f },
        { false, true, 0.0f, 10.0f, 4.6f, 5.0f },
        { false, true, 0.0f, 10.0f, -0.4f, 0.0f },
        { false, true, -10.0f, 10.0f, -2.5f, -2.0f },
        { false, true, -10.0f, 10.0f, -3.5f, -4.0f },
        { false, true, -10.0f, 10.0f, -3.6f, -4.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "input " << c.input << " bool " << c.isBoolean << " int " << c.isInteger);
        // The rule takes the integer flag before the boolean one, the reverse of the order in the
        // table rows.
        IntentParameterRule rule { "P", c.minimum, c.maximum, c.isInteger, c.isBoolean };
        EXPECT_EQ (rule.constrain (c.input), c.expected);
    }
}

TEST (IntentParameterRule, NaNNeverReachesAStoredValue)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    // Comparisons with NaN are false, so a clamp alone could let it through. Each kind of rule
    // falls back to its minimum, here 0.25, 2 and 0.
    EXPECT_EQ ((IntentParameterRule { "A", 0.25f, 4.0f, false, false }.constrain (nan)), 0.25f);
    EXPECT_EQ ((IntentParameterRule { "B", 2.0f, 9.0f, true, false }.constrain (nan)), 2.0f);
    EXPECT_EQ ((IntentParameterRule { "C", 0.0f, 1.0f, false, true }.constrain (nan)), 0.0f);
}
