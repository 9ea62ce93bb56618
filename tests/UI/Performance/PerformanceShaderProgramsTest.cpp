#include "UI/Performance/Render/PerformanceShaderPrograms.h"

#include <gtest/gtest.h>

using namespace orvane::performance;

// Without a display the suite has no OpenGL context: every build reports that, with the
// program's name (the compiling paths run under the OpenGL tests' own display).
TEST (PerformanceShaderPrograms, BuildingWithoutACurrentContextNamesTheProgram)
{
    ASSERT_EQ (juce::OpenGLContext::getCurrentContext(), nullptr);

    for (const auto kind : allPerformanceProgramKinds)
    {
        PerformanceShaderProgram program (kind);
        juce::String error;
        EXPECT_FALSE (program.build (error));
        EXPECT_FALSE (program.isReady());
        EXPECT_EQ (error, juce::String (performanceProgramName (kind)) + ": no active OpenGL context");
        EXPECT_EQ (program.uniformLocation ("uTime"), -1);
    }

    PerformanceShaderProgram scene (PerformanceProgramKind::scene);
    juce::String error;
    scene.build (error);
    EXPECT_EQ (error, "scene: no active OpenGL context");
}
