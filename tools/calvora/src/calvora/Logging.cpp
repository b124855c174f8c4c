#include "calvora/Logging.h"

namespace calvora {


}  // namespace calvora
