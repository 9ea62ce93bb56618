#include "IntentDatalogWriter.h"

#include "Genesis/GenesisInitState.h"
#include "Platform/FileAccess.h"

namespace orvane::intent
{
namespace
{

constexpr int maxFeedbackTags = 6;
constexpr double editTolerance = 1.0e-6;

juce::String normalised (const juce::String& word)
{
    return word.trim().toLowerCase();
}

} // namespace

const juce::StringArray& IntentDatalogWriter::getFeedbackTagVocabulary()
{
    static const juce::StringArray vocabulary {
        "nailed_it", "great_tone", "useful_as_is", "great_start", "needs_more_movement", "more_variety",
        "missed_request", "too_static", "wrong_sound", "other", "exactly_what_i_wanted", "great_starting_point",
        "creative_surprising", "sounds_polished", "didnt_match_request", "generic_uninspiring", "not_usable_as_is",
        "wrong_kind_of_sound", "wanted_more_variety",
    };
    return vocabulary;
}

void IntentDatalogWriter::logAccept (const juce::String& candidateId, int candidateIndex, const juce::String& report,
                                     const juce::ValueTree& acceptedState)
{
    if (! enabled.load())
        return;

    juce::DynamicObject::Ptr payload (new juce::DynamicObject());
    payload->setProperty ("candidateId", candidateId);
    payload->setProperty ("acceptedCandidateId", candidateId);
    payload->setProperty ("acceptedCandidateIndex", candidateIndex);
    payload->setProperty ("success", true);
    payload->setProperty ("report", report);
    payload->setProperty ("acceptedBaseStateHash", hashParameterList (acceptedState));
    payload->setProperty ("acceptedBaseParameters", parameterListToVar (acceptedState));
    appendEvent ("accept", payload);
}

void IntentDatalogWriter::logSaveOutcome (const juce::String& outcome, const juce::String& acceptedCandidateId,
                                          const juce::ValueTree& savedState)
{
    if (! enabled.load())
        return;

    juce::DynamicObject::Ptr payload (new juce::DynamicObject());
    payload->setProperty ("outcome", outcome);

    if (acceptedCandidateId.isNotEmpty())
        payload->setProperty ("acceptedCandidateId", acceptedCandidateId);

    payload->setProperty ("presetStateHash", hashParameterList (savedState));
    appendEvent ("save_outcome", payload);
}

void IntentDatalogWriter::logFeedback (const juce::String& candidateId, const juce::String& stage, const juce::String& sentiment,
                                       const juce::StringArray& tags, const juce::String& freeText,
                                       const juce::ValueTree& currentState)
{
    if (! enabled.load())
        return;

    const auto theStage = normalised (stage), theSentiment = normalised (sentiment);

    if (! juce::StringArray { "after_accept", "after_save", "on_candidate" }.contains (theStage)
        || ! juce::StringArray { "positive", "negative", "mixed" }.contains (theSentiment))
        return;

    const auto generationSeq = getLastGenerateSeq();

    if (generationSeq == 0)
        return;

    juce::StringArray kept;

    for (const auto& tag : tags)
    {
        const auto word = normalised (tag);

        if (getFeedbackTagVocabulary().contains (word) && ! kept.contains (word))
            kept.add (word);

        if (kept.size() == maxFeedbackTags)
            break;
    }

    const auto text = redactFreeText (freeText);

    juce::DynamicObject::Ptr payload (new juce::DynamicObject());
    payload->setProperty ("referencedGenerationSeq", generationSeq);
    payload->setProperty ("generationSeq", generationSeq);

    if (candidateId.isNotEmpty())
    {
        payload->setProperty ("candidateId", candidateId);
        payload->setProperty ("acceptedCandidateId", candidateId);
    }

    payload->setProperty ("stage", theStage);
    payload->setProperty ("sentiment", theSentiment);

    juce::Array<juce::var> tagList;
    for (const auto& tag : kept)
        tagList.add (tag);

    payload->setProperty ("tags", tagList);
    payload->setProperty ("freeTextPresent", text.isNotEmpty());

    if (text.isNotEmpty())
        payload->setProperty ("text", text);

    if (currentState.isValid())
        payload->setProperty ("currentStateHash", hashParameterList (currentState));

    appendEvent ("feedback", payload);
}

void IntentDatalogWriter::logRefinementDelta (const juce::ValueTree& acceptedBaseState, const juce::ValueTree& finalState,
                                              const juce::String& candidateId, const juce::String& rawPrompt,
                                              const juce::String& redactedPrompt, const juce::String& promptHash)
{
    if (! enabled.load())
        return;

    std::map<juce::String, double> base, final;
    collectParameterValues (acceptedBaseState, base);
    collectParameterValues (finalState, final);

    juce::Array<juce::var> edits;

    for (const auto& [id, to] : final)
    {
        const auto found = base.find (id);

        if (found == base.end() || std::abs (to - found->second) <= editTolerance)
            continue;

        auto* edit = new juce::DynamicObject();
        edit->setProperty ("id", id);
        edit->setProperty ("from", found->second);
        edit->setProperty ("to", to);
        edit->setProperty ("delta", to - found->second);
        edits.add (juce::var (edit));
    }

    if (edits.isEmpty())
        return;

    const auto baseHash = hashParameterList (acceptedBaseState);
    const auto finalHash = hashParameterList (finalState);
    const juce::var editList (edits);
    const auto dedupeKey = platform::makeSha256Tag (getSessionId() + ":" + candidateId + ":" + finalHash + ":"
                                                    + jsonDigest (editList));

    if (! rememberDedupeKey (dedupeKey))
        return;

    juce::DynamicObject::Ptr prompt (new juce::DynamicObject());
    prompt->setProperty ("redacted", redactedPrompt);
    prompt->setProperty ("hash", promptHash);

    if (includeRawPrompt.load())
        prompt->setProperty ("raw", rawPrompt);

    juce::DynamicObject::Ptr payload (new juce::DynamicObject());
    payload->setProperty ("candidateId", candidateId);
    payload->setProperty ("acceptedCandidateId", candidateId);
    payload->setProperty ("prompt", juce::var (prompt.get()));
    payload->setProperty ("editCount", edits.size());
    payload->setProperty ("edits", editList);
    payload->setProperty ("acceptedBaseStateHash", baseHash);
    payload->setProperty ("finalStateHash", finalHash);
    payload->setProperty ("finalSavedParameters", parameterListToVar (finalState));
    payload->setProperty ("dedupeKey", dedupeKey);
    appendEvent ("refinement_delta", payload);
}

} // namespace orvane::intent
