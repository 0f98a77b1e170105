/*
 * Hands out GDI handles from a process-wide counter that steps by 4, mapping each handle to its
 * shared object under the lock. The stock font takes the first handle but has no entry, while the
 * stock bitmap is a real 1×1 entry; remove keeps both.
 */
#include "gdiobjecttable.h"

#include <utility>

GdiObjectTable& GdiObjectTable::instance()
{
    static GdiObjectTable table;
    return table;
}

GdiObjectTable::GdiObjectTable()
    : stockFontHandle(reinterpret_cast<HGDIOBJ>(std::exchange(nextHandle, nextHandle + 4))),
      stockBitmapHandle(add(std::make_shared<GdiBitmap>(1, 1)))
{
}

HGDIOBJ GdiObjectTable::add(Object object)
{
    std::lock_guard lock(mutex);
    const std::uintptr_t handle = nextHandle;
    nextHandle += 4;
    objects.emplace(handle, std::move(object));
    return reinterpret_cast<HGDIOBJ>(handle);
}

bool GdiObjectTable::remove(const void* handle)
{
    std::lock_guard lock(mutex);
    if (handle == stockFontHandle || handle == stockBitmapHandle)
        return true;
    return objects.erase(reinterpret_cast<std::uintptr_t>(handle)) == 1;
}

std::shared_ptr<DeviceContext> GdiObjectTable::newContext()
{
    return std::make_shared<DeviceContext>(stockFontHandle, nullptr, stockBitmapHandle,
                                           find<GdiBitmap>(stockBitmapHandle));
}
