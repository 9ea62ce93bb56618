#pragma once

#include "UpdaterConfiguration.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

/*  The release channel document of the update service, its validation, and the decision what
    the running product is told. Everything here is pure; any thread.
*/
namespace fernquartz::updater
{

/** What a check or a download leaves; the presenter's only input besides the texts. */
enum class UpdaterStatus : int32_t
{
    Idle = 0,
    Checking = 1,
    NoUpdate = 2,
    UpToDate = 3,
    UpdateAvailable = 4,
    UpdateSkipped = 5,
    Downloading = 6,
    InstallerReady = 7,
    CheckFailed = 8,
    DownloadFailed = 9,
    WithdrawnUpdateAvailable = 10,
    Withdrawn = 11
};

/** Why a check or a download failed; None with every other status. */
enum class UpdaterFailure : int32_t
{
    None = 0,
    RequestFailed = 1,
    TimedOut = 2,
    InvalidChannel = 3,
    UnsupportedSchema = 4,
    ProductMismatch = 5,
    ChannelMismatch = 6,
    UrlNotAllowed = 7,
    InvalidMinOs = 8,
    OsVersionUnknown = 9,
    ArtifactRejected = 10,
    InvalidFileName = 11,
    SizeMismatch = 12,
    ChecksumMismatch = 13,
    Cancelled = 14,
    WriteFailed = 15,
    PlacementFailed = 16
};

/** One installer of one version for one platform and architecture. */
struct ReleaseArtifact
{
    int64_t schemaVersion = 0;
    std::string productId, channel, semver, clientBuild, platform, arch, installerFilename, url, sha256, minOs, releasedAt, notesUrl;
    std::vector<std::string> includes;
    std::optional<std::string> withdrawnAt, withdrawalReason;
    std::optional<int64_t> sizeBytes;
    bool isSigned = false;
    bool notarized = false;
    bool withdrawn = false;
};

struct ReleaseSelection
{
    std::string platform, arch;
    std::optional<ReleaseArtifact> current, previous;
};

struct ReleaseChannel
{
    int64_t schemaVersion = 0;
    std::string productId, channel;
    std::vector<ReleaseArtifact> artifacts;
    std::vector<ReleaseSelection> selections;
};

struct UpdateCheckOutcome
{
    UpdaterStatus status = UpdaterStatus::Idle;
    UpdaterFailure failure = UpdaterFailure::None;
    std::optional<ReleaseArtifact> artifact;
};

/** The largest installer the updater takes: 4 GiB. */
static constexpr int64_t maxInstallerBytes = 4294967296LL;

/** The largest release channel document taken: 1 MiB. */
static constexpr int64_t maxReleaseChannelBytes = 1048576;

/** The signed message of a channel is this tag followed by the document's exact bytes. */
static constexpr const char* releaseChannelSignatureTag = "ORVANE_RELEASE_CHANNEL_V1\n";

/** A channel's signature file: its detached Ed25519 signature as 128 lower-case hex digits. */
static constexpr int releaseChannelSignatureLength = 128;

/** The document (UTF-8 JSON bytes, read by the bounded parser), or the empty channel with
    error set to InvalidChannel (3) for any defect.
*/
ReleaseChannel parseReleaseChannel (const juce::MemoryBlock& document, int& error);

/** The same for a text's UTF-8 bytes. */
ReleaseChannel parseReleaseChannel (const juce::String& text, int& error);

/** True when the signature file holds exactly releaseChannelSignatureLength lower-case hex
    digits, the Ed25519 signature by the key (64 lower-case hex digits) of the tag followed by
    the document's bytes.
*/
bool verifyReleaseChannelSignature (const juce::MemoryBlock& document, const juce::MemoryBlock& signatureFile,
                                    const std::string& publicKeyHex);

/** The channel of a signed document: error set to InvalidChannel (3), and nothing of the
    document read, unless the signature verifies; then as parseReleaseChannel.
*/
ReleaseChannel readSignedReleaseChannel (const juce::MemoryBlock& document, const juce::MemoryBlock& signatureFile,
                                         const std::string& publicKeyHex, int& error);

/** A valid artifact object; nothing otherwise. */
std::optional<ReleaseArtifact> parseReleaseArtifact (const juce::var& value);

bool isArtifactUsable (const ReleaseArtifact& artifact);
bool artifactBelongsToChannel (const ReleaseChannel& channel, const UpdaterConfiguration& configuration, const ReleaseArtifact& artifact);
bool isSelectionEntryValid (const ReleaseChannel& channel, const UpdaterConfiguration& configuration,
                            const ReleaseSelection& selection, const std::optional<ReleaseArtifact>& entry);
bool archMatchesRunning (const UpdaterConfiguration& configuration, const std::string& arch);
bool meetsSigningRequirement (const ReleaseArtifact& artifact, const UpdaterConfiguration& configuration);

/** What the running product (configuration with osVersion set) is told about the channel. */
UpdateCheckOutcome selectArtifactForPlatform (const ReleaseChannel& channel, const UpdaterConfiguration& configuration,
                                              const UpdaterState& state);

/** The state with the given values merged in: a later check time, and any given version text
    (an empty one clears it).
*/
UpdaterState mergeUpdaterState (const UpdaterState& state, std::optional<int64_t> lastCheck,
                                const std::optional<std::string>& skippedVersion,
                                const std::optional<std::string>& notifiedVersion);

} // namespace fernquartz::updater
