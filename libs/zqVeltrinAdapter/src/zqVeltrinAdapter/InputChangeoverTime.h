#pragma once

#include <set>
#include <string>

#include "zqVeltrinAdapter/CSVParser.h"
#include "zqVeltrinAdapter/Duration.h"

namespace zqVeltrinAdapter {

// The changeover time of a hardware type between two recipe groups
// (changeover time export). Texts are taken as whole fields.
class InputChangeoverTime {
public:
    InputChangeoverTime() = default;
    explicit InputChangeoverTime(CSVParser& a_parser);

    static std::set<std::string> getSignature();

    std::string m_changeoverTimeHardwareType;
    std::string m_fromChangeoverTimeRecipeGroup;
    std::string m_toChangeoverTimeRecipeGroup;
    Duration m_changeoverTime;
};

}  // namespace zqVeltrinAdapter
