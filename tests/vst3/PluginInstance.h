#pragma once

#include "tests/vst3/HostApplication.h"
#include "tests/vst3/MemoryStream.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <stdexcept>
#include <vector>

// One plug-in instance set up as a host does it: the audio component from its
// class ID, initialised; the controller class it names, initialised; the two
// connected to each other. Torn down in the reverse order.
class PluginInstance
{
public:
    PluginInstance (Steinberg::IPluginFactory& factory, const Steinberg::TUID componentClass)
        : host (Steinberg::owned (new HostApplication()))
    {
        using namespace Steinberg;

        component = create<Vst::IComponent> (factory, componentClass, Vst::IComponent_iid);

        if (component->initialize (host) != kResultOk)
            throw std::runtime_error ("the component refused initialize");

        TUID controllerClass {};

        if (component->getControllerClassId (controllerClass) != kResultTrue)
            throw std::runtime_error ("the component names no controller class");

        controller = create<Vst::IEditController> (factory, controllerClass, Vst::IEditController_iid);

        if (controller->initialize (host) != kResultOk)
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
        const auto stream = Steinberg::owned (new MemoryStream());

        if (component->getState (stream) != Steinberg::kResultOk)
            throw std::runtime_error ("getState failed");

        return stream->data();
    }

    // Hands a saved state to the component, then the controller, as hosts do
    // when they load a project.
    Steinberg::tresult restoreState (const std::vector<char>& state)
    {
        const auto forComponent = Steinberg::owned (new MemoryStream (state));
        const auto result = component->setState (forComponent);

        const auto forController = Steinberg::owned (new MemoryStream (state));
        controller->setComponentState (forController);
        return result;
    }

    Steinberg::IPtr<HostApplication> host;
    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controller;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processor;
    Steinberg::IPtr<Steinberg::Vst::IUnitInfo> units;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> componentPoint, controllerPoint;

private:
    template <typename Interface>
    static Steinberg::IPtr<Interface> create (Steinberg::IPluginFactory& factory, const Steinberg::TUID classID,
                                              const Steinberg::TUID interfaceID)
    {
        void* object = nullptr;

        if (factory.createInstance (reinterpret_cast<Steinberg::FIDString> (classID),
                                    reinterpret_cast<Steinberg::FIDString> (interfaceID),
                                    &object)
                != Steinberg::kResultOk
            || object == nullptr)
            throw std::runtime_error ("the factory could not create a class");

        return Steinberg::owned (static_cast<Interface*> (object));
    }
};
