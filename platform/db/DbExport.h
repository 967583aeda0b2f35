/*
 * Gives symbols marked with it default visibility, so shared libraries export them.
 */
#pragma once

#define DB_API __attribute__((visibility("default")))
