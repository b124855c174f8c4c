#pragma once

#include <vector>

#include <boost/filesystem/path.hpp>

namespace dorvan {

// The folders that a run makes directly in its output directory a_out, as
// far as they can be told before it reads anything: one per parameter set
// of a_parameters (a file, or each one in a folder: the set's name, or the
// name of the folder of the parameters directory that holds it), or without
// parameter sets one per folder of the input (a_in, a folder or a path
// prefix) that holds a file a reader takes. Every other folder the run makes
// lies in one of them. None for a path that cannot be listed.
std::vector<boost::filesystem::path> firstResultFolders(boost::filesystem::path const& a_in,
                                                        boost::filesystem::path const& a_parameters,
                                                        boost::filesystem::path const& a_out);

}  // namespace dorvan
