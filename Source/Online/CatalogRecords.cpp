#include "CatalogRecords.h"

#include "OnlineEndpoints.h"
#include "Presets/CatalogValidators.h"
#include "Presets/CommunityPresets.h"

#include <cmath>
#include <limits>

namespace orvane::online
{

namespace keys
{
    // Looked up once: making an Identifier from text searches JUCE's string pool under a lock.
    const juce::Identifier asset_class { "asset_class" };
    const juce::Identifier author { "author" };
    const juce::Identifier available { "available" };
    const juce::Identifier capabilities { "capabilities" };
    const juce::Identifier commerce { "commerce" };
    const juce::Identifier compatibility { "compatibility" };
    const juce::Identifier content_class { "content_class" };
    const juce::Identifier creator { "creator" };
    const juce::Identifier currency { "currency" };
    const juce::Identifier data { "data" };
    const juce::Identifier delivery { "delivery" };
    const juce::Identifier description { "description" };
    const juce::Identifier excerpt { "excerpt" };
    const juce::Identifier genres { "genres" };
    const juce::Identifier id { "id" };
    const juce::Identifier length_ms { "length_ms" };
    const juce::Identifier links { "links" };
    const juce::Identifier manifest_sha256 { "manifest_sha256" };
    const juce::Identifier meta { "meta" };
    const juce::Identifier minor_units { "minor_units" };
    const juce::Identifier next { "next" };
    const juce::Identifier observed_at { "observed_at" };
    const juce::Identifier orvane_version_min { "orvane_version_min" };
    const juce::Identifier owning_product_id { "owning_product_id" };
    const juce::Identifier pack_id { "pack_id" };
    const juce::Identifier package { "package" };
    const juce::Identifier package_id { "package_id" };
    const juce::Identifier package_schema_version { "package_schema_version" };
    const juce::Identifier page { "page" };
    const juce::Identifier per_page { "per_page" };
    const juce::Identifier policy_version { "policy_version" };
    const juce::Identifier preset_id { "preset_id" };
    const juce::Identifier prev { "prev" };
    const juce::Identifier preview { "preview" };
    const juce::Identifier price { "price" };
    const juce::Identifier products { "products" };
    const juce::Identifier purchase_url { "purchase_url" };
    const juce::Identifier reason { "reason" };
    const juce::Identifier required_authoring { "required_authoring" };
    const juce::Identifier required_authoring_capabilities { "required_authoring_capabilities" };
    const juce::Identifier required_presentation { "required_presentation" };
    const juce::Identifier required_presentation_capabilities { "required_presentation_capabilities" };
    const juce::Identifier required_product_ids { "required_product_ids" };
    const juce::Identifier required_runtime { "required_runtime" };
    const juce::Identifier required_runtime_capabilities { "required_runtime_capabilities" };
    const juce::Identifier self { "self" };
    const juce::Identifier sha256 { "sha256" };
    const juce::Identifier size_bytes { "size_bytes" };
    const juce::Identifier slug { "slug" };
    const juce::Identifier source { "source" };
    const juce::Identifier source_version { "source_version" };
    const juce::Identifier status { "status" };
    const juce::Identifier tags { "tags" };
    const juce::Identifier title { "title" };
    const juce::Identifier total { "total" };
    const juce::Identifier total_pages { "total_pages" };
    const juce::Identifier updated_at { "updated_at" };
    const juce::Identifier url { "url" };
    const juce::Identifier valid_until { "valid_until" };
    const juce::Identifier validation_status { "validation_status" };
    const juce::Identifier version { "version" };
    const juce::Identifier web { "web" };
    const juce::Identifier woo_product_id { "woo_product_id" };
} // namespace keys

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
        const auto p = property (commerce, keys::price);

        if (p.getDynamicObject() == nullptr)
            return price;

        price.present = true;

        for (const auto* key : { &keys::currency, &keys::observed_at, &keys::valid_until, &keys::source_version })
            if (! property (p, *key).isString())
                return price;

        if (! isJsonInteger (property (p, keys::minor_units)))
            return price;

        price.currency = text (p, keys::currency);
        price.minorUnits = (juce::int64) property (p, keys::minor_units);
        price.observedAt = text (p, keys::observed_at);
        price.validUntil = text (p, keys::valid_until);
        price.sourceVersion = text (p, keys::source_version);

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
    const auto c = property (item, keys::capabilities);
    CapabilityRequirements r;
    r.requiredRuntime = list (c, keys::required_runtime);
    r.requiredAuthoring = list (c, keys::required_authoring);
    r.requiredPresentation = list (c, keys::required_presentation);

    const std::pair<StringList*, const juce::Identifier*> fallbacks[] = { { &r.requiredRuntime, &keys::required_runtime_capabilities },
                                                                          { &r.requiredAuthoring, &keys::required_authoring_capabilities },
                                                                          { &r.requiredPresentation, &keys::required_presentation_capabilities } };

    for (const auto& [field, longKey] : fallbacks)
    {
        if (field->empty())
            *field = list (c, *longKey);

        if (field->empty())
            *field = list (item, *longKey);
    }

    return r;
}

ProductRequirements parseProductRequirements (const juce::var& item)
{
    ProductRequirements r;
    r.requiredProductIds = list (property (item, keys::products), "required_product_ids");

    if (r.requiredProductIds.empty())
        r.requiredProductIds = list (item, keys::required_product_ids);

    return r;
}

PreviewInfo parsePreviewInfo (const juce::var& item)
{
    const auto p = property (item, keys::preview);
    PreviewInfo preview;
    const auto word = text (p, keys::status).trim().toLowerCase();

    preview.status = word == "ready" || word == "attached" ? PreviewStatus::Ready
                   : word == "pending"                     ? PreviewStatus::Pending
                   : word == "missing"                     ? PreviewStatus::Missing
                                                           : PreviewStatus::Unrecognised;
    preview.url = text (p, keys::url);
    preview.lengthMs = readJsonInt (p, keys::length_ms, 0);
    return preview;
}

CommerceInfo parseCommerceInfo (const juce::var& item)
{
    CommerceInfo commerce;
    const auto c = property (item, keys::commerce);

    if (c.getDynamicObject() == nullptr)
        return commerce;

    commerce.present = true;

    for (const auto* key : { &keys::content_class, &keys::pack_id, &keys::owning_product_id, &keys::manifest_sha256, &keys::purchase_url })
        if (! property (c, *key).isString())
            return commerce;

    // A floating number or a text is not a shop product number.
    if (! isJsonInteger (property (c, keys::woo_product_id)))
        return commerce;

    commerce.contentClass = text (c, keys::content_class);
    commerce.packId = text (c, keys::pack_id);
    commerce.owningProductId = text (c, keys::owning_product_id);
    commerce.manifestSha256 = text (c, keys::manifest_sha256);
    commerce.wooProductId = (juce::int64) property (c, keys::woo_product_id);
    commerce.purchaseUrl = text (c, keys::purchase_url);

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
    const auto d = property (item, keys::delivery);

    if (d.getDynamicObject() != nullptr)
    {
        if (const auto available = property (d, keys::available); ! available.isVoid() && ! available.isUndefined())
        {
            delivery.availableGiven = true;
            delivery.available = readJsonBool (d, keys::available);
        }

        delivery.reason = text (d, keys::reason);
        delivery.packageId = text (d, keys::package_id);
        delivery.presetId = text (d, keys::preset_id);
        delivery.sha256 = text (d, keys::sha256);
        delivery.version = text (d, keys::version);
        delivery.sizeBytes = readJsonInt64 (d, keys::size_bytes);
    }

    const auto k = property (item, keys::package);

    if (delivery.packageId.isEmpty())
        delivery.packageId = text (k, keys::package_id);

    if (delivery.version.isEmpty())
        delivery.version = text (k, keys::version);

    if (delivery.sha256.isEmpty())
        delivery.sha256 = text (k, keys::sha256);

    if (delivery.sizeBytes < 1)
        delivery.sizeBytes = readJsonInt64 (k, keys::size_bytes);

    return delivery;
}

PresetItem parsePresetItem (const juce::var& item)
{
    PresetItem r;
    r.id = readJsonInt (item, keys::id, 0);
    r.slug = text (item, keys::slug);
    r.title = text (item, keys::title);
    r.excerpt = text (item, keys::excerpt);
    r.source = text (item, keys::source);
    r.creator = text (item, keys::creator);
    r.author = text (item, keys::author);

    if (r.author.isEmpty())
        r.author = r.creator;

    if (r.creator.isEmpty())
        r.creator = r.author;

    r.assetClass = text (item, keys::asset_class);
    r.genres = list (item, keys::genres);
    r.tags = list (item, keys::tags);
    r.capabilities = parseCapabilityRequirements (item);
    r.products = parseProductRequirements (item);
    r.preview = parsePreviewInfo (item);
    r.commerce = parseCommerceInfo (item);

    const auto links = property (item, keys::links);
    r.selfUrl = text (links, keys::self);
    r.webUrl = text (links, keys::web);
    r.updatedAt = text (item, keys::updated_at);
    return r;
}

DetailResponse parseDetailResponse (const juce::var& body)
{
    DetailResponse detail;
    static_cast<PresetItem&> (detail) = parsePresetItem (body);

    detail.description = text (body, keys::description);

    if (detail.description.isEmpty())
        detail.description = detail.excerpt;

    detail.delivery = parseDeliveryInfo (body);

    const auto package = property (body, keys::package);
    detail.packageId = text (package, keys::package_id);

    if (detail.packageId.isEmpty())
        detail.packageId = detail.delivery.packageId;

    detail.packageSchemaVersion = readJsonInt (package, keys::package_schema_version, 0);
    detail.validationStatus = text (package, keys::validation_status);

    const auto compatibility = property (body, keys::compatibility);
    detail.policyVersion = text (compatibility, keys::policy_version);
    detail.orvaneVersionMin = text (compatibility, keys::orvane_version_min);
    return detail;
}

CatalogPagination parsePagination (const juce::var& body)
{
    const auto meta = property (body, keys::meta);
    CatalogPagination p;
    p.page = readJsonInt (meta, keys::page, 1);
    p.perPage = readJsonInt (meta, keys::per_page, 12);
    p.total = readJsonInt (meta, keys::total, 0);
    p.totalPages = readJsonInt (meta, keys::total_pages, 0);
    return p;
}

CatalogListResponse parseListResponse (const juce::var& body)
{
    CatalogListResponse response;

    if (const auto* data = property (body, keys::data).getArray())
    {
        response.items.reserve ((size_t) data->size());

        for (const auto& element : *data)
            response.items.push_back (parsePresetItem (element));
    }

    response.pagination = parsePagination (body);

    const auto links = property (body, keys::links);
    response.next = text (links, keys::next);
    response.prev = text (links, keys::prev);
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
