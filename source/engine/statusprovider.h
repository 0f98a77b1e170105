// The interface of everything the status line can show: one line of text, asked once per frame.
#pragma once

#include <string>

class StatusProvider
{
public:
    virtual ~StatusProvider() = default;
    virtual std::string getStatusText() = 0;
};
