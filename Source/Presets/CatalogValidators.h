#pragma once

#include <juce_core/juce_core.h>

#include <set>

/*  Validators for what the store and the preset-pack catalogue receive from the network:
    identifiers, product ids, slugs, digests, versions, timestamps, currencies and first-party
    URLs, field readers for parsed JSON objects, and two guards that run on raw JSON text before
    any parser sees it. Every function is pure, never throws and runs on any thread. Lengths
    count Unicode code points.
*/
namespace orvane::store
{

/** The maker's site: the only host (with or without "www.") first-party URLs may name. */
static constexpr const char* siteDomain = "fernquartz.com";

/** Product ids of preset packs begin with this. */
static constexpr const char* presetPackProductPrefix = "orvane.presets.";

/** JSON texts from the network nest at most this deep. */
static constexpr int maxCatalogJsonNesting = 32;

//==============================================================================
/** 1..maxLength characters of a-z, 0-9, ".", "_", "-", not starting with ".", "_" or "-". */
bool isValidCatalogIdentifier (const juce::String& text, int maxLength = 128);

/** "orvane.presets." followed by a catalogue identifier of at most 96 characters. */
bool isValidPresetPackProductId (const juce::String& text);

/** 1..200 characters of a-z, 0-9 and "-", not starting with "-". */
bool isValidCatalogSlug (const juce::String& text);

/** Exactly 64 lower-case hexadecimal digits. */
bool isSha256Hex (const juce::String& text);

/** Semantic Versioning 2.0.0, at most 64 characters, numeric parts of at most 9 digits. */
bool isValidSemanticVersion (const juce::String& text);

/** "YYYY-MM-DDTHH:MM:SSZ" naming a real moment after the epoch. */
bool isValidIso8601UtcTimestamp (const juce::String& text);

/** A purchase page: a first-party secure URL. */
bool isApprovedPurchaseUrl (const juce::String& url);

/** "https://" and the site's host (or "www." and it), no port or 443, by the product's one
    address rule (platform::checkSecureUrl).
*/
bool isFirstPartySecureUrl (const juce::String& url);

//==============================================================================
/** The member's text when it is a JSON string, else empty. */
juce::String readStringField (const juce::var& object, const juce::Identifier& key);

/** The member's value when it is a JSON integer (no fraction, no exponent), else -1. */
juce::int64 readIntegerField (const juce::var& object, const juce::Identifier& key);

/** The member names of an object (empty for anything else), ordered by code point. */
std::set<juce::String> collectObjectKeys (const juce::var& value);

/** Whether every member name of the value lies in the allowed set. */
bool hasOnlyKeys (const juce::var& value, const std::set<juce::String>& allowed);

//==============================================================================
/** Trims space, tab, line feed, vertical tab, form feed and carriage return; lower-cases ASCII. */
juce::String toTrimmedLowercase (const juce::String& text);

/** Digits after the decimal point of a currency: 0 for JPY and KRW, 3 for BHD and KWD, else 2. */
int getCurrencyMinorUnitDigits (const juce::String& currencyCode);

} // namespace orvane::store
