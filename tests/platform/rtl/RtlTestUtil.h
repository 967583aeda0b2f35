#pragma once

#include "QStringPrinter.h"
