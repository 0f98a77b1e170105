// A state block: the values and the mask of the state recorded between BeginStateBlock and
// EndStateBlock. Capture and Apply touch only what was recorded. Holds an internal reference to
// its device and to every bound object it recorded.
#pragma once

#include "comobject.h"
#include "d3d9.h"
#include "devicestate.h"
#include "trackedresource.h"

class Device;

class StateBlock final : public ComObject<IDirect3DStateBlock9>, public TrackedResource
{
public:
    explicit StateBlock(Device& device);

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT Capture() override;
    HRESULT Apply() override;

    DeviceState& values() { return recorded; }
    StateMask& mask() { return recordedMask; }
    // Called by EndStateBlock: the mask is final from here on.
    void endRecording() { recordedList = StateList::of(recordedMask); }
    bool heldByApplication() const override { return applicationReferences() > 0; }
    std::string creationTag() const override { return "state block"; }

private:
    ~StateBlock() override;

    BindingRef<Device> device;
    DeviceState recorded;
    StateMask recordedMask;
    StateList recordedList;
};
