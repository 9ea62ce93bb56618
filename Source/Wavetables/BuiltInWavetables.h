#pragma once

#include "WavetableSet.h"

#include <array>
#include <memory>
#include <vector>

/*  The 34 computed tables that always hold indices 1 to 34: Basic Shapes, then the 33
    procedural factory tables in the fixed order below. Saved projects and presets refer to
    them by these indices and by their ids, so neither the order nor the ids ever change.
*/

/** The procedural factory tables' names, in bank order (indices 2 to 34). */
extern const std::array<const char*, 33> proceduralFactoryTableNames;

/** "orvane.basic.shapes" for index 1, else "orvane.factory.procedural.slot_" and the
    index written with at least two digits.
*/
juce::String builtInWavetableId (int index);

/** The browser category of a built-in index (follows the index, not the table's name). */
juce::StringArray builtInWavetableCategoryPath (int index);

/** Basic Shapes followed by the 33 procedural factory tables, each loaded under its name;
    the factory tables are marked factoryContent. The sets are built once per process and
    every caller receives the same, read-only sets. Any thread (processor construction).
*/
std::vector<std::shared_ptr<WavetableSet>> makeBuiltInWavetableSets();
