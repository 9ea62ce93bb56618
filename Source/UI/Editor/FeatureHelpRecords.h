#pragma once

#include <juce_core/juce_core.h>

/*  The contextual help texts: one constant record per help topic, searched by id. A record
    holds an overview (text and up to six bullets) and up to three section tabs with their own
    texts and bullets. The texts are shown exactly as written here.

    A record's link names the kind of manual page its learn-more button opens; the web address
    of each kind is a setting of the application ("helpLink." followed by the kind), with a
    page on the maker's site as its default.
*/
namespace orvane::help
{

struct FeatureHelpSection
{
    const char* key = nullptr;        // matched against a hotspot's section key
    const char* label = nullptr;      // tab text
    const char* text = nullptr;
    const char* bullets[6] {};
    int bulletCount = 0;
    const char* link = nullptr;       // null or empty: the record's link
    bool noLink = false;              // the section shows no learn-more button
};

struct FeatureHelpRecord
{
    const char* id = nullptr;         // "help." and the topic
    const char* title = nullptr;
    const char* subtitle = nullptr;
    const char* text = nullptr;
    const char* bullets[6] {};
    int bulletCount = 0;
    const char* link = nullptr;       // kind of manual page; null for none
    const char* linkLabel = nullptr;  // null means "Open Manual"
    FeatureHelpSection sections[3] {};
    int sectionCount = 0;
};

inline constexpr int numFeatureHelpRecords = 12;

/** The records in their search order. */
extern const FeatureHelpRecord* const featureHelpRecords[numFeatureHelpRecords];

/** The record whose id equals helpId exactly (case-sensitive), or nullptr. */
const FeatureHelpRecord* findFeatureHelpRecord (const juce::String& helpId);

/** The web address of a link kind: the application setting "helpLink.<kind>" when it holds an
    https address, else the built-in page for the kind; empty for an empty or unknown kind.
    Message thread.
*/
juce::String resolveFeatureHelpLink (const juce::String& kind);

} // namespace orvane::help
