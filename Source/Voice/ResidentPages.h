#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

/*  Memory fresh from the allocator is mapped only where it is first written: the write takes a
    page fault and the kernel hands over a zeroed page. On the audio thread that is a system
    call's worth of work per 4 KB, and the first note a voice plays would pay it for every page
    of its lanes, buffers and filter state. What the audio thread may write is therefore made
    resident while the processor prepares, by these calls, on the message thread.

    Residency changes no byte: the pages are populated as writable in place (or, where the
    kernel cannot, each is written with the value it holds), so an object can be made resident
    after it has been set up, whole, without knowing its layout.
*/

namespace residentpages
{
constexpr int populateRead = 22;  // MADV_POPULATE_READ, Linux 5.14 on
constexpr int populateWrite = 23; // MADV_POPULATE_WRITE

inline uintptr_t pageSize() noexcept
{
    static const auto page = (uintptr_t) std::max (4096L, sysconf (_SC_PAGESIZE));
    return page;
}

/** madvise over the whole pages [begin, end) lies on; its result. */
inline int populate (uintptr_t begin, uintptr_t end, int advice) noexcept
{
    const auto page = pageSize();
    const auto first = begin & ~(page - 1);
    const auto last = (end + page - 1) & ~(page - 1);
    return last > first ? madvise (reinterpret_cast<void*> (first), last - first, advice) : 0;
}
} // namespace residentpages

/** Makes every page of [data, data + numBytes) resident and writable. Message thread, while
    no other thread writes the range.
*/
inline void makePagesResident (const void* data, size_t numBytes) noexcept
{
    if (data == nullptr || numBytes == 0)
        return;

    const auto page = residentpages::pageSize();
    const auto begin = reinterpret_cast<uintptr_t> (data);

    if (residentpages::populate (begin, begin + numBytes, residentpages::populateWrite) == 0 || errno != EINVAL)
        return;

    // A kernel that cannot populate: an atomic add of nothing writes each page as it is,
    // without racing a reader of the byte it lands on.
    for (auto at = begin; at < begin + numBytes; at = (at & ~(page - 1)) + page)
        __atomic_fetch_add (reinterpret_cast<unsigned char*> (at), (unsigned char) 0, __ATOMIC_RELAXED);
}

/** Maps the pages of the module (the executable or shared object) that holds `address`: its
    code and constant data readable, its writable data written in place. A path the audio thread
    runs for the first time then reads instructions and tables already mapped, where it would
    take a page fault for each stretch of them. Message thread; costs a few milliseconds the
    first time a process calls it, and little after.
*/
inline void makeModuleResident (const void* address) noexcept
{
    auto target = reinterpret_cast<uintptr_t> (address);

    dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* data) -> int
    {
        const auto wanted = *static_cast<uintptr_t*> (data);
        bool holds = false;
        uintptr_t relroEnd = 0;

        for (int i = 0; i < info->dlpi_phnum; ++i)
        {
            const auto& header = info->dlpi_phdr[i];
            const auto begin = info->dlpi_addr + header.p_vaddr;

            if (header.p_type == PT_LOAD && wanted >= begin && wanted < begin + header.p_memsz)
                holds = true;

            // Made read-only once relocated: populated for reading like the constants.
            if (header.p_type == PT_GNU_RELRO)
                relroEnd = begin + header.p_memsz;
        }

        if (! holds)
            return 0;

        for (int i = 0; i < info->dlpi_phnum; ++i)
        {
            const auto& header = info->dlpi_phdr[i];

            if (header.p_type != PT_LOAD)
                continue;

            const auto begin = info->dlpi_addr + header.p_vaddr;
            const auto end = begin + header.p_memsz;

            if ((header.p_flags & PF_W) == 0)
            {
                residentpages::populate (begin, end, residentpages::populateRead);
                continue;
            }

            const auto page = residentpages::pageSize();
            const auto writable = std::clamp ((relroEnd + page - 1) & ~(page - 1), begin, end);
            residentpages::populate (begin, writable, residentpages::populateRead);
            residentpages::populate (writable, end, residentpages::populateWrite);
        }

        return 1;
    }, &target);
}

/** The pages of one object, padding and members held by value included. */
template <typename Object>
void makeResident (const Object& object) noexcept
{
    makePagesResident (&object, sizeof (Object));
}

/** The pages of a buffer's channels. A buffer sized with its extra space cleared comes from
    calloc, whose fresh pages are mapped only when first written, and clear() then writes
    nothing: this is the call that maps them.
*/
template <typename Sample>
void makeResident (const juce::AudioBuffer<Sample>& buffer) noexcept
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        makePagesResident (buffer.getReadPointer (channel), (size_t) buffer.getNumSamples() * sizeof (Sample));
}

/** The pages of a vector's elements (not of any storage they own themselves). */
template <typename Element>
void makeResident (const std::vector<Element>& elements) noexcept
{
    makePagesResident (elements.data(), elements.size() * sizeof (Element));
}
