/*
 * Hashes a FixedFunctionKey by mixing each of its sizeof(key) bytes into one value, which works
 * because the key holds no padding.
 */
#include "fixedfunctionkey.h"

std::size_t FixedFunctionKeyHash::operator()(const FixedFunctionKey& key) const
{
    // FNV-1a over the key's bytes.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
    std::size_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < sizeof(key); ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}
