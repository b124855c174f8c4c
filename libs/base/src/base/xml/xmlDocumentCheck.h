#pragma once

#include <string>
#include <string_view>

namespace base::xml {

// The first fault of a document held in memory that is no archive (a
// response or solution the system wrote): what is not well-formed XML (see
// base::XmlScanner), a second root element and, in texts, CDATA sections
// and attribute values, bytes that are not UTF-8 and characters XML cannot
// hold, also as references. "line <L>, column <C>: <reason>"; empty when
// there is none.
std::string findDocumentFault(std::string_view a_document);

}  // namespace base::xml
