/*
 * Drives the update channel reader at three levels: the parsers alone, the choice of an artifact
 * for one platform, and the signed entry point that verifies a signature before its document is
 * parsed. The tests start from one valid fixture tree, change a member or two, and compare the
 * reader's result with a table row. Text has to be parsed before a selection can be made, because
 * selectArtifactForPlatform works on the parsed channel together with a configuration and the
 * stored state. Errors travel as an int in which 0 means success.
 */
#include "ReleaseChannelFixture.h"
#include "Support/HostileJson.h"
#include "Support/SmallStackThread.h"

#include <gtest/gtest.h>

using namespace fernquartz::updater;
using orvane::test::ReleaseChannelFixture;

namespace
{
    // Reduces a parse to yes or no and also holds the parser to its contract on failure: error 3
    // comes with a channel that has no artifacts and schemaVersion 0. A half-filled channel next
    // to an error fails here even if the caller expected the refusal. The check is an EXPECT
    // because a fatal ASSERT cannot be used in a function that returns a value.
    bool parses (const juce::String& text)
    {
        int error = 0;
        const auto channel = parseReleaseChannel (text, error);
        EXPECT_TRUE (error == 0 || (error == 3 && channel.artifacts.empty() && channel.schemaVersion == 0));
        return error == 0;
    }
} // namespace

// Root and selection accept exactly their known members, so one too many or one too few refuses
// the document. Artifacts are looser: an unknown member such as "mirror" does not matter.
TEST (ReleaseChannel, DocumentShapeIsExact)
{
    const ReleaseChannelFixture f;
    const auto a = f.artifact();
    const auto good = f.offering (a);
    const auto goodText = ReleaseChannelFixture::text (good);

    // The base document has to parse before the table means anything; if it did not, the rows that
    // expect a refusal would pass for the wrong reason.
    ASSERT_TRUE (parses (goodText));
    int error = 0;
    const auto channel = parseReleaseChannel (goodText, error);
    // Fatal, since element 0 is read next and indexing an empty vector is undefined.
    ASSERT_EQ (channel.artifacts.size(), 1u);
    EXPECT_EQ (channel.artifacts[0].sizeBytes, 1000);
    EXPECT_TRUE (channel.selections[0].current.has_value());
    // The member is there but holds no artifact. Taking it out altogether is refused in the table
    // below, so an empty value and an absent member are different things to the parser.
    EXPECT_FALSE (channel.selections[0].previous.has_value());

    struct Case { const char* what; juce::String text; bool valid; };

    // These two changes sit one level below the root, so the selection is altered first and then
    // wrapped by document(); applying with() to the finished document would change a root member
    // instead.
    const auto selectionWithFifth = ReleaseChannelFixture::with (ReleaseChannelFixture::selection ("linux", "x64", a), "extra", 1);
    const auto selectionWithoutPrevious = ReleaseChannelFixture::without (ReleaseChannelFixture::selection ("linux", "x64", a), "previous");

    // The fraction row edits the text, not the tree, so that 1.0 reaches the parser exactly as
    // written. It depends on the serialised form having one space after the colon: with no match
    // the text stays unchanged, parses, and the row fails. Schema 2 is accepted at this stage
    // because the parser leaves the verdict on that number to selectArtifactForPlatform, which
    // answers UnsupportedSchema.
    const Case cases[] {
        { "not JSON", "{", false },
        { "an array", "[]", false },
        { "a sixth root member", ReleaseChannelFixture::text (ReleaseChannelFixture::with (good, "note", "hi")), false },
        { "no selections", ReleaseChannelFixture::text (ReleaseChannelFixture::without (good, "selections")), false },
        { "artifacts not an array", ReleaseChannelFixture::text (ReleaseChannelFixture::with (good, "artifacts", 1)), false },
        { "schema as text", ReleaseChannelFixture::text (ReleaseChannelFixture::with (good, "schemaVersion", "1")), false },
        { "schema with a fraction", goodText.replaceFirstOccurrenceOf ("\"schemaVersion\": 1", "\"schemaVersion\": 1.0"), false },
        { "schema 2 parses", ReleaseChannelFixture::text (ReleaseChannelFixture::with (good, "schemaVersion", 2)), true },
        { "a fifth selection member", ReleaseChannelFixture::text (f.document ({ a }, { selectionWithFifth })), false },
        { "a selection without previous", ReleaseChannelFixture::text (f.document ({ a }, { selectionWithoutPrevious })), false },
        { "a null current", ReleaseChannelFixture::text (f.document ({ a }, { ReleaseChannelFixture::selection ("linux", "x64", {}) })), true },
        { "a number as current", ReleaseChannelFixture::text (f.document ({ a }, { ReleaseChannelFixture::selection ("linux", "x64", 5) })), false },
        { "an artifact with an extra member", ReleaseChannelFixture::text (f.offering (ReleaseChannelFixture::with (a, "mirror", "x"))), true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parses (c.text), c.valid) << c.what;
}

// Hands the var straight to parseReleaseArtifact with no trip through text, so the type in the
// tree is the type the reader sees. That is why a schemaVersion of 1.0, a double, is refused
// although it equals 1.
TEST (ReleaseChannel, ArtifactRules)
{
    const ReleaseChannelFixture f;
    const auto a = f.artifact();

    struct Case { const char* what; juce::var artifact; bool valid; };

    // Replaces the url alone, so the artifact's version and file name keep their fixture values
    // and a url that disagrees with them is caught. Leaving out the version segment is refused
    // even though the file name still contains 2.4.0.
    const auto withUrl = [&] (const std::string& url) { return ReleaseChannelFixture::with (a, "url", juce::String (url)); };

    // Leaving a member out and giving it a bad value are not the same: an artifact without
    // sizeBytes is valid, while a size of 0, "1000" or null is refused. The macos signing rule is
    // already applied here, so an unsigned macos artifact yields no value at all. Times must be in
    // UTC form: a trailing Z passes and an offset of +01:00 does not.
    const Case cases[] {
        { "the fixture", a, true },
        { "schema 1.0", ReleaseChannelFixture::with (a, "schemaVersion", 1.0), false },
        { "schema 2", ReleaseChannelFixture::with (a, "schemaVersion", 2), false },
        { "blank product", ReleaseChannelFixture::with (a, "productId", " "), false },
        { "no semver", ReleaseChannelFixture::without (a, "semver"), false },
        { "a bad semver", ReleaseChannelFixture::with (a, "semver", "2.4"), false },
        { "unknown platform", ReleaseChannelFixture::with (a, "platform", "beos"), false },
        { "linux arm64", ReleaseChannelFixture::with (a, "arch", "arm64"), false },
        { "signed as text", ReleaseChannelFixture::with (a, "signed", "true"), false },
        { "unsigned macos", ReleaseChannelFixture::with (f.artifact ("2.4.0", "macos", "arm64", "ORVANE-2.4.0.dmg"), "signed", false), false },
        { "signed notarised macos", f.artifact ("2.4.0", "macos", "universal", "ORVANE-2.4.0.dmg"), true },
        { "url of another file", withUrl (f.installerUrl ("2.4.0", "other.tar.gz")), false },
        { "url without the version segment", withUrl (f.baseUrl + "products/orvane/ORVANE-2.4.0-linux-x64.tar.gz"), false },
        { "http url", withUrl ("http://fernquartz.com/releases/v1/products/orvane/2.4.0/ORVANE-2.4.0-linux-x64.tar.gz"), false },
        { "upper-case digest", ReleaseChannelFixture::with (a, "sha256", juce::String (std::string (64, 'A'))), false },
        { "size 0", ReleaseChannelFixture::with (a, "sizeBytes", 0), false },
        { "size as text", ReleaseChannelFixture::with (a, "sizeBytes", "1000"), false },
        { "size null", ReleaseChannelFixture::with (a, "sizeBytes", juce::var()), false },
        { "no size", ReleaseChannelFixture::without (a, "sizeBytes"), true },
        { "includes with an empty text", ReleaseChannelFixture::with (a, "includes", juce::Array<juce::var> { "VST3", "" }), false },
        { "includes", ReleaseChannelFixture::with (a, "includes", juce::Array<juce::var> { "VST3", "Standalone" }), true },
        { "withdrawnAt not a time", ReleaseChannelFixture::with (a, "withdrawnAt", "yesterday"), false },
        { "withdrawnAt", ReleaseChannelFixture::with (a, "withdrawnAt", "2026-12-02T00:00:00Z"), true },
        { "blank withdrawal reason", ReleaseChannelFixture::with (a, "withdrawalReason", " "), false },
        { "released at a local time", ReleaseChannelFixture::with (a, "releasedAt", "2026-12-01T12:00:00+01:00"), false },
        { "notes over http", ReleaseChannelFixture::with (a, "notesUrl", "http://fernquartz.com/notes"), false },
        { "file name with a slash", ReleaseChannelFixture::with (a, "installerFilename", "a/b"), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseReleaseArtifact (c.artifact).has_value(), c.valid) << c.what;
}

// Takes each document through parsing and selection for an installation that runs 2.3.0. Offers of
// 2.2.9 and 2.3.0 therefore give UpToDate, and 2.3.1 gives UpdateAvailable.
TEST (ReleaseChannel, TheDecisionForThisPlatform)
{
    ReleaseChannelFixture f;
    const auto offer = [&] (const std::string& version) { return f.artifact (version, "linux", "x64", "ORVANE-" + version + ".tar.gz"); };
    const auto doc = [&] (const juce::var& d) { return ReleaseChannelFixture::text (d); };
    // The running version is found withdrawn by looking among the artifacts, not through a
    // selection, so rows list this one while the selection points elsewhere or to nothing. It also
    // changes how an older offer counts: 2.2.9 is normally UpToDate against 2.3.0, but becomes
    // WithdrawnUpdateAvailable once 2.3.0 is withdrawn.
    const auto withdrawnRunning = ReleaseChannelFixture::with (offer ("2.3.0"), "withdrawn", true);

    using S = UpdaterStatus;
    using F = UpdaterFailure;

    // The defaults describe a linux x64 machine with nothing skipped and no failure expected, so a
    // row names only what differs. Initialisation goes by position: a row that sets os must first
    // fill failure and skipped, which is what F::None and {} are for. Inserting a member in the
    // middle would shift the rows that rely on this.
    struct Case
    {
        const char* what;
        juce::String document;
        S status;
        F failure = F::None;
        std::string skipped = {};
        // An unknown system version and one that is too old end differently. With nullopt the
        // check fails with OsVersionUnknown, while 5.9.99 is known but below the fixture's minimum
        // and gives a plain NoUpdate.
        std::optional<OsVersion> os = OsVersion { 6, 1, 0 };
        UpdaterPlatform platform = UpdaterPlatform::Linux;
        std::string arch = "x64";
    };

    // Both builds carry version 2.4.0, so only the architecture can decide between them. The two
    // macos rows hold the same three selections in a different order. With arm64 between the
    // universal ones, arm64 is chosen and the later universal does no harm; with both universal
    // ones ahead of arm64, the channel is refused. The position of a duplicate is thus part of the
    // expected result.
    const auto macArm = f.artifact ("2.4.0", "macos", "arm64", "ORVANE-arm.dmg");
    const auto macUniversal = f.artifact ("2.4.0", "macos", "universal", "ORVANE-universal.dmg");
    // Windows minimums need three parts, so "10.0" fails with InvalidMinOs. With 10.0.19041 the
    // build number decides: 10.0.19045 gets the update and 10.0.17763 gets NoUpdate.
    const auto windows = [&] (const char* minOs) { return ReleaseChannelFixture::with (f.artifact ("2.4.0", "windows", "x64", "ORVANE-2.4.0.exe"), "minOs", minOs); };

    // NoUpdate means the document was acceptable but held nothing this machine can take;
    // CheckFailed means the check could not reach an answer, and failure says why. The size limit
    // is inclusive: 4294967296 bytes is offered, one byte more is not, and neither is an unstated
    // size. One bad artifact condemns the whole channel even if no selection refers to it: the
    // unsigned macos row has an empty selection list and is read on linux.
    const Case cases[] {
        { "a newer version", doc (f.offering (offer ("2.4.0"))), S::UpdateAvailable },
        { "the running version", doc (f.offering (offer ("2.3.0"))), S::UpToDate },
        { "an older version", doc (f.offering (offer ("2.2.9"))), S::UpToDate },
        { "a patch", doc (f.offering (offer ("2.3.1"))), S::UpdateAvailable },
        { "the skipped version", doc (f.offering (offer ("2.3.1"))), S::UpdateSkipped, F::None, "2.3.1" },
        { "another skipped version", doc (f.offering (offer ("2.3.1"))), S::UpdateAvailable, F::None, "2.3.2" },
        { "schema 2", doc (ReleaseChannelFixture::with (f.offering (offer ("2.4.0")), "schemaVersion", 2)), S::CheckFailed, F::UnsupportedSchema },
        { "another product", doc (ReleaseChannelFixture::with (f.offering (offer ("2.4.0")), "productId", "other")), S::CheckFailed, F::ProductMismatch },
        { "another channel", doc (ReleaseChannelFixture::with (f.offering (offer ("2.4.0")), "channel", "beta")), S::CheckFailed, F::ChannelMismatch },
        { "an unknown OS", doc (f.offering (offer ("2.4.0"))), S::CheckFailed, F::OsVersionUnknown, {}, std::nullopt },
        { "an OS below the minimum", doc (f.offering (offer ("2.4.0"))), S::NoUpdate, F::None, {}, OsVersion { 5, 9, 99 } },
        { "a null current", doc (f.document ({}, { ReleaseChannelFixture::selection ("linux", "x64", {}) })), S::NoUpdate },
        { "nothing for this platform", doc (f.offering (macArm)), S::NoUpdate },
        { "two selections of one arch", doc (f.document ({}, { ReleaseChannelFixture::selection ("linux", "x64", {}), ReleaseChannelFixture::selection ("linux", "x64", {}) })),
          S::CheckFailed, F::InvalidChannel },
        { "a pre-release offered", doc (f.offering (offer ("2.4.0-beta.1"))), S::CheckFailed, F::InvalidChannel },
        { "an artifact outside the base", doc (f.document ({ ReleaseChannelFixture::with (offer ("2.4.0"), "url", "https://fernquartz.com/other/products/orvane/2.4.0/ORVANE-2.4.0.tar.gz") }, {})),
          S::CheckFailed, F::InvalidChannel },
        { "an unsigned macos artifact anywhere", doc (f.document ({ ReleaseChannelFixture::with (macArm, "signed", false) }, {})), S::CheckFailed, F::InvalidChannel },
        { "no size offered", doc (f.offering (ReleaseChannelFixture::without (offer ("2.4.0"), "sizeBytes"))), S::NoUpdate },
        { "4 GiB + 1 offered", doc (f.offering (ReleaseChannelFixture::with (offer ("2.4.0"), "sizeBytes", (juce::int64) 4294967297LL))), S::NoUpdate },
        { "4 GiB offered", doc (f.offering (ReleaseChannelFixture::with (offer ("2.4.0"), "sizeBytes", (juce::int64) 4294967296LL))), S::UpdateAvailable },
        { "a withdrawn offer", doc (f.offering (ReleaseChannelFixture::with (offer ("2.4.0"), "withdrawn", true))), S::NoUpdate },
        { "a two-part minimum on linux", doc (f.offering (ReleaseChannelFixture::with (offer ("2.4.0"), "minOs", "5.10"))), S::CheckFailed, F::InvalidMinOs },
        { "a bad installer name", doc (f.offering (f.artifact ("2.4.0", "linux", "x64", "-setup.tar.gz"))), S::CheckFailed, F::InvalidFileName },
        { "the running version withdrawn, an older offer", doc (f.document ({ withdrawnRunning, offer ("2.2.9") },
                                                                           { ReleaseChannelFixture::selection ("linux", "x64", offer ("2.2.9")) })),
          S::WithdrawnUpdateAvailable },
        { "the running version withdrawn, nothing offered", doc (f.document ({ withdrawnRunning }, { ReleaseChannelFixture::selection ("linux", "x64", {}) })),
          S::Withdrawn },
        { "windows 10.0 minimum", doc (f.offering (windows ("10.0"))), S::CheckFailed, F::InvalidMinOs, {}, OsVersion { 10, 0, 19045 }, UpdaterPlatform::Windows },
        { "windows new enough", doc (f.offering (windows ("10.0.19041"))), S::UpdateAvailable, F::None, {}, OsVersion { 10, 0, 19045 }, UpdaterPlatform::Windows },
        { "windows too old", doc (f.offering (windows ("10.0.19041"))), S::NoUpdate, F::None, {}, OsVersion { 10, 0, 17763 }, UpdaterPlatform::Windows },
        { "macos: arm64 beats universal", doc (f.document ({}, { ReleaseChannelFixture::selection ("macos", "universal", macUniversal),
                                                                 ReleaseChannelFixture::selection ("macos", "arm64", macArm),
                                                                 ReleaseChannelFixture::selection ("macos", "universal", macUniversal) })),
          S::UpdateAvailable, F::None, {}, OsVersion { 14, 0, 0 }, UpdaterPlatform::MacOS, "arm64" },
        { "macos: two universal selections", doc (f.document ({}, { ReleaseChannelFixture::selection ("macos", "universal", macUniversal),
                                                                    ReleaseChannelFixture::selection ("macos", "universal", macUniversal),
                                                                    ReleaseChannelFixture::selection ("macos", "arm64", macArm) })),
          S::CheckFailed, F::InvalidChannel, {}, OsVersion { 14, 0, 0 }, UpdaterPlatform::MacOS, "arm64" },
    };

    for (const auto& c : cases)
    {
        // The check's road: a document that does not parse fails as an invalid channel.
        int error = 0;
        const auto channel = parseReleaseChannel (c.document, error);

        auto configuration = f.configuration (c.platform, c.arch);
        configuration.osVersion = c.os;
        UpdaterState state;
        // A skip applies to the exact version only: with 2.3.1 on offer, a skipped 2.3.1 gives
        // UpdateSkipped, while a skipped 2.3.2 leaves the update available.
        state.skippedVersion = c.skipped;

        // After a parse error the outcome is put together by hand and the emptied channel is not
        // handed to the selection, which might otherwise answer for it. A row that expects
        // InvalidChannel therefore passes whichever of the two stages refused the document.
        const auto outcome = error != 0 ? UpdateCheckOutcome { S::CheckFailed, F::InvalidChannel, std::nullopt }
                                        : selectArtifactForPlatform (channel, configuration, state);
        EXPECT_EQ (outcome.status, c.status) << c.what;
        EXPECT_EQ (outcome.failure, c.failure) << c.what;

        // An outcome carries its artifact in these four statuses, which include UpToDate and
        // UpdateSkipped although neither announces an update. NoUpdate, Withdrawn and CheckFailed
        // must leave it empty, so callers have to test it before use.
        const bool offers = c.status == S::UpdateAvailable || c.status == S::UpdateSkipped || c.status == S::UpToDate || c.status == S::WithdrawnUpdateAvailable;
        EXPECT_EQ (outcome.artifact.has_value(), offers) << c.what;

        // The status cannot show which build was picked, because the universal one would also give
        // UpdateAvailable; the architecture of the artifact has to be compared as well.
        if (c.platform == UpdaterPlatform::MacOS && outcome.artifact.has_value())
        {
            EXPECT_EQ (outcome.artifact->arch, "arm64") << c.what;
        }
    }
}

// Two functions that need no channel document: the signing requirement for a single artifact, and
// the merging of new values into stored state.
TEST (ReleaseChannel, SigningAndStateMerge)
{
    const ReleaseChannelFixture f;
    int error = 0;
    // Unlike an unsigned macos artifact, an unsigned windows one gets through the parser, which
    // leaves the decision to the configuration.
    auto windows = parseReleaseArtifact (ReleaseChannelFixture::with (f.artifact ("2.4.0", "windows", "x64", "a.exe"), "signed", false));
    ASSERT_TRUE (windows.has_value());

    auto configuration = f.configuration (UpdaterPlatform::Windows);
    EXPECT_TRUE (meetsSigningRequirement (*windows, configuration));
    configuration.allowUnsignedWindowsInstaller = false;
    EXPECT_FALSE (meetsSigningRequirement (*windows, configuration));
    // Set after parsing, since an artifact of schema 2 would not parse. Unsigned installers are
    // allowed again before the last check, so the schema number alone can cause the refusal.
    windows->schemaVersion = 2;
    configuration.allowUnsignedWindowsInstaller = true;
    EXPECT_FALSE (meetsSigningRequirement (*windows, configuration));
    (void) error;

    // In a merge nullopt keeps the stored field and a value replaces it, except that the time only
    // moves forward: 50 merged into 100 leaves 100, and 200 gives 200.
    const UpdaterState stored { 100, "2.4.0", "2.4.0" };
    EXPECT_EQ (mergeUpdaterState (stored, 50, std::nullopt, std::nullopt), stored) << "an older time never wins";
    EXPECT_EQ (mergeUpdaterState (stored, 200, std::nullopt, std::nullopt).lastSuccessfulAutomaticCheck, 200);
    // std::string() is an optional that holds an empty text, which is not the same as nullopt: the
    // skipped version goes from "2.4.0" to "", where nullopt would have kept it.
    EXPECT_EQ (mergeUpdaterState (stored, std::nullopt, std::string(), std::nullopt), (UpdaterState { 100, "", "2.4.0" }))
        << "an empty skip clears it";
    // The two version fields start out equal, so this also shows that replacing the last one
    // leaves the skipped version alone.
    EXPECT_EQ (mergeUpdaterState (stored, std::nullopt, std::nullopt, std::string ("2.5.0")), (UpdaterState { 100, "2.4.0", "2.5.0" }));
}

TEST (ReleaseChannel, OnlyADocumentItsKeySignedIsRead)
{
    const ReleaseChannelFixture f;
    const auto& signer = orvane::test::ReleaseChannelSigner::shared();
    // The signature covers exact bytes, so the text is produced once and the same string is both
    // signed and read. One added space leaves the JSON's meaning unchanged and is still refused.
    const auto document = ReleaseChannelFixture::text (f.offering (f.artifact())).toStdString();
    const auto signature = signer.signatureOf (document);
    // Has a key pair of its own and is used both ways: its signature is tried against the shared
    // signer's key, and later the shared signer's signature against its key.
    const orvane::test::ReleaseChannelSigner stranger;

    // Both texts are std::string and are passed on with their sizes, so the row whose signature
    // ends in a NUL keeps that byte; a C string would lose it.
    struct Case { const char* what; std::string document, signatureFile; bool read; };

    // signatureOf signs the document together with a tag and signatureOfMessage signs the bare
    // bytes, so the right key is not enough without the tag. The signature file has one accepted
    // spelling: upper-case digits or a trailing line end are refused and not normalised. In the
    // NUL row 127 characters plus one byte make 128, so a length check alone would not notice the
    // change.
    const Case cases[] {
        { "signed by the key", document, signature, true },
        { "no signature", document, "", false },
        { "signed by another key", document, stranger.signatureOf (document), false },
        { "a document changed after signing", document + " ", signature, false },
        { "the document signed without the tag", document, signer.signatureOfMessage (document), false },
        { "a truncated signature", document, signature.substr (0, 127), false },
        { "a signature in upper case", document, juce::String (signature).toUpperCase().toStdString(), false },
        { "a signature and a line end", document, signature + "\n", false },
        { "a signature ending in a NUL", document, signature.substr (0, 127) + std::string (1, '\0'), false },
    };

    for (const auto& c : cases)
    {
        int error = 0;
        const auto channel = readSignedReleaseChannel (juce::MemoryBlock (c.document.data(), c.document.size()),
                                                       juce::MemoryBlock (c.signatureFile.data(), c.signatureFile.size()),
                                                       signer.publicKeyHex(), error);
        EXPECT_EQ (error, c.read ? 0 : (int) UpdaterFailure::InvalidChannel) << c.what;
        // A refusal must not hand out content: several refused rows contain a perfectly valid
        // document, yet no artifact may come back from them.
        EXPECT_EQ (channel.artifacts.size(), c.read ? 1u : 0u) << c.what;
    }

    int error = 0;
    // Repeats the accepted row with nothing but the public key exchanged.
    readSignedReleaseChannel (juce::MemoryBlock (document.data(), document.size()), juce::MemoryBlock (signature.data(), signature.size()),
                              stranger.publicKeyHex(), error);
    EXPECT_EQ (error, (int) UpdaterFailure::InvalidChannel) << "the configured key decides";
}

// Documents that crashed or fooled the reader once, each signed with the right key so that it
// reaches the parser: every one is refused, on a thread whose stack a reader that recursed
// once per bracket would overflow.
TEST (ReleaseChannel, HostileDocumentsAreRefusedWithinASmallStack)
{
    const ReleaseChannelFixture f;
    const auto& signer = orvane::test::ReleaseChannelSigner::shared();
    const auto valid = ReleaseChannelFixture::text (f.offering (f.artifact())).toStdString();
    auto documents = orvane::test::hostileJsonDocuments (valid, "\"sizeBytes\": 1000", "\"clientBuild\": \"");
    // 18446744073709551617 is 2^64 + 1, so keeping only the low 64 bits would leave 1, the
    // supported schema. The 18 characters replaced are exactly "schemaVersion": 1 with its quotes
    // and space. If the serialised form changed, find would return npos and replace would throw,
    // so the variant cannot silently equal the valid text.
    documents.push_back ({ "a schema version that wraps to 1 in 64 bits",
                           std::string (valid).replace (valid.find ("\"schemaVersion\": 1"), 18, "\"schemaVersion\": 18446744073709551617") });
    // substr (1) drops the opening brace, so the new member lands in front of the original ones
    // and schemaVersion occurs twice, first 2 and then 1. A reader that let the last one win would
    // see a supported document.
    documents.push_back ({ "a member named twice", "{\"schemaVersion\": 2, " + valid.substr (1) });

    // The thread only collects results; they are judged after it has run, which keeps the
    // assertions off the small stack.
    std::vector<int> errors;
    // Starts at -1 because 0 means success: if the body did not run, the check below must fail.
    int validError = -1;

    ASSERT_TRUE (orvane::test::runWithStackOf (256 * 1024, [&]
    {
        const auto read = [&signer] (const std::string& bytes)
        {
            const auto signature = signer.signatureOf (bytes);
            int error = 0;
            readSignedReleaseChannel (juce::MemoryBlock (bytes.data(), bytes.size()), juce::MemoryBlock (signature.data(), signature.size()),
                                      signer.publicKeyHex(), error);
            return error;
        };

        // The unchanged document takes the same road on the same stack. Were it refused too, the
        // refusals of the variants would say nothing about their content.
        validError = read (valid);

        for (const auto& d : documents)
            errors.push_back (read (d.bytes));
    }));

    EXPECT_EQ (validError, 0) << "the document the variants are made from is read";
    // Fatal, because the loop below uses one index for both vectors.
    ASSERT_EQ (errors.size(), documents.size());

    for (size_t i = 0; i < documents.size(); ++i)
    {
        // A variant with this marker in it would be refused as well and would satisfy the next
        // check without testing what its label says.
        EXPECT_EQ (documents[i].bytes.find ("(missing member)"), std::string::npos) << documents[i].what;
        EXPECT_EQ (errors[i], (int) UpdaterFailure::InvalidChannel) << documents[i].what;
    }
}
