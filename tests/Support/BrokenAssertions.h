#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace orvane::test
{
/** Collects the JUCE assertions that break while it lives. Builds that keep assertions print
    each one to the standard error stream (JUCE's debug output, not its logger), so the stream
    is sent to a temporary file meanwhile and read back by take().
*/
class BrokenAssertions
{
public:
    BrokenAssertions()
    {
        std::cerr.flush();
        std::fflush (stderr);
        capture = std::tmpfile();

        if (capture != nullptr)
        {
            saved = ::dup (STDERR_FILENO);
            ::dup2 (::fileno (capture), STDERR_FILENO);
        }
    }

    ~BrokenAssertions()
    {
        take();

        if (capture != nullptr)
            std::fclose (capture);
    }

    /** Ends the capture and returns the assertion lines it saw ("JUCE Assertion failure in
        file:line"), one per entry.
    */
    juce::StringArray take()
    {
        if (saved >= 0)
        {
            std::cerr.flush();
            std::fflush (stderr);
            ::dup2 (saved, STDERR_FILENO);
            ::close (saved);
            saved = -1;

            std::rewind (capture);
            juce::MemoryOutputStream text;
            char buffer[512];

            for (size_t n; (n = std::fread (buffer, 1, sizeof (buffer), capture)) > 0;)
                text.write (buffer, n);

            for (const auto& line : juce::StringArray::fromLines (text.toString()))
                if (line.contains ("JUCE Assertion failure"))
                    lines.add (line.trim());
        }

        return lines;
    }

private:
    std::FILE* capture = nullptr;
    int saved = -1;
    juce::StringArray lines;
};
} // namespace orvane::test
