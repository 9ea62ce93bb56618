#pragma once

#include "Generators/IGenerator.h"

#include <array>
#include <cmath>

/*  Parameter tables of the generators whose parameters are plain fields addressed by id.
    One row per parameter gives its id, display name, range, default, field and whether it
    holds whole numbers. Values are limited to the row's range before they are stored, so
    nothing downstream converts an out-of-range float to an int, a loop count or an index.
*/
namespace ORVANE::Generators
{

template <typename Owner>
struct ParameterField
{
    int id;
    const char* name;
    float minValue;
    float maxValue;
    float defaultValue;
    float Owner::* field;
    bool isInteger = false;     // whole numbers, halves rounded away from zero
};

template <typename Owner, size_t numRows>
using ParameterFieldTable = std::array<ParameterField<Owner>, numRows>;

/** The rows as parameter descriptions (every key empty), in table order. */
template <typename Owner, size_t numRows>
std::vector<IGenerator::ParameterInfo> describeFields (const ParameterFieldTable<Owner, numRows>& table)
{
    std::vector<IGenerator::ParameterInfo> infos;
    infos.reserve (numRows);

    for (const auto& row : table)
        infos.push_back ({ row.id, {}, row.name, row.minValue, row.maxValue, row.defaultValue });

    return infos;
}

template <typename Owner, size_t numRows>
const ParameterField<Owner>* findField (const ParameterFieldTable<Owner, numRows>& table, int id) noexcept
{
    for (const auto& row : table)
        if (row.id == id)
            return &row;

    return nullptr;
}

/** The value a row would store: limited to its range, then rounded for whole-number rows. */
template <typename Owner>
float limitToField (const ParameterField<Owner>& row, float value) noexcept
{
    const auto limited = juce::jlimit (row.minValue, row.maxValue, value);
    return row.isInteger ? std::round (limited) : limited;
}

/** Stores a finite value into the row of the id, limited as limitToField does. Returns
    the row, or null when the id is unknown or the value is not finite (nothing stored).
*/
template <typename Owner, size_t numRows>
const ParameterField<Owner>* storeField (Owner& owner, const ParameterFieldTable<Owner, numRows>& table, int id, float value) noexcept
{
    const auto* row = findField (table, id);

    if (row == nullptr || ! std::isfinite (value))
        return nullptr;

    owner.*(row->field) = limitToField (*row, value);
    return row;
}

/** The field of the id; 0 for an unknown id. */
template <typename Owner, size_t numRows>
float readField (const Owner& owner, const ParameterFieldTable<Owner, numRows>& table, int id) noexcept
{
    const auto* row = findField (table, id);
    return row != nullptr ? owner.*(row->field) : 0.0f;
}

/** One entry per row, in table order, with empty keys and the current schema. */
template <typename Owner, size_t numRows>
std::vector<IGenerator::ParameterSnapshot> snapshotFields (const Owner& owner, const ParameterFieldTable<Owner, numRows>& table)
{
    std::vector<IGenerator::ParameterSnapshot> snapshot;
    snapshot.reserve (numRows);

    for (const auto& row : table)
        snapshot.push_back ({ row.id, {}, owner.*(row.field), IGenerator::currentSnapshotSchema });

    return snapshot;
}

} // namespace ORVANE::Generators
