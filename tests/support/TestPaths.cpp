/*
 * Hands out paths fixed at compile time by macros.
 */
#include "support/TestPaths.h"

namespace zervtest {

const char* sourceDir() { return ZERV_SOURCE_PATH; }

// Adjacent literals join here, so ZERV_SOURCE_PATH must expand to a string literal.
const char* fixturesDir() { return ZERV_SOURCE_PATH "/tests/fixtures"; }

const char* testPluginDir() { return ZERV_TEST_PLUGIN_PATH; }

} // namespace zervtest
