#pragma once

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <gtest/gtest.h>

#include "base/core/Exception.h"
#include "importer/Interface.h"
#include "scheduler/model/Request.h"
#include "testSupport/LogCapture.h"

namespace importer::test {

inline boost::filesystem::path dataPath(std::string const& a_relativePath) {
    return boost::filesystem::path(TEST_DATA_DIR) / a_relativePath;
}

// Reads the text with the reader, as the registry hands a file to it.
inline std::vector<scheduler::Request> readText(Interface& a_reader, std::string const& a_text,
                                                std::string const& a_fileName = "instance") {
    std::istringstream stream(a_text);
    return a_reader.getRequests(stream, a_fileName);
}

// Reads the text with a reader of type R, which must find exactly one request.
template <class R>
scheduler::Request readOne(std::string const& a_text, std::string const& a_fileName = "instance") {
    R reader;
    std::vector<scheduler::Request> requests = readText(reader, a_text, a_fileName);
    EXPECT_EQ(1u, requests.size());
    return requests.at(0);
}

// The whole content of a file.
inline std::string fileText(boost::filesystem::path const& a_path) {
    std::ifstream file(a_path.string());
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The text of the exception of type E that the call throws; fails the test when
// it throws nothing or something else.
template <typename E>
std::string messageOf(std::function<void()> const& a_call) {
    try {
        a_call();
    } catch (E const& exception) {
        return exception.what();
    } catch (std::exception const& exception) {
        ADD_FAILURE() << "unexpected exception: " << exception.what();
        return std::string();
    }
    ADD_FAILURE() << "nothing thrown";
    return std::string();
}

// Whether the reader's look at the file raises that it cannot be opened, as a
// missing file cannot: it is no file of any kind, and no file of no kind.
inline bool refusesUnopenedFile(Interface const& a_reader, boost::filesystem::path const& a_path) {
    return messageOf<base::Exception>([&] { a_reader.canRead(a_path); }) ==
           "Cannot open \"" + a_path.string() + "\": No such file or directory";
}

}  // namespace importer::test
