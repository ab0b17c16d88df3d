#!/usr/bin/env bash
# Rewrites the knowledge base's golden file (the parsed form of every shipped article) from
# the current code and articles; review the diff before committing.
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${BUILD_DIR:-build}
cmake --build "$build" --target markparser_test
QUORBEL_TEST_DATA="$PWD/tests/data" QUORBEL_REGENERATE_GOLDEN=1 "$build/tests/markparser_test" \
    shippedArticlesGolden
git diff --stat -- tests/data/knowledge
