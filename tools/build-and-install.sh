#!/usr/bin/env bash
# Builds the Release plug-in and installs Quillbeam.vst3 into ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLBEAM_BUILD_TESTS=OFF
cmake --build build/release --target Quillbeam_VST3

bundle=build/release/deliverables/Quillbeam_artefacts/Release/VST3/Quillbeam.vst3
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Quillbeam.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Quillbeam.vst3"
