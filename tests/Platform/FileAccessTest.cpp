/*
 * Exercises the file helpers against a real file system, with FIFOs, symbolic links, permissions
 * and names that are already taken. Each test that touches the disk works inside its own sandbox
 * folder and sets up its obstacles through POSIX calls, then checks both the helper's result and
 * what is left on disk. One test runs a second thread that reads a path while the main thread
 * keeps swapping what the path names. The common demands are that reads accept regular files
 * alone, new files do not disturb existing ones and a failed write leaves nothing behind. The file
 * name and digest tests work on text alone.
 */
#include "Platform/FileAccess.h"
#include <juce_cryptography/juce_cryptography.h>

#include "Support/TestSandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Just builds the path; nothing is created, so a test can also use it to name something that must
// be missing.
juce::File sandboxFile (const orvane::test::TestSandbox& box, const char* name)
{
    return juce::File (juce::String (box.getRoot().string())).getChildFile (name);
}
} // namespace

TEST (FileAccess, ReadsRegularFilesWithinTheLimitOnly)
{
    const orvane::test::TestSandbox box;
    const auto small = sandboxFile (box, "small.json");
    ASSERT_TRUE (small.replaceWithText ("{\"a\":1}"));
    const auto fifo = sandboxFile (box, "pipe.json");
    // Opening a FIFO for reading normally blocks until a writer appears. None does here, so a
    // helper that opened it that way would hang the test.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    struct Case { const char* what; juce::File file; int64_t limit; bool reads; };
    // The text is seven bytes long, so limits of 7 and 6 fall on either side of the boundary: the
    // limit itself is still allowed.
    const Case cases[] = {
        { "within the limit", small, 7, true },
        { "a byte over the limit", small, 6, false },
        { "missing", sandboxFile (box, "missing.json"), 100, false },
        { "a folder", small.getParentDirectory(), 100, false },
        { "a FIFO", fifo, 100, false },
        { "no path", juce::File(), 100, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto content = orvane::platform::readRegularFile (c.file, c.limit);
        // Must stop the test on a mismatch, because the content is dereferenced below whenever a
        // read was expected.
        ASSERT_EQ (content.has_value(), c.reads);

        if (c.reads)
        {
            EXPECT_EQ (content->toString(), "{\"a\":1}");
        }
    }
}

// A folder holding a file, a sub-folder, a link to a file outside and a link to a folder
// outside: containment is judged after the links resolve, and a file that does not exist yet
// may still lie inside.
TEST (FileAccess, InsideAFolderIsJudgedWhereLinksLead)
{
    const orvane::test::TestSandbox box;
    const auto folder = sandboxFile (box, "pack");
    const auto outside = sandboxFile (box, "outside");
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    ASSERT_TRUE (outside.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("sub/table.wav").replaceWithText ("x"));
    ASSERT_TRUE (outside.getChildFile ("secret.wav").replaceWithText ("x"));
    // The link's own path lies in the folder while its target does not, so comparing path text
    // alone would wrongly accept it.
    std::filesystem::create_symlink (outside.getChildFile ("secret.wav").getFullPathName().toStdString(),
                                     folder.getChildFile ("linked.wav").getFullPathName().toStdString());
    std::filesystem::create_symlink (outside.getFullPathName().toStdString(),
                                     folder.getChildFile ("linkedFolder").getFullPathName().toStdString());

    // The two answers differ for a sub-folder and for a file not yet created: both lie inside, but
    // neither is a regular file.
    struct Case { const char* path; bool inside; bool regularInside; };
    // For a file that does not exist yet, the folders leading to it decide: under sub it is
    // inside, under linkedFolder it is not. The folder does not count as inside itself.
    const Case cases[] = {
        { "sub/table.wav", true, true },
        { "sub", true, false },
        { "sub/not-yet.wav", true, false },
        { "linked.wav", false, false },
        { "linkedFolder/secret.wav", false, false },
        { "linkedFolder/not-yet.wav", false, false },
        { "../outside/secret.wav", false, false },
        { ".", false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const auto file = folder.getChildFile (c.path);
        EXPECT_EQ (orvane::platform::isInsideFolder (file, folder), c.inside);
        EXPECT_EQ (orvane::platform::isRegularFileInside (file, folder), c.regularInside);
    }

    EXPECT_FALSE (orvane::platform::isInsideFolder (folder.getChildFile ("sub/table.wav"), sandboxFile (box, "missing")));
}

TEST (FileAccess, WavFileNamesAreCleanedAndEndInWav)
{
    struct Case { const char* name; const char* expected; };
    // Outer blanks are trimmed and each forbidden character becomes one underscore, so the colon,
    // slash and question mark in the first name give three. A known ending is replaced, one
    // already reading WAV keeps its case, and a leading dot does not start an extension. The
    // fallback applies when nothing but blanks was given.
    const Case cases[] = {
        { "  Pad: A/B?  ", "Pad_ A_B_.wav" },
        { "loop.WAV", "loop.WAV" },
        { "take.aiff", "take.wav" },
        { ".hidden", ".hidden.wav" },
        { "a\\b*c\"d<e>f|g", "a_b_c_d_e_f_g.wav" },
        { "   ", "Fallback.wav" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (orvane::platform::makeWavFileName (c.name, "Fallback.wav"), juce::String (c.expected)) << c.name;
}

// The path flips between a regular file and a FIFO while a reader reads it over and over. A
// reader that checks the path and then opens it by name sometimes opens the FIFO and blocks
// until a writer comes; the swapping thread is that writer and hands it "FIFO". Reading the
// opened file's own type never opens the FIFO for reading, so no read ever returns "FIFO".
TEST (FileAccess, APathSwappedForAFifoNeverBlocksOrFeedsTheReader)
{
    const orvane::test::TestSandbox box;
    const auto path = sandboxFile (box, "preset.json");
    const auto other = sandboxFile (box, "swap.json");
    ASSERT_TRUE (path.replaceWithText ("regular"));
    ASSERT_EQ (mkfifo (other.getFullPathName().toRawUTF8(), 0600), 0);

    std::atomic<bool> readerDone { false };
    // Plain integers suffice: the reader thread alone changes them, and the main thread looks at
    // them after joining it.
    int fifoReads = 0, otherReads = 0;

    std::thread reader ([&]
    {
        // Many rounds, because the swap has to fall into the short gap between a check and an open
        // for a faulty reader to show itself.
        for (int i = 0; i < 20000; ++i)
        {
            const auto content = orvane::platform::readRegularFile (path, 64);

            if (content.has_value() && content->toString() == "FIFO")
                ++fifoReads;
            else if (content.has_value() && content->toString() != "regular")
                ++otherReads;
        }

        readerDone = true;
    });

    const auto a = path.getFullPathName(), b = other.getFullPathName();
    bool fifoAtPath = false;

    // A reader that opens the FIFO and closes it unread leaves the writer a broken pipe.
    const auto previousPipeHandler = std::signal (SIGPIPE, SIG_IGN);

    while (! readerDone.load())
    {
        // The exchange is atomic, so the path names one of the two files at any moment and the
        // reader does not find it missing. The flag flips just on success, to keep track of which
        // name holds the FIFO.
        if (renameat2 (AT_FDCWD, a.toRawUTF8(), AT_FDCWD, b.toRawUTF8(), RENAME_EXCHANGE) == 0)
            fifoAtPath = ! fifoAtPath;
        else
            ADD_FAILURE() << "the swap failed";

        // A writer can open without blocking only while a reader holds the FIFO open.
        const auto fifoName = fifoAtPath ? a : b;
        // Without a reader on the FIFO this open fails at once instead of waiting, and the loop
        // moves on to the next swap.
        const int writer = ::open (fifoName.toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);

        if (writer >= 0)
        {
            // The result does not matter: the reader may close its end before the bytes arrive.
            [[maybe_unused]] const auto written = ::write (writer, "FIFO", 4);
            ::close (writer);
        }
    }

    // Joining makes the reader's counts visible here and ensures that it no longer uses the
    // sandbox, which is destroyed at the end of the test.
    reader.join();
    // Signal handling belongs to the whole process, so the earlier handler is put back for the
    // tests that follow.
    std::signal (SIGPIPE, previousPipeHandler);
    EXPECT_EQ (fifoReads, 0);
    EXPECT_EQ (otherReads, 0);
}

TEST (FileAccess, NewFilesAreNeverOnesThatExistedAndRenamesNeverReplace)
{
    const orvane::test::TestSandbox box;
    const auto target = sandboxFile (box, "copy.bin");
    const std::string bytes (100000, 'x');

    juce::MemoryInputStream exact (bytes.data(), bytes.size(), false);
    // The bound is inclusive: a stream of exactly 100000 bytes is copied whole, and the result is
    // the number of bytes.
    EXPECT_EQ (orvane::platform::copyStreamToNewFile (exact, target, 100000), 100000);
    EXPECT_EQ (target.getSize(), 100000);

    // A fresh stream, since the first is now at its end and could fail to copy for a reason other
    // than the existing file.
    juce::MemoryInputStream again (bytes.data(), bytes.size(), false);
    EXPECT_EQ (orvane::platform::copyStreamToNewFile (again, target, 100000), -1) << "an existing file is not written";
    EXPECT_EQ (target.getSize(), 100000);

    const auto planted = sandboxFile (box, "planted");
    // The link points at a file that exists, so following it would overwrite the copy made above.
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), planted.getFullPathName().toRawUTF8()), 0);
    juce::MemoryInputStream throughLink (bytes.data(), bytes.size(), false);
    EXPECT_EQ (orvane::platform::copyStreamToNewFile (throughLink, planted, 100000), -1) << "a link is not followed";

    const auto overrun = sandboxFile (box, "overrun.bin");
    juce::MemoryInputStream tooMuch (bytes.data(), bytes.size(), false);
    // One byte over the bound makes the copy fail instead of being silently shortened, and the
    // part already written is removed.
    EXPECT_EQ (orvane::platform::copyStreamToNewFile (tooMuch, overrun, 99999), -1);
    EXPECT_FALSE (overrun.exists()) << "a copy stopped past its bound leaves nothing";

    const auto from = sandboxFile (box, "from");
    const auto to = sandboxFile (box, "to");
    // Creating a file in JUCE also makes its parent folders, so this sets up both folders, each
    // with a file to recognise it by.
    from.getChildFile ("a").create();
    to.getChildFile ("b").create();
    // The checks after this rule out a replacement, a partial move and a merge of the two folders.
    EXPECT_FALSE (orvane::platform::renameWithoutReplacing (from, to));
    EXPECT_TRUE (from.getChildFile ("a").existsAsFile());
    EXPECT_TRUE (to.getChildFile ("b").existsAsFile());
    EXPECT_FALSE (to.getChildFile ("a").exists());

    // Once the name is free the same rename has to succeed, which shows that the occupied target
    // caused the refusal.
    to.deleteRecursively();
    EXPECT_TRUE (orvane::platform::renameWithoutReplacing (from, to));
    EXPECT_TRUE (to.getChildFile ("a").existsAsFile());
    EXPECT_FALSE (from.exists());
}

TEST (FileAccess, NewFilesTakeTheFirstFreeNameAndLeaveNothingUnlessFinished)
{
    using orvane::platform::NewFile;
    const orvane::test::TestSandbox box;
    const auto folder = sandboxFile (box, "downloads");
    ASSERT_TRUE (folder.createDirectory());
    folder.getChildFile ("pack.orvshare").create();
    // A link holds its name even if its target is absent. A test for existence that follows links
    // would take this name for a free one.
    ASSERT_EQ (::symlink ("/nowhere", folder.getChildFile ("pack (2).orvshare").getFullPathName().toRawUTF8()), 0);

    // A plain file and a link both hold their names; the third name is free.
    const auto made = NewFile::createWithFreeName (folder, "pack", ".orvshare", 0600);
    ASSERT_TRUE (made->isOpen());
    EXPECT_EQ (made->getFile().getFileName(), "pack (3).orvshare");

    struct stat info = {};
    ASSERT_EQ (::stat (made->getFile().getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits and leaves the permissions, which must be the requested
    // owner-only mode.
    EXPECT_EQ (info.st_mode & 0777, 0600u);

    EXPECT_TRUE (made->write ("abc", 3));
    EXPECT_TRUE (made->write ("de", 2));
    EXPECT_EQ (made->getBytesWritten(), 5);
    // Finishing is what makes the file permanent; without it the destructor removes the file, as
    // the next block shows.
    EXPECT_TRUE (made->finish());
    EXPECT_EQ (made->getFile().loadFileAsString(), "abcde");

    {
        // The inner scope makes the destructor run before the folder is inspected.
        NewFile unfinished (folder.getChildFile ("half.bin"));
        ASSERT_TRUE (unfinished.isOpen());
        EXPECT_TRUE (unfinished.write ("x", 1));
    }
    EXPECT_FALSE (folder.getChildFile ("half.bin").exists()) << "destroyed unfinished, it is removed";

    EXPECT_FALSE (NewFile (folder.getChildFile ("pack.orvshare")).isOpen());
    EXPECT_EQ (folder.getChildFile ("pack.orvshare").getSize(), 0) << "an existing file is never written";
    // Even on failure an object comes back, so callers test isOpen rather than a null pointer. The
    // missing folder is not created for them.
    EXPECT_FALSE (NewFile::createWithFreeName (sandboxFile (box, "missing"), "pack", ".orvshare", 0600)->isOpen());
}

TEST (FileAccess, PrivateFoldersAreThisUsersAloneOrRefused)
{
    const orvane::test::TestSandbox box;
    const auto fresh = sandboxFile (box, "fresh");
    ASSERT_TRUE (orvane::platform::makePrivateFolder (fresh));

    struct stat info = {};
    // Unlike stat, lstat describes the entry itself, so a link in place of the folder would not
    // pass on its target's permissions.
    ASSERT_EQ (::lstat (fresh.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);
    EXPECT_TRUE (orvane::platform::makePrivateFolder (fresh)) << "its own folder is used again";

    const auto open = sandboxFile (box, "open");
    ASSERT_EQ (::mkdir (open.getFullPathName().toRawUTF8(), 0700), 0);
    // The mode given to mkdir is filtered by the process's umask, so chmod is needed to make sure
    // that group and others really have access.
    ASSERT_EQ (::chmod (open.getFullPathName().toRawUTF8(), 0755), 0);
    // An existing folder with wider permissions is refused rather than tightened.
    EXPECT_FALSE (orvane::platform::makePrivateFolder (open)) << "others can enter it";

    const auto link = sandboxFile (box, "link");
    // The target has just been accepted under its own path, so a refusal here can come from the
    // link alone.
    ASSERT_EQ (::symlink (fresh.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    EXPECT_FALSE (orvane::platform::makePrivateFolder (link)) << "a link, even to a private folder, is refused";

    const auto file = sandboxFile (box, "file");
    ASSERT_TRUE (file.create());
    EXPECT_FALSE (orvane::platform::makePrivateFolder (file));
    // A folder whose parents are absent is refused too, so a caller has to create them first.
    EXPECT_FALSE (orvane::platform::makePrivateFolder (sandboxFile (box, "no/such/parent")));
}

TEST (FileAccess, TextDigestsAreTheSha256OfTheUtf8Bytes)
{
    // Published SHA-256 values: the empty text and "abc"; a non-ASCII text hashes its UTF-8 bytes.
    EXPECT_EQ (orvane::platform::computeTextSha256Hex ({}),
               "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // The tag is the digest in lower-case hexadecimal behind a prefix naming the algorithm.
    EXPECT_EQ (orvane::platform::makeSha256Tag ("abc"),
               "sha256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    const auto accented = juce::String::fromUTF8 ("caf\xc3\xa9");
    // Four characters but five bytes, as the accented letter takes two in UTF-8. Hashing another
    // encoding of the text would give a different digest.
    juce::MemoryBlock bytes ("caf\xc3\xa9", 5);
    EXPECT_EQ (orvane::platform::computeTextSha256Hex (accented), juce::SHA256 (bytes).toHexString());
    // The validator must accept what the digest function produces, so the two have to agree on
    // length and letter case.
    EXPECT_TRUE (orvane::platform::isSha256HexText (orvane::platform::computeTextSha256Hex (accented)));
}
