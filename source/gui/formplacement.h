// Builds a form's child widget at a fixed place, as the hand-written designer forms lay them out.
// The parent owns the widget.
#pragma once

#include <QWidget>

template <typename Widget>
Widget* placeWidget(QWidget* parent, const char* name, int x, int y, int width, int height)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(name);
    widget->setGeometry(x, y, width, height);
    return widget;
}

// The same for widgets whose constructor takes the object name, as the editor widgets' do.
template <typename Widget>
Widget* placeNamedWidget(QWidget* parent, const char* name, int x, int y, int width, int height)
{
    auto* widget = new Widget(parent, name);
    widget->setGeometry(x, y, width, height);
    return widget;
}
