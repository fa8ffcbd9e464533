// Generic instances for the SOAP tests, over any unit's descriptors: a fully populated,
// deterministic instance of a class, and a deep comparison of two instances.
#pragma once

#include "soap/Remotable.h"

namespace soaptest {

// Every member of cls set to a value that depends on seed (lists of two; the Variant, XML document
// and decimal members included). Depth is cut at the first repeat of a class on the path: such a
// member (or list of them) is left unset.
TOwned<soap::TRemotable> Populate(const soap::ClassDesc& cls, int& seed);

// "" when a and b hold the same flags and values all the way down; else where they first differ.
std::string Difference(const soap::TRemotable& a, const soap::TRemotable& b);

}  // namespace soaptest
