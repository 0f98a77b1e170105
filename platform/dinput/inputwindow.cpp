/*
 * Keeps a process-wide list of live InputWindow objects, added on construction and removed on
 * destruction. It answers whether a widget shares a top-level window with any of them.
 */
#include "inputwindow.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<const InputWindow*>& registered()
{
    static std::vector<const InputWindow*> windows;
    return windows;
}

} // namespace

InputWindow::InputWindow(QWidget* widget) : widget(widget)
{
    registered().push_back(this);
}

InputWindow::~InputWindow()
{
    std::erase(registered(), this);
}

bool InputWindow::takesInput(const QWidget& receiver)
{
    const QWidget* window = receiver.window();
    return std::any_of(registered().begin(), registered().end(),
                       [window](const InputWindow* entry) {
                           // An entry whose widget is null never matches.
                           return entry->widget && entry->widget->window() == window;
                       });
}
