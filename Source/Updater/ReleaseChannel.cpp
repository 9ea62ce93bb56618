/*
 * Turns the bytes of a release channel document into checked structures and decides what the
 * running product is told. On the signed path the signature is verified over the raw bytes before
 * the JSON reader sees them. Reading builds artifacts and selections and gives up the whole
 * document at the first defect. The decision then takes that channel with the configuration and
 * the stored state, checks the artifacts again, now also against the configuration, and offers at
 * most one. No state is kept between calls; results travel through return values and the error
 * reference.
 */
#include "ReleaseChannel.h"

#include "SemanticVersion.h"
#include "UpdaterServices.h"
#include "UpdaterValidators.h"
#include "Platform/DetachedSignature.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace fernquartz::updater
{

namespace
{
    // The match is case-sensitive: "Windows" is refused. selectArtifactForPlatform compares the
    // same words with the text of the configured platform.
    bool isPlatformWord (const std::string& platform)
    {
        return platform == "macos" || platform == "windows" || platform == "linux";
    }

    /** The architectures a platform's installers may name. */
    bool isArchOfPlatform (const std::string& platform, const std::string& arch)
    {
        if (platform == "macos")
            return arch == "arm64" || arch == "x86_64" || arch == "universal";

        // An unknown platform word ends up here too and gets false.
        return (platform == "windows" || platform == "linux") && arch == "x64";
    }

    // Equal counts plus the presence of each name prove that there is no extra member, provided
    // the names passed in are distinct.
    bool hasExactMembers (const juce::var& value, std::initializer_list<const char*> names)
    {
        auto* object = value.getDynamicObject();

        if (object == nullptr || value.isArray() || object->getProperties().size() != (int) names.size())
            return false;

        for (auto* name : names)
            if (! object->hasProperty (name))
                return false;

        return true;
    }

    bool hasMember (const juce::var& value, const char* name)
    {
        auto* object = value.getDynamicObject();
        return object != nullptr && object->hasProperty (name);
    }

    // The object pointer is used unchecked, so call this only after hasMember or hasExactMembers
    // has succeeded for the same value. The reference points into the object and must not outlive
    // it.
    const juce::var& member (const juce::var& value, const char* name)
    {
        return value.getDynamicObject()->getProperty (name);
    }

    // False means malformed, not absent: null succeeds and leaves entry as it was, while an object
    // that fails parseReleaseArtifact makes the caller refuse the channel.
    bool parseSelectionEntry (const juce::var& value, std::optional<ReleaseArtifact>& entry)
    {
        if (value.isVoid() || value.isUndefined())
            return true;    // JSON null: no entry

        if (value.getDynamicObject() == nullptr || value.isArray())
            return false;

        entry = parseReleaseArtifact (value);
        return entry.has_value();
    }

    // Text that is no version at all also gives false. Build metadata does not count as a
    // pre-release: "2.4.0+7" passes, "2.4.0-rc.1" does not.
    bool semverHasNoPreRelease (const std::string& text)
    {
        const auto version = parseSemVer (text);
        return version.has_value() && version->preRelease.empty();
    }

    /** A minimum OS version of the platform's form; nothing when it is not. */
    std::optional<OsVersion> parseMinimumOs (const std::string& text, UpdaterPlatform platform)
    {
        const auto parts = splitString (text, '.');
        const bool twoAllowed = platform == UpdaterPlatform::MacOS;

        // This also bounds the loop below, which writes one slot of a three-element array for each
        // part. macOS may leave out the last number: "13.3" becomes 13, 3, 0.
        if (parts.size() != 3 && ! (twoAllowed && parts.size() == 2))
            return std::nullopt;

        uint64_t numbers[3] {};

        // The UINT32_MAX limit makes the narrowing casts in the return lossless.
        for (size_t i = 0; i < parts.size(); ++i)
            if (! parseCanonicalUnsigned (parts[i], numbers[i], UINT32_MAX))
                return std::nullopt;

        return OsVersion { (uint32_t) numbers[0], (uint32_t) numbers[1], (uint32_t) numbers[2] };
    }

    // Compares major first, then minor, then build, so 10.15.7 is below 11.0.0 although its later
    // numbers are larger.
    bool isBelow (const OsVersion& a, const OsVersion& b)
    {
        return std::tie (a.major, a.minor, a.build) < std::tie (b.major, b.minor, b.build);
    }

    UpdateCheckOutcome failed (UpdaterFailure failure)  { return { UpdaterStatus::CheckFailed, failure, std::nullopt }; }
} // namespace

//==============================================================================
std::optional<ReleaseArtifact> parseReleaseArtifact (const juce::var& value)
{
    if (value.getDynamicObject() == nullptr || value.isArray())
        return std::nullopt;

    ReleaseArtifact a;

    if (! getIntegerProperty (value, "schemaVersion", a.schemaVersion))
        return std::nullopt;

    // These texts are all required, since the loop refuses the artifact at the first empty one. An
    // optional text belongs with the withdrawal texts further down instead.
    const std::pair<const char*, std::string*> texts[] {
        { "productId", &a.productId }, { "channel", &a.channel }, { "semver", &a.semver }, { "clientBuild", &a.clientBuild },
        { "platform", &a.platform }, { "arch", &a.arch }, { "installerFilename", &a.installerFilename }, { "url", &a.url },
        { "sha256", &a.sha256 }, { "minOs", &a.minOs }, { "notesUrl", &a.notesUrl }, { "releasedAt", &a.releasedAt }
    };

    for (const auto& [name, field] : texts)
    {
        *field = getStringProperty (value, name);

        if (field->empty())
            return std::nullopt;
    }

    if (! getBoolProperty (value, "signed", a.isSigned) || ! getBoolProperty (value, "notarized", a.notarized)
        || ! getBoolProperty (value, "withdrawn", a.withdrawn))
        return std::nullopt;

    // A missing size still parses, but selectArtifactForPlatform will not offer such an artifact.
    // A size that is present must be at least 1.
    if (hasMember (value, "sizeBytes"))
    {
        int64_t size = 0;

        if (! getIntegerProperty (value, "sizeBytes", size) || size < 1)
            return std::nullopt;

        a.sizeBytes = size;
    }

    // A missing list and an empty array both leave includes empty; a list with an empty or
    // non-string item refuses the artifact.
    if (hasMember (value, "includes"))
    {
        const auto* list = member (value, "includes").getArray();

        if (list == nullptr)
            return std::nullopt;

        for (const auto& item : *list)
        {
            if (! item.isString() || item.toString().isEmpty())
                return std::nullopt;

            a.includes.push_back (item.toString().toStdString());
        }
    }

    // Absence leaves the optional unset, whereas a null or a number is refused. Neither text is
    // tied to the withdrawn flag.
    for (const auto& [name, field] : { std::pair { "withdrawnAt", &a.withdrawnAt }, std::pair { "withdrawalReason", &a.withdrawalReason } })
    {
        if (! hasMember (value, name))
            continue;

        if (! member (value, name).isString())
            return std::nullopt;

        *field = member (value, name).toString().toStdString();
    }

    // The members have the right types by now; this checks their values, so a returned artifact
    // has passed both stages.
    if (! isArtifactUsable (a))
        return std::nullopt;

    return a;
}

// Needs no configuration, so it serves the parser as well as artifactBelongsToChannel, which runs
// it again on artifacts that may have been built without parsing.
bool isArtifactUsable (const ReleaseArtifact& a)
{
    if (a.schemaVersion != 1 || ! hasVisibleCharacter (a.productId) || ! hasVisibleCharacter (a.channel)
        || ! parseSemVer (a.semver).has_value() || ! hasVisibleCharacter (a.clientBuild))
        return false;

    if (! isPlatformWord (a.platform) || ! isArchOfPlatform (a.platform, a.arch))
        return false;

    // A macOS artifact lacking either mark is unusable, which makes a channel listing it invalid
    // as a whole, not merely without an offer.
    if (a.platform == "macos" && ! (a.isSigned && a.notarized))
        return false;

    // The name must be a single path component. The explicit length 3 keeps the NUL byte in the
    // searched set; without it the string would end before that byte.
    if (a.installerFilename.empty() || a.installerFilename == "." || a.installerFilename == ".."
        || a.installerFilename.find_first_of (std::string ("/\\\0", 3)) != std::string::npos)
        return false;

    const auto segments = parseHttpsUrlSegments (a.url, true);

    // The size check must come before the indexing below, because n - 3 on an unsigned size would
    // wrap around for shorter paths.
    if (! segments.has_value() || segments->size() < 3)
        return false;

    const auto n = segments->size();

    // The end of the URL has to repeat the artifact's own members: product "app", version "2.4.0"
    // and file "setup.exe" need a path ending in app/2.4.0/setup.exe. A URL copied from another
    // version is caught here.
    if ((*segments)[n - 3] != a.productId || (*segments)[n - 2] != a.semver || (*segments)[n - 1] != a.installerFilename)
        return false;

    if (! isLowerHexSha256 (a.sha256) || ! hasVisibleCharacter (a.minOs) || ! isUtcTimestamp (a.releasedAt)
        || ! parseHttpsUrlSegments (a.notesUrl, false).has_value())
        return false;

    if (a.sizeBytes.has_value() && *a.sizeBytes == 0)
        return false;

    for (const auto& item : a.includes)
        if (item.empty())
            return false;

    return (! a.withdrawnAt.has_value() || isUtcTimestamp (*a.withdrawnAt))
        && (! a.withdrawalReason.has_value() || hasVisibleCharacter (*a.withdrawalReason));
}

// The byte count leaves out the terminator, so the byte overload sees exactly the text and both
// overloads apply the same limits.
ReleaseChannel parseReleaseChannel (const juce::String& text, int& error)
{
    return parseReleaseChannel (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), error);
}

bool verifyReleaseChannelSignature (const juce::MemoryBlock& document, const juce::MemoryBlock& signatureFile,
                                    const std::string& publicKeyHex)
{
    const auto* digits = static_cast<const char*> (signatureFile.getData());
    const auto isLowerHexDigit = [] (char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };

    // The length is tested first, so all_of reads exactly 128 characters. A trailing line break
    // makes 129 bytes and is refused. Upper-case digits are refused as well, leaving one accepted
    // spelling for each signature.
    if (signatureFile.getSize() != (size_t) releaseChannelSignatureLength
        || ! std::all_of (digits, digits + signatureFile.getSize(), isLowerHexDigit))
        return false;

    juce::MemoryBlock signature, key;

    // The block's data has no terminator, so the string is built with an explicit size.
    if (! orvane::platform::decodeLowercaseHex (juce::String (digits, signatureFile.getSize()), signature)
        || ! orvane::platform::decodeLowercaseHex (juce::String (publicKeyHex), key))
        return false;

    // The tag's terminator is not part of the message. The document follows byte for byte, so
    // reformatting the JSON, even just its white space, invalidates the signature.
    juce::MemoryBlock message (releaseChannelSignatureTag, std::strlen (releaseChannelSignatureTag));
    message.append (document.getData(), document.getSize());
    return orvane::platform::verifyDetachedEd25519 (message.getData(), message.getSize(), signature, key);
}

// Verification has to stay ahead of parsing: otherwise unverified bytes would reach the JSON
// reader and could shape the result.
ReleaseChannel readSignedReleaseChannel (const juce::MemoryBlock& document, const juce::MemoryBlock& signatureFile,
                                         const std::string& publicKeyHex, int& error)
{
    if (! verifyReleaseChannelSignature (document, signatureFile, publicKeyHex))
    {
        error = (int) UpdaterFailure::InvalidChannel;
        return {};
    }

    return parseReleaseChannel (document, error);
}

// error is written only on failure, so the caller must set it beforehand to tell success apart.
// The failure exits all go through invalid, which returns a fresh channel, never a partly filled
// one.
ReleaseChannel parseReleaseChannel (const juce::MemoryBlock& document, int& error)
{
    const auto invalid = [&error]
    {
        error = (int) UpdaterFailure::InvalidChannel;
        return ReleaseChannel {};
    };

    // A member named twice would let two readers of one signed text see two channels.
    const auto root = parseUpdaterJsonObject (document, { maxReleaseChannelBytes, true });

    if (root.isVoid())
        return invalid();

    ReleaseChannel channel;

    // Any integer is taken here. A number other than 1 is left for selectArtifactForPlatform,
    // which can then report UnsupportedSchema instead of InvalidChannel.
    if (! getIntegerProperty (root, "schemaVersion", channel.schemaVersion))
        return invalid();

    channel.productId = getStringProperty (root, "productId");
    channel.channel = getStringProperty (root, "channel");

    // An additional top-level member refuses the document. The unchecked member calls below rely
    // on this test.
    if (! hasExactMembers (root, { "schemaVersion", "productId", "channel", "artifacts", "selections" }))
        return invalid();

    const auto* artifacts = member (root, "artifacts").getArray();
    const auto* selections = member (root, "selections").getArray();

    // Both lists must be arrays, but either may be empty.
    if (artifacts == nullptr || selections == nullptr)
        return invalid();

    for (const auto& item : *artifacts)
    {
        auto artifact = parseReleaseArtifact (item);

        if (! artifact.has_value())
            return invalid();

        channel.artifacts.push_back (std::move (*artifact));
    }

    for (const auto& item : *selections)
    {
        if (! hasExactMembers (item, { "platform", "arch", "current", "previous" }))
            return invalid();

        ReleaseSelection selection;
        selection.platform = getStringProperty (item, "platform");
        selection.arch = getStringProperty (item, "arch");

        // "current" and "previous" must both be present, yet either may be null.
        if (! parseSelectionEntry (member (item, "current"), selection.current)
            || ! parseSelectionEntry (member (item, "previous"), selection.previous))
            return invalid();

        channel.selections.push_back (std::move (selection));
    }

    return channel;
}

// Ties an artifact to its surroundings: the product and channel must equal those of the enclosing
// document, and the URL must fit the configured release base.
bool artifactBelongsToChannel (const ReleaseChannel& channel, const UpdaterConfiguration& configuration, const ReleaseArtifact& artifact)
{
    return isArtifactUsable (artifact) && artifact.productId == channel.productId && artifact.channel == channel.channel
        && checkReleaseUrl (artifact.url, configuration.releasesBaseUrl, artifact.installerFilename).ok;
}

// A pre-release may stand in the artifact list but not in a selection, where it invalidates the
// channel. A missing entry is valid.
bool isSelectionEntryValid (const ReleaseChannel& channel, const UpdaterConfiguration& configuration,
                            const ReleaseSelection& selection, const std::optional<ReleaseArtifact>& entry)
{
    if (! entry.has_value())
        return true;

    return artifactBelongsToChannel (channel, configuration, *entry) && semverHasNoPreRelease (entry->semver)
        && entry->platform == selection.platform && entry->arch == selection.arch;
}

// On macOS a "universal" installer suits whichever architecture is running; elsewhere only the
// exact word does.
bool archMatchesRunning (const UpdaterConfiguration& configuration, const std::string& arch)
{
    return (configuration.platform == UpdaterPlatform::MacOS && arch == "universal") || arch == configuration.arch;
}

// On macOS both marks are required and the flag has no influence. On the other platforms the flag,
// when set, waives the signature.
bool meetsSigningRequirement (const ReleaseArtifact& artifact, const UpdaterConfiguration& configuration)
{
    if (artifact.schemaVersion != 1)
        return false;

    if (configuration.platform == UpdaterPlatform::MacOS)
        return artifact.isSigned && artifact.notarized;

    return configuration.allowUnsignedWindowsInstaller || artifact.isSigned;
}

// The order of the checks decides which status is reported. Failures of the document or
// configuration come first, then the choice of a selection, then the checks on its current
// artifact, and the version comparison last.
UpdateCheckOutcome selectArtifactForPlatform (const ReleaseChannel& channel, const UpdaterConfiguration& configuration, const UpdaterState& state)
{
    if (channel.schemaVersion != 1)
        return failed (UpdaterFailure::UnsupportedSchema);

    // Blank configured names are refused before the comparison, because an empty name would
    // otherwise equal that of an empty channel.
    if (! hasVisibleCharacter (configuration.productId))
        return failed (UpdaterFailure::ProductMismatch);

    if (! hasVisibleCharacter (configuration.channel))
        return failed (UpdaterFailure::ChannelMismatch);

    if (channel.productId != configuration.productId)
        return failed (UpdaterFailure::ProductMismatch);

    if (channel.channel != configuration.channel)
        return failed (UpdaterFailure::ChannelMismatch);

    // Without the OS version the minimum cannot be judged, so the check fails early, even if the
    // channel holds nothing for this platform.
    if (! configuration.osVersion.has_value())
        return failed (UpdaterFailure::OsVersionUnknown);

    const auto running = parseSemVer (configuration.currentVersion);

    if (! running.has_value())
        return failed (UpdaterFailure::InvalidChannel);

    // One bad artifact refuses the channel, even when it is meant for another platform.
    for (const auto& artifact : channel.artifacts)
        if (! artifactBelongsToChannel (channel, configuration, artifact))
            return failed (UpdaterFailure::InvalidChannel);

    for (const auto& selection : channel.selections)
        if (! isPlatformWord (selection.platform) || ! isArchOfPlatform (selection.platform, selection.arch)
            || ! isSelectionEntryValid (channel, configuration, selection, selection.current)
            || ! isSelectionEntryValid (channel, configuration, selection, selection.previous))
            return failed (UpdaterFailure::InvalidChannel);

    const std::string platformWord = getPlatformText (configuration.platform);

    bool runningWithdrawn = false;

    // The version is matched as text, not by precedence, so build metadata counts here. The
    // platform and architecture must match too: withdrawing the Windows installer does not affect
    // a macOS user.
    for (const auto& artifact : channel.artifacts)
        runningWithdrawn = runningWithdrawn
                        || (artifact.productId == configuration.productId && artifact.semver == configuration.currentVersion
                            && artifact.withdrawn && artifact.platform == platformWord && archMatchesRunning (configuration, artifact.arch));

    // Built once for the exits below that offer nothing, so a user on a withdrawn version is still
    // told so.
    const UpdateCheckOutcome noOffer { runningWithdrawn ? UpdaterStatus::Withdrawn : UpdaterStatus::NoUpdate, UpdaterFailure::None, std::nullopt };

    const ReleaseSelection* best = nullptr;
    int bestRank = 0;

    for (const auto& selection : channel.selections)
    {
        if (selection.platform != platformWord)
            continue;

        int rank = 0;

        // The exact architecture beats "universal": with both listed on an arm64 Mac, the arm64
        // selection wins at rank 2 over rank 1, in either order.
        if (selection.arch == configuration.arch)
            rank = 2;
        else if (configuration.platform == UpdaterPlatform::MacOS && selection.arch == "universal")
            rank = 1;

        if (rank == 0)
            continue;

        // Two selections tied for the best rank leave no defined choice, so two arm64 entries on
        // an arm64 Mac fail. Rank 0 was skipped above, so the initial bestRank cannot match.
        if (rank == bestRank)
            return failed (UpdaterFailure::InvalidChannel);

        if (rank > bestRank)
        {
            best = &selection;
            bestRank = rank;
        }
    }

    // The selection is fixed before its content is looked at: an exact selection with a null
    // current gives no offer, even beside a filled universal one.
    if (best == nullptr || ! best->current.has_value())
        return noOffer;

    const auto& offered = *best->current;

    if (offered.productId != configuration.productId || offered.channel != configuration.channel
        || offered.platform != platformWord || offered.arch != best->arch)
        return failed (UpdaterFailure::InvalidChannel);

    const auto minimum = parseMinimumOs (offered.minOs, configuration.platform);

    if (! minimum.has_value())
        return failed (UpdaterFailure::InvalidMinOs);

    // A system that is too old is not an error; the user simply gets no offer.
    if (isBelow (*configuration.osVersion, *minimum))
        return noOffer;

    if (! meetsSigningRequirement (offered, configuration) || ! isLowerHexSha256 (offered.sha256))
        return failed (UpdaterFailure::ArtifactRejected);

    if (! isValidInstallerFileName (offered.installerFilename, configuration.platform))
        return failed (UpdaterFailure::InvalidFileName);

    // A withdrawn, unsized or oversized installer is passed over without a failure. Exactly
    // 4294967296 bytes is still accepted; one byte more is not.
    if (offered.withdrawn || ! offered.sizeBytes.has_value() || *offered.sizeBytes <= 0 || *offered.sizeBytes > maxInstallerBytes)
        return noOffer;

    if (! checkReleaseUrl (offered.url, configuration.releasesBaseUrl, offered.installerFilename).ok)
        return failed (UpdaterFailure::UrlNotAllowed);

    const auto offeredVersion = parseSemVer (offered.semver);

    if (! offeredVersion.has_value())
        return failed (UpdaterFailure::InvalidChannel);

    // This precedes the version comparison on purpose of order: with 2.3.0 withdrawn, a current
    // 2.2.1 is still offered, and a skipped version does not silence it.
    if (runningWithdrawn)
        return { UpdaterStatus::WithdrawnUpdateAvailable, UpdaterFailure::None, offered };

    // The skip applies to one exact version text: having skipped "2.4.0", the user is told again
    // once 2.4.1 is current.
    if (compareSemVer (*running, *offeredVersion) < 0)
        return { state.skippedVersion == offered.semver ? UpdaterStatus::UpdateSkipped : UpdaterStatus::UpdateAvailable,
                 UpdaterFailure::None, offered };

    // Also reached when the running version is newer than the offered one. The artifact is still
    // handed back.
    return { UpdaterStatus::UpToDate, UpdaterFailure::None, offered };
}

UpdaterState mergeUpdaterState (const UpdaterState& state, std::optional<int64_t> lastCheck,
                                const std::optional<std::string>& skippedVersion, const std::optional<std::string>& notifiedVersion)
{
    auto merged = state;

    // A check time never moves backwards, so a late result with an older time leaves the stored
    // one in place.
    if (lastCheck.has_value() && *lastCheck > merged.lastSuccessfulAutomaticCheck)
        merged.lastSuccessfulAutomaticCheck = *lastCheck;

    if (skippedVersion.has_value())
        merged.skippedVersion = *skippedVersion;

    if (notifiedVersion.has_value())
        merged.notifiedVersion = *notifiedVersion;

    return merged;
}

} // namespace fernquartz::updater
