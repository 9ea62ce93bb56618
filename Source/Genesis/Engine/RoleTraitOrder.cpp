/*
 * Moves the candidate that best keeps the traits of the prompt's roles to the front of the picks.
 * leadWithRoleTraits takes the trait list from roleTraitsOf, weighs each pick's recipe plan
 * through keepsRoleTrait and shifts the heaviest forward. The order of the trait list matters,
 * because its first entry carries the large weight.
 */
#include "Genesis/Engine/RoleTraitOrder.h"

#include "Genesis/Compiler/PlanAuthoritativeWriter.h"
#include "Genesis/Prompt/PromptAnalysis.h"

#include <algorithm>
#include <optional>

namespace orvane::intent
{

namespace
{
std::optional<RoleTrait> traitOfRole (std::int32_t role)
{
    switch (role)
    {
        case roleBass: return RoleTrait::lowEnd;
        case rolePad: return RoleTrait::slowAttack;
        case roleLead: return RoleTrait::brightness;
        case rolePluck: return RoleTrait::decay;
        default: return std::nullopt;
    }
}

bool takesLowEndAway (const FilterSlotPlan& slot)
{
    // Spelling is evened out first, so " HP12 " matches too; an inactive slot takes nothing away.
    const auto model = slot.model.trim().toLowerCase();
    return slot.active && (model == "hp12" || model == "bp12");
}

bool admitsAll (const RecipePlan& plan, std::initializer_list<const char*> ids)
{
    return std::all_of (ids.begin(), ids.end(), [&plan] (const char* id) { return familiesAdmitParameter (plan.primaryParamFamilies, id); });
}
} // namespace

std::vector<RoleTrait> roleTraitsOf (const PromptAnalysis& analysis)
{
    std::vector<RoleTrait> traits;

    if (const auto own = traitOfRole (analysis.soundType))
        traits.push_back (*own);

    // Reading *named is valid because each of these four roles has a trait. The search keeps the
    // sound role's own trait from being listed twice.
    for (const auto role : { roleBass, rolePad, roleLead, rolePluck })
        if (const auto named = traitOfRole (role); analysis.namesRole (role) && std::find (traits.begin(), traits.end(), *named) == traits.end())
            traits.push_back (*named);

    return traits;
}

bool keepsRoleTrait (const RecipePlan& plan, RoleTrait trait)
{
    switch (trait)
    {
        case RoleTrait::lowEnd:
        {
            const auto& filters = plan.filterCorePlan;
            const auto filtered = filters.enabled && (takesLowEndAway (filters.filterA) || takesLowEndAway (filters.filterB));
            return admitsAll (plan, { "OSC1_WT_TABLE", "OSC2_SEMITONE", "SUB_LEVEL" }) && ! filtered;
        }
        case RoleTrait::slowAttack: return admitsAll (plan, { "ATTACK" });
        case RoleTrait::brightness: return admitsAll (plan, { "OSC1_WT_TABLE", "OSC1_WT_POSITION" });
        case RoleTrait::decay: return admitsAll (plan, { "DECAY", "SUSTAIN" });
    }

    // Reached only by a value outside the enumerators, which counts as kept.
    return true;
}

void leadWithRoleTraits (std::vector<int>& picks, const std::vector<CandidatePoolEntry>& pool, const PromptAnalysis& analysis)
{
    const auto traits = roleTraitsOf (analysis);

    // This also protects the reading of the first pick below, which needs a non-empty list.
    if (traits.empty() || picks.size() < 2)
        return;

    // The first trait is the sound role's own when it has one: it outweighs all the others.
    const auto weightOf = [&traits] (size_t index) { return index == 0 ? (int) traits.size() : 1; };
    // With three traits the first weighs 3 and the others 1 each, so a pick keeping only the first
    // (3) beats one keeping the other two (2).
    const auto kept = [&] (int pick)
    {
        auto weight = 0;

        for (size_t i = 0; i < traits.size(); ++i)
            weight += keepsRoleTrait (pool[(size_t) pick].plan.candidatePlan, traits[i]) ? weightOf (i) : 0;

        return weight;
    };

    auto best = picks.begin();
    auto bestWeight = kept (*best);

    // The strict comparison leaves the earliest pick in place on a tie.
    for (auto it = std::next (picks.begin()); it != picks.end(); ++it)
        if (const auto weight = kept (*it); weight > bestWeight)
        {
            best = it;
            bestWeight = weight;
        }

    // Rotating, unlike swapping, keeps the order of the rest: 4, 7, 2 with 2 as the best becomes
    // 2, 4, 7.
    std::rotate (picks.begin(), best, std::next (best));
}

} // namespace orvane::intent
