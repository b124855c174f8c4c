#pragma once

#include <cstring>
#include <string>
#include <vector>

namespace base {
class RunFiles;
}

namespace calvora {

// The files the workbench reads and writes by itself, in its working directory.
inline constexpr char STATE_FILE[] = "calvora.state.xml";
inline constexpr char LAST_REQUEST_FILE[] = "lastRequest.request.xml";
inline constexpr char REDUCED_REQUEST_FILE[] = "reducedRequest.request.xml";

// The name (ASCII) as the file functions take it.
inline std::wstring wideFileName(char const* a_name) { return std::wstring(a_name, a_name + std::strlen(a_name)); }

// Adds these files to the files of a run as outputs, each named by its file
// name: a file chosen in a save dialog is compared with them.
void addWorkbenchFiles(base::RunFiles& a_files);

// Checks these files and the text file sinks of the log settings before any
// of them is read or written (base::checkRunFiles): raises base::Exception
// when one is the log settings file; a sink that could write, rename into or
// delete one is left out, the others write from now on. Returns the reports
// of the sinks left out.
std::vector<std::string> checkLogFiles();

}  // namespace calvora
