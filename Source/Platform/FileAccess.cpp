#include "FileAccess.h"

#include <filesystem>

namespace orvane::platform
{

bool isRegularFile (const juce::File& file)
{
    if (file == juce::File())
        return false;

    std::error_code error;
    return std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error);
}

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, int64_t maxBytes)
{
    if (maxBytes < 0 || ! isRegularFile (file) || file.getSize() > maxBytes)
        return std::nullopt;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return std::nullopt;

    // The file may grow between the size check and the read: read one byte past the limit to
    // notice.
    juce::MemoryBlock content;
    const auto read = in.readIntoMemoryBlock (content, (ssize_t) maxBytes + 1);

    if ((int64_t) read > maxBytes || in.getStatus().failed())
        return std::nullopt;

    return content;
}

bool writeWholeFile (const juce::File& file, const void* data, size_t size)
{
    {
        juce::FileOutputStream out (file);

        if (! out.openedOk() || ! out.setPosition (0) || out.truncate().failed())
            return false;

        const auto written = out.write (data, size);
        out.flush();

        if (! written || out.getStatus().failed())
            return false;
    }

    return isRegularFile (file) && file.getSize() == (juce::int64) size;
}

bool replaceFileWithText (const juce::File& target, const juce::String& text)
{
    const juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    return writeWholeFile (temporary.getFile(), text.toRawUTF8(), text.getNumBytesAsUTF8())
        && temporary.overwriteTargetFileWithTemporary();
}

} // namespace orvane::platform
