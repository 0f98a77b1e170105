/*
 * Splits the body of a .x file into tokens for XStructureChecker, from either the text form or the
 * binary form. next dispatches to nextBinary or nextText; both skip commas and semicolons, and
 * next reports a skipped comma through afterComma. The whole read position lives in at, which
 * holds the offset and, for binary, the values left in the current list and their type, so peek
 * and rewind restore a place by copying it. Binary lists are given out one value per call, with
 * floats reported without their values. Text words become Integer, Float or Name by their
 * spelling.
 */
#include "xtokenreader.h"

#include <cstring>

namespace {

// Token ids of the binary form, each followed by its data as noted.
enum BinaryToken : uint16_t
{
    tokenName = 1,        // DWORD length, characters
    tokenString = 2,      // DWORD length, characters, a separator token
    tokenInteger = 3,     // DWORD
    tokenGuid = 5,        // 16 bytes
    tokenIntegerList = 6, // DWORD count, count DWORDs
    tokenFloatList = 7,   // DWORD count, count floats of the header's size
    tokenOpenBrace = 10,
    tokenCloseBrace = 11,
    tokenOpenParenthesis = 12,
    tokenDot = 18,
    tokenComma = 19,
    tokenSemicolon = 20,
    tokenTemplate = 31,
    tokenWord = 40, // the type words WORD ... ARRAY up to 52
    tokenArray = 52,
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDelimiter(char c)
{
    return std::strchr("{}<>\";,[]()#", c) != nullptr;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits from i on; returns how many.
size_t digitsAt(std::string_view word, size_t& i)
{
    const size_t start = i;
    while (i < word.size() && isDigit(word[i]))
        ++i;
    return i - start;
}

// [+-] digits [. digits] [e [+-] digits], with digits on at least one side of the point.
bool isFloat(std::string_view word)
{
    // Passes 1.5e3, .5 and -3., and fails e5, a lone . and 1e.
    size_t i = 0;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        ++i;
    size_t digits = digitsAt(word, i);
    if (i < word.size() && word[i] == '.') {
        ++i;
        digits += digitsAt(word, i);
    }
    if (digits == 0)
        return false;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < word.size() && (word[i] == '+' || word[i] == '-'))
            ++i;
        if (digitsAt(word, i) == 0)
            return false;
    }
    return i == word.size();
}

} // namespace

XTokenReader::XTokenReader(std::string_view body, bool binary, bool doubles)
    : body(body), binary(binary), doubles(doubles)
{
}

XTokenReader::Token XTokenReader::next()
{
    // Cleared first, so afterComma covers only the separators just before this token.
    commaSkipped = false;
    Token token = binary ? nextBinary() : nextText();
    token.afterComma = commaSkipped;
    return token;
}

XTokenReader::Token XTokenReader::peek()
{
    const Position before = at;
    const Token token = next();
    at = before;
    return token;
}

bool XTokenReader::canHold(uint64_t count) const
{
    // A lower bound on space: each remaining value needs at least one byte in text and four in
    // binary, so 100 binary bytes hold at most 25 values.
    return count <= (body.size() - at.offset) / (binary ? 4 : 1);
}

bool XTokenReader::readDword(uint32_t& value)
{
    if (body.size() - at.offset < 4)
        return false;
    value = 0;
    // Assembles a little-endian DWORD by taking the highest byte first.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | uint8_t(body[at.offset + size_t(i)]);
    at.offset += 4;
    return true;
}

XTokenReader::Token XTokenReader::nextBinary()
{
    const Token damaged{Kind::Damaged};
    for (;;) {
        // Values left in the current list are given out before the next token id is read.
        if (at.listLeft > 0) {
            --at.listLeft;
            if (at.floatList) {
                // Only the float's width is skipped; its value is never read.
                at.offset += doubles ? 8 : 4;
                return {Kind::Float};
            }
            Token value{Kind::Integer};
            // Cannot run short, since the list's length was checked against the bytes left when it
            // began.
            readDword(value.integer);
            return value;
        }
        if (at.offset == body.size())
            return {};
        if (body.size() - at.offset < 2)
            return damaged;
        // Token ids are 16-bit little-endian.
        const auto id = uint16_t(uint8_t(body[at.offset]) | uint8_t(body[at.offset + 1]) << 8);
        at.offset += 2;
        uint32_t count = 0;
        switch (id) {
        case tokenName:
            if (!readDword(count) || body.size() - at.offset < count)
                return damaged;
            at.offset += count;
            return {Kind::Name, body.substr(at.offset - count, count)};
        case tokenString: {
            // The separator after a string belongs to it.
            if (!readDword(count) || body.size() - at.offset < size_t(count) + 2)
                return damaged;
            const std::string_view text = body.substr(at.offset, count);
            at.offset += count;
            const auto separator = uint8_t(body[at.offset]);
            if (body[at.offset + 1] != 0 ||
                (separator != tokenComma && separator != tokenSemicolon))
                return damaged;
            at.offset += 2;
            return {Kind::String, text};
        }
        case tokenInteger: {
            Token value{Kind::Integer};
            return readDword(value.integer) ? value : damaged;
        }
        case tokenGuid:
            if (body.size() - at.offset < 16)
                return damaged;
            at.offset += 16;
            return {Kind::Guid, body.substr(at.offset - 16, 16)};
        case tokenIntegerList:
        case tokenFloatList: {
            const bool floats = id == tokenFloatList;
            const size_t valueSize = floats && doubles ? 8 : 4;
            // Dividing instead of multiplying keeps count * valueSize from overflowing.
            if (!readDword(count) || (body.size() - at.offset) / valueSize < count)
                return damaged;
            at.listLeft = count;
            at.floatList = floats;
            continue;
        }
        case tokenOpenBrace:
            return {Kind::OpenBrace};
        case tokenCloseBrace:
            return {Kind::CloseBrace};
        case tokenComma:
            commaSkipped = true;
            continue;
        case tokenSemicolon:
            continue;
        case tokenTemplate:
            // Reported as the name "template", so checkObject sends it to skipTemplate.
            return {Kind::Name, "template"};
        default:
            // Ids 12..18 and 40..52 are punctuation and type words, accepted as Keyword without
            // any data.
            if ((id >= tokenOpenParenthesis && id <= tokenDot) ||
                (id >= tokenWord && id <= tokenArray))
                return {Kind::Keyword};
            return damaged;
        }
    }
}

XTokenReader::Token XTokenReader::nextText()
{
    size_t& i = at.offset;
    for (;;) {
        // Semicolons and commas are skipped like white space, with any comma recorded.
        for (; i < body.size() && (isSpace(body[i]) || body[i] == ';' || body[i] == ','); ++i)
            commaSkipped = commaSkipped || body[i] == ',';
        if (i == body.size())
            return {};
        // A comment starts at # or at //.
        const bool comment = body[i] == '#' || body.substr(i, 2) == "//";
        if (!comment)
            break;
        // The importer ends a comment at either line end character.
        for (; i < body.size() && body[i] != '\n' && body[i] != '\r'; ++i) {
            if (uint8_t(body[i]) < 0x20 && body[i] != '\t')
                return {Kind::Damaged};
        }
    }
    const char c = body[i];
    if (uint8_t(c) < 0x20)
        return {Kind::Damaged};
    if (c == '{' || c == '}') {
        ++i;
        return {c == '{' ? Kind::OpenBrace : Kind::CloseBrace};
    }
    if (c == '<' || c == '"') {
        // The first closing > or " ends it, so there is no escaping and no nesting.
        const size_t end = body.find(c == '<' ? '>' : '"', i + 1);
        if (end == std::string_view::npos)
            return {Kind::Damaged};
        const std::string_view inside = body.substr(i + 1, end - i - 1);
        i = end + 1;
        // The importer skips objects it does not know by counting braces, inside strings too.
        if (inside.find_first_of("{}") != std::string_view::npos)
            return {Kind::Damaged};
        return {c == '<' ? Kind::Guid : Kind::String, inside};
    }
    if (isDelimiter(c)) {
        ++i;
        return {Kind::Keyword};
    }
    return textWord();
}

XTokenReader::Token XTokenReader::textWord()
{
    size_t& i = at.offset;
    const size_t start = i;
    // A word ends at white space, a delimiter, a // comment or the end of the body.
    while (i < body.size() && !isSpace(body[i]) && !isDelimiter(body[i]) &&
           body.substr(i, 2) != "//") {
        if (uint8_t(body[i]) < 0x20)
            return {Kind::Damaged};
        ++i;
    }
    const std::string_view word = body.substr(start, i - start);
    // Digit scanning starts after a leading sign, so -12 counts as a whole number.
    size_t digitEnd = word.empty() || (word[0] != '+' && word[0] != '-') ? 0 : 1;
    const bool wholeNumber = digitsAt(word, digitEnd) > 0 && digitEnd == word.size();
    Token token(isFloat(word) ? Kind::Float : Kind::Name, word);
    // For 1,5 the word is 1 and is followed by a comma and a digit, so it is flagged.
    token.commaDecimal =
        wholeNumber && body.substr(i, 1) == "," && i + 1 < body.size() && isDigit(body[i + 1]);
    // At most 10 digits keeps value within 64 bits. A signed number, or one above UINT32_MAX such
    // as 4294967296, stays a Float.
    if (wholeNumber && isDigit(word[0]) && word.size() <= 10) {
        uint64_t value = 0;
        for (const char digit : word)
            value = value * 10 + uint64_t(digit - '0');
        if (value <= UINT32_MAX) {
            token.kind = Kind::Integer;
            token.integer = uint32_t(value);
        }
    }
    return token;
}
