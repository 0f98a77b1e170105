// Checks an unpacked .x file (text or binary) before the importer sees it: every count a mesh,
// its normals, texture coordinates, vertex colours, material list, skin weights or an animation
// key claims must be followed by that much data, and every index must lie below the count it
// indexes. The importer sizes its arrays by the claimed counts and follows the indices unchecked,
// so a damaged file would take it gigabytes or out of bounds. Spellings the importer reads
// otherwise than this check (decimal commas, braces in strings, objects inside templates) are
// refused too, so that what is checked is what the importer reads. Used by MeshFile::read.
#pragma once

#include "xtokenreader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class XStructureChecker
{
public:
    // False with the reason in error when the file is not a .x file or is damaged.
    static bool check(std::string_view file, std::string& error);

private:
    struct Mesh
    {
        uint32_t vertices = 0;
        std::vector<uint32_t> faceSizes;
        bool hasMaterialList = false;
    };

    XStructureChecker(XTokenReader reader, bool binary) : reader(reader), binary(binary) {}

    bool checkFile();
    // After the template name: the object's name and GUID, its brace and its body.
    bool checkObject(std::string_view type, Mesh* mesh);
    bool checkBody(std::string_view type, Mesh* mesh);
    // The rest of a body up to its closing brace: child objects, references and, with
    // dataAllowed, values of templates not checked here. Counts the materials and references
    // among the children into materials.
    bool checkChildren(bool dataAllowed, Mesh* mesh = nullptr, uint32_t* materials = nullptr);
    bool skipTemplate();
    // After its opening brace.
    bool checkReference(const XTokenReader::Token& openBrace);

    bool checkMesh();
    bool checkFaces(const char* what, uint32_t indexLimit,
                    const std::vector<uint32_t>* expectedSizes, std::vector<uint32_t>* sizesRead);
    bool checkNormals(const Mesh& mesh);
    bool checkTextureCoords(const Mesh& mesh);
    bool checkVertexColors(const Mesh& mesh);
    bool checkMaterialList(Mesh& mesh);
    bool checkSkinWeights(const Mesh& mesh);
    bool checkAnimationKey();

    bool readCount(const char* what, uint64_t valuesEach, uint32_t& count);
    bool readIndex(const char* what, uint32_t limit);
    bool readInteger(uint32_t& value);
    bool readFloats(uint64_t count);
    bool readString(const char* missingReason);
    bool fail(std::string reason);

    XTokenReader reader;
    // Binary floats come from float lists only: the importer reads an integer list otherwise.
    bool binary;
    int depth = 0;
    std::string error;
};
