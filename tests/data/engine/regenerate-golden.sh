#!/usr/bin/env bash
# Rewrites the engine's golden files from the current code; review the diff before committing.
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${BUILD_DIR:-build}
QUORBEL_TEST_DATA="$PWD/tests/data" QUORBEL_REGENERATE_GOLDEN=1 "$build/tests/capturerenderer_test" \
    builtInGroupsGolden
git diff --stat -- tests/data/engine
