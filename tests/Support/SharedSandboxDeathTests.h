#pragma once

#include "Support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvane::test
{

/** For a test whose death tests run while other threads of the process live (a loopback server,
    a worker): for the life of the object its death tests run in gtest's "threadsafe" style. The
    child is then a new run of the program, which repeats the test up to the death test, instead
    of a fork of a process with threads, in which ThreadSanitizer refuses a new thread. The child
    works in the given sandbox (every TestSandbox of the child takes it over), so what it leaves
    there is what the test then looks at; it has a loopback server of its own, set up as the test
    set up this one, so the test must build the same fixture in every run (no random names or
    keys). Lives in the test's body, after the sandbox.
*/
class SharedSandboxDeathTests
{
public:
    explicit SharedSandboxDeathTests (const TestSandbox& sandbox)
    {
        GTEST_FLAG_SET (death_test_style, "threadsafe");
        setenv (TestSandbox::sharedFolderVariable, sandbox.getRoot().c_str(), 1);
    }

    ~SharedSandboxDeathTests()
    {
        // gtest restores its flags after each test.
        unsetenv (TestSandbox::sharedFolderVariable);
    }

    SharedSandboxDeathTests (const SharedSandboxDeathTests&) = delete;
    SharedSandboxDeathTests& operator= (const SharedSandboxDeathTests&) = delete;
};

} // namespace orvane::test
