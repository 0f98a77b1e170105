// Writes the seed corpora of the fuzz targets: small valid files of every kind each reader takes,
// one folder per target below the folder named first on the command line. The object library's
// and the engine's .x files and the library's "settings.txt" files come from the run directory
// named second, where the build's tools drew them. The committed seeds in fuzz/seeds are remade
// with `build/fuzz/fuzz/makeseeds fuzz/seeds build/fuzz/run`.
#include "binaryxwriter.h"
#include "data/image.h"
#include "data/settingsfile.h"
#include "ddsfile.h"
#include "ddswriter.h"
#include "meshfile.h"
#include "rgbaimage.h"
#include "texelcodec.h"
#include "zipbuilder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Replaces any earlier file at the path with exactly the given bytes, in binary mode so no line
// endings are changed.
void writeFile(const fs::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// A seed its reader refuses would only test the refusal: stop with the reason.
void check(bool read, const std::string& name, const std::string& error)
{
    if (read)
        return;
    // Stops the whole run at the first refused seed, so the makers after it write nothing.
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    std::exit(1);
}

fs::path freshFolder(const fs::path& root, const char* name)
{
    const fs::path folder = root / name;
    // The target's old seeds are removed first, so a seed this program no longer makes does not
    // stay in the corpus.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Pictures: the fuzz target takes the first byte as the format, 0 finding it from the content.

// Colour bands, a gradient and a soft alpha ramp, so every coder stores more than one colour.
Image drawPicture(int width, int height, int bitsPerPixel, bool alpha)
{
    Image picture;
    picture.create(width, height, bitsPerPixel);
    if (alpha)
        picture.alphaCreate();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer division keeps each channel below 256: with width 13, x = 12 gives 3060 / 13
            // = 235 for red and 255 - 235 = 20 for blue.
            const auto band = uint8_t(x * 255 / width);
            // The fourth channel follows (x + y) * 255 / (width + height); x + y is at most width
            // + height - 2, so on 13 x 7 the last pixel gets 4590 / 20 = 229.
            picture.setPixelColor(x, y,
                                  {band, uint8_t(y * 255 / height), uint8_t(255 - band),
                                   uint8_t((x + y) * 255 / (width + height))},
                                  true);
        }
    }
    return picture;
}

// Eight palette colours that are not grey.
Image drawPalettePicture(int width, int height)
{
    Image picture;
    picture.create(width, height, 8);
    // Entry i gets red i * 32, green 255 - i * 32 and blue i * 16, so entry 7 is 224, 31, 112; no
    // entry has three equal channels.
    for (int i = 0; i < 8; ++i)
        picture.setPaletteColor(i, {uint8_t(i * 32), uint8_t(255 - i * 32), uint8_t(i * 16), 255});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.row(y)[x] = uint8_t((x / 2 + y) % 8);
    }
    return picture;
}

void writePicture(const fs::path& folder, const std::string& name, const Image& picture,
                  Image::Format format, bool detected = false)
{
    // The picture is saved to a scratch file, read back into memory and the scratch removed, so
    // only the seed file is left in the folder.
    const fs::path scratch = folder / "scratch";
    check(picture.save(scratch.string(), format), name, picture.lastError());
    std::ifstream in(scratch, std::ios::binary);
    // The first byte picks the format for the fuzz target: 0 when the reader is to find it from
    // the content, otherwise the format's own number.
    std::string bytes(1, char(detected ? 0 : int(format)));
    bytes.append(std::istreambuf_iterator<char>(in), {});
    fs::remove(scratch);
    Image readBack;
    // The seed is loaded exactly as the fuzz target loads it, format byte split off, so a seed the
    // reader refuses stops the run.
    check(readBack.loadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()) + 1,
                                  bytes.size() - 1, Image::Format(bytes[0])),
          name, readBack.lastError());
    writeFile(folder / name, bytes);
}

void makePictureSeeds(const fs::path& root)
{
    using Format = Image::Format;
    const fs::path folder = freshFolder(root, "image");
    const Image colour = drawPicture(13, 7, 24, false);
    const Image withAlpha = drawPicture(9, 6, 24, true);
    Image grey = drawPicture(11, 5, 24, false);
    grey.grayScale();
    const Image palette = drawPalettePicture(10, 6);
    const struct
    {
        const char* name;
        // A reference member: each entry refers to one of the local pictures above, which live
        // until the function returns.
        const Image& picture;
        Format format;
    } seeds[] = {
        {"colour.bmp", colour, Format::Bmp},   {"palette.bmp", palette, Format::Bmp},
        {"colour.jpg", colour, Format::Jpeg},  {"grey.jpg", grey, Format::Jpeg},
        {"colour.png", colour, Format::Png},   {"alpha.png", withAlpha, Format::Png},
        {"grey.png", grey, Format::Png},       {"palette.png", palette, Format::Png},
        {"alpha.ico", withAlpha, Format::Ico}, {"colour.tif", colour, Format::Tiff},
        {"grey.tif", grey, Format::Tiff},      {"alpha.tga", withAlpha, Format::Tga},
        {"grey.tga", grey, Format::Tga},       {"colour.pcx", colour, Format::Pcx},
        {"colour.jp2", colour, Format::Jp2},   {"grey.j2k", grey, Format::J2k},
        {"colour.ppm", colour, Format::Pnm},   {"grey.pgm", grey, Format::Pnm},
        {"colour.ras", colour, Format::Ras},
    };
    // Each of these seeds carries its own format number, so the target reads it with that format
    // and not by detection.
    for (const auto& seed : seeds)
        writePicture(folder, seed.name, seed.picture, seed.format);
    // A few whose format the reader finds from the content.
    writePicture(folder, "detected.bmp", palette, Format::Bmp, true);
    writePicture(folder, "detected.png", withAlpha, Format::Png, true);
    writePicture(folder, "detected.pgm", grey, Format::Pnm, true);
    // Files cut short, as a crash or a full disk leaves them, for the probe.
    for (const auto& [name, format] :
         {std::pair{"cut.jpg", Format::Jpeg}, std::pair{"cut.png", Format::Png}}) {
        const fs::path scratch = folder / "scratch";
        check(colour.save(scratch.string(), format), name, colour.lastError());
        std::ifstream in(scratch, std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        in.close();
        fs::remove(scratch);
        // A leading 0 byte sends these through detection and the probe; dropping the last 16 bytes
        // cuts off the file's end, and they skip the read-back check writePicture makes.
        writeFile(folder / name, std::string(1, '\0') + bytes.substr(0, bytes.size() - 16));
    }
}

// DDS: every format the reader takes, with its whole mip chain.

void makeDdsSeeds(const fs::path& root)
{
    const fs::path folder = freshFolder(root, "dds");
    const struct
    {
        const char* name;
        D3DFORMAT format;
    } formats[] = {{"argb.dds", D3DFMT_A8R8G8B8}, {"xrgb.dds", D3DFMT_X8R8G8B8},
                   {"v8u8.dds", D3DFMT_V8U8},     {"dxt1.dds", D3DFMT_DXT1},
                   {"dxt3.dds", D3DFMT_DXT3},     {"dxt5.dds", D3DFMT_DXT5}};
    constexpr UINT width = 8, height = 4;
    for (const auto& [name, format] : formats) {
        std::vector<std::vector<uint8_t>> levels;
        // Each side halves down to at least 1 and the loop stops after the 1 x 1 level: 8 x 4
        // gives 8 x 4, 4 x 2, 2 x 1 and 1 x 1, four levels.
        for (UINT w = width, h = height;; w = std::max(1u, w / 2), h = std::max(1u, h / 2)) {
            RgbaImage level{int(w), int(h)};
            for (size_t i = 0; i < level.bytes().size(); ++i)
                level.bytes()[i] = uint8_t(i * 37 + w);
            levels.emplace_back();
            // The RGBA pattern is encoded into the file's format, so the compressed formats get
            // their blocks from the same pixels as the plain ones.
            texelcodec::encode(level, format, levels.back());
            if (w == 1 && h == 1)
                break;
        }
        const std::vector<uint8_t> bytes = ddsBytes(format, width, height, levels);
        std::string error;
        // Read back the way the fuzz target reads it, so only files the reader accepts become
        // seeds.
        check(DdsFile::read(bytes.data(), bytes.size(), error).has_value(), name, error);
        writeFile(folder / name,
                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
}

// .x meshes: text, binary and both compressed forms, with frames, normals, texture coordinates
// and materials.

const char* textMesh = R"(xof 0303txt 0032
template Header {
 <3D82AB43-62DA-11cf-AB39-0020AF71E433>
 WORD major;
 WORD minor;
 DWORD flags;
}
Header {
 1;
 0;
 1;
}
Material stone {
 0.6;0.6;0.6;1.0;;
 8.0;
 0.2;0.2;0.2;;
 0.0;0.0;0.0;;
 TextureFilename {
  "stone.jpg";
 }
}
Frame Root {
 FrameTransformMatrix {
  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,2.0,0.0,1.0;;
 }
 Frame Roof {
  FrameTransformMatrix {
   0.5,0.0,0.0,0.0,0.0,0.5,0.0,0.0,0.0,0.0,0.5,0.0,0.0,1.0,0.0,1.0;;
  }
  Mesh roof {
   5;
   -1.0;0.0;-1.0;,
   1.0;0.0;-1.0;,
   1.0;0.0;1.0;,
   -1.0;0.0;1.0;,
   0.0;1.0;0.0;;
   5;
   4;0,1,2,3;,
   3;0,4,1;,
   3;1,4,2;,
   3;2,4,3;,
   3;3,4,0;;
   MeshNormals {
    2;
    0.0;-1.0;0.0;,
    0.0;0.7071;-0.7071;;
    5;
    4;0,0,0,0;,
    3;1,1,1;,
    3;1,1,1;,
    3;1,1,1;,
    3;1,1,1;;
   }
   MeshTextureCoords {
    5;
    0.0;0.0;,
    1.0;0.0;,
    1.0;1.0;,
    0.0;1.0;,
    0.5;0.5;;
   }
   MeshVertexColors {
    5;
    0;1.0;0.0;0.0;1.0;;,
    1;0.0;1.0;0.0;1.0;;,
    2;0.0;0.0;1.0;1.0;;,
    3;1.0;1.0;1.0;1.0;;,
    4;0.0;0.0;0.0;1.0;;;
   }
   MeshMaterialList {
    2;
    5;
    0,
    1,
    1,
    1,
    1;;
    {stone}
    Material {
     0.8;0.1;0.1;0.5;;
     0.0;
     0.0;0.0;0.0;;
     0.1;0.0;0.0;;
    }
   }
  }
 }
}
)";

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing library or engine file stops the run with exit code 1, like a refused seed.
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", path.string().c_str());
        std::exit(1);
    }
    return {std::istreambuf_iterator<char>(in), {}};
}

void makeMeshSeeds(const fs::path& root, const fs::path& run)
{
    const fs::path folder = freshFolder(root, "meshfile");
    // Every mesh goes through MeshFile::read before it is saved, so only meshes the reader accepts
    // become seeds.
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::string error;
        check(MeshFile::read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error)
                  .has_value(),
              name, error);
        writeFile(folder / name, bytes);
    };
    // The library's tree and rock meshes are left out: at 100 and 23 KB they would make every
    // input the fuzzer tries as long.
    for (const char* drawn :
         {"enginefiles/particle.x", "enginefiles/sunvertices.x", "enginefiles/cloud.x",
          "objects/grass/grass.x", "objects/bush/bush.x", "objects/house/house.x",
          "objects/house/house_collision.x", "objects/tree/tree_far.x"})
        write(fs::path(drawn).filename().string(), readFile(run / drawn));
    const std::string text = textMesh;
    const std::string binary = binaryQuadMesh();
    write("roof.x", text);
    write("quad.x", binary);
    // The text mesh goes into the text-zip form and the binary mesh into the binary-zip form; each
    // header string names its form for the reader.
    write("roof-tzip.x", compressedXFile(text, "xof 0303tzip0032"));
    write("quad-bzip.x", compressedXFile(binary, "xof 0303bzip0032"));
}

// Zip archives as the landscape import meets them.

QByteArray landscapeFile(const char* text)
{
    // Turns each line feed into a carriage return and line feed, so the files inside the archives
    // carry Windows line endings.
    return QByteArray(text).replace("\n", "\r\n");
}

void makeArchiveSeeds(const fs::path& root)
{
    const fs::path folder = freshFolder(root, "archiveimport");
    // Archives are written without a read-back check, as several of them are built to be refused
    // by the import.
    auto write = [&](const char* name, const ZipBuilder& zip) {
        const QByteArray bytes = zip.bytes();
        writeFile(folder / name, std::string_view(bytes.constData(), size_t(bytes.size())));
    };
    // Two tagged values in that line-ending form, reused by the stored, deflated, refused and bomb
    // archives.
    const QByteArray topography = landscapeFile("<width>256</width>\n<scale>0.8</scale>\n");
    write("empty.zip", ZipBuilder());
    write("stored.zip", ZipBuilder().add("topografie.txt", topography));
    write("deflated.zip",
          ZipBuilder().add(
              {.name = "topografie.txt", .data = topography.repeated(8), .deflated = true}));
    // Covers explicit folder entries with trailing slashes, files below them and a name starting
    // with "./" that extraction has to place inside the landscape.
    write("folders.zip",
          ZipBuilder()
              .add("engine/", {})
              .add("engine/rivers/", {})
              .add({.name = "engine/heightmap.txt",
                    .data = landscapeFile("<lowestHeight>0</lowestHeight>\n"),
                    .deflated = true})
              .add("engine/rivers/sources.txt", landscapeFile("<rivers>\n</rivers>\n"))
              .add("./water.txt", landscapeFile("<height>3</height>\n")));
    // The entries' data name the three ways of storing a name: flagged UTF-8, Latin-1 without the
    // flag, and UTF-8 without the flag, one of them deflated.
    write("names.zip", ZipBuilder()
                           .add({.name = "Gr\xC3\xBCnland.txt", .data = "utf-8", .utf8 = true})
                           .add({.name = "H\xF6hen.txt", .data = "latin-1"})
                           .add({.name = "B\xC3\xA4ume/\xC3\xA9t\xC3\xA9.txt",
                                 .data = "unflagged utf-8",
                                 .deflated = true}));
    // Each entry breaks one rule of extraction: a way out of the folder, an absolute path, a
    // symbolic link by its Unix mode, a drive name, a second entry of one name and a file used as
    // a folder.
    write("refused.zip", ZipBuilder()
                             .add("../outside.txt", "leads out")
                             .add("/absolute.txt", "absolute")
                             .add({.name = "link", .data = "topografie.txt", .unixMode = 0120777})
                             .add("C:/drive.txt", "names a drive")
                             .add("topografie.txt", topography)
                             .add("topografie.txt", "a second entry of the same name")
                             .add("topografie.txt/inside.txt", "its folder is a file"));
    // 64 KB that claim to unpack to 200 MB: refused before anything is unpacked.
    write("bomb.zip", ZipBuilder()
                          .add("topografie.txt", topography)
                          .add({.name = "engine/heightmap.png",
                                .data = QByteArray(65536, 'z'),
                                .declaredSize = 200 << 20,
                                .deflated = true}));
    // water.txt declares 9 bytes but holds only the 5 of "short", a mismatch of the kind a damaged
    // archive shows.
    write("damaged.zip", ZipBuilder()
                             .add("sky.txt", landscapeFile("<clouds>3</clouds>\n"))
                             .add({.name = "water.txt", .data = "short", .declaredSize = 9}));
}

// Settings files: each kind the program reads (the shipped scripts come from data/ directly),
// written by the program's own writer.

void makeSettingsSeeds(const fs::path& root, const fs::path& run)
{
    const fs::path folder = freshFolder(root, "settingsfile");
    // The library's own settings files are copied byte for byte from the run directory, so the
    // seeds hold what the program ships.
    for (const char* object : {"tree", "house", "grass"})
        writeFile(folder / (std::string(object) + "-settings.txt"),
                  readFile(run / "objects" / object / "settings.txt"));
    // Each seed is written through SettingsFile itself, so its layout is the one the reader
    // expects; closing after fill finishes the file.
    auto write = [&](const char* name, const std::function<void(SettingsFile&)>& fill) {
        SettingsFile file;
        file.open((folder / name).string(), SettingsFile::ModeWrite);
        fill(file);
        file.close();
    };
    write("config.txt", [](SettingsFile& f) {
        f.writeInt("width", 1024);
        f.writeInt("height", 768);
        f.writeInt("format", 22);
        f.writeInt("refreshRate", 60);
        f.writeInt("antialiasing", 0);
        f.writeBool("detailTexture", true);
        f.writeInt("terrainLOD", 2);
        f.writeBool("heightBasedFog", true);
        f.writeBool("waterReflection", false);
        f.writeInt("language", 1);
        f.writeBool("expert", false);
    });
    write("heightmap.txt", [](SettingsFile& f) {
        f.writeInt("lowestHeight", -120);
        f.writeInt("highestHeight", 2400);
        f.writeBool("tileable", true);
    });
    write("sea.txt", [](SettingsFile& f) { f.writeInt("height", 12); });
    write("clouds.txt", [](SettingsFile& f) {
        f.writeInt("cirrusFrames", 4);
        f.writeFloat("scale", 0.75f);
        f.writeString("name", "Cirrus over the bay");
    });
    write("rivers.txt", [](SettingsFile& f) {
        f.writeGroupBegin("rivers");
        // Three elements indexed 0 to 2, with amount 0, 1.5 and 3 and border set only on the last.
        for (int i = 0; i < 3; ++i) {
            f.writeElementBegin(i);
            f.writeInt("x", 10 + i);
            f.writeInt("y", 20 - i);
            f.writeFloat("amount", 1.5f * float(i));
            f.writeFloat("streamStrength", 0.25f);
            f.writeFloat("tu", 0.5f);
            f.writeFloat("tv", float(i));
            f.writeBool("border", i == 2);
            f.writeElementEnd();
        }
        f.writeGroupEnd();
    });
    write("sky.txt", [](SettingsFile& f) {
        f.writeInt("sunDirection", 135);
        f.writeInt("time", 17);
        // Four names times three channels give twelve keys, from rFrom to bDiffuse, all with the
        // same values.
        for (const std::string colour : {"From", "To", "Ambient", "Diffuse"}) {
            f.writeInt("r" + colour, 200);
            f.writeInt("g" + colour, 180);
            f.writeInt("b" + colour, 255);
        }
    });
    // Values far beyond the pages' ranges, which the engine's readers limit.
    write("absurd-rivers.txt", [](SettingsFile& f) {
        f.writeGroupBegin("rivers");
        for (int i = 0; i < 2; ++i) {
            f.writeElementBegin(i);
            f.writeInt("x", 10 + i);
            f.writeInt("y", 20);
            // 3.4e38 is just under the largest float, about 3.4028e38, so it stays finite, yet
            // doubling it overflows to infinity.
            f.writeFloat("amount", i == 0 ? 3.4e38f : -3.4e38f);
            f.writeFloat("streamStrength", 3.4e38f);
            f.writeFloat("tu", -3.4e38f);
            f.writeFloat("tv", 3.4e38f);
            f.writeElementEnd();
        }
        f.writeGroupEnd();
    });
    write("absurd-sky.txt", [](SettingsFile& f) {
        // 5970000 is far beyond the 0 to 23 the settings fuzz target's limited read allows for
        // time, and the two colours lie past one byte on either side.
        f.writeInt("time", 5970000);
        f.writeInt("rFrom", 300);
        f.writeInt("gFrom", -40);
    });
    write("absurd-clouds.txt", [](SettingsFile& f) { f.writeInt("cumulusDensity", -5); });
    // 2000000000 is close to the largest 32-bit int, 2147483647, so adding to it can overflow.
    write("absurd-sea.txt", [](SettingsFile& f) { f.writeInt("height", 2000000000); });
    write("heightbasedfog.txt", [](SettingsFile& f) {
        f.writeInt("lowerLayer", 10);
        f.writeInt("higherLayer", 80);
        f.writeInt("density", 35);
    });
    write("dust.txt", [](SettingsFile& f) {
        f.writeInt("start", 20);
        f.writeInt("end", 90);
    });
    write("water.txt", [](SettingsFile& f) {
        f.writeInt("reflection", 60);
        f.writeInt("transparency", 40);
        f.writeInt("rColor", 20);
        f.writeInt("gColor", 60);
        f.writeInt("bColor", 90);
    });
    // One element whose name and orgName match the tree folder of the library copied above.
    write("objects.txt", [](SettingsFile& f) {
        f.writeGroupBegin("objects");
        f.writeElementBegin(0);
        f.writeString("name", "tree");
        f.writeString("orgName", "tree");
        f.writeInt("lowestHeight", 0);
        f.writeInt("highestHeight", 800);
        f.writeInt("density", 30);
        f.writeElementEnd();
        f.writeGroupEnd();
    });
    write("positions.txt", [](SettingsFile& f) {
        f.writeGroupBegin("positions");
        for (int i = 0; i < 2; ++i) {
            f.writeElementBegin(i);
            f.writeFloat("positionX", 12.5f * float(i + 1));
            f.writeFloat("positionY", 40.25f);
            f.writeFloat("rotationY", 1.5f);
            f.writeFloat("scale", 0.9f);
            f.writeElementEnd();
        }
        f.writeGroupEnd();
    });
    write("dynamic-positions.txt", [](SettingsFile& f) {
        f.writeFloat("minimalScale", 0.8f);
        f.writeFloat("maximalScale", 1.2f);
    });
    write("stars.txt", [](SettingsFile& f) {
        f.writeGroupBegin("stars");
        // Elements start at index 1 here, unlike the groups above, which start at 0.
        for (int i = 1; i <= 2; ++i) {
            f.writeElementBegin(i);
            f.writeFloat("ra", 0.7f * float(i));
            f.writeFloat("dec", 0.5f);
            f.writeFloat("mag", 2.5f);
            f.writeElementEnd();
        }
        f.writeGroupEnd();
    });
}

// Command lines: one per command of the language, with the expressions its arguments take.

void makeScriptSeeds(const fs::path& root)
{
    const fs::path folder = freshFolder(root, "scriptparser");
    // One line per command, with arguments ranging from plain numbers to expressions over px, py,
    // pz and project, and string concatenation.
    const char* lines[] = {
        "camera.setPosition(10, 2.5, -3)",
        "camera.movePosition(0, 0, 1, px + 10, py, pz - 4 * 2, 1, 0, 0, 5)",
        "camera.setLookAt(px, py - 1, pz / 2)",
        "camera.moveLookAt(1, 0, 0, 0, 0, 0, 0, 0, 1, 2.5)",
        "camera.makeScreenshot()",
        "camera.makeScreenshotEx(\"shot\" + project, 4/3)",
        "camera.setFieldOfView(45)",
        "console.addMessage(\"Welcome to \" + project + \".\")",
        "console.open()",
        "console.close()",
        "heightBasedFog.enable()",
        "heightBasedFog.disable()",
        "hud.show()",
        "hud.hide()",
        "scripts.showAll()",
        "scripts.stopAll()",
        "water.enable()",
        "water.disable()",
        "water.enableWireframe()",
        "water.disableWireframe()",
        "terrain.enableWireframe()",
        "terrain.disableWireframe()",
        "time.setGameTimeFactor(1/4)",
    };
    int index = 0;
    // Files are named by position: the 23 lines become line0.txt to line22.txt.
    for (const char* line : lines)
        writeFile(folder / ("line" + std::to_string(index++) + ".txt"), line);
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 for wrong usage keeps it apart from code 1, which a refused seed or an
    // unreadable file gives.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <seed folder> <run directory>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path run = argv[2];
    // Each maker clears and refills only its own folder, so a failure in one leaves the folders of
    // the makers before it complete.
    makePictureSeeds(root);
    makeDdsSeeds(root);
    makeMeshSeeds(root, run);
    makeArchiveSeeds(root);
    makeSettingsSeeds(root, run);
    makeScriptSeeds(root);
    return 0;
}
