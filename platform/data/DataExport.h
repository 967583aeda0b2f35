/*
 * Makes marked classes visible outside the shared library holding them.
 */
#pragma once

#define DATA_API __attribute__((visibility("default")))
