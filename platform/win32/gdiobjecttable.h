// The GDI objects behind their handles: fonts, bitmaps and memory contexts, plus the handles of the
// stock font and bitmap a new context starts with. Process-wide and guarded by a lock; objects are
// shared, so one deleted while selected lives on in its context.
#pragma once

#include "devicecontext.h"
#include "gdibitmap.h"
#include "gdifont.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <variant>

class GdiObjectTable
{
public:
    using Object = std::variant<std::shared_ptr<GdiFont>, std::shared_ptr<GdiBitmap>,
                                std::shared_ptr<DeviceContext>>;

    static GdiObjectTable& instance();

    // The new handle of the font, bitmap or context.
    HGDIOBJ add(Object object);

    template <class T> std::shared_ptr<T> find(const void* handle) const
    {
        std::lock_guard lock(mutex);
        const auto found = objects.find(reinterpret_cast<std::uintptr_t>(handle));
        if (found == objects.end())
            return nullptr;
        const auto* object = std::get_if<std::shared_ptr<T>>(&found->second);
        return object ? *object : nullptr;
    }

    // Forgets the object; stock objects stay. False for unknown handles.
    bool remove(const void* handle);

    // A context with the stock font and bitmap selected.
    std::shared_ptr<DeviceContext> newContext();
    // The stock font has no object of its own: a context that selects it uses the system font.
    HGDIOBJ stockFont() const { return stockFontHandle; }

private:
    GdiObjectTable();

    mutable std::mutex mutex;
    std::map<std::uintptr_t, Object> objects;
    std::uintptr_t nextHandle = 0x1000;
    HGDIOBJ stockFontHandle;
    HGDIOBJ stockBitmapHandle;
};
