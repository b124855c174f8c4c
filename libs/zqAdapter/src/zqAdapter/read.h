#pragma once

#include <boost/filesystem/path.hpp>

#include "zqAdapter/Request.h"

namespace zqAdapter {

// Reads every ZQ XML list file (a regular file, links followed, ending in
// ".xml") of the directory, in the order of the file names; subdirectories and
// files whose root element names no list are skipped, other entries so named
// (FIFOs, devices, dangling links, link loops) with a warning. Comments and
// processing instructions are read over wherever they stand. A record that
// repeats the key fields of an earlier one of its list is skipped with a
// warning. Attributes that no record reads, and texts around the records that
// hold what XML cannot, are left out with one warning per file. A value whose text is not plainly what it is read as keeps that
// value, and an optional value that cannot be read takes its default, each
// with a warning naming the file, line, column, record and attribute (see
// attributes.h). Raises zqAdapter::Exception for a missing directory, a list
// file without exactly one root element, a list given twice with records, a
// foreign node in a list and a directory without lots; a directory or list
// file that cannot be listed, opened or read raises base::Exception naming it
// and the system's reason (base/fileAccess.h); the XML errors
// (boost::property_tree::xml_parser_error naming file, line and column; also
// nesting deeper than base::xml::MAX_NESTING_DEPTH), the refusals of the
// records' attributes (of the property-tree library's error types, in plain
// words: see attributes.h) and the time values keep their types. Every error
// names the file and line, is logged, and the records keep where they were
// read (Request::origins) for the messages of the translation.
Request read(boost::filesystem::path const& a_directory);

}  // namespace zqAdapter
