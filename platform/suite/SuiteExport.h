/*
 * Gives marked symbols default visibility, so other modules can link to them.
 */
#pragma once

#define SUITE_API __attribute__((visibility("default")))
