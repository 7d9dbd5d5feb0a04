#pragma once

#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>
#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>
#include <public.sdk/source/vst/hosting/module.h>

#include <stdexcept>
#include <vector>

// The SDK's MemoryStream over a saved state, telling its size as well
// (ISizeableStream), which the SDK's does not: told the size, JUCE's client
// reads the state into a buffer of exactly that size, so AddressSanitizer
// catches any read past its end.
class SizeableStateStream final : public Steinberg::MemoryStream,
                                  public Steinberg::ISizeableStream
{
public:
    explicit SizeableStateStream (std::vector<char>& bytes)
        : MemoryStream (bytes.data(), (Steinberg::TSize) bytes.size()) {}

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        QUERY_INTERFACE (iid, object, Steinberg::ISizeableStream::iid, Steinberg::ISizeableStream)
        return MemoryStream::queryInterface (iid, object);
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return MemoryStream::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return MemoryStream::release(); }

    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& streamSize) override
    {
        streamSize = getSize();
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64) override { return Steinberg::kNotImplemented; }
};

// One plug-in instance set up as a host does it: the audio component from its
// class ID, initialised; the controller class it names, initialised; the two
// connected to each other. Torn down in the reverse order.
class PluginInstance
{
public:
    PluginInstance (const VST3::Hosting::PluginFactory& factory, const VST3::UID& componentClass)
    {
        using namespace Steinberg;

        component = create<Vst::IComponent> (factory, componentClass);

        if (component->initialize (&host) != kResultOk)
            throw std::runtime_error ("the component refused initialize");

        TUID controllerClass {};

        if (component->getControllerClassId (controllerClass) != kResultTrue)
            throw std::runtime_error ("the component names no controller class");

        controller = create<Vst::IEditController> (factory, controllerClass);

        if (controller->initialize (&host) != kResultOk)
            throw std::runtime_error ("the controller refused initialize");

        processor = FUnknownPtr<Vst::IAudioProcessor> (component);
        units = FUnknownPtr<Vst::IUnitInfo> (controller);
        componentPoint = FUnknownPtr<Vst::IConnectionPoint> (component);
        controllerPoint = FUnknownPtr<Vst::IConnectionPoint> (controller);

        if (processor == nullptr || units == nullptr || componentPoint == nullptr || controllerPoint == nullptr)
            throw std::runtime_error ("an interface every JUCE plug-in offers is missing");

        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
    }

    ~PluginInstance()
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
        controller->terminate();
        component->terminate();
    }

    PluginInstance (const PluginInstance&) = delete;
    PluginInstance& operator= (const PluginInstance&) = delete;

    // The component's saved state, as getState writes it.
    std::vector<char> saveState()
    {
        const auto stream = Steinberg::owned (new Steinberg::MemoryStream());

        if (component->getState (stream) != Steinberg::kResultOk)
            throw std::runtime_error ("getState failed");

        return { stream->getData(), stream->getData() + stream->getSize() };
    }

    // Hands a saved state to the component, then the controller, as hosts do
    // when they load a project.
    Steinberg::tresult restoreState (std::vector<char> state)
    {
        const auto forComponent = Steinberg::owned (new SizeableStateStream (state));
        const auto result = component->setState (forComponent);

        const auto forController = Steinberg::owned (new SizeableStateStream (state));
        controller->setComponentState (forController);
        return result;
    }

    // Destroyed last: the plug-in's objects may hold it until they go.
    Steinberg::Vst::HostApplication host;
    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controller;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processor;
    Steinberg::IPtr<Steinberg::Vst::IUnitInfo> units;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> componentPoint, controllerPoint;

private:
    template <typename Interface>
    static Steinberg::IPtr<Interface> create (const VST3::Hosting::PluginFactory& factory, const VST3::UID& classId)
    {
        if (auto object = factory.createInstance<Interface> (classId))
            return object;

        throw std::runtime_error ("the factory could not create a class");
    }
};
