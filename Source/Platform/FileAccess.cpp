/*
 * Checks, reads, writes, copies, renames and hashes files through POSIX calls, std::filesystem and
 * JUCE streams, and reports failure through return values. Readers that open a descriptor check
 * the type of what was opened before using it. New files go through NewFile, which owns its
 * descriptor and removes the unfinished file unless finish succeeds, so a caller can simply return
 * early. The SHA-256 functions give lower-case hex, the form isSha256HexText accepts.
 */
#include "FileAccess.h"

#include "Core/Utf8Text.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::platform
{

// Links are followed, so a link to a regular file counts. Passing an error code makes a missing or
// unreachable path come back as false instead of an exception.
bool isRegularFile (const juce::File& file)
{
    if (file == juce::File())
        return false;

    std::error_code error;
    return std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error);
}

namespace
{
/** True when resolved names something below root (both already free of links and dot names). */
bool liesBelow (const std::filesystem::path& resolved, const std::filesystem::path& root)
{
    // Comparing whole path components avoids the trap of a text prefix: against root /a/b, the
    // path /a/b/c gives "c" and passes, /a/bc gives "../bc" and fails, and the root itself gives
    // "." and fails.
    const auto relative = resolved.lexically_relative (root);
    return ! relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}
} // namespace

// The folder must exist, since canonical fails otherwise, but the file need not: weakly_canonical
// resolves the part of the path that exists and tidies the rest by text. The folder is not inside
// itself.
bool isInsideFolder (const juce::File& file, const juce::File& folder)
{
    std::error_code error;
    const auto root = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);

    if (error)
        return false;

    const auto resolved = std::filesystem::weakly_canonical (file.getFullPathName().toStdString(), error);
    return ! error && liesBelow (resolved, root);
}

bool isRegularFileInside (const juce::File& file, const juce::File& folder)
{
    // Links are resolved before the containment check, so a link planted in the folder that
    // points elsewhere is refused rather than followed.
    std::error_code error;
    const auto resolved = std::filesystem::canonical (file.getFullPathName().toStdString(), error);

    return ! error && std::filesystem::is_regular_file (resolved, error) && ! error
        && isInsideFolder (juce::File (juce::String (resolved.string())), folder);
}

// The fallback name goes through the same replacement as a given one, so "a/b" becomes "a_b.wav"
// from either source. An existing .wav ending is kept in whatever case it has.
juce::String makeWavFileName (const juce::String& name, const juce::String& nameWhenEmpty)
{
    auto result = name.trim();

    if (result.isEmpty())
        result = nameWhenEmpty;

    result = result.replaceCharacters ("\\/:*?\"<>|", "_________");

    if (result.endsWithIgnoreCase (".wav"))
        return result;

    // Whatever follows the last dot is replaced as an extension: "kick.aif" becomes "kick.wav". A
    // dot at index 0 does not count, so ".kick" becomes ".kick.wav" and not a bare ".wav".
    const auto dot = result.lastIndexOfChar ('.');
    return (dot > 0 ? result.substring (0, dot) : result) + ".wav";
}

std::optional<FileStamp> getRegularFileStamp (const juce::File& file)
{
    struct stat info = {};

    if (file == juce::File() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return std::nullopt;

    // The time is in nanoseconds, 2 s and 5 ns giving 2000000005. Widening to 64 bits comes before
    // the multiplication, so the product is not formed in a narrower type.
    return FileStamp { (int64_t) info.st_size, (int64_t) info.st_mtim.tv_sec * 1000000000 + (int64_t) info.st_mtim.tv_nsec };
}

// Returns the whole content or nothing, never a part. A file of exactly maxBytes is accepted, and
// an empty file gives an empty block, which differs from nullopt.
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, int64_t maxBytes)
{
    if (maxBytes < 0 || file == juce::File())
        return std::nullopt;

    // Open first, then look at what was opened: a path checked and then opened by name may
    // have become a FIFO in between. Opening without blocking lets a FIFO open at once, and
    // the descriptor's own type then refuses it before anything is read.
    const int descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (descriptor < 0)
        return std::nullopt;

    const juce::ScopeGuard closer { [descriptor] { ::close (descriptor); } };

    struct stat info = {};

    if (::fstat (descriptor, &info) != 0 || ! S_ISREG (info.st_mode) || (int64_t) info.st_size > maxBytes)
        return std::nullopt;

    // The file may grow after the size check: read one byte past the limit to notice.
    juce::MemoryBlock content;
    // The spare byte lets an unchanged file end on a zero-length read without growing the buffer:
    // 100 bytes fill 100 of 101 places, and the next read returns 0.
    content.setSize ((size_t) info.st_size + 1);
    size_t filled = 0;

    for (;;)
    {
        if (filled == content.getSize())
        {
            if ((int64_t) filled > maxBytes)
                return std::nullopt;

            // Reached only when the file outgrew its stated size. Growth stops at maxBytes + 1:
            // with a limit of 1000 and 101 bytes filled, the new size is min (1001, 4298) = 1001,
            // and filling that is refused above. As filled is at most maxBytes here, the buffer
            // always gains room and the next read is never asked for zero bytes.
            content.setSize (juce::jmin ((size_t) maxBytes + 1, filled * 2 + 4096));
        }

        const auto got = ::read (descriptor, static_cast<char*> (content.getData()) + filled, content.getSize() - filled);

        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0)
            return std::nullopt;

        if (got == 0)
            break;

        filled += (size_t) got;
    }

    if ((int64_t) filled > maxBytes)
        return std::nullopt;

    // Drops the unused tail, so the block's size is the number of bytes read.
    content.setSize (filled);
    return content;
}

std::optional<juce::String> readRegularTextFile (const juce::File& file, int64_t maxBytes)
{
    const auto content = readRegularFile (file, maxBytes);
    return content.has_value() ? text::readUtf8 (*content) : std::nullopt;
}

bool writeWholeFile (const juce::File& file, const void* data, size_t size)
{
    {
        // JUCE opens an existing file positioned at its end, so the stream is moved to 0 and
        // truncated before writing. The inner scope closes it before the size on disk is compared
        // below.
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

// The text goes to a hidden temporary file beside the target and replaces it only once completely
// written, so a failed write leaves the old content in place. No terminating zero is written.
bool replaceFileWithText (const juce::File& target, const juce::String& text)
{
    const juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    return writeWholeFile (temporary.getFile(), text.toRawUTF8(), text.getNumBytesAsUTF8())
        && temporary.overwriteTargetFileWithTemporary();
}

NewFile::NewFile (const juce::File& target, int permissions)
    : file (target)
{
    // O_EXCL refuses a name that already exists, links included, so an open descriptor means this
    // object made the file. That is what entitles discard to unlink the name.
    if (target != juce::File())
        descriptor = ::open (target.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, (mode_t) permissions);

    nameTaken = descriptor < 0 && errno == EEXIST;
}

NewFile::~NewFile()
{
    discard();
}

// Loops because the system may accept fewer bytes than asked. A failure discards the whole file,
// after which further writes and finish return false; the written total grows only when the full
// block has gone out.
bool NewFile::write (const void* data, size_t size)
{
    if (descriptor < 0)
        return false;

    for (size_t done = 0; done < size;)
    {
        const auto count = ::write (descriptor, static_cast<const char*> (data) + done, size - done);

        if (count < 0 && errno == EINTR)
            continue;

        if (count <= 0)
        {
            discard();
            return false;
        }

        done += (size_t) count;
    }

    written += (int64_t) size;
    return true;
}

bool NewFile::finish (bool flushToDisk)
{
    if (descriptor < 0)
        return false;

    if (flushToDisk && ::fsync (descriptor) != 0)
    {
        discard();
        return false;
    }

    const auto closed = ::close (descriptor) == 0;
    // Clearing the descriptor is what keeps the finished file: the destructor calls discard, which
    // does nothing without one. It is cleared even when close failed, as the number must not be
    // closed twice.
    descriptor = -1;

    if (! closed)
        ::unlink (file.getFullPathName().toRawUTF8());

    return closed;
}

void NewFile::discard()
{
    if (descriptor < 0)
        return;

    ::close (descriptor);
    descriptor = -1;
    ::unlink (file.getFullPathName().toRawUTF8());
}

std::unique_ptr<NewFile> NewFile::createWithFreeName (const juce::File& folder, const juce::String& stem,
                                                      const juce::String& extension, int permissions)
{
    auto made = std::make_unique<NewFile> (folder.getChildFile (stem + extension), permissions);

    // Tries "take.wav", then "take (2).wav" up to "take (1000).wav". Any failure other than a
    // taken name ends the search at once, so the result may not be open and the caller has to
    // check.
    for (int number = 2; ! made->isOpen() && made->nameTaken && number <= 1000; ++number)
        made = std::make_unique<NewFile> (folder.getChildFile (stem + " (" + juce::String (number) + ")" + extension), permissions);

    return made;
}

bool makePrivateFolder (const juce::File& folder)
{
    if (folder == juce::File())
        return false;

    const auto path = folder.getFullPathName().toStdString();

    if (::mkdir (path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;

    // Whoever made it, it is used only when it is ours alone.
    return isPrivateFolder (folder);
}

// lstat looks at the name itself, so a link to a private folder is refused. The mask 077 covers
// the group and other permissions: 0700 leaves 0 and passes, 0750 leaves 050 and fails.
bool isPrivateFolder (const juce::File& folder)
{
    struct stat info = {};
    return folder != juce::File() && ::lstat (folder.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode)
           && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

juce::File createUniqueFolder (const juce::File& parent, const juce::String& prefix)
{
    if (parent == juce::File())
        return {};

    // mkdtemp replaces the six X characters in place and creates the folder with mode 0700, so the
    // string must be writable and holds the final path afterwards.
    auto pattern = parent.getChildFile (prefix + "XXXXXX").getFullPathName().toStdString();
    return ::mkdtemp (pattern.data()) != nullptr ? juce::File (juce::String (pattern)) : juce::File();
}

// Returns the bytes copied, or -1. A target that already exists is left untouched, and each later
// failure lets the NewFile destructor remove the partial copy.
int64_t copyStreamToNewFile (juce::InputStream& source, const juce::File& target, int64_t maxBytes)
{
    NewFile copy (target);

    if (! copy.isOpen())
        return -1;

    std::vector<char> buffer (32768);

    for (;;)
    {
        const auto count = source.read (buffer.data(), (int) buffer.size());

        if (count < 0)
            return -1;

        if (count == 0)
            break;

        // The limit is tested before the block is written, so the copy never holds more than
        // maxBytes.
        if (copy.getBytesWritten() + count > maxBytes || ! copy.write (buffer.data(), (size_t) count))
            return -1;
    }

    // A read of 0 may also mean that the stream failed; only an exhausted source counts as
    // complete.
    if (! source.isExhausted())
        return -1;

    const auto copied = copy.getBytesWritten();
    return copy.finish() ? copied : -1;
}

// Takes folders as well, because a new or renamed entry is durable only once its folder is synced
// too. A link as the last path component is refused.
bool flushToDisk (const juce::File& fileOrFolder)
{
    if (fileOrFolder == juce::File())
        return false;

    // Non-blocking, so that a FIFO planted under the name is refused rather than waited on.
    const int descriptor = ::open (fileOrFolder.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (descriptor < 0)
        return false;

    struct stat info = {};
    const bool flushed = ::fstat (descriptor, &info) == 0 && (S_ISREG (info.st_mode) || S_ISDIR (info.st_mode))
                      && ::fsync (descriptor) == 0;
    ::close (descriptor);
    return flushed;
}

bool renameWithoutReplacing (const juce::File& from, const juce::File& to)
{
    // The kernel tests for an existing target and renames in one step, leaving no gap for another
    // process to create the name. It also fails where the file system does not support the flag.
    return ::renameat2 (AT_FDCWD, from.getFullPathName().toRawUTF8(), AT_FDCWD, to.getFullPathName().toRawUTF8(), RENAME_NOREPLACE) == 0;
}

// Upper-case digits are refused, so accepted texts can be compared directly with the digests made
// below.
bool isSha256HexText (juce::StringRef text) noexcept
{
    int count = 0;
    for (auto t = text.text; ! t.isEmpty(); ++count)
    {
        const auto c = t.getAndAdvance();
        if (! ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return count == 64;
}

// Hashes the UTF-8 bytes without the terminating zero; a group size of 0 keeps spaces out of the
// hex.
juce::String computeTextSha256Hex (const juce::String& text)
{
    const auto utf8 = text.toRawUTF8();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256 (digest, reinterpret_cast<const unsigned char*> (utf8), (unsigned long long) std::strlen (utf8));
    return juce::String::toHexString (digest, (int) sizeof (digest), 0);
}

juce::String makeSha256Tag (const juce::String& text)
{
    return "sha256:" + computeTextSha256Hex (text);
}

// An empty string means no digest could be made; an empty file still gives a full 64-character
// one.
juce::String computeFileSha256Hex (const juce::File& file)
{
    if (! isRegularFile (file))
        return {};

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return {};

    // Streamed through libsodium's SHA-256, several times faster than JUCE's.
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init (&state);
    // Taken before the first read, to be compared with the final position after the loop.
    const auto length = stream.getTotalLength();
    juce::HeapBlock<unsigned char> chunk (65536);

    for (;;)
    {
        const auto n = stream.read (chunk.get(), 65536);

        if (n <= 0)
            break;

        crypto_hash_sha256_update (&state, chunk.get(), (unsigned long long) n);
    }

    // A file that changed length while it was read has no one digest.
    if (stream.getPosition() != length || stream.getStatus().failed())
        return {};

    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final (&state, digest);
    return juce::String::toHexString (digest, (int) sizeof (digest), 0);
}

} // namespace orvane::platform
