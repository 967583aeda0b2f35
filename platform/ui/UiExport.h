/*
 * Default visibility keeps marked classes usable from other libraries even when a build hides
 * symbols.
 */
#pragma once

#define UI_API __attribute__((visibility("default")))
