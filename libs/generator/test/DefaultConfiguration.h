#pragma once

#include "generator/RandomRequestGeneratorConfiguration.h"

// The workbench's default generator settings.
inline RandomRequestGeneratorConfiguration makeDefaultConfiguration() {
    return RandomRequestGeneratorConfiguration::makeDefault();
}
