#pragma once

#include <public.sdk/source/vst/hosting/module.h>

#include <gtest/gtest.h>

#include <string>

// The bundle, loaded once per test suite as a host loads it: from the bundle
// directory, through the SDK's own module loader.
class Vst3ModuleFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { module = VST3::Hosting::Module::create (QUILLBEAM_VST3_BUNDLE, loadError); }
    static void TearDownTestSuite() { module.reset(); }

    void SetUp() override { ASSERT_NE (module, nullptr) << loadError; }

    inline static VST3::Hosting::Module::Ptr module;
    inline static std::string loadError;
};
