#pragma once

#include <string>
#include <vector>

#include "importer/Interface.h"

namespace importer::test {

// A reader that takes every file with the given extension and counts how often
// it was asked.
class AcceptingReader : public Interface {
public:
    AcceptingReader(std::string a_extension, unsigned& a_nmbQuestions)
        : m_extension(std::move(a_extension)), m_nmbQuestions(a_nmbQuestions) {}

    std::string getFileFilter() const override { return "*" + m_extension; }
    bool canRead(boost::filesystem::path const& a_path) const override {
        ++m_nmbQuestions;
        return a_path.extension().string() == m_extension;
    }
    std::vector<scheduler::Request> getRequests(std::istream&, std::string const& a_fileName) override {
        scheduler::Request request;
        request.m_identifier = a_fileName;
        return {request};
    }

private:
    std::string m_extension;
    unsigned& m_nmbQuestions;
};

}  // namespace importer::test
