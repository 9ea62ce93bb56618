#pragma once

#include "Parameters/ParameterLayout.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <stdexcept>

/*  Checks shared by the parameter family tests. Each family test writes its expected rows
    as literals; these functions only look the parameter up and compare.
*/
namespace orvane::test
{

using orvane::params::ParameterList;

/** The parameter with exactly this id (ids are case-sensitive), or nullptr. */
inline juce::RangedAudioParameter* findParameter (const ParameterList& list, const juce::String& id)
{
    for (const auto& parameter : list)
        if (parameter->paramID == id)
            return parameter.get();

    return nullptr;
}

template <typename ParameterType>
ParameterType* findAs (const ParameterList& list, const juce::String& id)
{
    auto* parameter = findParameter (list, id);
    EXPECT_NE (parameter, nullptr) << "no parameter " << id;
    auto* typed = dynamic_cast<ParameterType*> (parameter);
    EXPECT_TRUE (parameter == nullptr || typed != nullptr) << id << " has the wrong kind";
    return typed;
}

/** The parameter with this id and kind; a missing or mistyped parameter fails the test. */
template <typename ParameterType>
ParameterType& requireAs (const ParameterList& list, const juce::String& id)
{
    if (auto* typed = findAs<ParameterType> (list, id))
        return *typed;

    throw std::runtime_error ("missing parameter " + id.toStdString());
}

//==============================================================================
struct IdAndName
{
    const char* id;
    const char* name;
};

/** Requires the rows to sit at consecutive host positions from firstPosition (counted from 1). */
inline void expectHostOrder (const ParameterList& list, int firstPosition, std::initializer_list<IdAndName> rows)
{
    ASSERT_GE ((int) list.size(), firstPosition - 1 + (int) rows.size());

    auto position = firstPosition;

    for (const auto& row : rows)
    {
        const auto& parameter = *list[(size_t) position - 1];
        EXPECT_EQ (parameter.paramID, juce::String (row.id)) << "at position " << position;
        EXPECT_EQ (parameter.name, juce::String (row.name)) << "at position " << position;
        EXPECT_EQ (parameter.getVersionHint(), 0) << row.id;
        ++position;
    }
}

//==============================================================================
/** A float row; skew 1 with symmetric skew off is the linear form, step 0 continuous. */
struct FloatRow
{
    const char* id;
    float minimum, maximum, step, skew, defaultValue;
};

inline void expectRow (const ParameterList& list, const FloatRow& row)
{
    SCOPED_TRACE (row.id);

    if (auto* parameter = findAs<juce::AudioParameterFloat> (list, row.id))
    {
        const auto& range = parameter->range;
        EXPECT_FLOAT_EQ (range.start, row.minimum);
        EXPECT_FLOAT_EQ (range.end, row.maximum);
        EXPECT_FLOAT_EQ (range.interval, row.step);
        EXPECT_NEAR (range.skew, row.skew, 1.0e-5f);
        EXPECT_FALSE (range.symmetricSkew);
        EXPECT_FLOAT_EQ (parameter->get(), row.defaultValue);
    }
}

struct ChoiceRow
{
    const char* id;
    juce::StringArray choices;
    int defaultIndex;
};

inline void expectRow (const ParameterList& list, const ChoiceRow& row)
{
    SCOPED_TRACE (row.id);

    if (auto* parameter = findAs<juce::AudioParameterChoice> (list, row.id))
    {
        EXPECT_EQ (parameter->choices, row.choices);
        EXPECT_EQ (parameter->getIndex(), row.defaultIndex);
    }
}

struct BoolRow
{
    const char* id;
    bool defaultValue;
};

inline void expectRow (const ParameterList& list, const BoolRow& row)
{
    SCOPED_TRACE (row.id);

    if (auto* parameter = findAs<juce::AudioParameterBool> (list, row.id))
    {
        EXPECT_EQ (parameter->get(), row.defaultValue);
    }
}

struct IntRow
{
    const char* id;
    int minimum, maximum, defaultValue;
};

inline void expectRow (const ParameterList& list, const IntRow& row)
{
    SCOPED_TRACE (row.id);

    if (auto* parameter = findAs<juce::AudioParameterInt> (list, row.id))
    {
        EXPECT_EQ (parameter->getRange().getStart(), row.minimum);
        EXPECT_EQ (parameter->getRange().getEnd(), row.maximum);
        EXPECT_EQ (parameter->get(), row.defaultValue);
    }
}

//==============================================================================
/** A value written to a parameter and the value it must read back after snapping and clamping. */
struct FloatSetting
{
    const char* id;
    float requested, expected;
};

struct IntSetting
{
    const char* id;
    int requested, expected;
};

inline void expectRow (const ParameterList& list, const FloatSetting& setting)
{
    SCOPED_TRACE (juce::String (setting.id) + " <- " + juce::String (setting.requested));

    if (auto* parameter = findAs<juce::AudioParameterFloat> (list, setting.id))
    {
        *parameter = setting.requested;
        EXPECT_FLOAT_EQ (parameter->get(), setting.expected);
    }
}

inline void expectRow (const ParameterList& list, const IntSetting& setting)
{
    SCOPED_TRACE (juce::String (setting.id) + " <- " + juce::String (setting.requested));

    if (auto* parameter = findAs<juce::AudioParameterInt> (list, setting.id))
    {
        *parameter = setting.requested;
        EXPECT_EQ (parameter->get(), setting.expected);
    }
}

/** Requires every id of the list to be different. */
inline void expectDistinctIds (const ParameterList& list)
{
    std::set<juce::String> ids;

    for (const auto& parameter : list)
        EXPECT_TRUE (ids.insert (parameter->paramID).second) << "duplicate id " << parameter->paramID;
}

//==============================================================================
template <typename Row>
void expectRows (const ParameterList& list, std::initializer_list<Row> rows)
{
    for (const auto& row : rows)
        expectRow (list, row);
}

} // namespace orvane::test
