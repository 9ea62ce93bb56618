#pragma once

#include "Genesis/Engine/GenesisPlanRecords.h"

#include <vector>

/*  The trait that names a sound role, and the candidate order that keeps it first. A bass is
    heard by its low end, a pad by its slow attack, a lead by its brightness, a pluck by its
    decay; the first candidate of a Create run is the one previewed, so it must not be the
    variant whose filter or untouched oscillator layer took that trait away.

    Read from the recipe plan alone: a plan keeps a trait when its primary families let the
    builders write the parameters that carry it and its filter plan removes none of it.
    Pure computation on the thread of the Genesis run.
*/
namespace orvane::intent
{

struct PromptAnalysis;

enum class RoleTrait
{
    lowEnd,      // the oscillator layer (table, octave-down oscillator, sub) written, no high-pass or band-pass stage
    slowAttack,  // the amplitude attack written
    brightness,  // the oscillator table and position written
    decay,       // the amplitude decay and sustain written
};

/** The traits a Create prompt asks of its first candidate: its sound role's, then those of the
    other roles among bass, pad, lead and pluck that its words name (a "plucky bass" asks for a
    pluck's decay and a bass's low end). Empty for the other roles.
*/
std::vector<RoleTrait> roleTraitsOf (const PromptAnalysis& analysis);

/** True when a candidate with this recipe plan keeps the trait. */
bool keepsRoleTrait (const RecipePlan& plan, RoleTrait trait);

/** Brings to the front the earliest pick that keeps the most of the prompt's traits (its sound
    role's own trait counting above all the others together), when it keeps more than the first
    pick does; the other picks keep their order. Picks index the pool.
*/
void leadWithRoleTraits (std::vector<int>& picks, const std::vector<CandidatePoolEntry>& pool, const PromptAnalysis& analysis);

} // namespace orvane::intent
