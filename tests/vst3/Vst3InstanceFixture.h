#pragma once

#include "tests/vst3/ClassIds.h"
#include "tests/vst3/PluginInstance.h"
#include "tests/vst3/PluginModule.h"

#include <gtest/gtest.h>

#include <memory>

// The module, loaded once per test suite, and a fresh connected instance for
// every test.
class Vst3InstanceFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { module = std::make_unique<PluginModule>(); }
    static void TearDownTestSuite() { module.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE (module->isLoaded()) << module->getError();
        plugin = makeInstance();
    }

    void TearDown() override { plugin.reset(); }

    static std::unique_ptr<PluginInstance> makeInstance()
    {
        return std::make_unique<PluginInstance> (module->getFactory(), TuidOf (audioComponentClassId).tuid);
    }

    inline static std::unique_ptr<PluginModule> module;
    std::unique_ptr<PluginInstance> plugin;
};
