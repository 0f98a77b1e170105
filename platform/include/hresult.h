// Status codes of the platform layer: the 32-bit HRESULT, its success test and the named codes the
// Direct3D 9, D3DX9 and DirectInput 8 calls return, with their documented values.
#pragma once

#include <cstdint>

// Negative values are failures; 0 and positive values are successes.
using HRESULT = std::int32_t;

// True for S_OK and every other non-negative code, S_FALSE and D3DOK_NOAUTOGEN included. A caller
// that means "did not fail" should test with this rather than compare against S_OK.
constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}

// The exact complement of SUCCEEDED: a code is a failure precisely when bit 31 of its pattern is
// set, since that bit makes the signed value negative.
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}

namespace hresult_detail {
// Codes are documented as unsigned 32-bit patterns; the conversion keeps the bit pattern.
constexpr HRESULT fromBits(std::uint32_t bits)
{
    // Since C++20 this conversion is defined modulo 2^32. So 0x80004005u becomes 2147500037 -
    // 4294967296 = -2147467259, which FAILED reports as a failure; patterns below 0x80000000 keep
    // their value unchanged.
    return static_cast<HRESULT>(bits);
}
} // namespace hresult_detail

// Generic codes
inline constexpr HRESULT S_OK = 0;
// A success that is not S_OK: SUCCEEDED(S_FALSE) is true while S_FALSE == S_OK is false.
inline constexpr HRESULT S_FALSE = 1;
// Every code is constexpr, so these conversions happen at compile time and the constants can serve
// as case labels.
inline constexpr HRESULT E_NOTIMPL = hresult_detail::fromBits(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = hresult_detail::fromBits(0x80004002u);
inline constexpr HRESULT E_POINTER = hresult_detail::fromBits(0x80004003u);
inline constexpr HRESULT E_FAIL = hresult_detail::fromBits(0x80004005u);
inline constexpr HRESULT E_HANDLE = hresult_detail::fromBits(0x80070006u);
inline constexpr HRESULT E_OUTOFMEMORY = hresult_detail::fromBits(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = hresult_detail::fromBits(0x80070057u);

// Direct3D 9
inline constexpr HRESULT D3D_OK = S_OK;
// Bit 31 is clear in this pattern, so this code passes SUCCEEDED although every other code in this
// group is a failure.
inline constexpr HRESULT D3DOK_NOAUTOGEN = hresult_detail::fromBits(0x0876086Fu);
inline constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = hresult_detail::fromBits(0x8876017Cu);
inline constexpr HRESULT D3DERR_WASSTILLDRAWING = hresult_detail::fromBits(0x8876021Cu);
inline constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = hresult_detail::fromBits(0x88760818u);
inline constexpr HRESULT D3DERR_UNSUPPORTEDCOLOROPERATION = hresult_detail::fromBits(0x88760819u);
inline constexpr HRESULT D3DERR_UNSUPPORTEDCOLORARG = hresult_detail::fromBits(0x8876081Au);
inline constexpr HRESULT D3DERR_UNSUPPORTEDALPHAOPERATION = hresult_detail::fromBits(0x8876081Bu);
inline constexpr HRESULT D3DERR_UNSUPPORTEDALPHAARG = hresult_detail::fromBits(0x8876081Cu);
inline constexpr HRESULT D3DERR_TOOMANYOPERATIONS = hresult_detail::fromBits(0x8876081Du);
inline constexpr HRESULT D3DERR_CONFLICTINGTEXTUREFILTER = hresult_detail::fromBits(0x8876081Eu);
inline constexpr HRESULT D3DERR_UNSUPPORTEDFACTORVALUE = hresult_detail::fromBits(0x8876081Fu);
inline constexpr HRESULT D3DERR_CONFLICTINGRENDERSTATE = hresult_detail::fromBits(0x88760821u);
inline constexpr HRESULT D3DERR_UNSUPPORTEDTEXTUREFILTER = hresult_detail::fromBits(0x88760822u);
inline constexpr HRESULT D3DERR_CONFLICTINGTEXTUREPALETTE = hresult_detail::fromBits(0x88760826u);
inline constexpr HRESULT D3DERR_DRIVERINTERNALERROR = hresult_detail::fromBits(0x88760827u);
inline constexpr HRESULT D3DERR_NOTFOUND = hresult_detail::fromBits(0x88760866u);
inline constexpr HRESULT D3DERR_MOREDATA = hresult_detail::fromBits(0x88760867u);
inline constexpr HRESULT D3DERR_DEVICELOST = hresult_detail::fromBits(0x88760868u);
inline constexpr HRESULT D3DERR_DEVICENOTRESET = hresult_detail::fromBits(0x88760869u);
inline constexpr HRESULT D3DERR_NOTAVAILABLE = hresult_detail::fromBits(0x8876086Au);
inline constexpr HRESULT D3DERR_INVALIDDEVICE = hresult_detail::fromBits(0x8876086Bu);
inline constexpr HRESULT D3DERR_INVALIDCALL = hresult_detail::fromBits(0x8876086Cu);
inline constexpr HRESULT D3DERR_DRIVERINVALIDCALL = hresult_detail::fromBits(0x8876086Du);
inline constexpr HRESULT D3DERR_DEVICEREMOVED = hresult_detail::fromBits(0x88760870u);
inline constexpr HRESULT D3DERR_DEVICEHUNG = hresult_detail::fromBits(0x88760874u);

// D3DX9
inline constexpr HRESULT D3DXERR_CANNOTMODIFYINDEXBUFFER = hresult_detail::fromBits(0x88760B54u);
// These share their upper 16 bits with the Direct3D 9 failures above, so that half alone does not
// tell the two groups apart.
inline constexpr HRESULT D3DXERR_INVALIDMESH = hresult_detail::fromBits(0x88760B55u);
inline constexpr HRESULT D3DXERR_CANNOTATTRSORT = hresult_detail::fromBits(0x88760B56u);
inline constexpr HRESULT D3DXERR_SKINNINGNOTSUPPORTED = hresult_detail::fromBits(0x88760B57u);
inline constexpr HRESULT D3DXERR_TOOMANYINFLUENCES = hresult_detail::fromBits(0x88760B58u);
inline constexpr HRESULT D3DXERR_INVALIDDATA = hresult_detail::fromBits(0x88760B59u);
inline constexpr HRESULT D3DXERR_LOADEDMESHASNODATA = hresult_detail::fromBits(0x88760B5Au);
inline constexpr HRESULT D3DXERR_DUPLICATENAMEDFRAGMENT = hresult_detail::fromBits(0x88760B5Bu);
inline constexpr HRESULT D3DXERR_CANNOTREMOVELASTITEM = hresult_detail::fromBits(0x88760B5Cu);

// DirectInput 8
inline constexpr HRESULT DI_OK = S_OK;
// Same value as S_FALSE, so SUCCEEDED holds for it and it differs from DI_OK.
inline constexpr HRESULT DI_NOEFFECT = S_FALSE;
// These three are generic codes under other names. Being equal values, a switch cannot list, for
// example, DIERR_INVALIDPARAM and E_INVALIDARG as separate cases, and no comparison can tell which
// name a returned code was meant as.
inline constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
inline constexpr HRESULT DIERR_NOINTERFACE = E_NOINTERFACE;
inline constexpr HRESULT DIERR_UNSUPPORTED = E_NOTIMPL;
// The remaining DirectInput codes are patterns distinct from every other code listed here, each
// with bit 31 set, so FAILED holds for all of them.
inline constexpr HRESULT DIERR_DEVICENOTREG = hresult_detail::fromBits(0x80040154u);
inline constexpr HRESULT DIERR_ACQUIRED = hresult_detail::fromBits(0x800700AAu);
inline constexpr HRESULT DIERR_OTHERAPPHASPRIO = hresult_detail::fromBits(0x80070005u);
inline constexpr HRESULT DIERR_NOTACQUIRED = hresult_detail::fromBits(0x8007000Cu);
inline constexpr HRESULT DIERR_INPUTLOST = hresult_detail::fromBits(0x8007001Eu);
