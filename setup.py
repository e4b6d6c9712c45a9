"""Builds the Python module with the project's CMake, which stays the only build description.

pip install --no-build-isolation .   (pybind11-dev and a C++ compiler from the system)
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def version():
    """The project's version, as CMakeLists.txt declares it."""
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(zwvx VERSION ([0-9.]+)", text).group(1)


class CMakeExtension(Extension):
    """The module that CMake's target zwvx_python builds."""

    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    """Configures and builds the module's target, then puts the module where setuptools
    expects it."""

    def build_extension(self, ext):
        target = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve()
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = ["cmake", "-S", str(ROOT), "-B", str(build),
                     "-DCMAKE_BUILD_TYPE=Release", "-DZWVX_TESTS=OFF", "-DZWVX_PYTHON=ON",
                     f"-DPython3_EXECUTABLE={sys.executable}"]
        if shutil.which("ninja") and not (build / "CMakeCache.txt").exists():
            configure += ["-G", "Ninja"]
        subprocess.run(configure, check=True)
        jobs = str(os.cpu_count() or 2)
        subprocess.run(["cmake", "--build", str(build), "--target", "zwvx_python",
                        "--parallel", jobs], check=True)
        suffix = target.name[len(ext.name):]  # the interpreter's extension suffix
        built = build / ("zwvx" + suffix)
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(version=version(), ext_modules=[CMakeExtension("zwvx")],
      cmdclass={"build_ext": CMakeBuild})
