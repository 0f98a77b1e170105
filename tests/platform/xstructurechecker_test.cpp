// Checking .x files before the importer sees them: whole files of both forms pass, counts beyond
// the data, indices beyond their counts and cut-off files are refused with a reason.
#include "binaryxwriter.h"
#include "meshfile.h"
#include "xstructurechecker.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What a test mesh claims; the defaults describe the whole quad below.
struct Damage
{
    // Matches the four positions written; 5 claims one vertex more than the data holds.
    uint32_t vertexCount = 4;
    // Last index of the second triangle; with four vertices, 3 is the highest valid index.
    uint32_t faceIndex = 3;
    // Only one normal is written, so 0 is the only valid index.
    uint32_t normalIndex = 0;
    // The list holds two materials, the reference and the inline one, so 3 claims one too many.
    uint32_t materialCount = 2;
    // The second face's material; only 0 and 1 are valid.
    uint32_t materialIndex = 1;
    // The vertex that gets the second weight; 70000 lies far past the four vertices.
    uint32_t skinIndex = 2;
    // Value count of the first key, which carries three floats.
    uint32_t keyValues = 3;
    // Number of MeshMaterialList objects written into the mesh; 2 repeats the list.
    int materialLists = 1;
};

// A quad of two triangles in a frame, with normals, texture coordinates, two materials, skin
// weights and a moving animation, written as text with a template, a comment and an unknown
// object among them.
std::string textQuad(const Damage& d = {})
{
    std::string materialLists;
    // Each copy is the same list, so a damaged count or index appears in every copy.
    for (int i = 0; i < d.materialLists; ++i)
        materialLists += "  MeshMaterialList { " + std::to_string(d.materialCount) + "; 2; 0, " +
                         std::to_string(d.materialIndex) +
                         ";;\n"
                         "   {red}\n"
                         "   Material { 0.0;1.0;0.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;;\n"
                         "    TextureFilename { \"grass.png\"; }\n   }\n  }\n";
    // Begins with the header, then a template, a comment and an unknown object, none of which
    // belong to the mesh.
    return "xof 0303txt 0032\n"
           "template Unknown {\n <01234567-89AB-CDEF-0123-456789ABCDEF>\n DWORD n;\n"
           " array FLOAT values[n];\n}\n"
           "// a comment\n"
           "Unknown extra { 2; 1.5, -2e3; name; }\n"
           "Material red { 1.0;0.0;0.0;1.0;; 5.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n"
           "Frame Root {\n"
           " FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, "
           "0.0,0.0,0.0,1.0;; }\n"
           " Mesh quad {\n  " +
           std::to_string(d.vertexCount) +
           ";\n  0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;, 1.0;1.0;0.0;;\n"
           "  2; 3;0,2,1;, 3;1,2," +
           std::to_string(d.faceIndex) +
           ";;\n"
           "  MeshNormals { 1; 0.0;0.0;-1.0;; 2; 3;0,0,0;, 3;0,0," +
           std::to_string(d.normalIndex) +
           ";; }\n"
           "  MeshTextureCoords { 4; 0.0;1.0;, 1.0;1.0;, 0.0;0.0;, 1.0;0.0;; }\n" +
           materialLists + "  SkinWeights { \"Root\"; 2; 0, " + std::to_string(d.skinIndex) +
           "; 0.5, 0.5;\n"
           "   1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }\n"
           " }\n}\n"
           "AnimationSet walk {\n Animation {\n  {Root}\n"
           "  AnimationKey { 2; 2; 0;" +
           std::to_string(d.keyValues) + ";0.0,0.0,0.0;;, 10;3;1.0,0.0,0.0;;; }\n }\n}\n";
}

// The same quad in the binary form.
std::string binaryQuad(const Damage& d = {})
{
    // Each open starts an object after its names and needs a matching close. The binary form
    // leaves out the template, the comment and the top-level red material, so both materials are
    // written inline.
    BinaryXWriter x;
    x.name("Frame").name("Root").open();
    x.name("FrameTransformMatrix").open();
    x.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}).close();
    x.name("Mesh").name("quad").open();
    x.integers({d.vertexCount}).floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
    x.integers({2, 3, 0, 2, 1, 3, 1, 2, d.faceIndex});
    x.name("MeshNormals").open();
    x.integers({1}).floats({0, 0, -1}).integers({2, 3, 0, 0, 0, 3, 0, 0, d.normalIndex}).close();
    x.name("MeshTextureCoords").open();
    x.integers({4}).floats({0, 1, 1, 1, 0, 0, 1, 0}).close();
    for (int i = 0; i < d.materialLists; ++i) {
        x.name("MeshMaterialList").open().integers({d.materialCount, 2, 0, d.materialIndex});
        x.name("Material").open().floats({1, 0, 0, 1, 5, 0, 0, 0, 0, 0, 0}).close();
        x.name("Material").open().floats({0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0});
        x.name("TextureFilename").open().string("grass.png").close();
        // Closes the second material, then the material list.
        x.close().close();
    }
    x.name("SkinWeights").open().string("Root").integers({2, 0, d.skinIndex});
    x.floats({0.5f, 0.5f, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}).close();
    // Closes the mesh, then the frame.
    x.close().close();
    x.name("AnimationSet").name("walk").open().name("Animation").open();
    // An unnamed object holding only a name makes the {Root} reference.
    x.open().name("Root").close();
    x.name("AnimationKey").open().integers({2, 2, 0, d.keyValues}).floats({0, 0, 0});
    x.integers({10, 3}).floats({1, 0, 0}).close();
    x.close().close();
    return x.contents();
}

bool check(const std::string& file, std::string& error)
{
    return XStructureChecker::check(file, error);
}

} // namespace

TEST(XStructureCheckerTest, WholeFilesPass)
{
    // The third file comes from meshfile.h and has to pass as well.
    for (const std::string& file : {textQuad(), binaryQuad(), binaryQuadMesh()}) {
        std::string error;
        EXPECT_TRUE(check(file, error)) << error;
    }
}

TEST(XStructureCheckerTest, DamagedFilesAreRefused)
{
    const struct
    {
        const char* name;
        Damage damage;
        const char* reason;
    } cases[] = {
        {"more vertices than the data", {.vertexCount = 5}, ""},
        {"a count far beyond the file", {.vertexCount = 400000000}, "claims 400000000 vertices"},
        {"a face index out of range", {.faceIndex = 4}, "vertex index 4 is not below 4"},
        {"a normal index out of range", {.normalIndex = 1}, "normal index 1 is not below 1"},
        {"a material index out of range", {.materialIndex = 2}, "material index 2"},
        {"fewer materials than the list names",
         {.materialCount = 3},
         "names 3 materials but holds 2"},
        {"two material lists", {.materialLists = 2}, "two material lists"},
        {"a skin weight on no vertex", {.skinIndex = 70000}, "vertex index 70000"},
        {"an animation key of the wrong size", {.keyValues = 4}, "holds 4 values"},
    };
    for (const auto& c : cases) {
        for (const std::string& file : {textQuad(c.damage), binaryQuad(c.damage)}) {
            // Text files carry 't' at index 8 of their header; any other byte there labels the
            // file binary in the trace.
            SCOPED_TRACE(std::string(c.name) + (file[8] == 't' ? " (text)" : " (binary)"));
            std::string error;
            EXPECT_FALSE(check(file, error));
            // The first case's reason is empty, which any error contains, so that case checks only
            // the refusal.
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

TEST(XStructureCheckerTest, CutOffAndForeignFilesAreRefused)
{
    std::string deep = "xof 0303txt 0032\n";
    // 300 nested frames, never closed, go deeper than the checker accepts.
    for (int i = 0; i < 300; ++i)
        deep += "Frame {\n";
    BinaryXWriter longList;
    longList.name("Mesh").open().integers({3});
    std::string listBeyondData = longList.contents();
    // The bytes added after the writer's list must be refused as unreadable.
    listBeyondData += std::string("\x07\x00\xFF\xFF\x00\x00", 6) + std::string(40, '\0');
    const struct
    {
        const char* name;
        std::string file;
        const char* reason;
    } cases[] = {
        {"text cut off", textQuad().substr(0, textQuad().size() - 30), "ends inside an object"},
        {"binary cut off", binaryQuad().substr(0, binaryQuad().size() - 6),
         "ends inside an object"},
        {"binary token cut off", binaryQuad().substr(0, binaryQuad().size() - 7),
         "unreadable bytes"},
        {"a float list longer than the data", listBeyondData, "unreadable bytes"},
        // The importer reads floats from an integer list otherwise than one at a time.
        {"binary floats in an integer list",
         BinaryXWriter().name("Mesh").open().integers({1, 0, 0, 0}).contents(),
         "a value is missing or out of place"},
        {"a zero byte in text", textQuad().insert(30, 1, '\0'), "zero byte"},
        // The importer takes such a comma for an object and skips the material after it.
        {"a comma before a material", textQuad().insert(textQuad().find("   Material {"), ","),
         "a comma stands before an object"},
        // Template names are matched as the importer does, case and all.
        {"a material in lower case",
         textQuad().replace(textQuad().find("   Material {"), 12, "   material"),
         "names 2 materials but holds 1"},
        {"an empty reference", textQuad().replace(textQuad().find("{red}"), 5, "{}"),
         "a reference holds other than one name"},
        // The importer reads on after a comment's carriage return.
        {"a normal index behind a comment's carriage return",
         "xof 0303txt 0032\nMesh a { 3; 1;2;3;, 4;5;6;, 7;8;9;; 1; 3;0,1,2;; # note\r"
         " MeshNormals { 1; 0;0;1;; 1; 3;0,0,9;; } }",
         "normal index 9 is not below 1"},
        {"a brace in a string", textQuad().replace(textQuad().find("grass.png"), 1, "}"),
         "unreadable bytes"},
        {"a binary string without its separator",
         BinaryXWriter().name("Unknown").open().name("x").close().contents() +
             "\x02\x00\x01\x00\x00\x00a\x0b\x00",
         "unreadable bytes"},
        // The importer reads "1,5" as one and a half where a float is due.
        {"a decimal comma",
         "xof 0303txt 0032\nMesh a { 3; 1,5;2;3;, 4;5;6;, 7;8;9;; 1; 3;0,1,2;; }", "decimal comma"},
        {"nested too deeply", deep, "nested too deeply"},
        {"an object inside a template",
         "xof 0303txt 0032\ntemplate T { <01234567-89AB-CDEF-0123-456789ABCDEF> Mesh m { 3; } }",
         "a template holds an object"},
        {"compressed inside", "xof 0303tzip0032", "not a mesh file"},
        {"another format", "ply\nformat ascii 1.0\nelement vertex 3\n", "not a mesh file"},
        {"header only cut", "xof 0303bin 00", "not a mesh file"},
    };
    // Every file must be refused, with an error that contains the case's reason text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(check(c.file, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(XStructureCheckerTest, MeshFileReadsWhatPassesAndRefusesWhatFails)
{
    for (const std::string& file : {textQuad({.normalIndex = 7}), binaryQuad({.normalIndex = 7})}) {
        std::string error;
        EXPECT_FALSE(
            MeshFile::read(reinterpret_cast<const uint8_t*>(file.data()), file.size(), error));
        // MeshFile::read refuses with the checker's reason after its own prefix, and the same
        // message comes for both forms.
        EXPECT_EQ(error, "the mesh file is damaged: a normal index 7 is not below 1");
    }
    for (const std::string& file : {textQuad(), binaryQuad()}) {
        std::string error;
        // Undamaged files of both forms are read without error.
        EXPECT_TRUE(
            MeshFile::read(reinterpret_cast<const uint8_t*>(file.data()), file.size(), error))
            << error;
    }
}
