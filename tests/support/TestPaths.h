#pragma once

// Where the sources, the test fixtures and the test plugin libraries lie. The
// paths are compiled into one unit only, so that every test unit compiles
// alike in any checkout and the compiler cache serves it from another one.
namespace zervtest {
const char* sourceDir();
const char* fixturesDir();
const char* testPluginDir();
} // namespace zervtest

#define ZERV_SOURCE_DIR ::zervtest::sourceDir()
#define ZERV_FIXTURES_DIR ::zervtest::fixturesDir()
#define ZERV_TEST_PLUGIN_DIR ::zervtest::testPluginDir()
