#!/usr/bin/env python3
"""Runs tools/check-layers on a small tree made here.

A line tagged "// expect: <rule>..." is an include that breaks those rules; every
other include is allowed and must not be reported. Without the tagged lines
the same tree passes.
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-layers")

TREE = {
    "core/CMakeLists.txt": "zv_add_component(zv_core ${CMAKE_CURRENT_SOURCE_DIR}/src)\n",
    "math/CMakeLists.txt": "zv_add_component(zv_math ${CMAKE_CURRENT_SOURCE_DIR}/src)\n"
                           "target_link_libraries(zv_math PUBLIC zv_core)\n",
    "src/CMakeLists.txt": "add_subdirectory(Platform)\n"
                          "# zv_add_library(zv_commented PUBLIC zv_platform)\n"
                          "zv_add_library(zv_engine\n"
                          "    PLATFORM_DIRS Win32 Posix\n"
                          "    PUBLIC zv_scene zv_graphics zv_input zv_platform zv_math zv_core)\n",
    "src/Platform/CMakeLists.txt": "zv_add_library(zv_platform PLATFORM_DIRS Win32 Posix PUBLIC zv_core)\n",
    "src/Input/CMakeLists.txt": "zv_add_library(zv_input PUBLIC zv_platform)\n",
    "src/Graphics/CMakeLists.txt": "zv_add_library(zv_graphics PUBLIC zv_math PRIVATE zv_platform zv::png)\n",
    "src/Graphics/Text/CMakeLists.txt": "zv_add_library(zv_graphics_text PUBLIC zv_graphics PRIVATE zv::freetype)\n",
    "src/Scene/CMakeLists.txt": "zv_add_library(zv_scene PUBLIC zv_graphics)\n",
    "bindings/C_API/CMakeLists.txt": "add_library(zv_capi OBJECT ${capi_sources})\n"
                                     "target_link_libraries(zv_capi PUBLIC zv_engine)\n"
                                     "add_library(ZarvecC SHARED $<TARGET_OBJECTS:zv_capi>)\n",
    "tools/zvpack/CMakeLists.txt": "add_executable(zvpack ${CMAKE_CURRENT_SOURCE_DIR}/Main.cpp)\n"
                                   "target_link_libraries(zvpack PRIVATE zv_core zv::nettle)\n",

    "include/Base/Object.h": '#include <cstdint>\n',
    "core/src/Base/Object.cpp": '#include "Base/Object.h"\n'
                                '#include "Engine/EngineManager.h" // expect: core-includes-engine\n',
    "core/src/Base/Posix/Clock.cpp": '#include <unistd.h>\n#include <sys/stat.h>\n'
                                     '#include <windows.h> // expect: platform-header\n',
    "core/src/Base/Win32/Clock.cpp": '#include <windows.h>\n#include <sys/stat.h>\n',
    "include/Math/Vector3.h": '#include "Base/Object.h"\n'
                              '#include "Graphics/Bitmap.h" // expect: core-includes-engine\n',
    "math/src/Math/Vector3.cpp": '#include "Math/Vector3.h"\n',

    "include/Platform/Window.h": '#include "Base/Object.h"\n',
    "src/Platform/Window.cpp": '#include "Platform/Window.h"\n'
                               '#include "Input/Pad.h" // expect: unlinked-subsystem\n',
    "src/Platform/WindowImpl.h": '#include "Platform/Window.h"\n',
    "src/Platform/Win32/Win32Window.cpp": '#include "../WindowImpl.h"\n#include <Windows.h>\n#include <objbase.h>\n',
    "src/Platform/Posix/PosixWindow.cpp": '#include <unistd.h>\n#include <dlfcn.h>\n',
    "src/Platform/SDL/SDLWindow.cpp": '#include <SDL2/SDL.h>\n#include <GL/gl.h>\n',

    "include/Input/Pad.h": '#include "Platform/Window.h"\n',
    "src/Input/Pad.cpp": '#include "Input/Pad.h"\n'
                         '#include "Base/Object.h"\n'
                         '// #include <windows.h>\n'
                         '/* #include <png.h>\n #include <d3d9.h> */\n'
                         '#include <png.h> // expect: third-party-header\n',
    "src/Input/Keyboard.cpp": 'static const char* kAll = "dir/*";\n'
                              'static const char kQuote = \'"\';\n'
                              '#ifdef _WIN32\n'
                              '#include <Windows.h> // expect: platform-header\n'
                              '#endif\n',

    "include/Graphics/Bitmap.h": '#include "Math/Vector3.h"\n'
                                 '#include <ft2build.h> // expect: third-party-header\n',
    "src/Graphics/PngReader.cpp": '#include "Graphics/Bitmap.h"\n#include "Platform/Window.h"\n'
                                  '#include <png.h>\n#include <zlib.h>\n',
    "src/Graphics/Device/OpenGL/GLDriver.cpp": '#include <GL/glew.h>\n',
    "src/Graphics/Device/Null/NullDriver.cpp": '#include <GL/glew.h> // expect: platform-header third-party-header\n',

    "include/Graphics/Text/Font.h": '#include "Graphics/Bitmap.h"\n',
    "include/Graphics/Text/FontManager.h": '#include "Graphics/Text/Font.h"\n',
    "src/Graphics/Text/FontManager.cpp": '#include "Graphics/Text/FontManager.h"\n#include <ft2build.h>\n',
    "src/Graphics/Painter.cpp": '#include "Graphics/Text/Font.h"\n'
                                '#include "Graphics/Text/FontManager.h" // expect: unlinked-subsystem\n',

    "include/Scene/Node.h": '#include "Graphics/Bitmap.h"\n',
    "src/Scene/Node.cpp": '#include "Scene/Node.h"\n#include "Math/Vector3.h"\n'
                          '#include "Platform/Window.h" // expect: unlinked-subsystem\n',

    "include/Engine/EngineManager.h": '#include "Scene/Node.h"\n#include "Input/Pad.h"\n',
    "src/EngineManager.cpp": '#include "Engine/EngineManager.h"\n',
    "src/Game/Clock.cpp": '#include "Graphics/Bitmap.h"\n#include "Platform/Window.h"\n',

    "include/ZarvecC.h": '#include "ZarvecC/ZVEngine.h"\n',
    "include/ZarvecC/ZVEngine.h": '#include <stdint.h>\n',
    "bindings/C_API/src/ZVEngine.cpp": '#include "ZarvecC/ZVEngine.h"\n#include "Engine/EngineManager.h"\n'
                                       '#include "ExportGuard.h"\n',
    "bindings/C_API/src/ExportGuard.h": '#include "Base/Object.h"\n',

    "tools/zvpack/Main.cpp": '#include "Base/Object.h"\n#include <nettle/camellia.h>\n'
                             '#include "Platform/Window.h" // expect: unlinked-subsystem\n',

    "tests/core/Posix/ClockTests.cpp": '#include <unistd.h>\n#include <gtest/gtest.h>\n',
    "tests/graphics/BitmapTests.cpp": '#include "Graphics/Bitmap.h"\n#include <png.h>\n'
                                      '#include <SDL.h> // expect: platform-header\n',
    "tests/deps/SmokeTests.cpp": '#include <GL/glew.h>\n#include <png.h>\n#include <btBulletDynamicsCommon.h>\n',
    "bench/IconvBench.cpp": '#include <iconv.h>\n#include <benchmark/benchmark.h>\n',
    "samples/demo.c": '#include <unistd.h>\n#include <direct.h>\n',
}

REPORT = re.compile(r"^(\S+):(\d+): ([a-z-]+): ")
TAG = re.compile(r"// expect: ([a-z -]+)")


def expected_reports():
    found = set()
    for path, text in TREE.items():
        for number, line in enumerate(text.splitlines(), 1):
            tag = TAG.search(line)
            if tag:
                found.update((path, number, rule) for rule in tag.group(1).split())
    return found


def write_tree(root, keep_tagged):
    for path, text in TREE.items():
        if not keep_tagged:
            text = "".join(l for l in text.splitlines(True) if not TAG.search(l))
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def run_checker(root):
    result = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
    reports = set()
    for line in result.stdout.splitlines():
        match = REPORT.match(line)
        if match:
            reports.add((match.group(1), int(match.group(2)), match.group(3)))
    return result, reports


class CheckLayersTest(unittest.TestCase):
    def test_reports_each_planted_violation_and_nothing_else(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, keep_tagged=True)
            result, reports = run_checker(root)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertEqual(reports, expected_reports(), result.stdout)
        rules = {rule for _, _, rule in reports}
        self.assertEqual(rules, {"platform-header", "third-party-header",
                                 "core-includes-engine", "unlinked-subsystem"})

    def test_tree_without_the_violations_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, keep_tagged=False)
            result, reports = run_checker(root)
        self.assertEqual(reports, set(), result.stdout)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
