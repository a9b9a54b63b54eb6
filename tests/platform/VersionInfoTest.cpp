/*
 * Checks the product name and that the version is digits in three dot-separated parts.
 */
#include "platform/VersionInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

TEST(VersionInfo, ReportsTheBuildsProductNameAndVersion) {
    EXPECT_EQ(platform::VersionInfo::productName(), "Zerv Player");
    const std::string version = platform::VersionInfo::productVersion();
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
    // The cast is needed because isdigit is undefined for negative char values.
    EXPECT_TRUE(std::all_of(version.begin(), version.end(),
                            [](char c) { return c == '.' || std::isdigit(static_cast<unsigned char>(c)); }))
        << version;
}
