/*
 * Defines the interface's virtual destructor out of line, in one translation unit.
 */
#include "importer/Interface.h"

namespace importer {

Interface::~Interface() = default;

}  // namespace importer
