#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/*  The check every settings file passes before JUCE's reader sees it: the shared settings file,
    each read of it before a save, and the standalone program's own settings file.

    JUCE's XML parser recurses once per level of nesting, so a file of many thousand nested
    elements overflows the stack of whichever process reads it; and it reads the whole file,
    of any size. A settings file here is what JUCE's PropertiesFile writes: a small XML text
    of elements and quoted attributes, a few levels deep. A file of any other form is taken as
    damaged: it is moved aside, so the next save writes a good one in its place, and the reader
    starts from the defaults. What JUCE writes passes the check again, so a good file stays good.
*/
namespace orvane::settings
{

/** The largest settings file read. */
static constexpr int64_t maxSettingsFileBytes = 1 << 20;

/** The deepest nesting of elements read; the settings element itself is the first level. */
static constexpr int maxSettingsNesting = 64;

/** True when the bytes have the form JUCE's settings files are written in: at most
    maxSettingsFileBytes of well-formed UTF-8, an optional XML declaration and one element of
    elements, text, comments and character data with quoted attributes, nested at most
    maxSettingsNesting levels deep, with no element holding both text and elements; no document
    type or processing instruction; and no attribute value whose text begins with '<', which
    JUCE's writer would parse as XML when it saves the file again. Any thread.
*/
bool isReadableSettingsContent (const void* data, size_t size);

/** What prepareSettingsFileForReading found. */
enum class SettingsFileState
{
    readable,     // absent, empty or of the settings' form: JUCE may read it
    setAside,     // damaged, and moved aside or removed: JUCE finds no file
    damagedInPlace // damaged, and neither moved nor removed: JUCE must not read it
};

/** Makes a settings file safe for JUCE's reader, reading at most maxSettingsFileBytes + 1
    bytes of it. A file that is absent, empty or readable is left alone. Any other (too large,
    of another form, not a regular file, or unreadable) is moved aside as "<name>.damaged",
    replacing the one an earlier damage left, and the log says so once; JUCE's reader then finds
    no file and starts from the defaults. Any thread; not the audio thread.
*/
SettingsFileState prepareSettingsFileForReading (const juce::File& file);

} // namespace orvane::settings
