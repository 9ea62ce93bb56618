#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>

/*  Reading files that arrive from outside (packs, downloads, shared presets), and replacing
    small files as a whole.

    JUCE's existsAsFile is also true for FIFOs and devices, and opening a FIFO for reading
    blocks until a writer appears; its whole-file reads take any size. The readers here open
    regular files only and never read more than the caller allows.

    JUCE's File::replaceWithText ignores a failed write (a full disk) and replaces the target
    with whatever part reached the temporary file; replaceFileWithText replaces it only with a
    complete, flushed copy.
*/
namespace orvane::platform
{

/** True when the path names a regular file (not a folder, FIFO, socket or device), after
    following symbolic links.
*/
bool isRegularFile (const juce::File& file);

/** True when the path, with the links of its existing part resolved, lies inside folder (the
    folder itself does not count). The file need not exist yet; a link planted in the folder
    that points elsewhere is judged by where it points.
*/
bool isInsideFolder (const juce::File& file, const juce::File& folder);

/** True when file, with every link resolved, is a regular file inside folder. */
bool isRegularFileInside (const juce::File& file, const juce::File& folder);

/** A WAV file name for a name the user or a source file gave: trimmed (nameWhenEmpty when
    nothing is left), the nine characters \ / : * ? " < > | replaced by '_', and ending in ".wav"
    (a ".wav" in any case is kept; another last extension is replaced).
*/
juce::String makeWavFileName (const juce::String& name, const juce::String& nameWhenEmpty);

/** A regular file's size and last-write time to the nanosecond (JUCE's times on this
    platform are whole seconds, which miss a same-size rewrite within one second).
*/
struct FileStamp
{
    int64_t size = 0;
    int64_t modifiedNs = 0;

    bool operator== (const FileStamp& other) const noexcept { return size == other.size && modifiedNs == other.modifiedNs; }
    bool operator!= (const FileStamp& other) const noexcept { return ! operator== (other); }
};

/** The stamp of a regular file (after following symbolic links); nothing for anything else. */
std::optional<FileStamp> getRegularFileStamp (const juce::File& file);

/** The whole content of a regular file of at most maxBytes bytes; nothing when the path names
    no regular file, the file is larger or it cannot be read. The type is checked on the opened
    file, so a path swapped for a FIFO after any earlier check never blocks the reader. Any
    thread.
*/
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, int64_t maxBytes);

/** The text of a regular file of at most maxBytes bytes (text::readUtf8: a UTF-8 byte-order
    mark dropped); nothing when readRegularFile gives nothing or the bytes are not well-formed
    UTF-8. An empty file gives an empty text. Any thread.
*/
std::optional<juce::String> readRegularTextFile (const juce::File& file, int64_t maxBytes);

/** Creates or truncates the file and writes the bytes, flushed to disk; true only when the
    file then holds every byte. (JUCE's FileOutputStream reports a write that stopped short,
    for example on a full disk, as a success.) Not the audio thread.
*/
bool writeWholeFile (const juce::File& file, const void* data, size_t size);

/** Writes the text (UTF-8, no byte-order mark, as it is) to a hidden temporary file beside
    the target, flushes it to disk and, only when every byte was written, renames it
    over the target (up to five attempts, 100 ms apart). The target keeps its previous content
    (or stays absent) on every failure, and the temporary file is removed. Not the audio thread.
*/
bool replaceFileWithText (const juce::File& target, const juce::String& text);

/** A file created new, never one that was there (a link in its place counts as existing),
    written in pieces and kept only when finish() flushed every byte to disk. Destroyed
    unfinished, or after a failed write, it is removed. One thread at a time; not the audio
    thread.
*/
class NewFile
{
public:
    /** Creates the file with the permission bits given (before the umask); isOpen() is false
        when it exists already or cannot be created.
    */
    explicit NewFile (const juce::File& target, int permissions = 0644);
    ~NewFile();

    bool isOpen() const noexcept { return descriptor >= 0; }
    const juce::File& getFile() const noexcept { return file; }
    int64_t getBytesWritten() const noexcept { return written; }

    /** Appends the bytes; false (and the file removed) when they could not all be written. */
    bool write (const void* data, size_t size);

    /** Flushes to disk (unless told not to, for scratch files) and closes; false (and the
        file removed) when that or an earlier write failed.
    */
    bool finish (bool flushToDisk = true);

    /** Closes and removes the file. */
    void discard();

    /** The file made under the first free name in folder: stem + extension, else stem +
        " (2)" + extension and so on (at most 1000 tries), each created exclusively. Not open
        when none could be made.
    */
    static std::unique_ptr<NewFile> createWithFreeName (const juce::File& folder, const juce::String& stem,
                                                        const juce::String& extension, int permissions);

private:
    juce::File file;
    int descriptor = -1;
    int64_t written = 0;
    bool nameTaken = false;

    JUCE_DECLARE_NON_COPYABLE (NewFile)
};

/** A NewFile written as a JUCE output stream (for writers such as ZipFile::Builder); it cannot
    seek. A failed write ends the stream: the file is removed and every later write fails.
*/
class NewFileOutputStream final : public juce::OutputStream
{
public:
    explicit NewFileOutputStream (NewFile& fileToWrite) : file (fileToWrite) {}

    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return file.getBytesWritten(); }
    bool write (const void* data, size_t size) override { return file.write (data, size); }

private:
    NewFile& file;
};

/** A new folder below parent, made with a unique name that starts with prefix (mkdtemp), 0700;
    empty when it cannot be made.
*/
juce::File createUniqueFolder (const juce::File& parent, const juce::String& prefix);

/** The folder, created 0700 when it is missing (its parent must exist), and usable only when
    it is a real folder (not a link) owned by this user that no other user can enter; false
    otherwise. For temporary files other users must neither read nor replace.
*/
bool makePrivateFolder (const juce::File& folder);

/** True when the path is a real folder (not a link) owned by this user that no other user can
    read, write or enter.
*/
bool isPrivateFolder (const juce::File& folder);

/** Creates the file, which must not exist yet (a link in its place counts as existing), and
    copies the stream into it, flushed to disk. Returns the number of bytes copied, or -1 when
    the file cannot be created, a read or write fails or the stream holds more than maxBytes;
    a file that failed is removed. Not the audio thread.
*/
int64_t copyStreamToNewFile (juce::InputStream& source, const juce::File& target, int64_t maxBytes);

/** The lower-case hex SHA-256 of the whole file, read as a stream; empty when it is not a
    readable regular file or it changed length while it was read. Not the audio thread.
*/
juce::String computeFileSha256Hex (const juce::File& file);

/** The lower-case hex SHA-256 of the text's UTF-8 bytes (no terminator). Any thread but the
    audio thread.
*/
juce::String computeTextSha256Hex (const juce::String& text);

/** "sha256:" followed by computeTextSha256Hex of the text: the tagged form states, reports and
    logs carry. Any thread but the audio thread.
*/
juce::String makeSha256Tag (const juce::String& text);

/** True for the text form of a digest computeFileSha256Hex gives: exactly 64 lower-case
    hexadecimal digits. Any thread.
*/
bool isSha256HexText (juce::StringRef text) noexcept;

/** Flushes a file's content, or a folder's list of entries, to stable storage (fsync). False
    when the path names a link or neither, or the flush fails. Not the audio thread.
*/
bool flushToDisk (const juce::File& fileOrFolder);

/** Renames a file or folder in one step, only when nothing exists under the new name (an
    existing folder is never replaced or merged). False when the rename did not happen.
*/
bool renameWithoutReplacing (const juce::File& from, const juce::File& to);

} // namespace orvane::platform
