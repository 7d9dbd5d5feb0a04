/*
 * Loads a plug-in binary directly, without the SDK's module loader, and holds the library handle,
 * the ModuleExit pointer and an owned factory reference for its lifetime. The constructor stops at
 * the first failure and leaves a message in error, so isLoaded is false whenever factory is null.
 * Callers must check isLoaded before getFactory, which dereferences without a check. Teardown runs
 * in reverse: exit drops the factory, then calls ModuleExit only if ModuleEntry succeeded, and the
 * destructor closes the library last.
 */
#pragma once

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>

#include <dlfcn.h>

#include <string>

// The built plug-in module as a Linux VST3 host opens it: dlopen, ModuleEntry
// with the library handle, GetPluginFactory; ModuleExit and dlclose at the end.
class PluginModule
{
public:
    explicit PluginModule (const char* path = QUILLBEAM_VST3_BINARY)
    {
        handle = dlopen (path, RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
        {
            error = dlerror();
            return;
        }

        using EntryFunction = bool (*) (void*);
        using FactoryFunction = Steinberg::IPluginFactory* (PLUGIN_API*) ();

        const auto entry = reinterpret_cast<EntryFunction> (dlsym (handle, "ModuleEntry"));
        exitFunction = reinterpret_cast<ExitFunction> (dlsym (handle, "ModuleExit"));
        const auto getFactory = reinterpret_cast<FactoryFunction> (dlsym (handle, "GetPluginFactory"));

        // All three symbols are checked before ModuleEntry runs, so a library missing any of them
        // is never entered and exit returns false without calling exitFunction.
        if (entry == nullptr || exitFunction == nullptr || getFactory == nullptr)
        {
            error = "the module does not export ModuleEntry, ModuleExit and GetPluginFactory";
            return;
        }

        entered = entry (handle);

        if (! entered)
        {
            error = "ModuleEntry failed";
            return;
        }

        // owned adopts the reference GetPluginFactory returns instead of adding another, so
        // setting factory to null releases it.
        factory = Steinberg::owned (getFactory());

        if (factory == nullptr)
            error = "GetPluginFactory gave no factory";
    }

    ~PluginModule()
    {
        exit();

        if (handle != nullptr)
            dlclose (handle);
    }

    PluginModule (const PluginModule&) = delete;
    PluginModule& operator= (const PluginModule&) = delete;

    bool isLoaded() const noexcept { return factory != nullptr; }
    const std::string& getError() const noexcept { return error; }
    Steinberg::IPluginFactory& getFactory() const { return *factory; }
    void* getHandle() const noexcept { return handle; }

    // Releases the factory and calls ModuleExit once; gives what ModuleExit said.
    bool exit()
    {
        // The factory is released before ModuleExit runs; the destructor calls exit again, which
        // then only clears an already-null pointer and returns false.
        factory = nullptr;

        if (! entered)
            return false;

        entered = false;
        return exitFunction();
    }

private:
    using ExitFunction = bool (*)();

    void* handle = nullptr;
    ExitFunction exitFunction = nullptr;
    bool entered = false;
    Steinberg::IPtr<Steinberg::IPluginFactory> factory;
    std::string error;
};
