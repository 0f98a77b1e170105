/*
 * Loads a .x mesh through Assimp and flattens it into a MeshFile. read first unpacks compressed
 * files with unpack and Inflater, rebuilding a plain text or binary file in memory, and runs
 * XStructureChecker::check before handing the bytes to the importer. Merger then walks the node
 * tree depth first, applying accumulated transforms and appending the triangles of every mesh to
 * shared vertex and face arrays. joinIdenticalVertices then merges duplicate vertices, and the
 * materials are converted in scene order so that attribute ids index them. The scene belongs to
 * the importer, so everything is copied out before read returns.
 */
#include "meshfile.h"

#include "xstructurechecker.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Caps the merged vertex count so that every face index fits in uint16_t.
constexpr size_t maximumVertices = 65535;

// Reads an optional colour, leaving black when the key is absent. The returned alpha is always the
// argument, not the stored one.
D3DCOLORVALUE colour(const aiMaterial& material, const char* key, unsigned type, unsigned index,
                     float alpha)
{
    aiColor4D value(0.0f, 0.0f, 0.0f, alpha);
    material.Get(key, type, index, value);
    return {value.r, value.g, value.b, alpha};
}

MeshFileMaterial convertMaterial(const aiMaterial& source)
{
    MeshFileMaterial result;
    D3DMATERIAL9& m = result.material;
    aiColor4D diffuse(0.0f, 0.0f, 0.0f, 1.0f);
    source.Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
    // The opacity key replaces the diffuse alpha only when it is present and below 1.
    float opacity = diffuse.a;
    if (source.Get(AI_MATKEY_OPACITY, opacity) != AI_SUCCESS || opacity >= 1.0f)
        opacity = diffuse.a;
    m.Diffuse = {diffuse.r, diffuse.g, diffuse.b, opacity};
    m.Ambient = colour(source, AI_MATKEY_COLOR_AMBIENT, 1.0f);
    m.Specular = colour(source, AI_MATKEY_COLOR_SPECULAR, 1.0f);
    m.Emissive = colour(source, AI_MATKEY_COLOR_EMISSIVE, 1.0f);
    // Power stays 0 when the material has no shininess.
    source.Get(AI_MATKEY_SHININESS, m.Power);
    aiString texture;
    if (source.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS)
        result.textureFilename = texture.C_Str();
    return result;
}

// Compressed .x files: the header names "tzip" or "bzip"; a DWORD of the unpacked file's size
// follows, then blocks of a WORD unpacked size, a WORD packed size counting the "CK" that starts
// the packed data, and raw deflate data that may refer back to the previous block's bytes.
constexpr size_t xHeaderSize = 16;
constexpr size_t deflateWindow = 32768;

// Bytes 8 to 11 of the header carry the format name.
bool isCompressed(const uint8_t* data, size_t size)
{
    return size >= xHeaderSize &&
           (std::memcmp(data + 8, "tzip", 4) == 0 || std::memcmp(data + 8, "bzip", 4) == 0);
}

// Assembles count bytes, low byte first: bytes 34 12 with count 2 give 0x1234.
uint32_t readLittleEndian(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

class Inflater
{
public:
    // Negative window bits select raw deflate with no zlib header, matching the blocks. A failed
    // init makes every later block call fail.
    Inflater() { ready = inflateInit2(&stream, -MAX_WBITS) == Z_OK; }
    ~Inflater()
    {
        if (ready)
            inflateEnd(&stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Unpacks one block of exactly unpackedSize bytes onto the end of out.
    bool block(const uint8_t* packed, size_t packedSize, size_t unpackedSize, std::string& out)
    {
        // Each block is a separate deflate stream, so the state is reset, but up to 32768 bytes of
        // output already in out become the dictionary for back references.
        if (!ready || inflateReset(&stream) != Z_OK)
            return false;
        const size_t history = std::min(out.size(), deflateWindow);
        if (history > 0 &&
            inflateSetDictionary(&stream,
                                 reinterpret_cast<const Bytef*>(out.data() + out.size() - history),
                                 uInt(history)) != Z_OK)
            return false;
        const size_t start = out.size();
        out.resize(start + unpackedSize);
        stream.next_in = const_cast<Bytef*>(packed);
        stream.avail_in = uInt(packedSize);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + start);
        stream.avail_out = uInt(unpackedSize);
        // Success needs both the end of the stream and exactly unpackedSize bytes of output.
        return inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.avail_out == 0;
    }

private:
    z_stream stream{};
    bool ready = false;
};

// The text or binary file a compressed one holds. The importer's own unpacking loses memory on
// every damaged file, so it only ever sees unpacked ones.
std::optional<std::string> unpack(const uint8_t* data, size_t size, std::string& error)
{
    // Set up front so that every early return carries it; it is cleared only on success.
    error = "the compressed mesh file is damaged";
    if (size < xHeaderSize + 4)
        return std::nullopt;
    const size_t declaredSize = readLittleEndian(data + xHeaderSize, 4);
    std::string file(reinterpret_cast<const char*>(data), xHeaderSize);
    // The header is kept with its name rewritten, tzip to txt and bzip to bin, so the importer
    // reads the result as an uncompressed file and read does not unpack it again.
    file.replace(8, 4, data[8] == 't' ? "txt " : "bin ");
    Inflater inflater;
    for (size_t offset = xHeaderSize + 4; offset < size;) {
        if (size - offset < 4)
            return std::nullopt;
        const size_t unpackedSize = readLittleEndian(data + offset, 2);
        const size_t packedSize = readLittleEndian(data + offset + 2, 2);
        offset += 4;
        // Rejects a block in any of these cases: its size cannot hold the marker, it runs past the
        // data, it lacks the CK marker, or it would grow the output beyond the declared size plus
        // the header. The two marker bytes are skipped before inflating.
        if (packedSize < 2 || size - offset < packedSize || data[offset] != 'C' ||
            data[offset + 1] != 'K' || file.size() + unpackedSize > declaredSize + xHeaderSize ||
            !inflater.block(data + offset + 2, packedSize - 2, unpackedSize, file))
            return std::nullopt;
        offset += packedSize;
    }
    error.clear();
    return file;
}

class Merger
{
public:
    Merger(const aiScene& scene, MeshFile& file) : scene(scene), file(file) {}

    // Transforms accumulate from the root down. A node's own meshes are added before its children,
    // and the first failure stops the walk.
    bool addNode(const aiNode& node, const aiMatrix4x4& parent, std::string& error)
    {
        const aiMatrix4x4 transform = parent * node.mTransformation;
        for (unsigned i = 0; i < node.mNumMeshes; ++i) {
            if (!addMesh(*scene.mMeshes[node.mMeshes[i]], transform, error))
                return false;
        }
        for (unsigned i = 0; i < node.mNumChildren; ++i) {
            if (!addNode(*node.mChildren[i], transform, error))
                return false;
        }
        return true;
    }

private:
    bool addMesh(const aiMesh& mesh, const aiMatrix4x4& transform, std::string& error)
    {
        const size_t first = file.positions.size();
        if (first + mesh.mNumVertices > maximumVertices) {
            error = "the mesh has more than 65535 vertices";
            return false;
        }
        // The inverse transpose keeps normals perpendicular to their surfaces under non-uniform
        // scale.
        const aiMatrix3x3 normalTransform = aiMatrix3x3(transform).Inverse().Transpose();
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D p = transform * mesh.mVertices[v];
            file.positions.push_back({p.x, p.y, p.z});
            // The first mesh that adds vertices decides whether normals exist. If it has them,
            // each later mesh appends one per vertex, zero when it has none, keeping the arrays
            // parallel to positions. If it lacks them, later meshes' normals are dropped. Texture
            // coordinates follow the same rule.
            if (!file.normals.empty() || (first == 0 && mesh.HasNormals())) {
                aiVector3D n = mesh.HasNormals() ? normalTransform * mesh.mNormals[v]
                                                 : aiVector3D(0.0f, 0.0f, 0.0f);
                // A zero normal is left as is rather than divided by its zero length.
                if (n.Length() > 0.0f)
                    n.Normalize();
                file.normals.push_back({n.x, n.y, n.z});
            }
            if (!file.texCoords.empty() || (first == 0 && mesh.HasTextureCoords(0))) {
                const aiVector3D t =
                    mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0][v] : aiVector3D();
                file.texCoords.push_back({t.x, t.y});
            }
        }
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            // Points and lines left by the importer are not part of a triangle mesh.
            if (face.mNumIndices != 3)
                continue;
            // Indices are offset by the vertices that earlier meshes added; the cap above keeps
            // each one below 65535.
            file.faces.push_back({uint16_t(first + face.mIndices[0]),
                                  uint16_t(first + face.mIndices[1]),
                                  uint16_t(first + face.mIndices[2])});
            // mMaterialIndex indexes the scene's materials, which read later converts in the same
            // order.
            file.attributes.push_back(mesh.mMaterialIndex);
        }
        return true;
    }

    const aiScene& scene;
    MeshFile& file;
};

} // namespace

void MeshFile::joinIdenticalVertices()
{
    // The importer splits the file's mesh by material; vertices equal in every part become
    // one again, as in the file.
    using Key = std::array<float, 8>;
    // The key holds the position in slots 0 to 2, the normal in 3 to 5 and the texture coordinate
    // in 6 and 7, with zero where absent; std::map compares the floats exactly.
    std::map<Key, uint16_t> firstOf;
    std::vector<uint16_t> newIndex(positions.size());
    MeshFile joined;
    for (size_t v = 0; v < positions.size(); ++v) {
        Key key{positions[v][0], positions[v][1], positions[v][2]};
        if (!normals.empty())
            std::copy(normals[v].begin(), normals[v].end(), key.begin() + 3);
        if (!texCoords.empty())
            std::copy(texCoords[v].begin(), texCoords[v].end(), key.begin() + 6);
        // The first of a set of equal vertices keeps its slot in order, and later ones map to it:
        // vertices A, B, A give newIndex 0, 1, 0 and leave two vertices.
        const auto [entry, added] = firstOf.emplace(key, uint16_t(joined.positions.size()));
        newIndex[v] = entry->second;
        if (!added)
            continue;
        joined.positions.push_back(positions[v]);
        if (!normals.empty())
            joined.normals.push_back(normals[v]);
        if (!texCoords.empty())
            joined.texCoords.push_back(texCoords[v]);
    }
    positions = std::move(joined.positions);
    normals = std::move(joined.normals);
    texCoords = std::move(joined.texCoords);
    // Faces are remapped after the arrays are replaced; attributes are per face and need no
    // change.
    for (auto& face : faces) {
        for (uint16_t& index : face)
            index = newIndex[index];
    }
}

std::optional<MeshFile> MeshFile::read(const uint8_t* data, size_t size, std::string& error)
{
    if (isCompressed(data, size)) {
        const std::optional<std::string> unpacked = unpack(data, size, error);
        if (!unpacked)
            return std::nullopt;
        // The unpacked bytes no longer carry a compressed name, so this recursion goes only one
        // level deep.
        return read(reinterpret_cast<const uint8_t*>(unpacked->data()), unpacked->size(), error);
    }
    if (!XStructureChecker::check({reinterpret_cast<const char*>(data), size}, error))
        return std::nullopt;
    Assimp::Importer importer;
    // The importer turns the file's left-handed data right-handed; the same steps again give
    // back the file's own coordinates, winding and texture orientation.
    const aiScene* scene = importer.ReadFileFromMemory(
        data, size,
        aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_MakeLeftHanded |
            aiProcess_FlipWindingOrder | aiProcess_FlipUVs,
        "x");
    // An incomplete scene counts as a failure; the importer's message is used when it gives one.
    if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
        error = importer.GetErrorString();
        if (error.empty())
            error = "not a mesh file";
        return std::nullopt;
    }
    MeshFile file;
    Merger merger(*scene, file);
    // The root starts from the identity matrix.
    if (!merger.addNode(*scene->mRootNode, aiMatrix4x4(), error))
        return std::nullopt;
    if (file.faces.empty()) {
        error = "the file holds no faces";
        return std::nullopt;
    }
    file.joinIdenticalVertices();
    for (unsigned i = 0; i < scene->mNumMaterials; ++i)
        file.materials.push_back(convertMaterial(*scene->mMaterials[i]));
    return file;
}
