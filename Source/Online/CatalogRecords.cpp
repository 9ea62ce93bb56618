/*
 * Turns parsed JSON answers of the catalogue into value records, and derives install keys, folders
 * and phase labels from them. The public parse functions wrap the JSON in Members, a borrowed
 * view, and pass it to the private readers, which copy out texts and numbers. Several fields have
 * fallback places, so the order of the reads decides which one wins. Price and commerce are
 * stricter than the rest: types are checked before anything is copied, and a flag tells whether
 * the values passed. The address check needs the first-party host list, which is fetched once per
 * answer and handed down.
 */
#include "CatalogRecords.h"

#include "OnlineEndpoints.h"
#include "Platform/SecureUrlPolicy.h"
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
    // Drops the fraction and pins values outside the type's range to its nearest end. The range is
    // tested before the cast, because casting a double that does not fit is undefined in C++. For
    // int32, -3.9 gives -3 and 3e9 gives 2147483647.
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

    // The overload for whole numbers, which never pass through a double and so lose no digits
    // above 2^53. Callers cast the var to int64 or double explicitly, and that cast selects the
    // overload.
    template <typename Integer>
    Integer saturate (juce::int64 value) noexcept
    {
        return (Integer) juce::jlimit<juce::int64> (std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max(), value);
    }

    /** The members of a JSON object, or of nothing when the value is not one: every member of
        nothing reads as void. Members are read in place, never copied out of the answer.
    */
    class Members
    {
    public:
        // Keeps a pointer into the object's own properties, so the JSON value must outlive this
        // view. Anything but an object, an array included, leaves the pointer null.
        explicit Members (const juce::var& value)
        {
            if (auto* object = value.getDynamicObject())
                members = &object->getProperties();
        }

        bool exist() const noexcept { return members != nullptr; }

        const juce::var& operator[] (const juce::Identifier& key) const noexcept
        {
            // A reference is returned, so the void value has to outlive the call; hence one static
            // shared by all views.
            static const juce::var none;
            return members != nullptr ? (*members)[key] : none;
        }

        // Steps into a nested object. Steps can be chained without testing each level, since a
        // view of nothing yields another view of nothing. A reference read through a temporary
        // view stays good, as it points into the JSON and not into the view.
        Members operator() (const juce::Identifier& key) const { return Members ((*this)[key]); }

    private:
        const juce::NamedValueSet* members = nullptr;
    };

    // False for booleans, doubles and numeric texts, which the strict price and commerce checks
    // rely on: 1250 passes, while 1250.0 held as a double and "1250" do not.
    bool isJsonInteger (const juce::var& value) noexcept
    {
        return value.isInt() || value.isInt64();
    }

    juce::int32 readInt (const juce::var& value, juce::int32 defaultValue)
    {
        if (isJsonInteger (value))
            return saturate<juce::int32> ((juce::int64) value);

        if (value.isDouble())
            return saturate<juce::int32> ((double) value);

        if (value.isString())
        {
            // Only a blank text takes the default. Text without leading digits counts as a number
            // and gives 0, so with a default of 12, "  " reads as 12, "24 items" as 24 and "many"
            // as 0.
            const auto trimmed = value.toString().trim();
            return trimmed.isEmpty() ? defaultValue : saturate<juce::int32> (parseSaturatedDecimal (trimmed));
        }

        return defaultValue;
    }

    // Has no default parameter: blank text needs no special case here, because the decimal reader
    // already gives 0 for it.
    juce::int64 readInt64 (const juce::var& value)
    {
        if (isJsonInteger (value))
            return (juce::int64) value;

        if (value.isDouble())
            return saturate<juce::int64> ((double) value);

        if (value.isString())
            return parseSaturatedDecimal (value.toString().trim());

        return 0;
    }

    bool readBool (const juce::var& value)
    {
        if (value.isBool())
            return (bool) value;

        if (isJsonInteger (value))
            return (juce::int64) value != 0;

        // Truncated as a double, not cast to an integer, so a huge value needs no range check. 0.9
        // reads false and -1.5 reads true.
        if (value.isDouble())
            return std::trunc ((double) value) != 0.0;

        if (value.isString())
        {
            const auto word = value.toString().trim().toLowerCase();
            return word == "true" || word == "1" || word == "yes" || word == "enabled";
        }

        return false;
    }

    juce::String text (const juce::var& value)
    {
        return jsonValueToString (value);
    }

    // Gives an empty list for anything but an array, which the capability and product readers take
    // as the signal to try the next place. Elements that yield no label are dropped, so the list
    // can be shorter than the array and its indices need not match.
    StringList list (const juce::var& value)
    {
        StringList labels;

        if (const auto* array = value.getArray())
        {
            labels.reserve ((size_t) array->size());

            for (const auto& element : *array)
                if (auto label = readJsonLabel (element))
                    labels.push_back (std::move (*label));
        }

        return labels;
    }

    // The order of the arguments is the order of preference. Nothing is trimmed, so a text of
    // spaces counts as non-empty and wins.
    juce::String firstNonEmpty (std::initializer_list<juce::String> texts)
    {
        for (const auto& t : texts)
            if (t.isNotEmpty())
                return t;

        return {};
    }

    bool isUpperCaseCurrency (const juce::String& code)
    {
        // The length test also rejects the empty text, which containsOnly alone would accept.
        // "EUR" passes; "eur" and "EURO" do not.
        return code.length() == 3 && code.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    }

    /** The hosts of the product's address rule, found once for a whole answer. */
    juce::StringArray getFirstPartyHosts()
    {
        return getOnlineEndpoints().getAllowedHosts();
    }

    // Leaves three outcomes to tell apart: no price object (present false), a price with a wrongly
    // typed member (present true, fields at their defaults), and a price whose fields are filled
    // but may still break a rule. Only valid says that the fields can be used.
    PriceInfo readPrice (const Members& commerce)
    {
        PriceInfo price;
        const auto p = commerce (keys::price);

        if (! p.exist())
            return price;

        price.present = true;

        // Every type is checked before the first field is written, so a price with one wrong
        // member never ends up half filled. A missing member is void, not a string, and stops here
        // too.
        for (const auto* key : { &keys::currency, &keys::observed_at, &keys::valid_until, &keys::source_version })
            if (! p[*key].isString())
                return price;

        if (! isJsonInteger (p[keys::minor_units]))
            return price;

        // From here the fields are kept even when a rule fails. The amount may be 0 and may equal
        // the upper limit, but the end time must be strictly later than the observation, so equal
        // timestamps are not valid. The current time plays no part: an expired price can still be
        // valid, and expiry is for the caller to judge.
        price.currency = text (p[keys::currency]);
        price.minorUnits = (juce::int64) p[keys::minor_units];
        price.observedAt = text (p[keys::observed_at]);
        price.validUntil = text (p[keys::valid_until]);
        price.sourceVersion = text (p[keys::source_version]);

        // Valid timestamps have one fixed width, so they order as their texts do.
        price.valid = isUpperCaseCurrency (price.currency)
                   && price.minorUnits >= 0 && price.minorUnits <= 1000000000000
                   && store::isValidIso8601UtcTimestamp (price.observedAt)
                   && store::isValidIso8601UtcTimestamp (price.validUntil)
                   && price.sourceVersion.isNotEmpty()
                   && price.validUntil.compare (price.observedAt) > 0;
        return price;
    }

    // Looks for each of the three lists in up to three places: the short name inside capabilities,
    // the long name inside capabilities, then the long name on the item itself.
    CapabilityRequirements readCapabilities (const Members& item)
    {
        const auto c = item (keys::capabilities);
        CapabilityRequirements r;
        r.requiredRuntime = list (c[keys::required_runtime]);
        r.requiredAuthoring = list (c[keys::required_authoring]);
        r.requiredPresentation = list (c[keys::required_presentation]);

        // Pairs each list with its long key by address, so the loop fills the members of r
        // directly. A new requirement list needs its own row here to get the fallbacks.
        const std::pair<StringList*, const juce::Identifier*> fallbacks[] = { { &r.requiredRuntime, &keys::required_runtime_capabilities },
                                                                              { &r.requiredAuthoring, &keys::required_authoring_capabilities },
                                                                              { &r.requiredPresentation, &keys::required_presentation_capabilities } };

        // Each list falls back on its own, and the second test sees the result of the first. An
        // empty array counts as absent: with required_runtime given as [] and the item's
        // required_runtime_capabilities as ["a"], the result is ["a"]. Lists from different places
        // are never merged.
        for (const auto& [field, longKey] : fallbacks)
        {
            if (field->empty())
                *field = list (c[*longKey]);

            if (field->empty())
                *field = list (item[*longKey]);
        }

        return r;
    }

    // Same rule as for capabilities, with two places: the products object wins, and the item's own
    // member is read only when that gives no labels.
    ProductRequirements readProducts (const Members& item)
    {
        ProductRequirements r;
        r.requiredProductIds = list (item (keys::products)[keys::required_product_ids]);

        if (r.requiredProductIds.empty())
            r.requiredProductIds = list (item[keys::required_product_ids]);

        return r;
    }

    PreviewInfo readPreview (const Members& item)
    {
        const auto p = item (keys::preview);
        PreviewInfo preview;
        // Trimmed and lower-cased before comparing, so " Attached " counts as Ready. An item
        // without a preview object gives an empty word and hence Unrecognised, not Missing, which
        // the answer has to state itself. The address and length are read whatever the status is.
        const auto word = text (p[keys::status]).trim().toLowerCase();

        preview.status = word == "ready" || word == "attached" ? PreviewStatus::Ready
                       : word == "pending"                     ? PreviewStatus::Pending
                       : word == "missing"                     ? PreviewStatus::Missing
                                                               : PreviewStatus::Unrecognised;
        preview.url = text (p[keys::url]);
        preview.lengthMs = readInt (p[keys::length_ms], 0);
        return preview;
    }

    // Works in two stages: wrong types stop the read with only present set, and then the rules
    // decide officialPremium. The fields stay filled when a rule fails, so callers must test the
    // flag and not the presence of a text.
    CommerceInfo readCommerce (const Members& item, const juce::StringArray& firstPartyHosts)
    {
        CommerceInfo commerce;
        const auto c = item (keys::commerce);

        if (! c.exist())
            return commerce;

        commerce.present = true;

        for (const auto* key : { &keys::content_class, &keys::pack_id, &keys::owning_product_id, &keys::manifest_sha256, &keys::purchase_url })
            if (! c[*key].isString())
                return commerce;

        // A floating number or a text is not a shop product number.
        if (! isJsonInteger (c[keys::woo_product_id]))
            return commerce;

        commerce.contentClass = text (c[keys::content_class]);
        commerce.packId = text (c[keys::pack_id]);
        commerce.owningProductId = text (c[keys::owning_product_id]);
        commerce.manifestSha256 = text (c[keys::manifest_sha256]);
        commerce.wooProductId = (juce::int64) c[keys::woo_product_id];
        commerce.purchaseUrl = text (c[keys::purchase_url]);

        // Built once, on the first call that gets this far, and reused for every later item.
        static const juce::String prefix { store::presetPackProductPrefix };
        // All conditions must hold together. The product id is tested in two parts: it must start
        // with the prefix, and the remainder alone must be a catalogue id of at most 96
        // characters. A bare prefix therefore fails, as its remainder is empty. The purchase
        // address must pass the secure address check against the hosts handed in.
        commerce.officialPremium = commerce.contentClass == "official_premium"
                                && isValidCatalogId (commerce.packId, 128)
                                && commerce.owningProductId.startsWith (prefix)
                                && isValidCatalogId (commerce.owningProductId.substring (prefix.length()), 96)
                                && store::isSha256Hex (commerce.manifestSha256)
                                && commerce.wooProductId > 0
                                && platform::checkSecureUrl (commerce.purchaseUrl, firstPartyHosts).has_value();

        // Read even when officialPremium is false, so a valid price does not imply an official
        // item; the two flags are independent. It is not reached when a type check above has
        // failed, which leaves price.present false.
        commerce.price = readPrice (c);
        return commerce;
    }

    // Takes the host list as a parameter so that a list answer can share one lookup among its
    // items.
    PresetItem readPresetItem (const Members& item, const juce::StringArray& firstPartyHosts)
    {
        PresetItem r;
        r.id = readInt (item[keys::id], 0);
        r.slug = text (item[keys::slug]);
        r.title = text (item[keys::title]);
        r.excerpt = text (item[keys::excerpt]);
        r.source = text (item[keys::source]);
        r.creator = text (item[keys::creator]);
        r.author = text (item[keys::author]);

        // The two names stand in for each other. After both steps they are either both filled or
        // both empty; when the answer gives both, neither is changed.
        if (r.author.isEmpty())
            r.author = r.creator;

        if (r.creator.isEmpty())
            r.creator = r.author;

        r.assetClass = text (item[keys::asset_class]);
        r.genres = list (item[keys::genres]);
        r.tags = list (item[keys::tags]);
        r.capabilities = readCapabilities (item);
        r.products = readProducts (item);
        r.preview = readPreview (item);
        r.commerce = readCommerce (item, firstPartyHosts);

        const auto links = item (keys::links);
        r.selfUrl = text (links[keys::self]);
        r.webUrl = text (links[keys::web]);
        r.updatedAt = text (item[keys::updated_at]);
        return r;
    }
} // namespace

//==============================================================================
juce::int64 parseSaturatedDecimal (const juce::String& textToRead)
{
    auto p = textToRead.getCharPointer();

    while (p.isWhitespace())
        ++p;

    bool negative = false;

    // Takes at most one sign. In "-+5" the second sign is not a digit, so the loop below never
    // starts and the result is 0.
    if (*p == '+' || *p == '-')
        negative = (p.getAndAdvance() == '-');

    // Accumulated toward the sign's end of the range, where it stops.
    constexpr auto highest = std::numeric_limits<juce::int64>::max();
    constexpr auto lowest = std::numeric_limits<juce::int64>::min();
    juce::int64 value = 0;

    // Stops at the first character that is not a digit, the end of the text included, so "12.9"
    // gives 12.
    for (; p.isDigit(); ++p)
    {
        const auto digit = (juce::int64) (*p - '0');

        if (negative)
        {
            // Tests before multiplying, since signed overflow is undefined. With value
            // -922337203685477580, a digit of 8 still fits and gives exactly the lowest int64,
            // while a 9 makes the limit -922337203685477579 and returns the lowest at once.
            // Building negatives downward is what lets that lowest value be read, as it has no
            // positive counterpart.
            if (value < (lowest + digit) / 10)
                return lowest;

            value = value * 10 - digit;
        }
        else
        {
            // The mirror of the test above: after 922337203685477580 a digit of 7 reaches the
            // highest int64 exactly, and an 8 returns it early, with the remaining digits ignored.
            if (value > (highest - digit) / 10)
                return highest;

            value = value * 10 + digit;
        }
    }

    return value;
}

// A value that is not an object behaves like one without the key, so it gives the default as well.
juce::int32 readJsonInt (const juce::var& object, const juce::Identifier& key, juce::int32 defaultValue)
{
    return readInt (Members (object)[key], defaultValue);
}

juce::int64 readJsonInt64 (const juce::var& object, const juce::Identifier& key)
{
    return readInt64 (Members (object)[key]);
}

bool readJsonBool (const juce::var& object, const juce::Identifier& key)
{
    return readBool (Members (object)[key]);
}

//==============================================================================
CapabilityRequirements parseCapabilityRequirements (const juce::var& item)
{
    return readCapabilities (Members (item));
}

ProductRequirements parseProductRequirements (const juce::var& item)
{
    return readProducts (Members (item));
}

PreviewInfo parsePreviewInfo (const juce::var& item)
{
    return readPreview (Members (item));
}

CommerceInfo parseCommerceInfo (const juce::var& item)
{
    return readCommerce (Members (item), getFirstPartyHosts());
}

// Merges two places: the delivery object comes first, and the package object fills what is still
// unset. The package is consulted even when there is no delivery object, but the reason, preset id
// and availability come from delivery alone.
DeliveryInfo parseDeliveryInfo (const juce::var& item)
{
    DeliveryInfo delivery;
    const Members body (item);

    if (const auto d = body (keys::delivery); d.exist())
    {
        // Separates "not stated" from "stated as false". A missing key or a JSON null leaves
        // availableGiven false; any other value sets it, even one of a type that readBool turns
        // into false.
        if (const auto& available = d[keys::available]; ! available.isVoid() && ! available.isUndefined())
        {
            delivery.availableGiven = true;
            delivery.available = readBool (available);
        }

        delivery.reason = text (d[keys::reason]);
        delivery.packageId = text (d[keys::package_id]);
        delivery.presetId = text (d[keys::preset_id]);
        delivery.sha256 = text (d[keys::sha256]);
        delivery.version = text (d[keys::version]);
        delivery.sizeBytes = readInt64 (d[keys::size_bytes]);
    }

    const auto k = body (keys::package);

    if (delivery.packageId.isEmpty())
        delivery.packageId = text (k[keys::package_id]);

    if (delivery.version.isEmpty())
        delivery.version = text (k[keys::version]);

    if (delivery.sha256.isEmpty())
        delivery.sha256 = text (k[keys::sha256]);

    // Any size below 1 counts as unknown, so a delivery size of 0 with a package size of 2048
    // gives 2048. If the package has none either, its value replaces the first one, and the result
    // is 0.
    if (delivery.sizeBytes < 1)
        delivery.sizeBytes = readInt64 (k[keys::size_bytes]);

    return delivery;
}

PresetItem parsePresetItem (const juce::var& item)
{
    return readPresetItem (Members (item), getFirstPartyHosts());
}

DetailResponse parseDetailResponse (const juce::var& body)
{
    DetailResponse detail;
    // Assigns through the base reference, so just the inherited fields are set. This has to come
    // first, because the description below falls back to the excerpt it fills.
    static_cast<PresetItem&> (detail) = parsePresetItem (body);
    const Members members (body);

    detail.description = text (members[keys::description]);

    if (detail.description.isEmpty())
        detail.description = detail.excerpt;

    detail.delivery = parseDeliveryInfo (body);

    const auto package = members (keys::package);
    // The preference is the reverse of the one in parseDeliveryInfo: here the package wins over
    // the delivery. With "a" in delivery and "b" in package, delivery.packageId is "a" and
    // detail.packageId is "b". The delivery must already be parsed for the fallback to work.
    detail.packageId = text (package[keys::package_id]);

    if (detail.packageId.isEmpty())
        detail.packageId = detail.delivery.packageId;

    detail.packageSchemaVersion = readInt (package[keys::package_schema_version], 0);
    detail.validationStatus = text (package[keys::validation_status]);

    const auto compatibility = members (keys::compatibility);
    detail.policyVersion = text (compatibility[keys::policy_version]);
    detail.orvaneVersionMin = text (compatibility[keys::orvane_version_min]);
    return detail;
}

// The defaults repeat those of CatalogPagination, so an answer without meta equals a fresh record;
// change both together. Numbers are taken as sent: a page of 0 or a negative total is not
// corrected.
CatalogPagination parsePagination (const juce::var& body)
{
    const auto meta = Members (body) (keys::meta);
    CatalogPagination p;
    p.page = readInt (meta[keys::page], 1);
    p.perPage = readInt (meta[keys::per_page], 12);
    p.total = readInt (meta[keys::total], 0);
    p.totalPages = readInt (meta[keys::total_pages], 0);
    return p;
}

CatalogListResponse parseListResponse (const juce::var& body)
{
    CatalogListResponse response;
    const Members members (body);

    if (const auto* data = members[keys::data].getArray())
    {
        // Fetched once before the loop and shared by all items of the page, where parsePresetItem
        // would fetch it again for each one.
        const auto hosts = getFirstPartyHosts();
        response.items.reserve ((size_t) data->size());

        // Each element gives one item, in the answer's order. An element that is not an object
        // becomes an item of default values with id 0, so callers have to check an item before
        // using it.
        for (const auto& element : *data)
            response.items.push_back (readPresetItem (Members (element), hosts));
    }

    response.pagination = parsePagination (body);

    const auto links = members (keys::links);
    response.next = text (links[keys::next]);
    response.prev = text (links[keys::prev]);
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

// Chooses among the raw texts first and sanitises only the chosen one, so a later candidate is not
// tried if sanitising alters the first. An empty result means that the item has no usable key.
juce::String makeInstallPackageKey (const DetailResponse& detail)
{
    auto key = firstNonEmpty ({ detail.delivery.packageId, detail.packageId, detail.delivery.presetId, detail.slug });

    // An id of 0 is what a missing or unreadable id was read as, so it cannot name a folder.
    if (key.isEmpty() && detail.id > 0)
        key = juce::String (detail.id);

    // Sanitised before the comparison below, so that a text which only becomes the reserved name
    // through sanitising is caught too. Case is ignored there because some file systems treat
    // names differing only in case as one folder.
    key = sanitiseCommunityPresetFolderName (key);

    // The installer's own working folder is never an item's folder.
    return key.equalsIgnoreCase ("_staging") ? juce::String() : key;
}

// Sanitises the key itself, so it accepts a raw key as well as one from makeInstallPackageKey. An
// empty File means there is no folder for the key; a returned folder has not been checked to
// exist.
juce::File getInstalledPackageFolder (const juce::String& key)
{
    const auto name = sanitiseCommunityPresetFolderName (key);
    const auto root = getCommunityPresetsFolder();

    // A key that sanitises to nothing would name the community root itself.
    if (key.trim().isEmpty() || name.isEmpty() || name.equalsIgnoreCase ("_staging") || root == juce::File())
        return {};

    return root.getChildFile (name);
}

// Takes a plain number, so values outside CommunityInstallPhase are accepted. The case numbers
// repeat that enum's values and must change with it; 0, the unused 6 and unknown numbers all reach
// the default.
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
