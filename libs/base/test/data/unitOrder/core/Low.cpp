#include "base/core/Low.h"
#include "base/log/High.h"
