/*
 * Builds a job shop instance as text from two formulas over the job and machine indices, without
 * random numbers.
 */
#include "testSupport/taillardJobShop.h"

#include <sstream>

namespace testSupport {

std::string taillardJobShop(unsigned a_nmbJobs, unsigned a_nmbMachines) {
    std::ostringstream text;
    text << "Nb of jobs, Nb of Machines, Time seed, Machine seed, Upper bound, Lower bound\n"
         << a_nmbJobs << ' ' << a_nmbMachines << " 1 1 1 1\nTimes\n";
    for (unsigned job = 0; job < a_nmbJobs; ++job) {
        for (unsigned machine = 0; machine < a_nmbMachines; ++machine) {
            // Job 2 on machine 3 gives 1 + (14 + 39) % 99 = 54.
            text << ' ' << 1 + (job * 7 + machine * 13) % 99;
        }
        text << '\n';
    }
    text << "Machines\n";
    for (unsigned job = 0; job < a_nmbJobs; ++job) {
        for (unsigned machine = 0; machine < a_nmbMachines; ++machine) {
            // Each row is a rotation of 1 to a_nmbMachines, so no machine repeats: job 1 of 3
            // machines gives 2 3 1.
            text << ' ' << 1 + (job + machine) % a_nmbMachines;
        }
        text << '\n';
    }
    return text.str();
}

}  // namespace testSupport
