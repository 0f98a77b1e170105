// A text mesh file for the device tests: a square from (-1, -1) to (1, 1) in the plane z = 0,
// clockwise, with one white material.
#pragma once

inline const char* squareMesh = R"(xof 0303txt 0032
Mesh square {
  4;
  -1.0;-1.0;0.0;,
  -1.0;1.0;0.0;,
  1.0;1.0;0.0;,
  1.0;-1.0;0.0;;
  2;
  3;0,1,2;,
  3;0,2,3;;
  MeshTextureCoords {
    4;
    0.0;1.0;,
    0.0;0.0;,
    1.0;0.0;,
    1.0;1.0;;
  }
  MeshMaterialList {
    1;
    2;
    0,
    0;;
    Material {
      1.0;1.0;1.0;1.0;;
      0.0;
      0.0;0.0;0.0;;
      0.0;0.0;0.0;;
    }
  }
}
)";
