/*
 * Evaluates the argument expressions of the command language from text alone, keeping no state
 * between calls. A number is split at each of the four operators in turn, from the weakest-binding
 * to the strongest, until only terms remain; a term is a camera coordinate or a number read in the
 * "C" locale. A string is split at each '+' outside quotes, and each piece must be a quoted text,
 * "project" or empty.
 */
#include "engine/console/scriptexpressions.h"

#include "engine/camera/camera.h"
#include "engine/config.h"

#include <cstdlib>
#include <locale.h>
#include <vector>

namespace {

// Only the space character is trimmed, not tabs or other whitespace. Text made only of spaces
// gives an empty view.
std::string_view trimSpaces(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The pieces of text between the occurrences of separator.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    // Empty pieces are kept, so n separators always give n+1 pieces: "a++b" split at '+' gives
    // "a", "" and "b", and empty text gives one empty piece.
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t found = text.find(separator); found != std::string_view::npos;
         found = text.find(separator, start)) {
        pieces.push_back(text.substr(start, found - start));
        start = found + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// atof's reading, independent of the locale the toolkit installed.
float readLeadingNumber(std::string_view text)
{
    // The "C" locale object is created once, on the first call, and then reused.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    // strtod_l needs a terminated string, and a string_view need not end in one. Reading stops at
    // the first character that cannot continue a number, and text with no leading number gives 0.
    const std::string terminated(text);
    return float(strtod_l(terminated.c_str(), nullptr, cLocale));
}

float evaluateTerm(std::string_view text)
{
    text = trimSpaces(text);
    if (text.empty())
        return 0;
    // Without a camera, "px" falls through to the number reader and gives 0.
    if (gCamera) {
        if (text == "px")
            return gCamera->eye.x;
        if (text == "py")
            return gCamera->eye.y;
        if (text == "pz")
            return gCamera->eye.z;
    }
    return readLeadingNumber(text);
}

// The order is the precedence: operators that come earlier are split first and so bind weaker.
constexpr char numberOperators[] = {'+', '-', '*', '/'};

float apply(char operation, float left, float right)
{
    switch (operation) {
    case '+':
        return left + right;
    case '-':
        return left - right;
    case '*':
        return left * right;
    // Only the four characters of numberOperators reach apply, so this branch is always '/'.
    default:
        return left / right;
    }
}

// Splitting at every occurrence and folding from the right gives the same value as splitting at
// the first occurrence again and again, without recursing once per operator in the text.
float evaluateLevel(std::string_view text, size_t level)
{
    // Past the last operator the text holds no operator, so it is a single term.
    if (level == std::size(numberOperators))
        return evaluateTerm(text);
    const char operation = numberOperators[level];
    const std::vector<std::string_view> pieces = split(text, operation);
    // For example, "2*3+4" splits at '+' into "2*3" and "4", which gives 6+4=10. "8-3-2" splits
    // into 8, 3 and 2, folded as 3-2=1 and then 8-1=7. A leading minus in "-3" leaves an empty
    // first piece, which reads as 0, so the result is 0-3=-3.
    float value = evaluateLevel(pieces.back(), level + 1);
    for (size_t i = pieces.size() - 1; i-- > 0;)
        value = apply(operation, evaluateLevel(pieces[i], level + 1), value);
    return value;
}

bool evaluateStringTerm(std::string_view text, std::string& result)
{
    text = trimSpaces(text);
    if (text.empty()) {
        result.clear();
        return true;
    }
    // "project" is recognised only while a config exists; otherwise it is unquoted text and fails
    // below.
    if (text == "project" && gConfig) {
        result = gConfig->landscapeName();
        return true;
    }
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return false;
    // Only the outer quotes are removed, so inner quotes stay: the text "a"b" gives a"b.
    result = text.substr(1, text.size() - 2);
    return true;
}

} // namespace

bool evaluateNumber(std::string_view text, float& result)
{
    // evaluateLevel never reports a failure, so this always returns true.
    result = evaluateLevel(text, 0);
    return true;
}

bool evaluateString(std::string_view text, std::string& result)
{
    std::string joined;
    bool insideQuotes = false;
    size_t start = 0;
    // The loop runs one step past the end, so the text after the last '+' is evaluated as a piece
    // too. For example, the text "a+b" + project splits only at the second '+', into "a+b" and
    // project.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] == '"')
            insideQuotes = !insideQuotes;
        if (i < text.size() && (text[i] != '+' || insideQuotes))
            continue;
        std::string piece;
        if (!evaluateStringTerm(text.substr(start, i - start), piece))
            return false;
        joined += piece;
        // Skips the '+' itself; the spaces around it are trimmed by evaluateStringTerm.
        start = i + 1;
    }
    result = std::move(joined);
    return true;
}
