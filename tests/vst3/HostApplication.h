/*
 * Minimal IHostApplication handed to a plug-in's initialize: it reports a fixed name, refuses
 * every createInstance, answers queries only for itself and FUnknown, and deletes itself when its
 * atomic reference count reaches zero.
 */
#pragma once

#include <pluginterfaces/vst/ivsthostapplication.h>

#include <atomic>

// The least a host hands to initialize(): a name, and no objects to create.
class HostApplication final : public Steinberg::Vst::IHostApplication
{
public:
    virtual ~HostApplication() = default;

    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override
    {
        const char16_t text[] = u"Quillbeam VST3 tests";
        // String128 holds 128 units; the assertion keeps the name and its NUL within that at
        // compile time.
        static_assert (sizeof (text) / sizeof (text[0]) <= 128);

        // The loop bound counts the terminating NUL, so the copied name is always terminated.
        for (size_t i = 0; i < sizeof (text) / sizeof (text[0]); ++i)
            name[i] = (Steinberg::Vst::TChar) text[i];

        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        using namespace Steinberg;

        if (FUnknownPrivate::iidEqual (iid, Vst::IHostApplication::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
        {
            *object = static_cast<Vst::IHostApplication*> (this);
            // A successful query hands out a new reference, which the caller must release.
            addRef();
            return kResultOk;
        }

        *object = nullptr;
        return kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }

    Steinberg::uint32 PLUGIN_API release() override
    {
        const auto remaining = --references;

        if (remaining == 0)
            delete this;

        return remaining;
    }

private:
    // Starts at one for the creator's reference; the release that brings it to zero deletes the
    // object.
    std::atomic<Steinberg::uint32> references { 1 };
};
