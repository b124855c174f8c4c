#pragma once

#include "generator/RandomRequestGeneratorConfiguration.h"

// The workbench's default generator settings.
inline generator::RandomRequestGeneratorConfiguration makeDefaultConfiguration() {
    return generator::RandomRequestGeneratorConfiguration::makeDefault();
}
