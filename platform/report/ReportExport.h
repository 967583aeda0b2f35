/*
 * Marks report symbols as visible to users of their shared library.
 */
#pragma once

#define REPORT_API __attribute__((visibility("default")))
