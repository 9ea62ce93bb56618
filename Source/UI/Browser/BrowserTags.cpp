/*
 * Supplies the fixed tag keys, turns keys into labels and colours, and builds the menu that edits
 * a preset's tags. The menu is a snapshot: ticks are worked out while it is built, and choosing an
 * item just reports a list kind and a key through the callback. The owner can then pass that kind
 * to getTagList and the result to toggleTag, and must build a new menu to show the changed ticks.
 */
#include "UI/Browser/BrowserTags.h"

#include "UI/Browser/BrowserPainters.h"
#include "UI/Browser/BrowserPalette.h"

#include <map>

namespace orvane
{

const juce::StringArray& getTypeTagVocabulary()
{
    static const juce::StringArray keys { "bass", "lead", "pad", "pluck", "keys", "arp", "drone", "fx", "riser", "texture", "stab" };
    return keys;
}

const juce::StringArray& getGenreTagVocabulary()
{
    static const juce::StringArray keys { "neuro", "dnb", "dubstep", "techno", "house", "trance", "psytrance", "fullon",
                                          "hitech", "forest", "darkpsy", "hardcore", "ambient", "cinematic", "downtempo",
                                          "idm", "experimental", "synthwave", "lofi", "hiphop", "trap", "edm", "pop", "world" };
    return keys;
}

const juce::StringArray& getCharacterTagVocabulary()
{
    // "cinematic", "forest", "hitech" and "neuro" are also genre keys, so a key alone does not say
    // which list it belongs to; the menu callback therefore passes the kind as well.
    static const juce::StringArray keys { "dark", "bright", "warm", "cold", "metallic", "digital", "analog", "organic",
                                          "glassy", "crystalline", "vowel", "formant", "nasal", "hollow", "thick", "thin",
                                          "soft", "hard", "harsh", "smooth", "dirty", "clean", "aggressive", "gentle",
                                          "deep", "airy", "wide", "narrow", "mono", "stereo", "spacey", "dry", "wet",
                                          "evolving", "moving", "animated", "pulsing", "wobbling", "rhythmic", "static",
                                          "stable", "chaotic", "unstable", "cinematic", "psychedelic", "forest", "hitech",
                                          "neuro", "acid" };
    return keys;
}

juce::String getTagDisplayLabel (const juce::String& tag)
{
    // Holds just the labels that plain capitalising would get wrong. Keys here must be lower case,
    // because the lookup uses a lower-cased tag.
    static const std::map<juce::String, juce::String> labels {
        { "fx", "FX" },
        { "fm", "FM" },
        { "va", "VA" },
        { "dnb", "DnB" },
        { "idm", "IDM" },
        { "edm", "EDM" },
        { "fullon", "Full-On" },
        { "lofi", "Lo-Fi" },
        { "hiphop", "Hip-Hop" },
        { "hitech", "Hi-Tech" },
        { "darkpsy", "Dark Psy" },
    };

    const auto key = tag.trim().toLowerCase();

    if (const auto found = labels.find (key); found != labels.end())
        return found->second;

    // Split at every single space so that repeated spaces survive as empty pieces.
    juce::StringArray pieces;
    pieces.addTokens (key, " ", "");

    // Only spaces separate words: "dark ambient" becomes "Dark Ambient", but "hip-hop" becomes
    // "Hip-hop". Empty pieces are skipped and put their spaces back when joined.
    for (auto& piece : pieces)
        if (piece.isNotEmpty())
            piece = piece.substring (0, 1).toUpperCase() + piece.substring (1);

    return pieces.joinIntoString (" ");
}

juce::String joinNonEmptyStrings (const juce::StringArray& entries, const juce::String& separator)
{
    // Entries are trimmed before the test, so blanks leave no doubled separator: " a ", "" and "b"
    // joined with ", " give "a, b".
    juce::StringArray kept;

    for (const auto& entry : entries)
        if (const auto trimmed = entry.trim(); trimmed.isNotEmpty())
            kept.add (trimmed);

    return kept.joinIntoString (separator);
}

juce::String formatByteSize (juce::int64 bytes)
{
    constexpr juce::int64 kilo = 1024, mega = 1024 * 1024;

    if (bytes <= 0)
        return {};

    if (bytes < kilo)
        return juce::String (bytes) + " bytes";

    // The unit is chosen before rounding: 1536 gives "1.5 KB", and 1048575, one byte short of a
    // megabyte, gives "1024.0 KB".
    if (bytes < mega)
        return juce::String ((double) bytes / (double) kilo, 1) + " KB";

    // Megabytes are the largest unit, so three gigabytes read "3072.0 MB".
    return juce::String ((double) bytes / (double) mega, 1) + " MB";
}

juce::Colour getRoleAccentColour (const juce::String& role)
{
    // These colours are fixed and do not follow the skin. "fx" and "riser" share one, as do "pad"
    // and "texture".
    static const std::pair<const char*, juce::uint32> accents[] {
        { "bass", 0xff3a9cf5 },
        { "lead", 0xffb466f2 },
        { "pad", 0xff6f86f5 },
        { "pluck", 0xff35d0b0 },
        { "keys", 0xff4fa6f7 },
        { "fx", 0xffe0a640 },
        { "arp", 0xff3fc6f2 },
        { "drone", 0xff8a74f0 },
        { "riser", 0xffe0a640 },
        { "texture", 0xff6f86f5 },
        { "stab", 0xffd8608a },
    };

    const auto word = role.trim().toLowerCase();

    for (const auto& [name, argb] : accents)
        if (word == name)
            return juce::Colour (argb);

    // Callers can tell an unknown role by its zero alpha.
    return juce::Colour (0x00000000);
}

juce::String firstNonEmptyTypeTag (const PresetInfo& preset)
{
    for (const auto& tag : preset.tags.type)
        if (tag.trim().isNotEmpty())
            return tag.trim();

    return {};
}

//==============================================================================
juce::StringArray& getTagList (TagSet& tags, TagListKind kind)
{
    // The type list is returned after the switch, so every path yields a list. The reference
    // points into the caller's tag set and is valid as long as that is.
    switch (kind)
    {
        case TagListKind::genre: return tags.genre;
        case TagListKind::character: return tags.character;
        case TagListKind::type: break;
    }

    return tags.type;
}

void addTagVocabularyItems (juce::PopupMenu& menu, const juce::StringArray& vocabulary, const juce::StringArray& tags,
                            std::function<void (const juce::String& key)> onToggle)
{
    for (const auto& key : vocabulary)
    {
        juce::PopupMenu::Item item (getTagDisplayLabel (key));
        item.setTicked (tags.contains (key, true));
        // The action runs after this function has returned, so it holds its own copies of the
        // callback and the key. An empty callback makes the item do nothing.
        item.setAction ([onToggle, key] {
            if (onToggle)
                onToggle (key);
        });
        menu.addItem (std::move (item));
    }
}

juce::PopupMenu makeTagEditorMenu (const TagSet& tags, std::function<void (TagListKind, const juce::String& key)> onToggle)
{
    // The table refers to the vocabularies and the caller's lists without copying them; it is used
    // just while the menu is built.
    const std::tuple<const char*, const juce::StringArray&, const juce::StringArray&, TagListKind> lists[] {
        { "Type", getTypeTagVocabulary(), tags.type, TagListKind::type },
        { "Genre", getGenreTagVocabulary(), tags.genre, TagListKind::genre },
        { "Character", getCharacterTagVocabulary(), tags.character, TagListKind::character },
    };

    juce::PopupMenu menu;

    for (const auto& [title, vocabulary, current, kind] : lists)
    {
        juce::PopupMenu sub;
        // The wrapper adds the kind to the key. The kind is copied into the lambda because the
        // table it comes from is gone by the time an item is chosen.
        addTagVocabularyItems (sub, vocabulary, current, [onToggle, kind = kind] (const juce::String& key) {
            if (onToggle)
                onToggle (kind, key);
        });
        menu.addSubMenu (title, sub, true);
    }

    return menu;
}

void toggleTag (juce::StringArray& tags, const juce::String& key)
{
    // Case is ignored: toggling "bass" in "Bass", "pad" leaves "pad", and toggling again gives
    // "pad", "bass". With duplicates one removal leaves the other, so the tag still counts as set.
    const auto index = tags.indexOf (key, true);

    if (index < 0)
        tags.add (key);
    else
        tags.remove (index);
}

} // namespace orvane
