#pragma once

#include <string>

namespace testSupport {

// The text of a Taillard job shop of a_nmbJobs x a_nmbMachines, every
// operation 1 to 99 long, the machines of each job in turn from a machine of
// its own; the same sizes always give the same text.
std::string taillardJobShop(unsigned a_nmbJobs, unsigned a_nmbMachines);

}  // namespace testSupport
