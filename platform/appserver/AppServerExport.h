/*
 * Keeps the marked declarations visible to other binaries even when the build hides symbols by
 * default.
 */
#pragma once

#define APPSERVER_API __attribute__((visibility("default")))
