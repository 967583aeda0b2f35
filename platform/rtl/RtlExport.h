/*
 * Keeps marked symbols exported even when the build hides symbols by default.
 */
#pragma once

#define RTL_API __attribute__((visibility("default")))
