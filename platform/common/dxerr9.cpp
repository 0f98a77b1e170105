/*
 * Maps HRESULT codes from COM, Direct3D, D3DX and DirectInput to their symbolic names and
 * one-sentence descriptions. Both public lookups share one linear search over a constexpr table
 * and differ only in which field they return and in their fallback text. The table and every
 * string in it are compile-time constants, so the returned pointers stay valid for the whole run
 * of the program and must not be freed.
 */
#include "dxerr9.h"

#include <algorithm>
#include <array>

namespace {

// One table row: the code is the search key, and name and description point at string literals
// with static storage.
struct ErrorText
{
    // Compared with ==, so only an exact match of the whole value counts; success codes and
    // failure codes are looked up alike.
    HRESULT code;
    const char* name;
    const char* description;
};

// Codes that share a value (D3D_OK, DI_OK and S_OK) appear once, under the generic name.
constexpr std::array errorTexts{
    ErrorText{S_OK, "S_OK", "The call succeeded."},
    ErrorText{S_FALSE, "S_FALSE", "The call succeeded but had nothing to do."},
    ErrorText{E_NOTIMPL, "E_NOTIMPL", "The function is not implemented."},
    ErrorText{E_NOINTERFACE, "E_NOINTERFACE", "The requested interface is not supported."},
    ErrorText{E_POINTER, "E_POINTER", "A required pointer was null."},
    ErrorText{E_FAIL, "E_FAIL", "An undetermined error occurred."},
    ErrorText{E_HANDLE, "E_HANDLE", "A handle is invalid."},
    ErrorText{E_OUTOFMEMORY, "E_OUTOFMEMORY", "There is not enough memory for the call."},
    ErrorText{E_INVALIDARG, "E_INVALIDARG", "An argument is invalid."},
    ErrorText{D3DOK_NOAUTOGEN, "D3DOK_NOAUTOGEN",
              "The call succeeded, but mipmaps will not be generated automatically."},
    ErrorText{D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY",
              "There is not enough display memory for the call."},
    ErrorText{D3DERR_WASSTILLDRAWING, "D3DERR_WASSTILLDRAWING",
              "The device is still drawing into the resource."},
    ErrorText{D3DERR_WRONGTEXTUREFORMAT, "D3DERR_WRONGTEXTUREFORMAT",
              "The pixel format of the texture is not supported for this operation."},
    ErrorText{D3DERR_UNSUPPORTEDCOLOROPERATION, "D3DERR_UNSUPPORTEDCOLOROPERATION",
              "The device does not support a texture stage colour operation."},
    ErrorText{D3DERR_UNSUPPORTEDCOLORARG, "D3DERR_UNSUPPORTEDCOLORARG",
              "The device does not support a texture stage colour argument."},
    ErrorText{D3DERR_UNSUPPORTEDALPHAOPERATION, "D3DERR_UNSUPPORTEDALPHAOPERATION",
              "The device does not support a texture stage alpha operation."},
    ErrorText{D3DERR_UNSUPPORTEDALPHAARG, "D3DERR_UNSUPPORTEDALPHAARG",
              "The device does not support a texture stage alpha argument."},
    ErrorText{D3DERR_TOOMANYOPERATIONS, "D3DERR_TOOMANYOPERATIONS",
              "The texture stages ask for more operations than the device can perform."},
    ErrorText{D3DERR_CONFLICTINGTEXTUREFILTER, "D3DERR_CONFLICTINGTEXTUREFILTER",
              "The texture filters in use cannot be combined."},
    ErrorText{D3DERR_UNSUPPORTEDFACTORVALUE, "D3DERR_UNSUPPORTEDFACTORVALUE",
              "The device does not support the texture factor value."},
    ErrorText{D3DERR_CONFLICTINGRENDERSTATE, "D3DERR_CONFLICTINGRENDERSTATE",
              "The render states in use cannot be combined."},
    ErrorText{D3DERR_UNSUPPORTEDTEXTUREFILTER, "D3DERR_UNSUPPORTEDTEXTUREFILTER",
              "The device does not support the texture filter."},
    ErrorText{D3DERR_CONFLICTINGTEXTUREPALETTE, "D3DERR_CONFLICTINGTEXTUREPALETTE",
              "The textures in use have conflicting palettes."},
    ErrorText{D3DERR_DRIVERINTERNALERROR, "D3DERR_DRIVERINTERNALERROR",
              "The graphics driver reported an internal error."},
    ErrorText{D3DERR_NOTFOUND, "D3DERR_NOTFOUND", "The requested item was not found."},
    ErrorText{D3DERR_MOREDATA, "D3DERR_MOREDATA",
              "There is more data than the given buffer can hold."},
    ErrorText{D3DERR_DEVICELOST, "D3DERR_DEVICELOST",
              "The device has been lost and cannot be reset yet."},
    ErrorText{D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET",
              "The device has been lost but can be reset now."},
    ErrorText{D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE",
              "The requested format or feature is not available."},
    ErrorText{D3DERR_INVALIDDEVICE, "D3DERR_INVALIDDEVICE", "The device type is not valid."},
    ErrorText{D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL",
              "The call is invalid, for example because an argument is out of range."},
    ErrorText{D3DERR_DRIVERINVALIDCALL, "D3DERR_DRIVERINVALIDCALL",
              "The graphics driver rejected the call."},
    ErrorText{D3DERR_DEVICEREMOVED, "D3DERR_DEVICEREMOVED",
              "The graphics hardware has been removed."},
    ErrorText{D3DERR_DEVICEHUNG, "D3DERR_DEVICEHUNG",
              "The graphics hardware stopped responding and has been reset."},
    ErrorText{D3DXERR_CANNOTMODIFYINDEXBUFFER, "D3DXERR_CANNOTMODIFYINDEXBUFFER",
              "The index buffer cannot be modified."},
    ErrorText{D3DXERR_INVALIDMESH, "D3DXERR_INVALIDMESH", "The mesh is invalid."},
    ErrorText{D3DXERR_CANNOTATTRSORT, "D3DXERR_CANNOTATTRSORT",
              "Sorting the mesh by attribute is not supported."},
    ErrorText{D3DXERR_SKINNINGNOTSUPPORTED, "D3DXERR_SKINNINGNOTSUPPORTED",
              "Skinning is not supported."},
    ErrorText{D3DXERR_TOOMANYINFLUENCES, "D3DXERR_TOOMANYINFLUENCES",
              "Too many bones influence a vertex."},
    ErrorText{D3DXERR_INVALIDDATA, "D3DXERR_INVALIDDATA",
              "The data is missing, unreadable or invalid."},
    ErrorText{D3DXERR_LOADEDMESHASNODATA, "D3DXERR_LOADEDMESHASNODATA",
              "The loaded mesh has no data."},
    ErrorText{D3DXERR_DUPLICATENAMEDFRAGMENT, "D3DXERR_DUPLICATENAMEDFRAGMENT",
              "A fragment with this name already exists."},
    ErrorText{D3DXERR_CANNOTREMOVELASTITEM, "D3DXERR_CANNOTREMOVELASTITEM",
              "The last item cannot be removed."},
    ErrorText{DIERR_DEVICENOTREG, "DIERR_DEVICENOTREG",
              "The device or device instance is not registered with DirectInput."},
    ErrorText{DIERR_ACQUIRED, "DIERR_ACQUIRED",
              "The operation cannot be performed while the device is acquired."},
    ErrorText{DIERR_OTHERAPPHASPRIO, "DIERR_OTHERAPPHASPRIO",
              "Another application has priority over the input device."},
    ErrorText{DIERR_NOTACQUIRED, "DIERR_NOTACQUIRED", "The input device is not acquired."},
    ErrorText{DIERR_INPUTLOST, "DIERR_INPUTLOST",
              "Access to the input device has been lost and must be acquired again."},
};

// Scans from the front and stops at the first row whose code matches, so row order decides which
// name wins if two rows ever hold the same value.
const ErrorText* findErrorText(HRESULT hr)
{
    const auto found = std::find_if(errorTexts.begin(), errorTexts.end(),
                                    [hr](const ErrorText& text) { return text.code == hr; });
    // Returns null on a miss so that each public function can pick its own fallback text.
    return found == errorTexts.end() ? nullptr : &*found;
}

} // namespace

// Gives the symbolic name of a code; E_INVALIDARG, for example, comes back as the text
// E_INVALIDARG.
const char* DXGetErrorString9A(HRESULT hr)
{
    const ErrorText* text = findErrorText(hr);
    // Codes not in the table give "Unknown" rather than null, so the result can go straight into a
    // log line or a message.
    return text ? text->name : "Unknown";
}

// Gives the readable sentence for a code, through the same lookup as the name.
const char* DXGetErrorDescription9A(HRESULT hr)
{
    const ErrorText* text = findErrorText(hr);
    // Unknown codes give "n/a"; like the name, the result is never null.
    return text ? text->description : "n/a";
}
