#pragma once

#include "Genesis/GenesisVocabulary.h"

#include <array>
#include <span>

/*  The word tables the prompt parser and the mode cue classifier read. Every phrase is in the
    normal form of normalizePromptText without its outer blanks: lower-case words of a-z and 0-9
    separated by single blanks, so it can be matched as whole words. The tables are constants
    compiled into the program; any thread may read them.
*/
namespace orvane::intent
{

/** The fourteen target scores of a parse, in the order a descriptor's deltas apply to them. */
enum PromptScore : int
{
    scoreBrightness = 0,
    scoreMovement,
    scoreBassEnergy,
    scoreNoisiness,
    scoreAggression,
    scoreWarmth,
    scoreWidth,
    scoreWetness,
    scorePluckiness,
    scoreSustain,
    scoreAnalog,
    scoreDigital,
    scoreMetallic,
    scoreFormant,
    promptScoreCount
};

/** A word that names a sound role: a prompt containing it adds the weight to the role's total. */
struct SoundTypeWord
{
    const char* phrase;
    GenesisSoundRole role;
    float weight;
};

/** A descriptor: the scores it moves (in PromptScore order) and the tags it files. An empty tag
    text means the entry carries no such tag.
*/
struct DescriptorEntry
{
    const char* phrase;
    const char* label;
    std::array<float, promptScoreCount> deltas;
    const char* genreTag;
    const char* fxTag;
    const char* performanceTag;
};

/** Rewrites the whole-word phrase `from` into `to`. */
struct SynonymRule
{
    const char* from;
    const char* to;
};

/** The role a genre's descriptor label stands for when a prompt names no sound word. */
struct GenreRole
{
    const char* label;
    GenesisSoundRole role;
};

/** The 182 sound-type words; their order has no effect. */
std::span<const SoundTypeWord> promptSoundTypeWords() noexcept;

/** The 431 descriptor entries, in the order in which they are applied and listed. */
std::span<const DescriptorEntry> promptDescriptorLexicon() noexcept;

/** The 384 synonym rules in table order (the parser applies them longest phrase first, keeping
    this order among phrases of equal length).
*/
std::span<const SynonymRule> promptSynonymTable() noexcept;

/** The 31 genre roles in order; the first whose label the prompt's descriptors hold wins. */
std::span<const GenreRole> promptGenreRoles() noexcept;

} // namespace orvane::intent
