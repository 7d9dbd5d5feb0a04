#pragma once

#include "tests/vst3/ClassIds.h"
#include "tests/vst3/PluginInstance.h"
#include "tests/vst3/Vst3ModuleFixture.h"

#include <memory>

// The module, loaded once per test suite, and a fresh connected instance for
// every test.
class Vst3InstanceFixture : public Vst3ModuleFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE (Vst3ModuleFixture::SetUp());
        plugin = makeInstance();
    }

    void TearDown() override { plugin.reset(); }

    static std::unique_ptr<PluginInstance> makeInstance()
    {
        return std::make_unique<PluginInstance> (module->getFactory(), uidOf (audioComponentClassId));
    }

    std::unique_ptr<PluginInstance> plugin;
};
