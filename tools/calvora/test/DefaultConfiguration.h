#pragma once

#include "calvora/RandomRequestGeneratorConfiguration.h"

// The workbench's default generator settings.
inline RandomRequestGeneratorConfiguration makeDefaultConfiguration() {
    return RandomRequestGeneratorConfiguration::makeDefault();
}
