#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/*  The value records of the online catalogue's answers and the lenient readers that fill them.

    Readers never fail: a missing, null or wrongly typed value leaves its field at the default,
    so a record always exists, and validity is carried by explicit flags (officialPremium,
    PriceInfo::valid, DeliveryInfo::availableGiven). Records own all their texts and hold no
    reference to the JSON they came from. Pure; any thread.
*/
namespace orvane::online
{

using StringList = std::vector<juce::String>;

struct CapabilityRequirements
{
    StringList requiredRuntime, requiredAuthoring, requiredPresentation;
};

struct ProductRequirements
{
    StringList requiredProductIds;
};

enum class PreviewStatus : juce::int32
{
    Missing = 0,
    Pending = 1,
    Ready = 2,
    Unrecognised = 3
};

struct PreviewInfo
{
    PreviewStatus status = PreviewStatus::Unrecognised;
    juce::String url;
    juce::int32 lengthMs = 0;
};

struct PriceInfo
{
    bool present = false;
    bool valid = false;
    juce::String currency;
    juce::int64 minorUnits = 0;
    juce::String observedAt, validUntil, sourceVersion;
};

struct CommerceInfo
{
    bool present = false;
    bool officialPremium = false;
    juce::String contentClass, packId, owningProductId, manifestSha256;
    juce::int64 wooProductId = 0;
    juce::String purchaseUrl;
    PriceInfo price;
};

struct PresetItem
{
    juce::int32 id = 0;
    juce::String slug, title, excerpt, source, creator, author, assetClass;
    StringList genres, tags;
    CapabilityRequirements capabilities;
    ProductRequirements products;
    PreviewInfo preview;
    CommerceInfo commerce;
    juce::String selfUrl, webUrl, updatedAt;
};

struct DeliveryInfo
{
    bool available = false;
    bool availableGiven = false;
    juce::String reason, packageId, presetId, sha256;
    juce::int64 sizeBytes = 0;
    juce::String version;
};

struct DetailResponse : PresetItem
{
    juce::String description;
    DeliveryInfo delivery;
    juce::String packageId;
    juce::int32 packageSchemaVersion = 0;
    juce::String validationStatus, policyVersion, orvaneVersionMin;
};

struct CatalogPagination
{
    juce::int32 page = 1, perPage = 12, total = 0, totalPages = 0;
};

/** One page of a list answer (CatalogService::ListResponse). */
struct CatalogListResponse
{
    std::vector<PresetItem> items;
    CatalogPagination pagination;
    juce::String next, prev;
};

/** The progress phase of a community install; 6 is not used. */
enum class CommunityInstallPhase : juce::int32
{
    Idle = 0,
    Downloading = 1,
    Verifying = 2,
    Installing = 3,
    Installed = 4,
    DeliveryDisabled = 5,
    DownloadFailed = 7,
    PackageInvalid = 8,
    UnsupportedClient = 9,
    InstallFailed = 10,
    Cancelled = 11
};

//==============================================================================
/** A 32-bit integer from a number (fraction dropped) or a trimmed string's leading decimal
    integer (no leading digits: 0); defaultValue for an empty string, a boolean, null, an array,
    an object or a missing key. Numbers and digit runs beyond the range saturate to its ends;
    NaN gives 0.
*/
juce::int32 readJsonInt (const juce::var& object, const juce::Identifier& key, juce::int32 defaultValue);

/** A 64-bit integer from a number (fraction dropped) or a trimmed string's leading decimal
    integer; 0 for anything else. Saturates like readJsonInt.
*/
juce::int64 readJsonInt64 (const juce::var& object, const juce::Identifier& key);

/** A boolean's value; a number's integer part not zero; a trimmed, lower-cased string equal to
    "true", "1", "yes" or "enabled"; false for anything else.
*/
bool readJsonBool (const juce::var& object, const juce::Identifier& key);

/** A trimmed decimal reading: optional sign, digits up to the first other character, saturated. */
juce::int64 parseSaturatedDecimal (const juce::String& text);

//==============================================================================
PresetItem parsePresetItem (const juce::var& item);
DetailResponse parseDetailResponse (const juce::var& body);
CatalogListResponse parseListResponse (const juce::var& body);
CatalogPagination parsePagination (const juce::var& body);

CapabilityRequirements parseCapabilityRequirements (const juce::var& item);
ProductRequirements parseProductRequirements (const juce::var& item);
PreviewInfo parsePreviewInfo (const juce::var& item);
CommerceInfo parseCommerceInfo (const juce::var& item);
DeliveryInfo parseDeliveryInfo (const juce::var& item);

//==============================================================================
/** 1..maxLength characters of a-z, 0-9, ".", "_" and "-", the first a-z or 0-9. */
bool isValidCatalogId (const juce::String& text, int maxLength);

/** The product's one address rule for the maker's web host (see OnlineEndpoints). */
bool isFirstPartyHttpsUrl (const juce::String& url);

/** The install key of an item: the first non-empty of the delivery's package id, the detail's
    package id, the delivery's preset id and the slug, else the id when above 0, as a folder name.
*/
juce::String makeInstallPackageKey (const DetailResponse& detail);

/** The installed community package folder of a key; empty for a blank key. */
juce::File getInstalledPackageFolder (const juce::String& key);

/** The label of a phase; "Idle" for any value without one. */
juce::String getInstallPhaseLabel (juce::int32 phase);

} // namespace orvane::online
