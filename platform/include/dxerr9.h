// Names and short descriptions of the status codes in hresult.h, for logs and error messages.
// The returned texts are static and never freed.
#pragma once

#include "hresult.h"

// The code's symbolic name, e.g. "D3DERR_DEVICELOST"; "Unknown" for a code the layer does not know.
const char* DXGetErrorString9A(HRESULT hr);
// One sentence on what the code means; "n/a" for a code the layer does not know.
const char* DXGetErrorDescription9A(HRESULT hr);
