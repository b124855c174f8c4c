#include "importer/Collection.h"

#include <algorithm>
#include <istream>
#include <stdexcept>

#include "base/core/DeferredExceptionLog.h"
#include "base/core/Exception.h"
#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "importer/BruckerThieleImporter.h"
#include "importer/CJSImporter.h"
#include "importer/FJSImporter.h"
#include "importer/JSTLImporter.h"
#include "importer/JobShopImporter.h"
#include "importer/Logging.h"
#include "importer/MasonImporter.h"
#include "importer/MoenchImporter.h"
#include "importer/RequestImporter.h"
#include "importer/SeqImporter.h"
#include "importer/TaillardImporter.h"
#include "importer/TextFileStreambuf.h"
#include "importer/UzsoyImporter.h"

namespace importer {

Collection& Collection::instance() {
    static Collection collection;
    return collection;
}

Collection::Collection() {
    m_importers.reserve(11);
    registerImporter(std::make_unique<BruckerThieleImporter>());
    registerImporter(std::make_unique<CJSImporter>());
    registerImporter(std::make_unique<FJSImporter>());
    registerImporter(std::make_unique<JobShopImporter>());
    registerImporter(std::make_unique<JSTLImporter>());
    registerImporter(std::make_unique<MasonImporter>());
    registerImporter(std::make_unique<MoenchImporter>());
    registerImporter(std::make_unique<RequestImporter>());
    registerImporter(std::make_unique<SeqImporter>());
    registerImporter(std::make_unique<TaillardImporter>());
    registerImporter(std::make_unique<UzsoyImporter>());
}

void Collection::registerImporter(std::unique_ptr<Interface>&& a_importer) {
    m_importers.push_back(std::move(a_importer));
}

std::vector<scheduler::Request> Collection::getRequests(boost::filesystem::path const& a_path) const {
    try {
        Interface* chosen = nullptr;
        for (std::unique_ptr<Interface> const& importer : m_importers) {
            if (importer->canRead(a_path)) {
                if (chosen != nullptr) {
                    throw std::logic_error("Could not uniquely identify an importer");
                }
                chosen = importer.get();
            }
        }
        if (chosen == nullptr) {
            BASE_LOG(getLogger(), debug) << "skipped file " << a_path.string();
            return {};
        }
        // Read once, by the chosen reader, as text in which every line end reads
        // as LF (a stored request, an XML document, keeps a CR alone). A file
        // that cannot be opened or read is refused here with the system's
        // reason, and so is one that is no regular file (a FIFO would block).
        bool const isDocument = dynamic_cast<RequestImporter const*>(chosen) != nullptr;
        TextFileStreambuf file(isDocument ? TextFileStreambuf::LineEnds::CrLf : TextFileStreambuf::LineEnds::Any);
        if (!file.openOrRaise(a_path)) {
            base::raise<base::Exception>(
                base::stringtools::concat("Cannot read ", a_path.string(), ": not a regular file"));
        }
        std::istream stream(&file);
        std::vector<scheduler::Request> requests;
        try {
            requests = chosen->getRequests(stream, a_path.filename().string());
        } catch (...) {
            // A read error ended the input early: that is the failure, not
            // what the reader made of the rest.
            file.assertReadWhole(a_path);
            throw;
        }
        file.assertReadWhole(a_path);
        return requests;
    } catch (std::exception const& exception) {
        // A caller that defers the log of the failure logs it once, with its place.
        if (!base::DeferredExceptionLog::defers(exception)) {
            BASE_LOG(getLogger(), error) << "Error while reading " << a_path.string();
        }
        throw;
    } catch (...) {
        BASE_LOG(getLogger(), error) << "Error while reading " << a_path.string();
        throw;
    }
}

bool Collection::takes(boost::filesystem::path const& a_path) const {
    for (std::unique_ptr<Interface> const& importer : m_importers) {
        if (importer->canRead(a_path)) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> Collection::getFileFilters() const {
    std::vector<std::string> filters;
    filters.reserve(m_importers.size());
    for (std::unique_ptr<Interface> const& importer : m_importers) {
        filters.push_back(importer->getFileFilter());
    }
    std::sort(filters.begin(), filters.end());
    filters.erase(std::unique(filters.begin(), filters.end()), filters.end());
    return filters;
}

}  // namespace importer
