#pragma once

#include "Presets/PresetInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  The browser's tag vocabulary and its small text helpers. Tags are stored as the
    vocabulary's lower-case keys in a record's TagSet; labels exist only for display.
*/
namespace orvane
{

/** The three fixed vocabularies behind EDIT TAGS, in menu order (built once, thread-safe). */
const juce::StringArray& getTypeTagVocabulary();
const juce::StringArray& getGenreTagVocabulary();
const juce::StringArray& getCharacterTagVocabulary();

/** The display label of a tag key: the spelled-out name for the keys that have one ("Hip-Hop",
    "Lo-Fi", "DnB"), else every word capitalised; trimmed and lower-cased first.
*/
juce::String getTagDisplayLabel (const juce::String& tag);

/** The trimmed, non-empty entries joined with the separator. */
juce::String joinNonEmptyStrings (const juce::StringArray& entries, const juce::String& separator);

/** "512 bytes", "1.5 KB", "1.0 MB"; empty for 0 or less. */
juce::String formatByteSize (juce::int64 bytes);

/** The accent of a role word ("bass", "lead", .. compared trimmed and lower-cased);
    transparent for any other word.
*/
juce::Colour getRoleAccentColour (const juce::String& role);

/** The first entry of the record's type tags that is not blank, trimmed; or empty. */
juce::String firstNonEmptyTypeTag (const PresetInfo& preset);

//==============================================================================
/** Which of a record's lists a tag editor menu edits. */
enum class TagListKind
{
    type,
    genre,
    character
};

/** The list of the record's tags of that kind. */
juce::StringArray& getTagList (TagSet& tags, TagListKind kind);

/** Adds one item per vocabulary key: its display label, ticked when the tags hold the key
    (ignoring case), calling onToggle with the key when chosen. Tags outside the vocabulary
    are not shown.
*/
void addTagVocabularyItems (juce::PopupMenu& menu, const juce::StringArray& vocabulary, const juce::StringArray& tags,
                            std::function<void (const juce::String& key)> onToggle);

/** The EDIT TAGS menu: the submenus "Type", "Genre" and "Character" over the record's lists;
    choosing an item calls onToggle with its list and key.
*/
juce::PopupMenu makeTagEditorMenu (const TagSet& tags, std::function<void (TagListKind, const juce::String& key)> onToggle);

/** Removes the first entry equal to the key ignoring case, or appends the key when there is
    none; the other entries keep their order.
*/
void toggleTag (juce::StringArray& tags, const juce::String& key);

} // namespace orvane
