/*
 * Hands out the product macros of Version.h as strings.
 */
#include "platform/VersionInfo.h"

#include "Version.h"

namespace platform {

std::string VersionInfo::productName() { return ZERV_PRODUCT_NAME; }

std::string VersionInfo::productVersion() { return ZERV_PRODUCT_VERSION; }

}  // namespace platform
