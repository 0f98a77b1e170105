/*
 * Gives each Qt widget a made-up HWND value and maps such values back to widgets. handleFor
 * searches a process-wide table for the widget, erasing entries whose widget has been destroyed as
 * it goes, and adds a new value when it finds none; widgetFor looks a value up. One mutex guards
 * both the table and the counter.
 */
#include "windowhandles.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <mutex>

namespace {

std::mutex handlesMutex;
std::map<std::uintptr_t, QPointer<QWidget>>& handles()
{
    static std::map<std::uintptr_t, QPointer<QWidget>> table;
    return table;
}
std::uintptr_t nextHandle = 0x10;

} // namespace

namespace windowhandles {

HWND handleFor(QWidget* widget)
{
    if (!widget)
        return nullptr;
    std::lock_guard lock(handlesMutex);
    for (auto it = handles().begin(); it != handles().end();) {
        // The QPointer became null when its widget was destroyed, so the entry goes and its handle
        // then maps to nothing.
        if (it->second.isNull()) {
            it = handles().erase(it);
            continue;
        }
        if (it->second.data() == widget)
            return reinterpret_cast<HWND>(it->first);
        ++it;
    }
    const std::uintptr_t handle = nextHandle;
    // The counter only grows in steps of 0x10, so a handle freed by a destroyed widget is not
    // handed out again.
    nextHandle += 0x10;
    handles().emplace(handle, QPointer<QWidget>(widget));
    return reinterpret_cast<HWND>(handle);
}

QWidget* widgetFor(HWND handle)
{
    std::lock_guard lock(handlesMutex);
    auto found = handles().find(reinterpret_cast<std::uintptr_t>(handle));
    return found == handles().end() ? nullptr : found->second.data();
}

} // namespace windowhandles
