/*
 * Builds the text of an `.x` file from a handful of switches, so a test can ask for a cube file
 * with one part missing or added. Build writes the header, the extra templates if needed, one
 * frame per mesh and the animation; Mesh writes a cube with its optional blocks nested inside. The
 * fields are read when Build runs, so they have to be set before it.
 */
#pragma once

#include <cstdio>
#include <string>

namespace modeltest {

// A text `.x` file of cube meshes, each 24 corners (four per side) and 12
// triangles, with the parts a test asks for.
struct XFileText
{
    bool normals = true;
    bool colors = true;
    bool texCoords = true;
    // Extra per-vertex data beside the template ones: a second texture
    // coordinate set.
    bool secondTexCoords = false;
    // 0 leaves out the material list. Otherwise face f uses material f % materials, so 2 gives
    // each material six faces.
    int materials = 1;
    // Null writes no TextureFilename. The pointer is not owned and has to stay valid until Build;
    // the name goes in unescaped.
    const char* textureName = nullptr;
    int meshes = 1;
    // The animation refers to frame Box0, so it needs at least one mesh.
    bool animation = false;

    std::string Build() const
    {
        std::string text = "xof 0303txt 0032\n";
        // Templates have to come before the data that uses them.
        if (secondTexCoords) {
            text += "template VertexElement {\n <F752461C-1E23-48f6-B9F8-8350850F336F>\n DWORD Type;\n"
                    " DWORD Method;\n DWORD Usage;\n DWORD UsageIndex;\n}\n"
                    "template DeclData {\n <BF22E553-292C-4781-9FEA-62BD554BDD93>\n DWORD nElements;\n"
                    " array VertexElement Elements[nElements];\n DWORD nDWords;\n array DWORD data[nDWords];\n}\n";
        }
        for (int m = 0; m < meshes; ++m) {
            text += "Frame Box" + std::to_string(m) + " {\n";
            text += " FrameTransformMatrix { 1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;; }\n";
            text += Mesh(m);
            text += "}\n";
        }
        if (animation) {
            text += "AnimationSet Turn {\n Animation {\n  {Box0}\n  AnimationKey {\n   0;\n   2;\n"
                    "   0;4;1.0,0.0,0.0,0.0;;,\n   10;4;0.0,1.0,0.0,0.0;;;\n  }\n }\n}\n";
        }
        return text;
    }

private:
    static std::string Num(float value)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "%.6f", value);
        return buffer;
    }
    // Ends item i of a list: a comma between items, a semicolon after the last. With count 24,
    // item 22 gets the comma and item 23 the semicolon.
    static const char* Separator(int i, int count) { return i + 1 < count ? ",\n" : ";\n"; }

    std::string Mesh(int m) const
    {
        // Side s: corner c at a fixed axis value.
        static const float sideCorners[6][4][3] = {
            {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
            {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},     {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
            {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
        };
        // Row s belongs to side s above. The corners there run clockwise as seen from outside in
        // left-handed space, which matches these outward normals.
        static const float sideNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};
        std::string t = " Mesh Cube" + std::to_string(m) + " {\n  24;\n";
        for (int i = 0; i < 24; ++i) {
            const float* p = sideCorners[i / 4][i % 4];
            t += "  " + Num(p[0]) + ";" + Num(p[1]) + ";" + Num(p[2]) + ";" + Separator(i, 24);
        }
        t += "  12;\n";
        for (int f = 0; f < 12; ++f) {
            // Splits side f / 2 into a fan from its first corner b. Faces 4 and 5 belong to side
            // 2, with b = 8: they use corners 8, 9, 10 and 8, 10, 11.
            const int b = (f / 2) * 4;
            const int a = f % 2 == 0 ? 1 : 2;
            t += "  3;" + std::to_string(b) + "," + std::to_string(b + a) + "," + std::to_string(b + a + 1) + ";"
                 + Separator(f, 12);
        }
        if (normals) {
            t += "  MeshNormals {\n   6;\n";
            for (int s = 0; s < 6; ++s) {
                t += "   " + Num(sideNormals[s][0]) + ";" + Num(sideNormals[s][1]) + ";" + Num(sideNormals[s][2])
                     + ";" + Separator(s, 6);
            }
            t += "   12;\n";
            for (int f = 0; f < 12; ++f) {
                const std::string n = std::to_string(f / 2);
                t += "   3;" + n + "," + n + "," + n + ";" + Separator(f, 12);
            }
            t += "  }\n";
        }
        if (colors) {
            t += "  MeshVertexColors {\n   24;\n";
            for (int i = 0; i < 24; ++i) {
                // 0.501961 is 128 / 255 rounded, so the alpha becomes the byte 0x80.
                t += "   " + std::to_string(i) + ";1.000000;0.000000;0.000000;0.501961;;" + Separator(i, 24);
            }
            t += "  }\n";
        }
        if (texCoords) {
            t += "  MeshTextureCoords {\n   24;\n";
            for (int i = 0; i < 24; ++i) {
                // The four corners of a side get (0, 0), (1, 0), (0, 1) and (1, 1).
                t += "   " + Num(float(i % 2)) + ";" + Num(float((i / 2) % 2)) + ";" + Separator(i, 24);
            }
            t += "  }\n";
        }
        if (secondTexCoords) {
            // One element: FLOAT2, default method, TEXCOORD usage, set 1.
            t += "  DeclData {\n   1;\n   1;0;5;1;;\n   48;\n";
            // 24 vertices * 2 floats, written as one DWORD each.
            for (int i = 0; i < 48; ++i) {
                t += "   0" + std::string(Separator(i, 48));
            }
            t += "  }\n";
        }
        if (materials > 0) {
            t += "  MeshMaterialList {\n   " + std::to_string(materials) + ";\n   12;\n";
            for (int f = 0; f < 12; ++f) {
                t += "   " + std::to_string(f % materials) + Separator(f, 12);
            }
            for (int i = 0; i < materials; ++i) {
                t += "   Material {\n    0.800000;0.600000;0.400000;1.000000;;\n    20.000000;\n"
                     "    0.300000;0.300000;0.300000;;\n    0.100000;0.000000;0.000000;;\n";
                if (textureName != nullptr) {
                    t += std::string("    TextureFilename { \"") + textureName + "\"; }\n";
                }
                t += "   }\n";
            }
            t += "  }\n";
        }
        t += " }\n";
        return t;
    }
};

}  // namespace modeltest
