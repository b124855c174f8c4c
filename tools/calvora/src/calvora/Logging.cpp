#include "calvora/Logging.h"
