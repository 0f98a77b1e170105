#include "meshfile.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <map>

namespace {

constexpr size_t maximumVertices = 65535;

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
    float opacity = diffuse.a;
    if (source.Get(AI_MATKEY_OPACITY, opacity) != AI_SUCCESS || opacity >= 1.0f)
        opacity = diffuse.a;
    m.Diffuse = {diffuse.r, diffuse.g, diffuse.b, opacity};
    m.Ambient = colour(source, AI_MATKEY_COLOR_AMBIENT, 1.0f);
    m.Specular = colour(source, AI_MATKEY_COLOR_SPECULAR, 1.0f);
    m.Emissive = colour(source, AI_MATKEY_COLOR_EMISSIVE, 1.0f);
    source.Get(AI_MATKEY_SHININESS, m.Power);
    aiString texture;
    if (source.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS)
        result.textureFilename = texture.C_Str();
    return result;
}

class Merger
{
public:
    Merger(const aiScene& scene, MeshFile& file) : scene(scene), file(file) {}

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
        const aiMatrix3x3 normalTransform = aiMatrix3x3(transform).Inverse().Transpose();
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D p = transform * mesh.mVertices[v];
            file.positions.push_back({p.x, p.y, p.z});
            if (!file.normals.empty() || (first == 0 && mesh.HasNormals())) {
                aiVector3D n = mesh.HasNormals() ? normalTransform * mesh.mNormals[v]
                                                 : aiVector3D(0.0f, 0.0f, 0.0f);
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
            file.faces.push_back({uint16_t(first + face.mIndices[0]),
                                  uint16_t(first + face.mIndices[1]),
                                  uint16_t(first + face.mIndices[2])});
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
    std::map<Key, uint16_t> firstOf;
    std::vector<uint16_t> newIndex(positions.size());
    MeshFile joined;
    for (size_t v = 0; v < positions.size(); ++v) {
        Key key{positions[v][0], positions[v][1], positions[v][2]};
        if (!normals.empty())
            std::copy(normals[v].begin(), normals[v].end(), key.begin() + 3);
        if (!texCoords.empty())
            std::copy(texCoords[v].begin(), texCoords[v].end(), key.begin() + 6);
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
    for (auto& face : faces) {
        for (uint16_t& index : face)
            index = newIndex[index];
    }
}

std::optional<MeshFile> MeshFile::read(const uint8_t* data, size_t size, std::string& error)
{
    Assimp::Importer importer;
    // The importer turns the file's left-handed data right-handed; the same steps again give
    // back the file's own coordinates, winding and texture orientation.
    const aiScene* scene = importer.ReadFileFromMemory(
        data, size,
        aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_MakeLeftHanded |
            aiProcess_FlipWindingOrder | aiProcess_FlipUVs,
        "x");
    if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
        error = importer.GetErrorString();
        if (error.empty())
            error = "not a mesh file";
        return std::nullopt;
    }
    MeshFile file;
    Merger merger(*scene, file);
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
