#pragma once
#include "base/core/Low.h"
#include "base/core/Gone.h"
#include "base/Loose.h"
