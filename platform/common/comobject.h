// Reference counting of the layer's objects as in COM, plus the internal references the device
// holds for its bindings and state blocks: an object is deleted once both counts are zero, and
// only application references keep a default-pool resource from blocking Reset.
#pragma once

#include "hresult.h"
#include "win32types.h"

class InternalReference
{
public:
    virtual void addInternalRef() = 0;
    virtual void releaseInternalRef() = 0;

protected:
    ~InternalReference() = default;
};

// Internal names the mixin the device reaches the object through; it derives from
// InternalReference.
template <class Interface, class Internal = InternalReference>
class ComObject : public Interface, public Internal
{
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    ULONG AddRef() override { return ++applicationRefs; }

    ULONG Release() override
    {
        if (applicationRefs == 0)
            return 0;
        const ULONG left = --applicationRefs;
        if (left == 0) {
            // Held across lastApplicationRelease so that dropping bindings cannot delete us early.
            addInternalRef();
            lastApplicationRelease();
            releaseInternalRef();
        }
        return left;
    }

    void addInternalRef() override { ++internalRefs; }

    void releaseInternalRef() override
    {
        --internalRefs;
        if (applicationRefs == 0 && internalRefs == 0)
            delete this;
    }

    ULONG applicationReferences() const { return applicationRefs; }

protected:
    virtual ~ComObject() = default;
    // Runs when the application has released its last reference.
    virtual void lastApplicationRelease() {}

private:
    ULONG applicationRefs = 1;
    ULONG internalRefs = 0;
};

// An internal reference to a layer object, released when replaced or destroyed.
template <class T> class BindingRef
{
public:
    BindingRef() = default;
    explicit BindingRef(T* object) { reset(object); }
    BindingRef(const BindingRef& other) { reset(other.object); }
    BindingRef& operator=(const BindingRef& other)
    {
        reset(other.object);
        return *this;
    }
    ~BindingRef() { reset(nullptr); }

    void reset(T* newObject)
    {
        if (newObject == object)
            return;
        if (newObject)
            newObject->addInternalRef();
        T* old = object;
        object = newObject;
        if (old)
            old->releaseInternalRef();
    }

    T* get() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }
    bool operator==(const BindingRef& other) const { return object == other.object; }

private:
    T* object = nullptr;
};

// Hands an object out through a Direct3D Get call with a reference of the caller's own; a null
// object is handed out as null.
template <class Interface, class Object> HRESULT handOut(Object* object, Interface** result)
{
    if (!result)
        return D3DERR_INVALIDCALL;
    *result = object;
    if (*result)
        (*result)->AddRef();
    return D3D_OK;
}
