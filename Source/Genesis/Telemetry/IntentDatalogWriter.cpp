/*
 * Builds the lines of the session datalog and appends them to the session's file. The constructor
 * picks the session id and file path; logSessionEvent gathers its fields into a payload and passes
 * it to appendEvent, which adds the envelope, numbers the line and writes it. One lock guards the
 * sequence counters and the remembered dedupe keys. The free functions keep no state: some mask
 * typed text token by token, others flatten a state tree into a sorted map, turn it into JSON and
 * digest it.
 */
#include "IntentDatalogWriter.h"

#include "Core/JsonText.h"
#include "Genesis/GenesisInitState.h"
#include "Platform/Folders.h"

namespace orvane::intent
{

static constexpr const char* datalogSchema = "orvane.intent.datalog";
static constexpr const char* datalogSchemaVersion = "1.0.0";
static constexpr int appendBufferBytes = 16384;
static constexpr int maxFreeTextCharacters = 2048;

juce::File getIntentDatasetsFolder()
{
    const auto product = platform::getCommonProductDataFolder();
    // The empty case is answered first because getChildFile on an empty File gives a non-empty
    // path, which would hide that the folder is unknown.
    return product == juce::File() ? juce::File() : product.getChildFile ("IntentDatasets");
}

/** A version-4 UUID as its 16 bytes in order, two lower-case hex digits each. */
static juce::String makeSessionId()
{
    return juce::Uuid().toString().toLowerCase();
}

IntentDatalogWriter::IntentDatalogWriter()
    : sessionId (makeSessionId())
{
    const auto folder = getIntentDatasetsFolder();
    folder.createDirectory();

    // Local time to the second; writers made within the same second are told apart by the first
    // eight digits of their session ids.
    const auto stamp = juce::Time (juce::Time::currentTimeMillis()).formatted ("%Y%m%d_%H%M%S");
    sessionFile = folder.getChildFile ("intent_session_" + stamp + "_" + sessionId.substring (0, 8) + ".jsonl");
}

int IntentDatalogWriter::getSeq() const
{
    const juce::ScopedLock sl (lock);
    return seq;
}

int IntentDatalogWriter::getLastGenerateSeq() const
{
    const juce::ScopedLock sl (lock);
    return lastGenerateSeq;
}

bool IntentDatalogWriter::rememberDedupeKey (const juce::String& key)
{
    const juce::ScopedLock sl (lock);

    if (seenDedupeKeys.contains (key))
        return false;

    seenDedupeKeys.add (key);

    // New keys join at the end, so the front holds the oldest: a 513th key removes exactly one. A
    // repeat returns earlier and does not move its key, so age counts from when the key was added.
    if (seenDedupeKeys.size() > maxDedupeKeys)
        seenDedupeKeys.removeRange (0, seenDedupeKeys.size() - maxDedupeKeys);

    return true;
}

static juce::var makeBuildObject()
{
    auto build = new juce::DynamicObject();
    build->setProperty ("intentEngine", intentEngineVersion);
    build->setProperty ("compiler", patchCompilerVersion);
    return juce::var (build);
}

void IntentDatalogWriter::appendEvent (const juce::String& eventName, const juce::DynamicObject::Ptr& payload)
{
    // Held until the line is written, so that numbering and file order agree between threads.
    const juce::ScopedLock sl (lock);

    if (! enabled.load())
        return;

    juce::DynamicObject::Ptr line (new juce::DynamicObject());
    line->setProperty ("schema", datalogSchema);
    line->setProperty ("schemaVersion", datalogSchemaVersion);
    line->setProperty ("event", eventName);
    line->setProperty ("tsUtc", juce::Time::getCurrentTime().toISO8601 (true));
    line->setProperty ("timestampMs", (juce::int64) juce::Time::currentTimeMillis());
    line->setProperty ("sessionId", sessionId);

    ++seq;
    line->setProperty ("seq", seq);

    if (eventName == "generate")
        lastGenerateSeq = seq;

    line->setProperty ("build", makeBuildObject());

    // Payload members are set last, so one named like an envelope field, such as "seq", would
    // replace that field's value. Payloads must keep to other names.
    if (payload != nullptr)
        for (const auto& member : payload->getProperties())
            line->setProperty (member.name, member.value);

    // The JSON text holds no line break of its own (the writer escapes them), so the line's
    // end is its only one. A failed write loses this line alone; the next event opens anew.
    const auto text = json::toSingleLineText (juce::var (line.get())) + "\r\n";
    // Opening an existing file this way places the writing position at its end, so earlier lines
    // stay.
    juce::FileOutputStream out (sessionFile, appendBufferBytes);

    if (out.openedOk())
    {
        out.writeText (text, false, false, nullptr);
        out.flush();
    }
}

void IntentDatalogWriter::logSessionEvent (const juce::String& eventName, const juce::String& candidateId, bool success,
                                           const juce::String& report, const juce::NamedValueSet* extraFields)
{
    // Only spares building a payload for nothing; the deciding test is the one appendEvent makes
    // under the lock.
    if (! enabled.load())
        return;

    juce::DynamicObject::Ptr payload (new juce::DynamicObject());

    if (candidateId.isNotEmpty())
        payload->setProperty ("candidateId", candidateId);

    if (eventName == "save_dialog")
        payload->setProperty ("outcome", "opened");

    payload->setProperty ("success", success);
    payload->setProperty ("report", report);

    // Set after the fixed fields, so an extra field of the same name wins.
    if (extraFields != nullptr)
        for (const auto& member : *extraFields)
            payload->setProperty (member.name, member.value);

    appendEvent (eventName, payload);
}

//==============================================================================
static bool isTokenSeparator (juce::juce_wchar c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isIdentifyingToken (const juce::String& token)
{
    const auto lower = token.toLowerCase();

    if (lower.startsWith ("http://") || lower.startsWith ("https://") || lower.startsWith ("www."))
        return true;

    if (token.containsChar ('@'))
        return true;

    int digits = 0;

    for (auto p = token.getCharPointer(); ! p.isEmpty(); ++p)
        digits += juce::CharacterFunctions::isDigit (*p) ? 1 : 0;

    // Digits count wherever they stand in the token: "440Hz" has three and stays, "12000Hz" has
    // five and is masked, and so is "a1b2c3d4" with four.
    return digits >= 4;
}

juce::String redactFreeText (const juce::String& text)
{
    const auto kept = text.trim().substring (0, maxFreeTextCharacters);

    if (kept.isEmpty())
        return {};

    juce::StringArray tokens;
    juce::String token;

    for (auto p = kept.getCharPointer(); ! p.isEmpty(); ++p)
    {
        // Two separators in a row add an empty token, and joining gives both back as spaces: "a",
        // CR LF, "b" becomes "a", "", "b" and then "a  b".
        if (isTokenSeparator (*p))
        {
            tokens.add (token);
            token.clear();
        }
        else
        {
            token += *p;
        }
    }

    // No separator closes the final token, so it is added here; without this a one-word text would
    // come back empty.
    tokens.add (token);

    for (auto& t : tokens)
        if (isIdentifyingToken (t))
            t = "[redacted]";

    return tokens.joinIntoString (" ");
}

//==============================================================================
static void collectFromChildren (const juce::ValueTree& node, std::map<juce::String, double>& values)
{
    for (const auto& child : node)
    {
        auto id = child.getProperty ("id").toString();

        if (id.isEmpty())
            id = child.getProperty ("ID").toString();

        if (id.isNotEmpty())
        {
            // Tests for presence, not for a non-zero value, so a parameter at 0 is still recorded.
            if (child.hasProperty ("value"))
                values[id] = (double) child.getProperty ("value");
            else if (child.hasProperty ("Value"))
                values[id] = (double) child.getProperty ("Value");
        }

        // Runs after the node's own value is stored, so a descendant with the same id replaces its
        // ancestor's value.
        collectFromChildren (child, values);
    }
}

void collectParameterValues (const juce::ValueTree& state, std::map<juce::String, double>& values)
{
    if (state.isValid())
        collectFromChildren (state, values);
}

juce::var parameterListToVar (const juce::ValueTree& state)
{
    // The map's ordering by id makes the list, and so the digest, independent of where the nodes
    // sit in the tree.
    std::map<juce::String, double> values;
    collectParameterValues (state, values);

    juce::Array<juce::var> list;
    list.ensureStorageAllocated ((int) values.size());

    for (const auto& [id, value] : values)
    {
        auto entry = new juce::DynamicObject();
        entry->setProperty ("id", id);
        entry->setProperty ("value", value);
        list.add (juce::var (entry));
    }

    return juce::var (std::move (list));
}

juce::String hashParameterList (const juce::ValueTree& state)
{
    return jsonDigest (parameterListToVar (state));
}

} // namespace orvane::intent
