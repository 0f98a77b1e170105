/*
 * Validates a .x file by recursive descent over the tokens that XTokenReader yields. check
 * verifies the 16-byte header, and checkFile then reads the top-level objects. checkObject
 * consumes the optional name and GUID and the brace, and checkBody dispatches on the type word. A
 * type whose layout is known gets its own checker; any other type goes to checkChildren, which
 * passes over values it does not interpret. checkMesh builds a Mesh (vertex count, face sizes,
 * whether a material list was seen) and hands it to its direct children, so their counts and
 * indices are checked against it. Each failure goes through fail, which records the reason, and
 * every caller returns at the first false.
 */
#include "xstructurechecker.h"

#include <algorithm>

namespace {

using Kind = XTokenReader::Kind;

// Header layout: the magic at offset 0, the format word at 8 and the float size at 12; bytes 4 to
// 8 are not examined.
constexpr size_t headerSize = 16;
// Frames inside frames deeper than any real file nests them.
constexpr int maximumDepth = 256;

std::string missing(const XTokenReader::Token& token)
{
    switch (token.kind) {
    case Kind::End:
        return "it ends inside an object";
    case Kind::Damaged:
        return "it holds unreadable bytes";
    default:
        return "a value is missing or out of place";
    }
}

// The values each animation key of a type holds: a rotation quaternion, a scale, a position or a
// matrix; 0 for unknown types.
uint32_t keyValues(uint32_t keyType)
{
    // The index is the key type: 0 rotation (4 values), 1 scale (3), 2 position (3), 3 and 4
    // matrices (16).
    constexpr uint32_t values[] = {4, 3, 3, 16, 16};
    return keyType < std::size(values) ? values[keyType] : 0;
}

} // namespace

bool XStructureChecker::check(std::string_view file, std::string& error)
{
    // Clamping the start keeps substr from throwing on a short file; such a file still fails the
    // size check below.
    const std::string_view format = file.substr(std::min(file.size(), size_t(8)), 4);
    const std::string_view floatSize = file.substr(std::min(file.size(), size_t(12)), 4);
    if (file.size() < headerSize || file.substr(0, 4) != "xof " ||
        (format != "txt " && format != "bin ") || (floatSize != "0032" && floatSize != "0064")) {
        error = "not a mesh file";
        return false;
    }
    const std::string_view body = file.substr(headerSize);
    const bool binary = format == "bin ";
    // A float size of "0064" makes binary floats 8 bytes wide instead of 4.
    XStructureChecker checker(XTokenReader(body, binary, floatSize == "0064"), binary);
    // Text holds no zero bytes; the importer might take one for the end of the file.
    const bool checked = binary || body.find('\0') == std::string_view::npos
                             ? checker.checkFile()
                             : checker.fail("it holds a zero byte");
    if (!checked)
        error = "the mesh file is damaged: " + checker.error;
    return checked;
}

bool XStructureChecker::fail(std::string reason)
{
    error = std::move(reason);
    return false;
}

bool XStructureChecker::checkFile()
{
    for (;;) {
        const XTokenReader::Token token = reader.next();
        // End is accepted only here, between top-level objects; inside an object it becomes an
        // error through missing.
        if (token.kind == Kind::End)
            return true;
        if (token.kind != Kind::Name)
            return fail(missing(token));
        if (token.afterComma)
            return fail("a comma stands before an object");
        if (!checkObject(token.text, nullptr))
            return false;
    }
}

bool XStructureChecker::skipTemplate()
{
    // A template is its keyword, a name and a brace; its GUID and members are passed over up to
    // the first closing brace.
    if (reader.next().kind != Kind::Name || reader.next().kind != Kind::OpenBrace)
        return fail("a template has no name or body");
    // The importer ends a template at its first closing brace; a template holds no objects.
    for (;;) {
        const XTokenReader::Token token = reader.next();
        if (token.kind == Kind::End || token.kind == Kind::Damaged)
            return fail(missing(token));
        if (token.kind == Kind::OpenBrace)
            return fail("a template holds an object");
        if (token.kind == Kind::CloseBrace)
            return true;
    }
}

bool XStructureChecker::checkObject(std::string_view type, Mesh* mesh)
{
    if (type == "template")
        return skipTemplate();
    // The object's name and its GUID are both optional, and each is taken only if the next token
    // is of that kind.
    if (reader.peek().kind == Kind::Name)
        reader.next();
    if (reader.peek().kind == Kind::Guid)
        reader.next();
    if (reader.next().kind != Kind::OpenBrace)
        return fail("the object " + std::string(type) + " has no body");
    // Bounds the recursion through checkObject, checkBody and checkChildren to maximumDepth nested
    // bodies.
    if (depth == maximumDepth)
        return fail("its objects are nested too deeply");
    ++depth;
    const bool checked = checkBody(type, mesh);
    --depth;
    return checked;
}

bool XStructureChecker::checkBody(std::string_view type, Mesh* mesh)
{
    // Only a Mesh body passes a Mesh to its children, so MeshNormals and its siblings are checked
    // only as direct children of a Mesh; anywhere else they fall through to checkChildren(true).
    if (type == "Mesh")
        return checkMesh();
    if (type == "FrameTransformMatrix")
        return readFloats(16) && checkChildren(false);
    if (type == "Material")
        return readFloats(11) && checkChildren(false);
    if (type == "TextureFilename")
        return readString("a texture has no file name") && checkChildren(false);
    if (type == "AnimationKey")
        return checkAnimationKey();
    if (mesh) {
        if (type == "MeshNormals")
            return checkNormals(*mesh);
        if (type == "MeshTextureCoords")
            return checkTextureCoords(*mesh);
        if (type == "MeshVertexColors")
            return checkVertexColors(*mesh);
        if (type == "MeshMaterialList")
            return checkMaterialList(*mesh);
        if (type == "SkinWeights")
            return checkSkinWeights(*mesh);
    }
    return checkChildren(true);
}

// Reads tokens up to the body's closing brace; when materials is given, each reference and each
// Material child adds one to it.
bool XStructureChecker::checkChildren(bool dataAllowed, Mesh* mesh, uint32_t* materials)
{
    for (;;) {
        const XTokenReader::Token token = reader.next();
        switch (token.kind) {
        case Kind::CloseBrace:
            return true;
        case Kind::End:
        case Kind::Damaged:
            return fail(missing(token));
        case Kind::OpenBrace:
            if (!checkReference(token))
                return false;
            if (materials)
                ++*materials;
            continue;
        case Kind::Name: {
            // A child object, or a name among the values of a template not checked here.
            const XTokenReader::Position start = reader.position();
            if (reader.peek().kind == Kind::Name)
                reader.next();
            if (reader.peek().kind == Kind::Guid)
                reader.next();
            const bool child = reader.peek().kind == Kind::OpenBrace;
            reader.rewind(start);
            if (child) {
                if (token.afterComma)
                    return fail("a comma stands before an object");
                if (!checkObject(token.text, mesh))
                    return false;
                if (materials && token.text == "Material")
                    ++*materials;
                continue;
            }
            break;
        }
        default:
            break;
        }
        // Reached for any token that is not a child object or a reference: a value, which only a
        // body with unchecked layout may hold.
        if (!dataAllowed)
            return fail("an object holds more values than its template");
    }
}

bool XStructureChecker::checkReference(const XTokenReader::Token& openBrace)
{
    if (openBrace.afterComma)
        return fail("a comma stands before a reference");
    // A reference to an object named elsewhere: its name or its GUID.
    const Kind named = reader.next().kind;
    // A reference is exactly one name or GUID between braces, as in {Material1}.
    if ((named != Kind::Name && named != Kind::Guid) || reader.next().kind != Kind::CloseBrace)
        return fail("a reference holds other than one name");
    return true;
}

bool XStructureChecker::checkMesh()
{
    Mesh mesh;
    // readCount claims 3 values per vertex; the product is taken in 64 bits, so a count near 2^32
    // cannot overflow.
    return readCount("vertices", 3, mesh.vertices) && readFloats(uint64_t(mesh.vertices) * 3) &&
           checkFaces("vertex", mesh.vertices, nullptr, &mesh.faceSizes) &&
           checkChildren(false, &mesh);
}

bool XStructureChecker::checkFaces(const char* what, uint32_t indexLimit,
                                   const std::vector<uint32_t>* expectedSizes,
                                   std::vector<uint32_t>* sizesRead)
{
    uint32_t count = 0;
    // Each face takes at least two values, its index count and one index.
    if (!readCount("faces", 2, count))
        return false;
    // Normals must give the same number of faces as the mesh, each with the same number of
    // indices.
    if (expectedSizes && count != expectedSizes->size())
        return fail("its normals give " + std::to_string(count) + " faces for " +
                    std::to_string(expectedSizes->size()));
    if (sizesRead)
        sizesRead->reserve(count);
    for (uint32_t face = 0; face < count; ++face) {
        uint32_t size = 0;
        if (!readCount("face indices", 1, size))
            return false;
        if (size == 0 || (expectedSizes && size != (*expectedSizes)[face]))
            return fail("face " + std::to_string(face) + " has " + std::to_string(size) + " " +
                        what + " indices");
        for (uint32_t i = 0; i < size; ++i) {
            if (!readIndex(what, indexLimit))
                return false;
        }
        if (sizesRead)
            sizesRead->push_back(size);
    }
    return true;
}

bool XStructureChecker::checkNormals(const Mesh& mesh)
{
    uint32_t count = 0;
    return readCount("normals", 3, count) && readFloats(uint64_t(count) * 3) &&
           checkFaces("normal", count, &mesh.faceSizes, nullptr) && checkChildren(false);
}

bool XStructureChecker::checkTextureCoords(const Mesh& mesh)
{
    uint32_t count = 0;
    if (!readCount("texture coordinates", 2, count))
        return false;
    // One coordinate pair is required per vertex, so a count of 0 passes only for a mesh with no
    // vertices.
    if (count != mesh.vertices)
        return fail("it gives " + std::to_string(count) + " texture coordinates for " +
                    std::to_string(mesh.vertices) + " vertices");
    return readFloats(uint64_t(count) * 2) && checkChildren(false);
}

bool XStructureChecker::checkVertexColors(const Mesh& mesh)
{
    uint32_t count = 0;
    // Five values per entry: a vertex index and four colour floats.
    if (!readCount("vertex colours", 5, count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!readIndex("vertex", mesh.vertices) || !readFloats(4))
            return false;
    }
    return checkChildren(false);
}

bool XStructureChecker::checkMaterialList(Mesh& mesh)
{
    // The importer runs out of bounds on a second list.
    if (mesh.hasMaterialList)
        return fail("a mesh holds two material lists");
    // Set before reading, so a second material list in the same mesh is refused.
    mesh.hasMaterialList = true;
    uint32_t materials = 0, faces = 0;
    if (!readCount("materials", 1, materials) || !readCount("material indices", 1, faces))
        return false;
    for (uint32_t face = 0; face < faces; ++face) {
        if (!readIndex("material", materials))
            return false;
    }
    // A list holding fewer materials than it names leads the importer through a null pointer.
    uint32_t held = 0;
    // No Mesh is passed down, so children of the list are not checked against the mesh.
    if (!checkChildren(false, nullptr, &held))
        return false;
    if (held < materials)
        return fail("its material list names " + std::to_string(materials) +
                    " materials but holds " + std::to_string(held));
    return true;
}

bool XStructureChecker::checkSkinWeights(const Mesh& mesh)
{
    // The name of the frame the weights belong to comes first.
    if (!readString("skin weights name no frame"))
        return false;
    uint32_t count = 0;
    if (!readCount("skin weights", 2, count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!readIndex("vertex", mesh.vertices))
            return false;
    }
    // One weight per vertex index, then the 16 floats of the offset matrix.
    return readFloats(uint64_t(count) + 16) && checkChildren(false);
}

bool XStructureChecker::checkAnimationKey()
{
    uint32_t keyType = 0, keys = 0;
    if (!readInteger(keyType))
        return false;
    const uint32_t values = keyValues(keyType);
    if (values == 0)
        return fail("an animation key has the unknown type " + std::to_string(keyType));
    // Each key holds a time, a value count and the values, hence 2 + values per key.
    if (!readCount("animation keys", 2 + values, keys))
        return false;
    for (uint32_t key = 0; key < keys; ++key) {
        uint32_t time = 0, count = 0;
        if (!readInteger(time) || !readInteger(count))
            return false;
        if (count != values)
            return fail("an animation key of type " + std::to_string(keyType) + " holds " +
                        std::to_string(count) + " values");
        if (!readFloats(values))
            return false;
    }
    return checkChildren(false);
}

bool XStructureChecker::readInteger(uint32_t& value)
{
    const XTokenReader::Token token = reader.next();
    if (token.kind != Kind::Integer)
        return fail(token.kind == Kind::Float ? "a count or index is not a whole number"
                                              : missing(token));
    value = token.integer;
    return true;
}

bool XStructureChecker::readCount(const char* what, uint64_t valuesEach, uint32_t& count)
{
    if (!readInteger(count))
        return false;
    // canHold bounds the count by the bytes left, so a huge claim fails here before any data loop
    // runs. count * valuesEach is at most about 2^32 * 18 and fits in 64 bits.
    if (!reader.canHold(count * valuesEach))
        return fail("it claims " + std::to_string(count) + " " + what +
                    " but ends before their data");
    return true;
}

bool XStructureChecker::readIndex(const char* what, uint32_t limit)
{
    uint32_t index = 0;
    if (!readInteger(index))
        return false;
    if (index >= limit)
        return fail(std::string("a ") + what + " index " + std::to_string(index) +
                    " is not below " + std::to_string(limit));
    return true;
}

bool XStructureChecker::readString(const char* missingReason)
{
    const XTokenReader::Token token = reader.next();
    if (token.kind == Kind::String)
        return true;
    return fail(token.kind == Kind::End || token.kind == Kind::Damaged ? missing(token)
                                                                       : missingReason);
}

bool XStructureChecker::readFloats(uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i) {
        const XTokenReader::Token token = reader.next();
        // In text a whole number such as 1 is a valid float; in binary a float must come from a
        // float list.
        if (token.kind != Kind::Float && (binary || token.kind != Kind::Integer))
            return fail(missing(token));
        // Refused because 1,5 written as one number would count as two values here.
        if (token.commaDecimal)
            return fail("a number is written with a decimal comma");
    }
    return true;
}
