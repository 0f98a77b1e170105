// Reads the body of a .x file (what follows its 16-byte header), text or binary, as one stream of
// tokens: names, strings, numbers, GUIDs, braces and template keywords. The separators ';' and
// ',' are dropped, and a binary list of numbers gives one token per number, so both forms read
// alike. Refers to the bytes it was given; owned by value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class XTokenReader
{
public:
    enum class Kind
    {
        End,
        Name,
        String,
        Integer, // unsigned and below 2^32; other numbers are Float
        Float,
        Guid,
        OpenBrace,
        CloseBrace,
        Keyword, // the type words and brackets of binary templates, brackets of text ones
        Damaged, // bytes that form no token, or a list longer than the data
    };

    struct Token
    {
        Token(Kind kind = Kind::End, std::string_view text = {}, uint32_t integer = 0)
            : kind(kind), text(text), integer(integer)
        {
        }

        Kind kind;
        std::string_view text; // names, strings and GUIDs
        uint32_t integer;
        // Text digits followed by a comma and a digit, as in "1,5": the importer reads them as
        // one decimal where a float is due, this reader as two numbers.
        bool commaDecimal = false;
        // A ',' separator came before the token. Where an object is due the importer takes the
        // comma for one, with the next name as its name, and skips it.
        bool afterComma = false;
    };

    // doubles: binary float lists hold 8-byte values (float size "0064").
    XTokenReader(std::string_view body, bool binary, bool doubles);

    Token next();
    Token peek();

    // Whether count values could still follow: each takes at least one byte of text or four
    // of binary.
    bool canHold(uint64_t count) const;

    // Where the reader stands, to come back to after looking ahead.
    struct Position
    {
        size_t offset = 0;
        uint32_t listLeft = 0;
        bool floatList = false;
    };
    Position position() const { return at; }
    void rewind(Position position) { at = position; }

private:
    Token nextBinary();
    Token nextText();
    Token textWord();
    bool readDword(uint32_t& value);

    std::string_view body;
    bool binary;
    bool doubles;
    Position at;
    bool commaSkipped = false;
};
