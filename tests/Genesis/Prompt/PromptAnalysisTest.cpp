/*
 * Exercises analyzePrompt, which turns a prompt into one record: a redacted text, a hash, the
 * results of parsePrompt and the variation axes drawn from the scores. Some expected values are
 * written out as literals. Others come from a second call, either to parsePrompt on the same
 * prompt or to analyzePrompt on a mended one. Each test builds its own records, so the tests can
 * run in any order.
 */
#include "Genesis/Prompt/PromptAnalysis.h"

#include "Genesis/Prompt/PromptParse.h"
#include "Support/HostileText.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orvane::intent;

namespace
{
using Terms = std::vector<juce::String>;
// Copies the list into a vector, which GoogleTest can print element by element. Vectors compare in
// order, so the same terms in another order fail.
Terms termsOf (const juce::StringArray& list) { return Terms (list.begin(), list.end()); }

// SHA-256 of the empty text and of "abc" (FIPS 180-2 examples).
constexpr const char* emptyDigest = "sha256:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
// Both digests carry the "sha256:" prefix and lower-case hex digits, so comparing against them
// fixes the stored format as well as the hash.
constexpr const char* abcDigest = "sha256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
} // namespace

TEST (PromptAnalysis, DefaultRecordHoldsTheAnalysisDefaults)
{
    // A default record is not the analysis of an empty prompt. Its movement and aggression of 0.5
    // lie above the limits for Motion and Drive, while the axis test below gets only Tone and
    // Shape for "".
    const PromptAnalysis analysis;
    EXPECT_EQ (analysis.version, "1.0.0");
    EXPECT_EQ (analysis.soundType, roleTexture);
    EXPECT_EQ (analysis.polyphony, voicingMono);
    for (auto target : { analysis.brightness, analysis.movement, analysis.bassEnergy, analysis.noisiness, analysis.width,
                         analysis.aggression, analysis.warmth, analysis.sustain })
        EXPECT_FLOAT_EQ (target, 0.5f);
    // Wetness starts lower than the other centred targets, below the 0.4 that the Space axis has
    // to exceed.
    EXPECT_FLOAT_EQ (analysis.wetness, 0.2f);
    for (auto target : { analysis.pluckiness, analysis.analog, analysis.digital, analysis.metallic, analysis.formant })
        EXPECT_FLOAT_EQ (target, 0.0f);
    EXPECT_TRUE (analysis.descriptors.isEmpty());
    EXPECT_TRUE (analysis.redactedPrompt.isEmpty());
    EXPECT_TRUE (analysis.promptHash.isEmpty());
}

TEST (PromptAnalysis, RedactsAddressesMailAndNumbersOfTheTrimmedPrompt)
{
    struct Case { const char* prompt; const char* redacted; };
    // A token is replaced as a whole when it holds an @, holds four digits, or starts like a web
    // address in upper or lower case. "wwwx.site" stays because the dot does not follow the www
    // directly. In "warm\tpad\r\nnow" the tab becomes one blank and the \r and \n one each, hence
    // the two blanks before "now".
    const Case cases[] = {
        { "TR-808 bass", "TR-808 bass" },                   // three digits stay
        { "bass 2024 style", "bass [redacted] style" },
        { "like HTTPS://example.org/x pad", "like [redacted] pad" },
        { "www.site.test and Http://a", "[redacted] and [redacted]" },
        { "mail me@host please", "mail [redacted] please" },
        { "a1b2c3d4 pad", "[redacted] pad" },               // four digits anywhere in the token
        { "  warm\tpad\r\nnow  ", "warm pad  now" },        // each separator ends a token
        { "", "" },
        { " \t ", "" },
        { "wwwx.site pad", "wwwx.site pad" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (redactPromptText (c.prompt), c.redacted) << c.prompt;

    // One long token without digits triggers no redaction, so only the length limit can shorten
    // it.
    const auto longPrompt = juce::String::repeatedString ("a", 600);
    EXPECT_EQ (redactPromptText (longPrompt), longPrompt.substring (0, maxRedactedPromptCharacters));
}

TEST (PromptAnalysis, HashesThePromptExactlyAsReceived)
{
    // An empty prompt still gets a digest, whereas a default record has an empty promptHash.
    EXPECT_EQ (analyzePrompt ("").promptHash, emptyDigest);
    EXPECT_EQ (analyzePrompt ("abc").promptHash, abcDigest);

    // Only the redacted text is trimmed. The three leading blanks change the hash, so two records
    // can share a redacted text and still differ in promptHash.
    const auto plain = analyzePrompt ("warm pad");
    const auto indented = analyzePrompt ("   warm pad");
    EXPECT_NE (plain.promptHash, indented.promptHash);
    EXPECT_EQ (plain.redactedPrompt, indented.redactedPrompt);

    // A 600-character prompt: the redacted text keeps 512 characters, the hash covers all 600.
    const auto longPrompt = juce::String::repeatedString ("b", 599) + "c";
    const auto analysis = analyzePrompt (longPrompt);
    EXPECT_EQ (analysis.redactedPrompt.length(), maxRedactedPromptCharacters);
    // The two prompts differ only in the final "c", far beyond the 512 characters kept. A hash
    // taken from the shortened text would be the same for both.
    EXPECT_NE (analysis.promptHash, analyzePrompt (longPrompt.substring (0, 599)).promptHash);
    EXPECT_TRUE (analysis.promptHash.startsWith ("sha256:"));
    // Seven characters of prefix, then 32 digest bytes at two hex digits each.
    EXPECT_EQ (analysis.promptHash.length(), 7 + 64);
}

TEST (PromptAnalysis, APromptOfIllFormedUtf8IsAnalysedAsItsMendedText)
{
    // Strings of the raw bytes, as JUCE makes them from a paste or a file: each ill-formed byte
    // becomes U+FFFD, and everything (the hash too) is taken from the mended text.
    struct Case
    {
        // The raw input, then the same text with each bad byte written as EF BF BD, the UTF-8 form
        // of U+FFFD, then the expected redaction of that text.
        const char* bytes;
        const char* mended;
        const char* redacted;
    };
    // Replacement goes byte by byte, not sequence by sequence. F0 9F 8E gives three marks, and 80
    // followed by ED A0 80 gives four.
    const Case cases[] = {
        { "warm pad \xc3", "warm pad \xef\xbf\xbd", "warm pad \xef\xbf\xbd" },                 // a lone lead byte at the end
        { "bass \xff\xff", "bass \xef\xbf\xbd\xef\xbf\xbd", "bass \xef\xbf\xbd\xef\xbf\xbd" }, // 0xFF bytes
        { "\xf0\x9f\x8e lead 2024", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd lead 2024",          // a sequence cut short
          "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd lead [redacted]" },
        { "pad \x80\xed\xa0\x80 x", "pad \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd x", // a stray continuation byte, a surrogate
          "pad \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd x" },
    };

    for (const auto& c : cases)
    {
        const auto mended = juce::String::fromUTF8 (c.mended);
        SCOPED_TRACE (c.mended);

        // The raw bytes and the mended text take the same path, so differing results would mean
        // that some step still saw the original bytes.
        const auto analysis = analyzePrompt (orvane::test::stringOfRawBytes (c.bytes));
        const auto ofMended = analyzePrompt (mended);
        EXPECT_EQ (analysis.redactedPrompt, juce::String::fromUTF8 (c.redacted));
        EXPECT_EQ (analysis.promptHash, ofMended.promptHash);
        EXPECT_EQ (termsOf (analysis.descriptors), termsOf (ofMended.descriptors));
        EXPECT_FLOAT_EQ (analysis.warmth, ofMended.warmth);
    }

    // The replacement mark is not a letter from a to z, so the parser treats it as a separator and
    // finds the same two words.
    EXPECT_EQ (termsOf (analyzePrompt (orvane::test::stringOfRawBytes ("warm pad \xc3")).descriptors),
               termsOf (analyzePrompt ("warm pad").descriptors));
}

TEST (PromptAnalysis, CopiesTheParseAndNeverLeavesDescriptorsEmpty)
{
    // The list mixes suppressed effects, a chord, text without a usable word and two blank
    // prompts. For the last three the parser supplies a placeholder, which is why descriptors can
    // be required to hold something in every round.
    for (auto prompt : { "dry close bass", "no fx", "warm wide pad without reverb", "chord", "!!", "", "   " })
    {
        SCOPED_TRACE (prompt);
        const auto parse = parsePrompt (prompt);
        const auto analysis = analyzePrompt (prompt);
        EXPECT_EQ (analysis.soundType, parse.soundType);
        // The parse holds a plain number and the analysis a Voicing, so the numeric values of
        // Voicing must agree with the parser's, such as 2 for "chord".
        EXPECT_EQ ((int) analysis.polyphony, parse.polyphony);
        EXPECT_EQ (termsOf (analysis.descriptors), termsOf (parse.descriptors));
        EXPECT_EQ (termsOf (analysis.fxDescriptors), termsOf (parse.fxDescriptors));
        EXPECT_EQ (termsOf (analysis.performanceDescriptors), termsOf (parse.performanceDescriptors));
        EXPECT_EQ (termsOf (analysis.genreContext), termsOf (parse.genreContext));
        EXPECT_EQ (termsOf (analysis.fallbackNotes), termsOf (parse.fallbackNotes));
        EXPECT_EQ (termsOf (analysis.canonicalIntents), termsOf (parse.canonicalIntents));
        EXPECT_FALSE (analysis.descriptors.isEmpty());

        // The parse keeps width after aggression and warmth; the analysis names them apart.
        EXPECT_EQ (analysis.width, parse.width);
        // Exact comparison is right for these floats, because they are copied and not calculated
        // again.
        EXPECT_EQ (analysis.aggression, parse.aggression);
        EXPECT_EQ (analysis.warmth, parse.warmth);
        EXPECT_EQ (analysis.movement, parse.movement);
        EXPECT_EQ (analysis.bassEnergy, parse.bassEnergy);
        EXPECT_EQ (analysis.noisiness, parse.noisiness);
        EXPECT_EQ (analysis.formant, parse.formant);
    }
    // An empty prompt is told apart by the parser's own placeholder.
    EXPECT_EQ (termsOf (analyzePrompt ("").descriptors), Terms ({ "safe default" }));
    EXPECT_EQ (analyzePrompt ("").redactedPrompt, "");
}

TEST (PromptAnalysis, VariationAxesFollowTheTargets)
{
    // Goes through the whole analysis, whereas the table further down calls variationAxesOf on
    // records filled by hand.
    const auto axesOf = [] (const char* prompt) { return termsOf (analyzePrompt (prompt).variationAxes); };
    EXPECT_EQ (axesOf (""), Terms ({ "Tone", "Shape" }));
    EXPECT_EQ (axesOf ("riser"), Terms ({ "Tone", "Motion" })); // movement raised to 0.72
    EXPECT_EQ (axesOf ("very wide"), Terms ({ "Tone", "Shape", "Width" }));
    // Wetness reaches 0.2 + 0.3 + 0.2 = 0.7, well over the limit for Space.
    EXPECT_EQ (axesOf ("wet reverb"), Terms ({ "Tone", "Shape", "Width", "Space" }));
    EXPECT_EQ (axesOf ("very aggressive"), Terms ({ "Tone", "Shape", "Drive" }));

    // Each threshold is exclusive.
    struct Case { float movement, aggression, width, wetness; Terms axes; };
    // The first row sits exactly on all four limits and gains nothing; the second lies 0.01 above
    // each and gains every axis. Shape stands in when Motion is absent, as the third row shows,
    // and the order of the axes is fixed.
    const Case cases[] = {
        { 0.45f, 0.35f, 0.58f, 0.4f, { "Tone", "Shape" } },
        { 0.46f, 0.36f, 0.59f, 0.41f, { "Tone", "Motion", "Drive", "Width", "Space" } },
        { 0.0f, 0.0f, 0.0f, 0.41f, { "Tone", "Shape", "Space" } },
    };
    for (const auto& c : cases)
    {
        // A fresh record for each row keeps one row's targets from reaching the next.
        PromptAnalysis analysis;
        analysis.movement = c.movement;
        analysis.aggression = c.aggression;
        analysis.width = c.width;
        analysis.wetness = c.wetness;
        EXPECT_EQ (termsOf (variationAxesOf (analysis)), c.axes) << c.movement;
    }
}
