// The ID3DXBuffer the D3DX calls hand out: a block of bytes (shader code, error text, materials).
// Owned through its reference count.
#pragma once

#include "comobject.h"
#include "d3dx9.h"

#include <string>
#include <vector>

class DataBuffer final : public ComObject<ID3DXBuffer>
{
public:
    explicit DataBuffer(std::vector<BYTE> bytes) : bytes(std::move(bytes)) {}
    // The text with its terminating zero.
    static DataBuffer* fromText(const std::string& text);

    void* GetBufferPointer() override { return bytes.data(); }
    DWORD GetBufferSize() override { return DWORD(bytes.size()); }

private:
    ~DataBuffer() override = default;

    std::vector<BYTE> bytes;
};
