#include "CatalogRecords.h"

#include "OnlineEndpoints.h"
#include "Presets/CatalogValidators.h"
#include "Presets/CommunityPresets.h"

#include <cmath>
#include <limits>

namespace orvane::online
{

namespace
{
    template <typename Integer>
    Integer saturate (double value) noexcept
    {
        if (std::isnan (value))
            return 0;

        constexpr auto lowest = (double) std::numeric_limits<Integer>::min();
        constexpr auto highest = (double) std::numeric_limits<Integer>::max();

        // The highest int64 rounds up to 2^63 as a double, so the comparison is >=.
        if (value >= highest)
            return std::numeric_limits<Integer>::max();

        if (value <= lowest)
            return std::numeric_limits<Integer>::min();

        return (Integer) std::trunc (value);
    }

    template <typename Integer>
    Integer saturate (juce::int64 value) noexcept
    {
        return (Integer) juce::jlimit<juce::int64> (std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max(), value);
    }

    juce::var property (const juce::var& object, const juce::Identifier& key)
    {
        return object.getDynamicObject() != nullptr ? object.getProperty (key, {}) : juce::var();
    }

    bool isJsonInteger (const juce::var& value) noexcept
    {
        return value.isInt() || value.isInt64();
    }

    juce::String text (const juce::var& object, const juce::Identifier& key)
    {
        return jsonPropertyToString (object, key);
    }

    StringList list (const juce::var& object, const juce::Identifier& key)
    {
        const auto labels = readJsonLabelList (object, key);
        return StringList (labels.begin(), labels.end());
    }

    juce::String firstNonEmpty (std::initializer_list<juce::String> texts)
    {
        for (const auto& t : texts)
            if (t.isNotEmpty())
                return t;

        return {};
    }

    bool isUpperCaseCurrency (const juce::String& code)
    {
        return code.length() == 3 && code.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    }

    PriceInfo parsePriceInfo (const juce::var& commerce)
    {
        PriceInfo price;
        const auto p = property (commerce, "price");

        if (p.getDynamicObject() == nullptr)
            return price;

        price.present = true;

        for (const auto* key : { "currency", "observed_at", "valid_until", "source_version" })
            if (! property (p, key).isString())
                return price;

        if (! isJsonInteger (property (p, "minor_units")))
            return price;

        price.currency = text (p, "currency");
        price.minorUnits = (juce::int64) property (p, "minor_units");
        price.observedAt = text (p, "observed_at");
        price.validUntil = text (p, "valid_until");
        price.sourceVersion = text (p, "source_version");

        price.valid = isUpperCaseCurrency (price.currency)
                   && price.minorUnits >= 0 && price.minorUnits <= 1000000000000
                   && store::isValidIso8601UtcTimestamp (price.observedAt)
                   && store::isValidIso8601UtcTimestamp (price.validUntil)
                   && price.sourceVersion.isNotEmpty()
                   && juce::Time::fromISO8601 (price.validUntil).toMilliseconds() > juce::Time::fromISO8601 (price.observedAt).toMilliseconds();
        return price;
    }
} // namespace

//==============================================================================
juce::int64 parseSaturatedDecimal (const juce::String& textToRead)
{
    auto p = textToRead.getCharPointer();

    while (p.isWhitespace())
        ++p;

    bool negative = false;

    if (*p == '+' || *p == '-')
        negative = (p.getAndAdvance() == '-');

    // Accumulated toward the sign's end of the range, where it stops.
    constexpr auto highest = std::numeric_limits<juce::int64>::max();
    constexpr auto lowest = std::numeric_limits<juce::int64>::min();
    juce::int64 value = 0;

    for (; p.isDigit(); ++p)
    {
        const auto digit = (juce::int64) (*p - '0');

        if (negative)
        {
            if (value < (lowest + digit) / 10)
                return lowest;

            value = value * 10 - digit;
        }
        else
        {
            if (value > (highest - digit) / 10)
                return highest;

            value = value * 10 + digit;
        }
    }

    return value;
}

juce::int32 readJsonInt (const juce::var& object, const juce::Identifier& key, juce::int32 defaultValue)
{
    const auto value = property (object, key);

    if (isJsonInteger (value))
        return saturate<juce::int32> ((juce::int64) value);

    if (value.isDouble())
        return saturate<juce::int32> ((double) value);

    if (value.isString())
    {
        const auto trimmed = value.toString().trim();
        return trimmed.isEmpty() ? defaultValue : saturate<juce::int32> (parseSaturatedDecimal (trimmed));
    }

    return defaultValue;
}

juce::int64 readJsonInt64 (const juce::var& object, const juce::Identifier& key)
{
    const auto value = property (object, key);

    if (isJsonInteger (value))
        return (juce::int64) value;

    if (value.isDouble())
        return saturate<juce::int64> ((double) value);

    if (value.isString())
        return parseSaturatedDecimal (value.toString().trim());

    return 0;
}

bool readJsonBool (const juce::var& object, const juce::Identifier& key)
{
    const auto value = property (object, key);

    if (value.isBool())
        return (bool) value;

    if (isJsonInteger (value))
        return (juce::int64) value != 0;

    if (value.isDouble())
        return std::trunc ((double) value) != 0.0;

    if (value.isString())
    {
        const auto word = value.toString().trim().toLowerCase();
        return word == "true" || word == "1" || word == "yes" || word == "enabled";
    }

    return false;
}

//==============================================================================
CapabilityRequirements parseCapabilityRequirements (const juce::var& item)
{
    const auto c = property (item, "capabilities");
    CapabilityRequirements r;
    r.requiredRuntime = list (c, "required_runtime");
    r.requiredAuthoring = list (c, "required_authoring");
    r.requiredPresentation = list (c, "required_presentation");

    const std::pair<StringList*, const char*> fallbacks[] = { { &r.requiredRuntime, "required_runtime_capabilities" },
                                                              { &r.requiredAuthoring, "required_authoring_capabilities" },
                                                              { &r.requiredPresentation, "required_presentation_capabilities" } };

    for (const auto& [field, longKey] : fallbacks)
    {
        if (field->empty())
            *field = list (c, longKey);

        if (field->empty())
            *field = list (item, longKey);
    }

    return r;
}

ProductRequirements parseProductRequirements (const juce::var& item)
{
    ProductRequirements r;
    r.requiredProductIds = list (property (item, "products"), "required_product_ids");

    if (r.requiredProductIds.empty())
        r.requiredProductIds = list (item, "required_product_ids");

    return r;
}

PreviewInfo parsePreviewInfo (const juce::var& item)
{
    const auto p = property (item, "preview");
    PreviewInfo preview;
    const auto word = text (p, "status").trim().toLowerCase();

    preview.status = word == "ready" || word == "attached" ? PreviewStatus::Ready
                   : word == "pending"                     ? PreviewStatus::Pending
                   : word == "missing"                     ? PreviewStatus::Missing
                                                           : PreviewStatus::Unrecognised;
    preview.url = text (p, "url");
    preview.lengthMs = readJsonInt (p, "length_ms", 0);
    return preview;
}

CommerceInfo parseCommerceInfo (const juce::var& item)
{
    CommerceInfo commerce;
    const auto c = property (item, "commerce");

    if (c.getDynamicObject() == nullptr)
        return commerce;

    commerce.present = true;

    for (const auto* key : { "content_class", "pack_id", "owning_product_id", "manifest_sha256", "purchase_url" })
        if (! property (c, key).isString())
            return commerce;

    // A floating number or a text is not a shop product number.
    if (! isJsonInteger (property (c, "woo_product_id")))
        return commerce;

    commerce.contentClass = text (c, "content_class");
    commerce.packId = text (c, "pack_id");
    commerce.owningProductId = text (c, "owning_product_id");
    commerce.manifestSha256 = text (c, "manifest_sha256");
    commerce.wooProductId = (juce::int64) property (c, "woo_product_id");
    commerce.purchaseUrl = text (c, "purchase_url");

    const juce::String prefix { store::presetPackProductPrefix };
    commerce.officialPremium = commerce.contentClass == "official_premium"
                            && isValidCatalogId (commerce.packId, 128)
                            && commerce.owningProductId.startsWith (prefix)
                            && isValidCatalogId (commerce.owningProductId.substring (prefix.length()), 96)
                            && store::isSha256Hex (commerce.manifestSha256)
                            && commerce.wooProductId > 0
                            && isFirstPartyHttpsUrl (commerce.purchaseUrl);

    commerce.price = parsePriceInfo (c);
    return commerce;
}

DeliveryInfo parseDeliveryInfo (const juce::var& item)
{
    DeliveryInfo delivery;
    const auto d = property (item, "delivery");

    if (d.getDynamicObject() != nullptr)
    {
        if (const auto available = property (d, "available"); ! available.isVoid() && ! available.isUndefined())
        {
            delivery.availableGiven = true;
            delivery.available = readJsonBool (d, "available");
        }

        delivery.reason = text (d, "reason");
        delivery.packageId = text (d, "package_id");
        delivery.presetId = text (d, "preset_id");
        delivery.sha256 = text (d, "sha256");
        delivery.version = text (d, "version");
        delivery.sizeBytes = readJsonInt64 (d, "size_bytes");
    }

    const auto k = property (item, "package");

    if (delivery.packageId.isEmpty())
        delivery.packageId = text (k, "package_id");

    if (delivery.version.isEmpty())
        delivery.version = text (k, "version");

    if (delivery.sha256.isEmpty())
        delivery.sha256 = text (k, "sha256");

    if (delivery.sizeBytes < 1)
        delivery.sizeBytes = readJsonInt64 (k, "size_bytes");

    return delivery;
}

PresetItem parsePresetItem (const juce::var& item)
{
    PresetItem r;
    r.id = readJsonInt (item, "id", 0);
    r.slug = text (item, "slug");
    r.title = text (item, "title");
    r.excerpt = text (item, "excerpt");
    r.source = text (item, "source");
    r.creator = text (item, "creator");
    r.author = text (item, "author");

    if (r.author.isEmpty())
        r.author = r.creator;

    if (r.creator.isEmpty())
        r.creator = r.author;

    r.assetClass = text (item, "asset_class");
    r.genres = list (item, "genres");
    r.tags = list (item, "tags");
    r.capabilities = parseCapabilityRequirements (item);
    r.products = parseProductRequirements (item);
    r.preview = parsePreviewInfo (item);
    r.commerce = parseCommerceInfo (item);

    const auto links = property (item, "links");
    r.selfUrl = text (links, "self");
    r.webUrl = text (links, "web");
    r.updatedAt = text (item, "updated_at");
    return r;
}

DetailResponse parseDetailResponse (const juce::var& body)
{
    DetailResponse detail;
    static_cast<PresetItem&> (detail) = parsePresetItem (body);

    detail.description = text (body, "description");

    if (detail.description.isEmpty())
        detail.description = detail.excerpt;

    detail.delivery = parseDeliveryInfo (body);

    const auto package = property (body, "package");
    detail.packageId = text (package, "package_id");

    if (detail.packageId.isEmpty())
        detail.packageId = detail.delivery.packageId;

    detail.packageSchemaVersion = readJsonInt (package, "package_schema_version", 0);
    detail.validationStatus = text (package, "validation_status");

    const auto compatibility = property (body, "compatibility");
    detail.policyVersion = text (compatibility, "policy_version");
    detail.orvaneVersionMin = text (compatibility, "orvane_version_min");
    return detail;
}

CatalogPagination parsePagination (const juce::var& body)
{
    const auto meta = property (body, "meta");
    CatalogPagination p;
    p.page = readJsonInt (meta, "page", 1);
    p.perPage = readJsonInt (meta, "per_page", 12);
    p.total = readJsonInt (meta, "total", 0);
    p.totalPages = readJsonInt (meta, "total_pages", 0);
    return p;
}

CatalogListResponse parseListResponse (const juce::var& body)
{
    CatalogListResponse response;

    if (const auto* data = property (body, "data").getArray())
    {
        response.items.reserve ((size_t) data->size());

        for (const auto& element : *data)
            response.items.push_back (parsePresetItem (element));
    }

    response.pagination = parsePagination (body);

    const auto links = property (body, "links");
    response.next = text (links, "next");
    response.prev = text (links, "prev");
    return response;
}

//==============================================================================
bool isValidCatalogId (const juce::String& id, int maxLength)
{
    return store::isValidCatalogIdentifier (id, maxLength);
}

bool isFirstPartyHttpsUrl (const juce::String& url)
{
    return getOnlineEndpoints().isFirstPartyUrl (url);
}

juce::String makeInstallPackageKey (const DetailResponse& detail)
{
    auto key = firstNonEmpty ({ detail.delivery.packageId, detail.packageId, detail.delivery.presetId, detail.slug });

    if (key.isEmpty() && detail.id > 0)
        key = juce::String (detail.id);

    return sanitiseCommunityPresetFolderName (key);
}

juce::File getInstalledPackageFolder (const juce::String& key)
{
    const auto name = sanitiseCommunityPresetFolderName (key);
    const auto root = getCommunityPresetsFolder();

    // A key that sanitises to nothing would name the community root itself.
    if (key.trim().isEmpty() || name.isEmpty() || root == juce::File())
        return {};

    return root.getChildFile (name);
}

juce::String getInstallPhaseLabel (juce::int32 phase)
{
    switch (phase)
    {
        case 1:  return "Downloading";
        case 2:  return "Verifying";
        case 3:  return "Installing";
        case 4:  return "Installed";
        case 5:  return "Delivery disabled";
        case 7:  return "Download failed";
        case 8:  return "Package invalid";
        case 9:  return "Unsupported client";
        case 10: return "Install failed";
        case 11: return "Cancelled";
        default: return "Idle";
    }
}

} // namespace orvane::online
