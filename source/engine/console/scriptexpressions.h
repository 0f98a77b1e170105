// The argument expressions of the command language: numbers with the four basic operations and
// the camera's eye point, strings with concatenation and the landscape name. Stateless.
#pragma once

#include <string>
#include <string_view>

// "+" and "-" bind weaker than "*" and "/", each operator splits at its first occurrence (so
// chains group to the right), and a term is "px", "py" or "pz" for the camera's eye point when
// there is a camera, or else read like the C library's atof in the "C" locale.
// Parentheses are not supported. Never fails; empty text gives 0.
bool evaluateNumber(std::string_view text, float& result);
// Quoted texts and "project" joined with "+" outside quotes; anything else fails. Empty text
// gives the empty string.
bool evaluateString(std::string_view text, std::string& result);
