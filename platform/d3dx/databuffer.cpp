/*
 * Copies a string's characters into a new buffer and appends one zero byte.
 */
#include "databuffer.h"

DataBuffer* DataBuffer::fromText(const std::string& text)
{
    std::vector<BYTE> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return new DataBuffer(std::move(bytes));
}
