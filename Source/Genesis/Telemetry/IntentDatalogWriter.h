#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <map>

/*  The Genesis session datalog: one JSON Lines file per session of the full Genesis panel, in
    the datasets folder that the data submitter reads (GenesisDataSubmitter). Every line is one
    single-line JSON object, an envelope (schema, event, times, session id, sequence number,
    build) followed by the event's payload, ended by CR LF.

    The writer writes only while its owner has it enabled (the participation consent), holds
    no open file between events and never reads its files back. The session is anonymous: the
    only identity on a line is the random session id made at construction.
*/
namespace orvane::intent
{

struct GenesisRequest;
struct GenesisRunResult;
struct PromptAnalysis;

/** "IntentDatasets" in the product's shared data folder (ORVANE/ORVANE below the common
    application data); the folder the writer fills and the submitter empties. Empty when the
    common folder is unknown.
*/
juce::File getIntentDatasetsFolder();

/** The versions of the engine and compiler whose runs the datalog records. */
static constexpr const char* intentEngineVersion = "intent-engine-0.5.0";
static constexpr const char* patchCompilerVersion = "patch-compiler-0.5.0";

class IntentDatalogWriter
{
public:
    /** Makes the session id and the session file's path and creates the datasets folder
        (whether or not the writer is ever enabled). Never fails visibly.
    */
    IntentDatalogWriter();

    /** Events are written only while set; set and cleared by the owner, any thread. */
    std::atomic<bool> enabled { false };

    /** When set, the prompt objects of the generate and refinement events also carry the
        prompt as typed ("raw").
    */
    std::atomic<bool> includeRawPrompt { false };

    /** Wraps the payload in the envelope and appends one line; nothing while disabled. A line
        that cannot be written is lost, its sequence number left as a gap. Any thread; lines
        never interleave.
    */
    void appendEvent (const juce::String& eventName, const juce::DynamicObject::Ptr& payload);

    /** The generic session event ("preview", "restore", "save_dialog", ...): "candidateId"
        when not empty, "outcome" "opened" for "save_dialog", "success", "report", then the
        extra fields in their order.
    */
    void logSessionEvent (const juce::String& eventName, const juce::String& candidateId, bool success,
                          const juce::String& report, const juce::NamedValueSet* extraFields = nullptr);

    /** One generate run in full: the prompt (redacted and hashed, "raw" only while
        includeRawPrompt is set), the request, the analysed intent, every field of the result
        and each candidate with its report and its whole parameter list. Also marks the line
        as the session's last generate line.
    */
    void logGenerate (const GenesisRequest& request, const GenesisRunResult& result);

    /** A successful accept: the candidate, its index in the list, the accept's report and the
        accepted state's parameters with their digest.
    */
    void logAccept (const juce::String& candidateId, int candidateIndex, const juce::String& report,
                    const juce::ValueTree& acceptedState);

    /** A saved preset: the caller's outcome ("saved"), the accepted candidate when there is one
        and the saved state's digest.
    */
    void logSaveOutcome (const juce::String& outcome, const juce::String& acceptedCandidateId,
                         const juce::ValueTree& savedState);

    /** A rating from the feedback popover, tied to the session's last generate line. Nothing is
        written for a stage other than "after_accept", "after_save" and "on_candidate", a
        sentiment other than "positive", "negative" and "mixed" (both trimmed, any case), or
        before the session's first generate line. Tags outside the vocabulary are dropped, at
        most six kept; the free text is redacted.
    */
    void logFeedback (const juce::String& candidateId, const juce::String& stage, const juce::String& sentiment,
                      const juce::StringArray& tags, const juce::String& freeText, const juce::ValueTree& currentState);

    /** The edits made between accepting a candidate and saving: one entry per parameter both
        states hold whose value moved by more than a millionth. Nothing is written without an
        edit, nor twice for the same candidate, final state and edits in a session.
    */
    void logRefinementDelta (const juce::ValueTree& acceptedBaseState, const juce::ValueTree& finalState,
                             const juce::String& candidateId, const juce::String& rawPrompt,
                             const juce::String& redactedPrompt, const juce::String& promptHash);

    /** The 19 tags a rating may carry. */
    static const juce::StringArray& getFeedbackTagVocabulary();

    const juce::String& getSessionId() const noexcept { return sessionId; }
    const juce::File& getSessionFile() const noexcept { return sessionFile; }

    /** The "seq" of the last line offered while enabled, and of the last "generate" line (0
        before any).
    */
    int getSeq() const;
    int getLastGenerateSeq() const;

    /** Remembers a refinement's dedupe key among the newest 512; false when it was already
        among them (the event is then a repeat and not written).
    */
    bool rememberDedupeKey (const juce::String& key);

    static constexpr int maxDedupeKeys = 512;

private:
    juce::String sessionId;
    juce::File sessionFile;
    int seq = 0;
    int lastGenerateSeq = 0;
    juce::StringArray seenDedupeKeys;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (IntentDatalogWriter)
};

/** True for a token that may identify someone: it begins with "http://", "https://" or
    "www." (in any case), holds "@", or holds four or more decimal digits.
*/
bool isIdentifyingToken (const juce::String& token);

/** Free text typed by the user, made safe to log: trimmed, cut to 2048 characters, split at
    every space, tab, CR and LF (each one ends a token), every token that begins with
    "http://", "https://" or "www." (in any case), holds "@" or holds four or more digits
    replaced by "[redacted]", and joined again with single spaces.
*/
juce::String redactFreeText (const juce::String& text);

/** The parameter values of a state tree by id, in code-point order of the ids: every
    descendant of the root (not the root) whose "id" (else "ID") is not empty gives its
    "value" (else "Value") as a double, a later node replacing an earlier one; a node without
    an id still has its children visited. Adds to values; an invalid tree adds nothing.
*/
void collectParameterValues (const juce::ValueTree& state, std::map<juce::String, double>& values);

/** The tree's parameters as a JSON array of {"id", "value"} objects, sorted by id. */
juce::var parameterListToVar (const juce::ValueTree& state);

/** The datalog's "intent" object of an analysed prompt: sound type and voicing as text, the
    fourteen targets, then the six term lists.
*/
juce::var intentToVar (const PromptAnalysis& analysis);

/** The fourteen target scores, widened to double, in the analysis's order. */
juce::var soundTargetsToVar (const PromptAnalysis& analysis);

/** jsonDigest of parameterListToVar: equal values give equal digests wherever they sit. */
juce::String hashParameterList (const juce::ValueTree& state);

} // namespace orvane::intent
