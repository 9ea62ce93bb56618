#pragma once

#include <pthread.h>

#include <functional>

namespace orvane::test
{

/** Runs the work on a new thread whose stack is stackBytes long and waits until it ends: a
    reader that recursed without bound would overflow it and crash the test. False when the
    thread could not be made.
*/
inline bool runWithStackOf (size_t stackBytes, std::function<void()> work)
{
    pthread_attr_t attributes;

    if (pthread_attr_init (&attributes) != 0)
        return false;

    pthread_t thread {};
    const auto made = pthread_attr_setstacksize (&attributes, stackBytes) == 0
                   && pthread_create (&thread, &attributes, [] (void* w) -> void*
                                      {
                                          (*static_cast<std::function<void()>*> (w))();
                                          return nullptr;
                                      }, &work) == 0;
    pthread_attr_destroy (&attributes);
    return made && pthread_join (thread, nullptr) == 0;
}

} // namespace orvane::test
