#include "Genesis/Prompt/PromptAnalysis.h"
#include "Genesis/Prompt/PromptModeCues.h"
#include "Genesis/Prompt/PromptParse.h"

#include <benchmark/benchmark.h>

// The analysis of one prompt, as a Genesis run does it once per generation: a short prompt, and
// one at the parser's 160-character limit full of long words (every one of them a typo-correction
// candidate) with negations and modifiers.
namespace
{
const juce::String shortPrompt { "warm wide pad without reverb" };
const juce::String longPrompt { "very glasy evolvng psychedelic atmosphere, no delay, slightly distorsion, "
                                "shimmering cathedral choir with trembling tremolo and not too bright sparkling" };

void BM_PromptAnalysis (benchmark::State& state, const juce::String& prompt)
{
    (void) orvane::intent::analyzePrompt (prompt); // the one-time tables are built outside the loop
    for (auto _ : state)
        benchmark::DoNotOptimize (orvane::intent::analyzePrompt (prompt));
    state.SetItemsProcessed (state.iterations());
}

void BM_PromptModeCues (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (orvane::intent::classifyPromptModeCues (longPrompt));
    state.SetItemsProcessed (state.iterations());
}
} // namespace

BENCHMARK_CAPTURE (BM_PromptAnalysis, ShortPrompt, shortPrompt);
BENCHMARK_CAPTURE (BM_PromptAnalysis, LongPromptWithTypos, longPrompt);
BENCHMARK (BM_PromptModeCues);
